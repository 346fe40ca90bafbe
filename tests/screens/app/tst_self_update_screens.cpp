/*
 * Runs the update flow of the app window against an HTTP server inside the test. UpdateServer
 * announces a build with its digest and serves the installer; setupFor points a TestRoot at it,
 * and the harness shows an AppShell whose dialogs are found by object name. No installer really
 * runs: the launcher in setup.processes records starts and exit codes, and the exit delay is
 * stepped through on the harness clock. The server has to exist before the setup, which needs its
 * address.
 */
#include "core/app/app_shell_controller.h"
#include "core/update/update_manifest.h"
#include "core/update/update_service.h"
#include "network_settled.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/update_banner.h"
#include "screens/app/update_dialogs.h"
#include "scripted_http_server.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The update server of these tests: a manifest that asks for build 300 and names the installer
// by its digest, and the installer it serves.
struct UpdateServer
{
    ScriptedHttpServer http;
    QByteArray installer = QByteArray(100'000, 'i');
    // Starts equal to the installer, so the digest matches by default. It must be declared after
    // installer, because members are initialised in declaration order.
    QByteArray digestSource = installer;

    UpdateServer()
    {
        // The handler reads the members on each request, so a test can still change digestSource
        // after construction, as long as the manifest has not been fetched. It holds this object's
        // address, so the server must not be moved.
        http.setHandler([this](const RecordedRequest &request) {
            if (request.path() == UpdateManifest::manifestPath) {
                const QJsonObject manifest{
                    {u"min_version"_s, u"1.0.300+300"_s},
                    {u"setup_sha256"_s,
                     QString::fromLatin1(
                         QCryptographicHash::hash(digestSource, QCryptographicHash::Sha256)
                             .toHex())}};
                return ScriptedReply::json(200, QJsonDocument(manifest).toJson());
            }
            // Any path other than the manifest's gets the installer bytes.
            return ScriptedReply::json(200, installer);
        });
    }
};

// Only visible dialogs count, since a closed one can remain a child of the window until it is
// deleted.
QList<QDialog *> openDialogs(const QWidget *window, const QString &name)
{
    QList<QDialog *> open;
    for (QDialog *dialog : window->findChildren<QDialog *>(name)) {
        if (dialog->isVisible())
            open.append(dialog);
    }
    return open;
}

// Matches the end of the text, so a button may carry something in front of its label. The first
// match wins, and null means there is none.
QPushButton *buttonLabelled(const QDialog *dialog, const QString &label)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text().endsWith(label))
            return button;
    }
    return nullptr;
}

// Shows the window and answers its install dialog with "Встановити"; nullptr when the window or
// the dialog did not show.
AppShell *showAndInstall(ScreenHarness &harness)
{
    if (!harness.show(std::make_unique<AppShell>(harness.root())))
        return nullptr;
    auto *window = static_cast<AppShell *>(harness.screen());
    // The dialog waits on the manifest reply, so events are processed until exactly one is open or
    // the wait times out.
    if (!QTest::qWaitFor([window] { return openDialogs(window, u"installDialog"_s).size() == 1; }))
        return nullptr;
    QTest::mouseClick(
        buttonLabelled(openDialogs(window, u"installDialog"_s).first(), u"Встановити"_s),
        Qt::LeftButton);
    // Returned straight after the click: download and launch go on in the event loop, so callers
    // have to poll for the outcome.
    return window;
}

} // namespace

// The self-update in the window: the red banner over every screen, one install dialog at a
// time, the progress, the installer run and the refusals, against a local update server.
class TestSelfUpdateScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_downloads;

    // Uses the folder made by init, so it can be called only from within a test function. The test
    // keeps the returned setup to read its process recorder later.
    TestRoot setupFor(const UpdateServer &server)
    {
        TestRoot setup;
        setup.updateServerUrl = server.http.baseUrl().toString();
        setup.windowsSetupSupported = true;
        setup.temporaryFolder = m_downloads->path();
        return setup;
    }

