/*
 * Follows a role from the list on offer to the window that opens for it. ParallelRoleOpen works
 * out which roles of a session can be opened and what opening one leads to, and leaves the start
 * to RoleWindowLaunch, which turns the text into a canonical role and starts the program's own
 * executable with it. The process control records the starts and can be told to fail them, which
 * brings out the other path, where the role's home opens in the current window. Many table rows
 * use other spellings, because aliases must reach the same role and foreign texts none.
 */
#include "core/session/parallel_role_open.h"
#include "core/session/role_window_launch.h"
#include "log_capture.h"
#include "recording_process_control.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Without a second argument the session has no active role, a case of its own in which its highest
// role counts as the current one.
AuthSession sessionWithRoles(const QStringList &roles,
                             std::optional<QString> activeRole = std::nullopt)
{
    return AuthSession(u"31611100001"_s, u"acme"_s, u"Ada"_s, roles,
                       {.activeRole = std::move(activeRole)});
}

} // namespace

// Opening another of the session's roles beside the current one: which roles are offered, in
// which order, and what starting the role's window does.
class TestParallelRoles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void otherRoles_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<std::optional<QString>>("activeRole");
        QTest::addColumn<QStringList>("others");
        // Both copies of planner must go, not just the first.
        QTest::newRow("a repeated active role")
            << QStringList{u"planner"_s, u"driver"_s, u"planner"_s}
            << std::optional<QString>(u"planner"_s) << QStringList{u"driver"_s};
        // Owner comes back as group_admin and Mechanic in lower case. The order follows rank, so
        // mechanic moves from before superadmin to the end.
        QTest::newRow("highest first, aliases made canonical")
            << QStringList{u"driver"_s, u"Mechanic"_s, u"superadmin"_s, u"Owner"_s}
            << std::optional<QString>(u"driver"_s)
            << QStringList{u"superadmin"_s, u"group_admin"_s, u"mechanic"_s};
        // planner ranks above location_staff and driver, so it is taken as the current role and
        // left out; the other two are then sorted by rank.
        QTest::newRow("no active role: the highest is this window's")
            << QStringList{u"driver"_s, u"planner"_s, u"location_staff"_s}
            << std::optional<QString>() << QStringList{u"location_staff"_s, u"driver"_s};
        // Sorting must be stable: guest and visitor rank alike and stay as the session lists them.
        QTest::newRow("roles of equal rank keep their order")
            << QStringList{u"driver"_s, u"guest"_s, u"visitor"_s}
            << std::optional<QString>(u"driver"_s) << QStringList{u"guest"_s, u"visitor"_s};
        // The only role is also the highest, so it counts as current and nothing is left to offer.
        QTest::newRow("one role") << QStringList{u"planner"_s} << std::optional<QString>()
                                  << QStringList();
    }
    void otherRoles()
    {
        QFETCH(QStringList, roles);
        QFETCH(std::optional<QString>, activeRole);
        QFETCH(QStringList, others);
        QCOMPARE(ParallelRoleOpen::otherRoles(sessionWithRoles(roles, activeRole)), others);
    }

    void officeRoleFrom_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<std::optional<QString>>("office");
        QTest::newRow("owner before planner") << QStringList{u"driver"_s, u"planner"_s, u"owner"_s}
                                              << std::optional<QString>(u"group_admin"_s);
        // The preference differs from the ranking in otherRoles, where superadmin comes first.
        // Here Yard Staff, as location_staff, wins over it.
        QTest::newRow("location staff before the super-admin")
            << QStringList{u"superadmin"_s, u"Yard Staff"_s}
            << std::optional<QString>(u"location_staff"_s);
        // Neither driver nor mechanic counts as an office role, so the answer is no value rather
        // than the highest role.
        QTest::newRow("no office role")
            << QStringList{u"driver"_s, u"mechanic"_s} << std::optional<QString>();
    }
    void officeRoleFrom()
    {
        QFETCH(QStringList, roles);
        QFETCH(std::optional<QString>, office);
        QCOMPARE(ParallelRoleOpen::officeRoleFrom(sessionWithRoles(roles)), office);
    }

    void aRoleWindowIsTheExecutableWithTheSwitchAndTheHandedSession_data()
    {
        QTest::addColumn<QByteArray>("handed");
        QTest::addColumn<QStringList>("arguments");
        // The second switch is added only when there is a session to hand over.
        QTest::newRow("nothing handed") << QByteArray() << QStringList{u"--app-role=planner"_s};
        QTest::newRow("a session handed")
            << QByteArray(R"({"token":{"token":"t"}})")
            << QStringList{u"--app-role=planner"_s, u"--session-on-stdin"_s};
    }
    void aRoleWindowIsTheExecutableWithTheSwitchAndTheHandedSession()
    {
        QFETCH(QByteArray, handed);
        QFETCH(QStringList, arguments);
        RecordingProcessControl processes;
        RoleWindowLaunch launch(processes, handed);
        LogCapture log;

        // Blanks are trimmed and the alias resolved before the switch is built, so " Logistic "
        // starts a planner window.
        QVERIFY(launch.openRoleWindow(u" Logistic "_s));

        QCOMPARE(processes.started().size(), 1);
        const RecordingProcessControl::Started started = processes.started().first();
        QCOMPARE(started.program, processes.executablePath());
        QCOMPARE(started.arguments, arguments);
        QCOMPARE(started.workingDirectory, QDir::currentPath());
        // The session reaches the new process unchanged on its input; the argument list above
        // holds nothing but switches.
        QCOMPARE(started.input, handed);
        // The log names the canonical role and not the text that was passed in.
        QCOMPARE(log.linesStartingWith(u"[F52] "_s),
                 QStringList{u"[F52] spawned role window role=planner via "_s
                             + processes.executablePath()});
    }

    // Only the six roles reach the new window's switch: any other text starts nothing.
    void aRoleWindowOpensOnlyForARole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("started");
        QTest::newRow("a role in another spelling") << u"Senior Dispatcher"_s << true;
        QTest::newRow("another switch") << u"--desk-module=map"_s << false;
        QTest::newRow("a shell command") << u"x; rm -rf ~"_s << false;
        QTest::newRow("an administration look-alike") << u"SUPERVISOR"_s << false;
    }
    void aRoleWindowOpensOnlyForARole()
    {
        QFETCH(QString, role);
        QFETCH(bool, started);
        RecordingProcessControl processes;
        RoleWindowLaunch launch(processes, {});

        QCOMPARE(launch.openRoleWindow(role), started);
        QCOMPARE(processes.started().size(), started ? 1 : 0);
        if (started)
            QCOMPARE(processes.started().first().arguments, QStringList{u"--app-role=planner"_s});
    }

    void aRoleWindowThatCannotStartIsLogged()
    {
        RecordingProcessControl processes;
        processes.failStartsWith(u"no such file"_s);
        RoleWindowLaunch launch(processes, {});
        LogCapture log;

        QVERIFY(!launch.openRoleWindow(u"driver"_s));
        // A blank role fails too, but without a log line: two calls return false and the log below
        // holds one line, that of the failed start.
        QVERIFY(!launch.openRoleWindow(u"  "_s));

        QCOMPARE(log.linesStartingWith(u"[F52] "_s),
                 QStringList{u"[F52] desktop spawn failed: no such file"_s});
    }

    void opening_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<std::optional<QString>>("activeRole");
        QTest::addColumn<bool>("windowsStart");
        QTest::addColumn<ParallelRoleOpen::Opening::Outcome>("outcome");
        QTest::addColumn<int>("started");
        using Outcome = ParallelRoleOpen::Opening::Outcome;
        QTest::newRow("the role already open")
            << u"Planner"_s << std::optional<QString>(u"planner"_s) << true << Outcome::AlreadyOpen
            << 0;
        // With planner and driver in the session and none active, planner is the higher and counts
        // as open already.
        QTest::newRow("the highest role when none is active")
            << u"planner"_s << std::optional<QString>() << true << Outcome::AlreadyOpen << 0;
        QTest::newRow("another role") << u"driver"_s << std::optional<QString>(u"planner"_s) << true
                                      << Outcome::OpenedInWindow << 1;
        // A failed start is not the end: the role then opens in this window, and the outcome says
        // so.
        QTest::newRow("no window can start") << u"driver"_s << std::optional<QString>(u"planner"_s)
                                             << false << Outcome::OpenedHere << 0;
        QTest::newRow("no role") << QString() << std::optional<QString>(u"planner"_s) << true
                                 << Outcome::Nothing << 0;
        // Windows could start here, yet nothing opens, not even in this window, because the text
        // is checked before either path is taken.
        QTest::newRow("a text that is no role")
            << u"x --desk-module=map"_s << std::optional<QString>(u"planner"_s) << true
            << Outcome::Nothing << 0;
    }
    void opening()
    {
        QFETCH(QString, role);
        QFETCH(std::optional<QString>, activeRole);
        QFETCH(bool, windowsStart);
        QFETCH(ParallelRoleOpen::Opening::Outcome, outcome);
        QFETCH(int, started);
        RecordingProcessControl processes;
        if (!windowsStart)
            processes.failStartsWith(u"process control unavailable"_s);
        RoleWindowLaunch launch(processes, {});

        const ParallelRoleOpen::Opening opening = ParallelRoleOpen(launch).open(
            role, sessionWithRoles({u"planner"_s, u"driver"_s}, activeRole));

        QCOMPARE(opening.outcome, outcome);
        // A start that fails is not counted among those started, so the fallback to this window
        // expects 0.
        QCOMPARE(processes.started().size(), started);
        // A route is handed back only when the caller has to show the role's home itself; for the
        // other outcomes it must stay empty.
        QCOMPARE(opening.route.has_value(),
                 outcome == ParallelRoleOpen::Opening::Outcome::OpenedHere);
    }

    // Where no window starts, the role's home opens in this window for the session back at
    // home, in the organisation it worked in.
    void theRoleOpenedHereIsScopedToTheCurrentOrganisation()
    {
        RecordingProcessControl processes;
        processes.failStartsWith(u"process control unavailable"_s);
        RoleWindowLaunch launch(processes, {});
        // The session belongs to acme but is working in beta as group_admin, so its home and its
        // current organisation differ and a mix-up of the two would show.
        const AuthSession owner
            = AuthSession(u"31611100001"_s, u"acme"_s, u"Ada"_s, {u"group_admin"_s, u"driver"_s},
                          {.linkedGroups = {u"beta"_s}})
                  .withContext({.companyId = u"beta"_s, .activeRole = u"group_admin"_s});

        const ParallelRoleOpen::Opening opening = ParallelRoleOpen(launch).open(u"driver"_s, owner);

        QVERIFY(opening.route);
        QCOMPARE(opening.route->screen, HomeRoute::Screen::DriverWork);
        // The new session keeps beta as its company and acme as its home; falling back to acme
        // would show the driver the wrong organisation's work.
        QCOMPARE(opening.route->session.companyId(), u"beta"_s);
        QCOMPARE(opening.route->session.homeCompanyId(), u"acme"_s);
        // The role asked for replaces group_admin, the role active before.
        QCOMPARE(opening.route->session.activeRole(), std::optional<QString>(u"driver"_s));
        QVERIFY(!opening.route->session.isPlatformMode());
    }
};

QTEST_GUILESS_MAIN(TestParallelRoles)
#include "tst_parallel_roles.moc"
