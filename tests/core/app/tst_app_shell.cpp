/*
 * Runs the shell controller against one local server and a clock moved by hand, and judges it
 * mostly by how often each path was requested. Before each test init() makes a fresh clock and
 * server, rootWith() wires both into a root, and the slot builds its controller from that root.
 * Two kinds of time are mixed: advance() fires the controller's waits at once, while the HTTP
 * replies take real time, which networkSettles() and the QTRY macros allow for. An update pass
 * needs prompts bound to the shell before it asks for the manifest.
 */
#include "core/app/app_shell_controller.h"
#include "core/app/controller_services.h"
#include "core/app/first_run_language_choice.h"
#include "core/l10n/translation.h"
#include "core/update/update_manifest.h"
#include "core/update/update_prompts.h"
#include "log_capture.h"
#include "network_settled.h"
#include "scripted_http_server.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Prompts that decline every offer.
class DecliningPrompts final : public UpdatePrompts
{
public:
    int asked = 0;
    Guarded<bool> askToInstall(WindowsUpdateOffer) override
    {
        ++asked;
        co_return false;
    }
    void showInstallProgress(std::optional<double>) override { }
    void closeInstallProgress() override { }
    // The bare co_return makes this a coroutine, so the caller receives a Guarded<> to await; an
    // empty body would end without returning one.
    Guarded<> showInstallFailure(QString) override { co_return; }
};

// One server for the backend and the update server, counting what each was asked.
struct Servers
{
    ScriptedHttpServer http;

    Servers()
    {
        // Only the manifest path gets real content; every other request succeeds with a JSON null,
        // which is enough for calls that are merely counted.
        http.setHandler([](const RecordedRequest &request) {
            if (request.path() == UpdateManifest::manifestPath)
                return ScriptedReply::json(
                    200, QJsonDocument(QJsonObject{{u"min_version"_s, u"1.0.211+217"_s}}).toJson());
            return ScriptedReply::json(200, "null");
        });
    }
    // Counts exact path matches since the server was made. Totals are never reset within a test,
    // so expectations grow step by step, as in 2, 3, 4.
    [[nodiscard]] int count(QStringView path) const
    {
        return int(std::count_if(http.requests().cbegin(), http.requests().cend(),
                                 [path](const RecordedRequest &r) { return r.path() == path; }));
    }
};

} // namespace

// The root screen's work for the life of its window: the first-run gate, the update passes and
// the purge after the first frame, in virtual time.
class TestAppShell : public QObject
{
    Q_OBJECT

    std::shared_ptr<VirtualClock> m_clock;
    // Replaced by init() before each test. The roots and controllers are locals of the slots, so
    // they are gone before the server they point to.
    std::unique_ptr<Servers> m_servers;

    std::unique_ptr<AppRoot> rootWith(const QString &deviceLanguage)
    {
        TestRoot setup{.backend = m_servers->http.baseUrl(), .anonKey = u"key"_s};
        setup.clock = m_clock;
        setup.deviceLanguage = deviceLanguage;
        setup.updateServerUrl = m_servers->http.baseUrl().toString();
        setup.windowsSetupSupported = true;
        return setup.build();
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_shared<VirtualClock>();
        m_servers = std::make_unique<Servers>();
    }