private Q_SLOTS:
    // Runs before each test function and data row. Replacing the pointer deletes the previous
    // folder, so no download carries over.
    void init() { m_downloads = std::make_unique<QTemporaryDir>(); }

    void aHigherBuildShowsTheBannerAndOneDialog()
    {
        UpdateServer server;
        const TestRoot setup = setupFor(server);
        ScreenHarness harness(setup);
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *window = static_cast<AppShell *>(harness.screen());

        QTRY_COMPARE(openDialogs(window, u"installDialog"_s).size(), 1);
        QVERIFY(window->banner().isVisible());
        // The running build is 217 and the server asks for 300, so the update is due.
        QCOMPARE(window->banner().shownText(), u"Оновлення: 1.0.211+217 → 1.0.300+300"_s);
        QDialog *dialog = openDialogs(window, u"installDialog"_s).first();
        QCOMPARE(dialog->findChild<QLabel *>(u"dialogText"_s)->text(),
                 u"Зараз: 1.0.211+217\nНова: 1.0.300+300\n\nНатисніть «Встановити» — оновлення "
                 "саме завантажиться і встановиться. Нічого качати з сайту не треба."_s);

        // More passes while the dialog is open: no second dialog.
        const qsizetype checks = server.http.requests().size();
        window->shell().requestUpdatePass();
        window->shell().requestUpdatePass();
        // Each pass makes one request. Seeing both at the server is not enough, so the next line
        // lets the replies be handled before the dialogs are counted.
        QTRY_COMPARE(server.http.requests().size(), checks + 2);
        QVERIFY(networkSettles(harness.root()));
        QCOMPARE(openDialogs(window, u"installDialog"_s).size(), 1);

        // Escape does not close it; "Пізніше" does and leaves the banner.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(buttonLabelled(dialog, u"Пізніше"_s), Qt::LeftButton);
        QTRY_VERIFY(openDialogs(window, u"installDialog"_s).isEmpty());
        QVERIFY(window->banner().isVisible());
        // Putting the update off must not start anything.
        QVERIFY(setup.processes->started().isEmpty());

        // The banner's button installs: the recording launcher gets the silent run.
        QTest::mouseClick(window->banner().installButton(), Qt::LeftButton);
        QTRY_COMPARE(setup.processes->started().size(), 1);
        // The program ends 600 ms after the installer started.
        harness.clock().advance(599ms);
        QVERIFY(setup.processes->exitCodes().isEmpty());
        harness.clock().advance(1ms);
        // Comparing the whole list also shows that the program ended just once, with code 0.
        QCOMPARE(setup.processes->exitCodes(), QList<int>{0});
        QCOMPARE(setup.processes->started().first().arguments,
                 (QStringList{u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s,
                              u"/FORCECLOSEAPPLICATIONS"_s}));
        // The progress dialog is still open after the launch and shows the finished download.
        QCOMPARE(openDialogs(window, u"installProgress"_s).size(), 1);
        QCOMPARE(openDialogs(window, u"installProgress"_s)
                     .first()
                     ->findChild<QLabel *>(u"progressLine"_s)
                     ->text(),
                 u"100%"_s);
    }

    void installingFromTheDialogRunsTheInstaller()
    {
        UpdateServer server;
        const TestRoot setup = setupFor(server);
        ScreenHarness harness(setup);
        QVERIFY(showAndInstall(harness));
        QTRY_COMPARE(setup.processes->started().size(), 1);
        // Only the file name is compared, as the folder is a new temporary one on every run.
        QCOMPARE(QFileInfo(setup.processes->started().first().program).fileName(),
                 u"Trabbet-Setup.exe"_s);
    }

    void anInstallerOfAnotherDigestIsRefusedWithItsReason()
    {
        UpdateServer server;
        // The same length as the served bytes but other content, so a size check could not tell
        // them apart. It is set before the window is shown and asks for the manifest.
        server.digestSource = QByteArray(100'000, 'o');
        const TestRoot setup = setupFor(server);
        ScreenHarness harness(setup);
        AppShell *window = showAndInstall(harness);
        QVERIFY(window);

        QTRY_COMPARE(openDialogs(window, u"installFailure"_s).size(), 1);
        QDialog *failure = openDialogs(window, u"installFailure"_s).first();
        const QString text = failure->findChild<QLabel *>(u"dialogText"_s)->text();
        // Only the beginning is fixed, leaving the rest of the reason free; on failure the whole
        // text is printed.
        QVERIFY2(text.startsWith(u"Спробуйте ще раз «Встановити».\n(Setup file digest mismatch"_s),
                 qPrintable(text));
        // A refusal also closes the progress dialog, and the installer is never launched.
        QVERIFY(openDialogs(window, u"installProgress"_s).isEmpty());
        QVERIFY(setup.processes->started().isEmpty());

        // OK closes it, and the update is offered anew.
        QTest::mouseClick(buttonLabelled(failure, u"OK"_s), Qt::LeftButton);
        QTRY_COMPARE(openDialogs(window, u"installDialog"_s).size(), 1);
        QVERIFY(window->banner().isVisible());
    }

    void theProgressLineFollowsTheDownload_data()
    {
        QTest::addColumn<std::optional<double>>("fraction");
        QTest::addColumn<QString>("line");
        // Without a known size there is no percentage to show, so the line is words only.
        QTest::newRow("size unknown") << std::optional<double>() << u"Завантаження…"_s;
        QTest::newRow("start") << std::optional<double>(0.0) << u"0%"_s;
        // 0.426 is 42.6 percent, which rounds to 43; cutting off the fraction would give 42.
        QTest::newRow("rounded") << std::optional<double>(0.426) << u"43%"_s;
        // 1.2 would read 120%, so the value is capped.
        QTest::newRow("held to 100") << std::optional<double>(1.2) << u"100%"_s;
    }
    void theProgressLineFollowsTheDownload()
    {
        QFETCH(std::optional<double>, fraction);
        QFETCH(QString, line);
        ScreenHarness harness;
        QCOMPARE(UpdateDialogs::progressLine(fraction), line);
    }
};

QTEST_MAIN(TestSelfUpdateScreens)
#include "tst_self_update_screens.moc"
