#include "core/catalog/desk_counts.h"
#include "screens/app/screen_factory.h"
#include "screens/desktop/app_icon_tile.h"
#include "screens/desktop/desktop_home_grid.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/widgets/load_failure_notice.h"
#include "scripted_http_server.h"
#include "window_harness.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString readerPhone = u"31611700001"_s;
// Two open reports, one in progress and one done.
const QByteArray fourReports = R"([{"id":1,"status":"open"},{"id":2,"status":"open"},)"
                               R"({"id":3,"status":"in_progress"},{"id":4,"status":"done"}])";
// Longer than the request's own time limit, which ends every read before.
constexpr auto readLimit = 30s;

} // namespace

// The desktop shell over a scripted backend: when the backend answers 500, the mechanic's badge
// keeps the number it showed and says that it could not be loaded; the notice's button reads
// again, and an empty answer shows as no reports.
class TestDesktopShellReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<WindowHarness> m_window;

    DesktopShellScreen *pushMechanicsShell()
    {
        return m_window->push<DesktopShellScreen>(m_window->screens().desktopShell(
            AuthSession(readerPhone, u"acme"_s, u"Max"_s, {u"mechanic"_s})));
    }
    DeskCounts &counts() { return m_window->root().deskCounts(); }
    [[nodiscard]] static bool readEnded(QSignalSpy &ended)
    {
        return !ended.isEmpty() || ended.wait(int(std::chrono::milliseconds(readLimit).count()));
    }
    [[nodiscard]] static QString queueBadge(const DesktopShellScreen &shell)
    {
        return shell.homeGrid()->tileOf(u"mechanic_queue"_s)->shownBadge();
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s});
        QVERIFY(m_window->show());
    }
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
    }

    void theBadgeKeepsItsNumberWhenTheBackendFails()
    {
        DeskCount &badge = counts().openMaintenanceReports(u"acme"_s);
        QSignalSpy read(&badge, &DeskCount::changed);
        m_server->setDefaultReply(ScriptedReply::json(200, fourReports));
        DesktopShellScreen *first = pushMechanicsShell();
        QVERIFY(readEnded(read));
        QCOMPARE(queueBadge(*first), u"3"_s);
        QVERIFY(first->badgeLoadFailure()->isHidden());

        // The next shell shows the number at once and reads it again, which fails.
        m_server->setDefaultReply(ScriptedReply::serverError());
        read.clear();
        DesktopShellScreen *second = pushMechanicsShell();
        QCOMPARE(queueBadge(*second), u"3"_s);
        QVERIFY(readEnded(read));
        QCOMPARE(second->mechanicBadge(), 3);
        QCOMPARE(queueBadge(*second), u"3"_s);
        QVERIFY(second->badgeLoadFailure()->isVisible());
        QCOMPARE(second->badgeLoadFailure()->text(), u"Не вдалося завантажити дані"_s);

        // Read again from the notice: no report is no badge, and the notice goes.
        m_server->setDefaultReply(ScriptedReply::json(200, "[]"));
        read.clear();
        QTest::mouseClick(second->badgeLoadFailure()->retryButton(), Qt::LeftButton);
        QVERIFY(readEnded(read));
        QCOMPARE(second->mechanicBadge(), 0);
        QCOMPARE(queueBadge(*second), QString());
        QVERIFY(second->badgeLoadFailure()->isHidden());
    }
};

QTEST_MAIN(TestDesktopShellReads)
#include "tst_desktop_shell_reads.moc"