    void firstFrameStartsTheUpdatePassAndThePurge()
    {
        auto root = rootWith(u"de"_s);
        // Declared after the root whose services it uses, so it is destroyed first.
        AppShellController shell(ControllerServices::appShell(*root));
        DecliningPrompts prompts;
        shell.start();
        // Gives any request sent by start() the time to arrive; without this wait the two zero
        // counts would pass even if one were on its way.
        QVERIFY(networkSettles(*root));
        QCOMPARE(m_servers->count(UpdateManifest::manifestPath), 0);
        QCOMPARE(m_servers->count(u"/rest/v1/rpc/app_purge_operational_older_than"), 0);

        // Must come before the frame: a pass without prompts waits on the virtual clock, which
        // stands still here, so the expected manifest requests would not arrive.
        shell.bindPrompts(&prompts);
        shell.framePainted();
        // The first frame's pass, and the one the language start asked for after it.
        QTRY_COMPARE(m_servers->count(UpdateManifest::manifestPath), 2);
        QTRY_COMPARE(m_servers->count(u"/rest/v1/rpc/app_purge_operational_older_than"), 1);
        // A second painted frame starts nothing: the manifest count stays at 2 and the purge at 1.
        shell.framePainted();
        QVERIFY(networkSettles(*root));
        QCOMPARE(m_servers->count(UpdateManifest::manifestPath), 2);

        // The periodic pass is due after 1800 s. At 1799 s the count is still 2, and one more
        // second makes it 3.
        m_clock->advance(1799s);
        QVERIFY(networkSettles(*root));
        QCOMPARE(m_servers->count(UpdateManifest::manifestPath), 2);
        m_clock->advance(1s);
        QTRY_COMPARE(m_servers->count(UpdateManifest::manifestPath), 3);
        // Resuming asks for a pass at once, without the clock moving, and does not repeat the
        // purge.
        shell.resumed();
        QTRY_COMPARE(m_servers->count(UpdateManifest::manifestPath), 4);
        QCOMPARE(m_servers->count(u"/rest/v1/rpc/app_purge_operational_older_than"), 1);
    }

    void aPassWithoutTheWindowGivesUpAfterThreeSeconds()
    {
        auto root = rootWith(u"de"_s);
        AppShellController shell(ControllerServices::appShell(*root));
        LogCapture log;
        shell.requestUpdatePass();
        const QString skipped = u"[AppShell] Windows check skipped — no navigator context"_s;
        // The limit is bracketed from both sides: at 2800 ms nothing is logged, and 200 ms later,
        // at 3000 ms, the pass gives up with exactly one line and no manifest request.
        m_clock->advance(2800ms);
        QVERIFY(log.linesStartingWith(skipped).isEmpty());
        m_clock->advance(200ms);
        QCOMPARE(log.linesStartingWith(skipped).size(), 1);
        QCOMPARE(m_servers->count(UpdateManifest::manifestPath), 0);

        // Prompts bound while a pass waits are used by it.
        DecliningPrompts prompts;
        // The pass that gave up does not block a new one, which starts its own three seconds.
        // Prompts bound at 1000 ms are noticed by 1200 ms.
        shell.requestUpdatePass();
        m_clock->advance(1000ms);
        shell.bindPrompts(&prompts);
        m_clock->advance(200ms);
        QTRY_COMPARE(m_servers->count(UpdateManifest::manifestPath), 1);
    }

    void theFirstRunGateOpensOnceALanguageIsChosen()
    {
        auto root = rootWith(u"zh"_s);
        AppShellController shell(ControllerServices::appShell(*root));
        // Connected before start(), which emits the first homeChanged before it returns.
        QSignalSpy homes(&shell, &AppShellController::homeChanged);
        shell.start();
        QVERIFY(shell.isFirstRunLanguagePending());
        QCOMPARE(homes.size(), 1);
        const QString firstKey = shell.applicationKey();
        // The key joins the language in use and a counter. With the device set to zh the shell
        // starts in en at 0; choosing pl changes both parts and gives pl and 1.
        QCOMPARE(firstKey, u"tb_l10n_en_0"_s);

        FirstRunLanguageChoice &choice = shell.firstRunChoice();
        QVERIFY(!choice.canConfirm());
        // Confirming without a selection must do nothing, so the choice does not become busy and
        // the gate stays closed.
        choice.confirm(QString());
        QVERIFY(!choice.isBusy());
        choice.select(u"pl"_s);
        choice.confirm(QString());
        // The confirmation finishes through the event loop, so the result is polled for and not
        // read straight away.
        QTRY_VERIFY(!shell.isFirstRunLanguagePending());
        QCOMPARE(homes.size(), 2);
        QCOMPARE(shell.applicationKey(), u"tb_l10n_pl_1"_s);
        QVERIFY(root->translation().locale().firstRunDone());
        // No request without a text in the field.
        QCOMPARE(m_servers->count(u"/rest/v1/language_requests"), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppShell)
#include "tst_app_shell.moc"
