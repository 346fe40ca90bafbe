#include "core/catalog/desk_counts.h"
#include "local_backend.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/logistics_switch_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/app_icon_tile.h"
#include "screens/desktop/desktop_home_grid.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/desktop/shell_top_bar.h"
#include "screens/maintenance/maintenance_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The desktop shell against the local backend: the mechanic's badge counts the company's open
// maintenance reports, and the apps in place read the company's records. Each check waits until
// the read has ended, however long a busy machine makes it: the request's own time limit ends
// every read.
class TestDesktopShellBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // A window of the user, signed in with these roles.
    struct Window
    {
        explicit Window(const TestRoot &setup)
            : harness(setup)
            , readLimit(2 * setup.requestTimeout)
        {
        }
        ScreenHarness harness;
        const std::chrono::milliseconds readLimit;

        [[nodiscard]] DeskCounts &counts() { return harness.root().deskCounts(); }
        // Whether a read the spy watches has ended, with a number or a failure.
        [[nodiscard]] bool readEnded(QSignalSpy &ended) const
        {
            return !ended.isEmpty() || ended.wait(int(readLimit.count()));
        }

        DesktopShellScreen *pushShell(const AuthSession &session)
        {
            if (!harness.show(std::make_unique<AppShell>(harness.root())))
                return nullptr;
            auto *window = static_cast<AppShell *>(harness.screen());
            ScreenFactory *const screens = &window->screens();
            window->navigator().push([=] { return screens->desktopShell(session); });
            return qobject_cast<DesktopShellScreen *>(window->navigator().top());
        }
    };

    [[nodiscard]] TestRoot signedIn(const QString &phone, const QString &roles,
                                    const QString &linkedGroups = {}) const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .sessionToken
                        = m_backend->signInNewUser(phone, u"acme"_s, roles, linkedGroups)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"desktop_shell"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO public.company_links (company_id, linked_company_id) "
            "VALUES ('acme', 'beta')"_s));
        // Two open reports and one in progress in acme, a done one, and one of another company.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO public.vehicle_maintenance (company_id, unit_label, description, status) "
            "VALUES ('acme', 'AB1234', 'brakes', 'open'), ('acme', 'AB1235', 'light', 'open'), "
            "('acme', 'AB1236', 'tyre', 'in_progress'), ('acme', 'AB1237', 'oil', 'done'), "
            "('beta', 'BE1000', 'mirror', 'open')"_s));
    }

    void theMechanicsBadgeCountsTheOpenReports()
    {
        Window window(signedIn(u"31611600001"_s, u"mechanic"_s));
        DeskCount &badge = window.counts().openMaintenanceReports(u"acme"_s);
        QSignalSpy badgeRead(&badge, &DeskCount::changed);
        DesktopShellScreen *shell
            = window.pushShell(AuthSession(u"31611600001"_s, u"acme"_s, u"Max"_s, {u"mechanic"_s}));
        QVERIFY(shell);

        QVERIFY(window.readEnded(badgeRead));
        QVERIFY2(!badge.failed(), "the badge could not be read");
        QCOMPARE(shell->mechanicBadge(), 3);
        QCOMPARE(shell->homeGrid()->tileOf(u"mechanic_queue"_s)->shownBadge(), u"3"_s);
        QCOMPARE(shell->homeGrid()->tileOf(u"mechanic_fleet"_s)->shownBadge(), QString());

        // The queue in place lists the same reports, with the same number open.
        QTest::mouseClick(shell->homeGrid()->tileOf(u"mechanic_queue"_s), Qt::RightButton);
        auto *queue = qobject_cast<MaintenancePanel *>(shell->shownApp());
        QVERIFY(queue);
        QTRY_COMPARE(queue->cards().size(), 4);
        QCOMPARE(queue->openBadge()->text(), u"3"_s);
    }

    // A switch of the company shows the home grid; the badge is not fetched again.
    void aCompanySwitchLeadsHomeAndKeepsTheBadge()
    {
        const QString phone = u"31611600002"_s;
        Window window(signedIn(phone, u"group_admin"_s, u"beta"_s));
        DeskCount &badge = window.counts().openMaintenanceReports(u"acme"_s);
        QSignalSpy badgeRead(&badge, &DeskCount::changed);
        DesktopShellScreen *shell = window.pushShell(AuthSession(
            phone, u"acme"_s, u"Olga"_s, {u"group_admin"_s}, {.linkedGroups = {u"beta"_s}}));
        QVERIFY(shell);
        QVERIFY(window.readEnded(badgeRead));
        QCOMPARE(shell->homeGrid()->tileOf(u"mechanic"_s)->shownBadge(), u"3"_s);
        QTest::mouseClick(shell->homeGrid()->tileOf(u"cmr"_s), Qt::RightButton);
        QVERIFY(shell->shownApp());

        QComboBox *companies = shell->switchBar()->companies();
        QVERIFY(shell->switchBar()->isVisible());
        const int beta = companies->findData(u"beta"_s);
        QVERIFY(beta >= 0);
        companies->setCurrentIndex(beta);
        Q_EMIT companies->activated(beta);

        QCOMPARE(shell->session().companyId(), u"beta"_s);
        QVERIFY(!shell->shownApp());
        QVERIFY(shell->homeGrid()->isVisible());
        // No read of either company's badge starts.
        QVERIFY(!badge.reading());
        QVERIFY(!window.counts().openMaintenanceReports(u"beta"_s).reading());
        QCOMPARE(badgeRead.size(), 1);
        QCOMPARE(shell->mechanicBadge(), 3);
        QCOMPARE(shell->homeGrid()->tileOf(u"mechanic"_s)->shownBadge(), u"3"_s);
        // The bar now acts for the new company.
        QCOMPARE(shell->switchBar()->companies()->currentData().toString(), u"beta"_s);
    }
};

QTEST_MAIN(TestDesktopShellBackend)
#include "tst_desktop_shell_backend.moc"
