/*
 * Checks what the admin panel offers a session: its tabs and their keys, its title, and whether
 * the hub and the CMR list are there. Each test builds a session through sessionOf(), hands it to
 * the functions of AdminPanelLayout and compares the plain values that come back, so no window or
 * stored data is involved. Apart from the test of the keys, the tests are table-driven: a slot
 * ending in _data fills the rows, and the slot of the same name runs once per row.
 */
#include "core/admin/admin_panel_layout.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The session belongs to the company acme, which the tests below treat as its home company.
// Without an active role the session works with all the roles it holds; the tables write that as
// an empty string, which the tests turn into nullopt.
AuthSession sessionOf(const QStringList &roles, std::optional<QString> activeRole = std::nullopt,
                      bool platform = false, const QStringList &linkedGroups = {})
{
    return AuthSession(u"31600000001"_s, u"acme"_s, u"Ada"_s, roles,
                       {.linkedGroups = linkedGroups,
                        .activeRole = std::move(activeRole),
                        .isPlatformMode = platform});
}

// Keeps the order of the tabs, so comparing the labels also compares their order.
QStringList labelsOf(const QList<AdminPanelLayout::Tab> &tabs)
{
    QStringList labels;
    for (const AdminPanelLayout::Tab &tab : tabs)
        labels.append(tab.label);
    return labels;
}

// The full set in the order shown. It is compared as a whole, so a tab added, renamed or moved in
// the layout has to be changed here too.
const QStringList everyTab{u"Користувачі"_s, u"Перевізник"_s, u"💬 Група"_s,     u"Звітність"_s,
                           u"Зв'язок"_s,     u"💬 Чат"_s,      u"Live статус"_s, u"Маршрут"_s};

} // namespace

class TestAdminPanelLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsFollowTheRolesOfTheSession_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("activeRole");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("planningChat");

        QTest::newRow("group administrator")
            << QStringList{u"group_admin"_s} << QString() << everyTab << true;
        QTest::newRow("super-administrator")
            << QStringList{u"superadmin"_s} << QString() << everyTab << true;
        // The role is recognised in spite of its capitals and its space, and the driver role
        // beside it takes nothing away.
        QTest::newRow("owner spelled otherwise, with a driver role")
            << QStringList{u"Group Admin"_s, u"driver"_s} << QString() << everyTab << true;
        QTest::newRow("planner") << QStringList{u"planner"_s} << QString()
                                 << QStringList{u"Звітність"_s, u"💬 Чат"_s, u"Live статус"_s,
                                                u"Маршрут"_s}
                                 << true;
        // The active role narrows the tabs: the same super-administrator without one gets all of
        // them, as a planner just these four.
        QTest::newRow("super-administrator working as planner")
            << QStringList{u"superadmin"_s, u"planner"_s} << u"planner"_s
            << QStringList{u"Звітність"_s, u"💬 Чат"_s, u"Live статус"_s, u"Маршрут"_s} << true;
        // The active role does not wipe out the roles held. This planner loses the report and
        // route tabs but keeps the chat, no longer as a planning chat, while someone who is a
        // mechanic and nothing else gets the single "Live" tab further down.
        QTest::newRow("planner working as mechanic")
            << QStringList{u"planner"_s, u"mechanic"_s} << u"mechanic"_s
            << QStringList{u"💬 Чат"_s, u"Live статус"_s} << false;
        QTest::newRow("group administrator working as driver")
            << QStringList{u"group_admin"_s, u"driver"_s} << u"driver"_s
            << QStringList{u"💬 Чат"_s, u"Live статус"_s} << false;
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << QString()
                                  << QStringList{u"Live"_s} << false;
        // Two field roles together still give one live list, under the short label "Live" and not
        // "Live статус".
        QTest::newRow("driver and location staff") << QStringList{u"driver"_s, u"location_staff"_s}
                                                   << QString() << QStringList{u"Live"_s} << false;
    }
    void tabsFollowTheRolesOfTheSession()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, activeRole);
        QFETCH(QStringList, tabs);
        QFETCH(bool, planningChat);
        const AuthSession session = sessionOf(
            roles, activeRole.isEmpty() ? std::nullopt : std::optional<QString>(activeRole));

        const QList<AdminPanelLayout::Tab> shown = AdminPanelLayout::tabsFor(session, u"acme"_s);
        QCOMPARE(labelsOf(shown), tabs);
        // The planning flag is compared on fleet chat tabs alone. A mechanic's lone live list has
        // none, so the planningChat column has no effect in that row.
        for (const AdminPanelLayout::Tab &tab : shown) {
            if (tab.panel == AdminPanelLayout::Panel::fleetChat)
                QCOMPARE(tab.planning, planningChat);
        }
    }

    // The panels that keep one company's state carry its id; a lone live list carries none.
    void companyPanelsAreKeyedByTheCompany()
    {
        // The session is of acme while the tabs are asked for velmar: the keys must follow the
        // company passed in, not the one in the session.
        const QList<AdminPanelLayout::Tab> tabs
            = AdminPanelLayout::tabsFor(sessionOf({u"planner"_s}), u"velmar"_s);
        QStringList keys;
        for (const AdminPanelLayout::Tab &tab : tabs)
            keys.append(tab.key);
        // The first key, of the report tab, is empty; the chat, live and route tabs carry the
        // company id after a dash.
        QCOMPARE(keys,
                 (QStringList{QString(), u"chat-velmar"_s, u"live-velmar"_s, u"route-velmar"_s}));
        const QList<AdminPanelLayout::Tab> lone
            = AdminPanelLayout::tabsFor(sessionOf({u"mechanic"_s}), u"velmar"_s);
        // Checked before first() is called, which needs a list that is not empty.
        QCOMPARE(lone.size(), 1);
        QCOMPARE(lone.first().panel, AdminPanelLayout::Panel::live);
        QVERIFY(lone.first().key.isEmpty());
    }

    // The users tab stands where the administrator may act: its home company, or any company
    // in platform mode; in a linked company the backend lets it change no account.
    void theUsersTabIsOfferedWhereTheAdministratorMayAct_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("platform");
        QTest::addColumn<bool>("users");
        // The company is given with blanks and capitals and must still be recognised as the home
        // company acme.
        QTest::newRow("home company") << u"group_admin"_s << u" ACME "_s << false << true;
        QTest::newRow("linked company") << u"group_admin"_s << u"velmar"_s << false << false;
        // The role alone is not enough: outside platform mode a super-administrator is held to its
        // home company too.
        QTest::newRow("super-administrator in a linked company")
            << u"superadmin"_s << u"velmar"_s << false << false;
        QTest::newRow("platform mode") << u"superadmin"_s << u"velmar"_s << true << true;
    }
    void theUsersTabIsOfferedWhereTheAdministratorMayAct()
    {
        QFETCH(QString, role);
        QFETCH(QString, company);
        QFETCH(bool, platform);
        QFETCH(bool, users);
        // velmar is a linked group in all the rows, so the rows differ by role, company and mode
        // alone. The context gets the cleaned id, while the layout gets the company as written in
        // the row and has to clean it itself.
        const AuthSession session = sessionOf({role}, std::nullopt, platform, {u"velmar"_s})
                                        .withContext({.companyId = company.trimmed().toLower()});
        const QStringList tabs = labelsOf(AdminPanelLayout::tabsFor(session, company));
        QCOMPARE(tabs.contains(u"Користувачі"_s), users);
        // The other settings stay.
        QVERIFY(tabs.contains(u"Перевізник"_s));
        // The permission is asked separately from the tab, so the two cannot drift apart
        // unnoticed.
        QCOMPARE(AdminPanelLayout::managesAccountsOf(session, company), users);
    }

    void titleSaysWhoseAndWhichPanel_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("activeRole");
        QTest::addColumn<bool>("platform");
        QTest::addColumn<QStringList>("linkedGroups");
        QTest::addColumn<QString>("title");

        // Platform mode wins over the active role: the planner named here does not show in the
        // title.
        QTest::newRow("platform mode, whatever the roles")
            << QStringList{u"superadmin"_s} << u"planner"_s << true << QStringList()
            << u"Platform · ACME"_s;
        // The title is the active role's name followed by the company id in capitals, acme as
        // ACME.
        QTest::newRow("an active role")
            << QStringList{u"superadmin"_s, u"planner"_s} << u"planner"_s << false << QStringList()
            << u"Планер, логіст · ACME"_s;
        // With no linked company there is nothing to tell apart, so the title leaves the company
        // out; the next row links velmar and the company appears.
        QTest::newRow("group administrator") << QStringList{u"group_admin"_s} << QString() << false
                                             << QStringList() << u"Керування групою"_s;
        QTest::newRow("group administrator of several companies")
            << QStringList{u"group_admin"_s} << QString() << false << QStringList{u"velmar"_s}
            << u"Керування групою · ACME"_s;
        // Linked companies alone do not bring the company into the title: a planner who has one
        // still gets the general title.
        QTest::newRow("planner") << QStringList{u"planner"_s} << QString() << false
                                 << QStringList{u"velmar"_s} << u"Панель"_s;
    }
    void titleSaysWhoseAndWhichPanel()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, activeRole);
        QFETCH(bool, platform);
        QFETCH(QStringList, linkedGroups);
        QFETCH(QString, title);
        const AuthSession session
            = sessionOf(roles, activeRole.isEmpty() ? std::nullopt : std::optional(activeRole),
                        platform, linkedGroups);
        QCOMPARE(AdminPanelLayout::title(session), title);
    }

    // The hub needs both the super-administrator role and an active role. The CMR list is a
    // separate question, decided by the role being worked in, and shares the table for its
    // sessions.
    void drawerOffersTheHubOnlyToASuperAdministratorInARole_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("activeRole");
        QTest::addColumn<bool>("hub");
        QTest::addColumn<bool>("cmrList");
        QTest::newRow("super-administrator without a role")
            << QStringList{u"superadmin"_s} << QString() << false << true;
        QTest::newRow("super-administrator as group administrator")
            << QStringList{u"superadmin"_s, u"group_admin"_s} << u"group_admin"_s << true << true;
        // The only row without the CMR list: a mechanic's active role hides it even from a
        // super-administrator, while the hub stays as the way back.
        QTest::newRow("super-administrator as mechanic")
            << QStringList{u"superadmin"_s, u"mechanic"_s} << u"mechanic"_s << true << false;
        // Working in another role is not enough for the hub: without the super-administrator role
        // it is not offered.
        QTest::newRow("group administrator as planner")
            << QStringList{u"group_admin"_s, u"planner"_s} << u"planner"_s << false << true;
    }
    void drawerOffersTheHubOnlyToASuperAdministratorInARole()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, activeRole);
        QFETCH(bool, hub);
        QFETCH(bool, cmrList);
        const AuthSession session
            = sessionOf(roles, activeRole.isEmpty() ? std::nullopt : std::optional(activeRole));
        QCOMPARE(AdminPanelLayout::offersHub(session), hub);
        QCOMPARE(AdminPanelLayout::offersCmrList(session), cmrList);
    }
};

// The tests need no GUI application object. The include below brings in the meta-object code,
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAdminPanelLayout)
#include "tst_admin_panel_layout.moc"
