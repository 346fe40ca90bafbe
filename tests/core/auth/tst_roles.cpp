/*
 * Fixes how free role texts are read and which rights follow from them. AppRoles turns a text into
 * a canonical role, a rank or a label and converts lists to and from one field, while RoleAccess
 * answers yes or no for a list of role texts. The rights tables name what is allowed, and the
 * tests run the predicates of one shared list against them, so a right granted by mistake fails
 * just like a missing one. The remaining tests cover map pins, posting in the fleet chat and the
 * phone form that the chat rule compares.
 */
#include "core/auth/app_roles.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/models/company/chat_config.h"
#include "role_texts.h"

#include <QTest>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Predicate = std::function<bool(const QStringList &)>;

// A predicate is covered by the tables only once it has an entry here. The names must match those
// in the rows exactly, since a name missing from a row means the right is expected to be refused.
const QList<std::pair<QString, Predicate>> &allPredicates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the loops over it.
    static const QList<std::pair<QString, Predicate>> all{
        {u"hasDriver"_s, RoleAccess::hasDriver},
        {u"hasMechanic"_s, RoleAccess::hasMechanic},
        {u"hasLocationStaff"_s, RoleAccess::hasLocationStaff},
        {u"hasPlanner"_s, RoleAccess::hasPlanner},
        {u"hasGroupAdmin"_s, RoleAccess::hasGroupAdmin},
        {u"hasSuperAdmin"_s, RoleAccess::hasSuperAdmin},
        {u"canManageUsers"_s, RoleAccess::canManageUsers},
        {u"canOpenAdminPanel"_s, RoleAccess::canOpenAdminPanel},
        {u"canAccessDesktopShell"_s, RoleAccess::canAccessDesktopShell},
        {u"isOfficeOrganizer"_s, RoleAccess::isOfficeOrganizer},
        {u"canReadBoardJournal"_s, RoleAccess::canReadBoardJournal},
    };
    return all;
}

// The three switches are plain bools told apart by position only: group chat, driver, owner.
// Leaving out the phones gives an empty list, which lets planners post without being listed.
ChatConfig chat(bool groupEnabled, bool driverCanPost, bool ownerCanPost,
                const QStringList &plannerPhones = {})
{
    ChatConfig config;
    config.groupEnabled = groupEnabled;
    config.driverCanPost = driverCanPost;
    config.ownerCanPost = ownerCanPost;
    config.plannerPhones = plannerPhones;
    return config;
}

} // namespace

class TestRoles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The one table of role texts that the server's rule is tested against too.
    void canonicalAndRank_data() { addRoleTextRows(); }
    void canonicalAndRank()
    {
        // The columns come from addRoleTextRows, which must declare text, role and rank with these
        // types.
        QFETCH(QString, text);
        QFETCH(QString, role);
        QFETCH(int, rank);
        QCOMPARE(AppRoles::canonical(text), role);
        QCOMPARE(AppRoles::priorityRank(text), rank);
    }

    // A role text that only resembles a privileged role must not grant it, whoever typed it.
    void lookAlikesGrantNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("supervisor") << u"SUPERVISOR"_s;
        QTest::newRow("super alone") << u"super"_s;
        QTest::newRow("superman") << u"Superman"_s;
        QTest::newRow("superadmin inside a longer text") << u"not_superadmin"_s;
        QTest::newRow("superadmin with a suffix") << u"superadmin2"_s;
        QTest::newRow("owner inside a longer text") << u"co-owner assistant"_s;
        QTest::newRow("group_admin with a prefix") << u"ex_group_admin"_s;
    }
    void lookAlikesGrantNothing()
    {
        QFETCH(QString, text);
        const QStringList roles{text};
        // An unknown text is not replaced by a default. It is only trimmed, lower-cased and given
        // underscores for blanks, so "co-owner assistant" becomes "co-owner_assistant".
        QCOMPARE(AppRoles::canonical(text), text.trimmed().toLower().replace(u' ', u'_'));
        // Rank 0 belongs to unknown roles and lies below driver, so such a text cannot win in
        // highest against a known role.
        QCOMPARE(AppRoles::priorityRank(text), 0);
        for (const auto &[name, predicate] : allPredicates())
            QVERIFY2(!predicate(roles), qPrintable(name));
        // Group chat and both posting switches are on and no planner list is set, so the refusal
        // can come only from the role.
        QVERIFY(!RoleAccess::canPostInFleetChat(chat(true, true, true), u"31612", roles));
    }

    // Role texts as other clients write them, with the role each is read as and the rights it
    // gets. Planner, mechanic, location staff and driver go by the matching rules; the roles
    // that grant administration only by their exact spellings, and no spelling grants what the
    // rules would not.
    void roleTextsAndTheirRights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        const QStringList planner{u"hasPlanner"_s, u"canOpenAdminPanel"_s,
                                  u"canAccessDesktopShell"_s, u"isOfficeOrganizer"_s,
                                  u"canReadBoardJournal"_s};
        const QStringList mechanic{u"hasMechanic"_s, u"canAccessDesktopShell"_s,
                                   u"canReadBoardJournal"_s};
        const QStringList locationStaff{u"hasLocationStaff"_s, u"canAccessDesktopShell"_s};
        const QStringList driver{u"hasDriver"_s, u"canReadBoardJournal"_s};
        // Shared by the two administering roles; their rows add hasGroupAdmin or hasSuperAdmin.
        // Neither of them implies hasPlanner.
        const QStringList manager{u"canManageUsers"_s, u"canOpenAdminPanel"_s,
                                  u"canAccessDesktopShell"_s, u"isOfficeOrganizer"_s,
                                  u"canReadBoardJournal"_s};
        const QStringList nothing;
        QTest::newRow("logistics planner") << u"Logistics Planner"_s << u"planner"_s << planner;
        QTest::newRow("senior dispatcher") << u"Senior Dispatcher"_s << u"planner"_s << planner;
        QTest::newRow("trainee planner") << u"trainee planner"_s << u"planner"_s << planner;
        // "super" adds nothing to the text. The planner in it decides, and no administering right
        // comes along.
        QTest::newRow("super planner is a planner only")
            << u"super planner"_s << u"planner"_s << planner;
        QTest::newRow("mechanic of the workshop")
            << u"Mechanic (workshop)"_s << u"mechanic"_s << mechanic;
        QTest::newRow("workshop lead") << u"Workshop Lead"_s << u"mechanic"_s << mechanic;
        QTest::newRow("service alone") << u"Service"_s << u"mechanic"_s << mechanic;
        // "Service" is read as mechanic only when it stands alone; with another word it stays
        // unknown. The rows for terminal and terminal operator show the same.
        QTest::newRow("service desk") << u"service desk"_s << u"service_desk"_s << nothing;
        QTest::newRow("yard staff lead")
            << u"Yard Staff Lead"_s << u"location_staff"_s << locationStaff;
        QTest::newRow("gate ops") << u"Gate Ops"_s << u"location_staff"_s << locationStaff;
        QTest::newRow("terminal alone") << u"terminal"_s << u"location_staff"_s << locationStaff;
        QTest::newRow("terminal operator")
            << u"terminal operator"_s << u"terminal_operator"_s << nothing;
        QTest::newRow("truck driver") << u"Truck Driver"_s << u"driver"_s << driver;
        QTest::newRow("former driver") << u"former driver"_s << u"driver"_s << driver;
        // Driver is found inside a longer text, while owner counts only in its exact spellings.
        // The mixed text therefore gives the lesser role and no administration.
        QTest::newRow("owner who drives") << u"Owner Driver"_s << u"driver"_s << driver;
        QTest::newRow("owner") << u"Owner"_s << u"group_admin"_s
                               << QStringList{u"hasGroupAdmin"_s} + manager;
        // This hyphenated form is one of the spellings that grant group_admin. In an unknown text
        // the hyphen is kept, as in co-owner_assistant.
        QTest::newRow("fleet owner with a hyphen")
            << u"fleet-owner"_s << u"group_admin"_s << QStringList{u"hasGroupAdmin"_s} + manager;
        QTest::newRow("super administrator") << u"Super Administrator"_s << u"superadmin"_s
                                             << QStringList{u"hasSuperAdmin"_s} + manager;
        QTest::newRow("supervisor") << u"SUPERVISOR"_s << u"supervisor"_s << nothing;
        QTest::newRow("co-owner assistant")
            << u"co-owner assistant"_s << u"co-owner_assistant"_s << nothing;
        // Not a spelling of superadmin when it stands alone, unlike "Super Administrator".
        QTest::newRow("administrator") << u"administrator"_s << u"administrator"_s << nothing;
        // Spellings no rule reads grant nothing either.
        QTest::newRow("group admin run together") << u"groupadmin"_s << u"groupadmin"_s << nothing;
        // Lower-casing also reaches Cyrillic letters, but no rule reads these words as a role, so
        // they stay as cleaned text.
        QTest::newRow("ukrainian owner") << u"Власник"_s << u"власник"_s << nothing;
        QTest::newRow("ukrainian logistician") << u"Логіст"_s << u"логіст"_s << nothing;
        QTest::newRow("ukrainian driver") << u"Водій"_s << u"водій"_s << nothing;
    }
    void roleTextsAndTheirRights()
    {
        QFETCH(QString, text);
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QCOMPARE(AppRoles::canonical(text), role);
        for (const auto &[name, predicate] : allPredicates())
            QVERIFY2(predicate({text}) == rights.contains(name), qPrintable(name));
    }

    void parseField_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rolesField");
        QTest::addColumn<QStringList>("expected");
        // "driver; owner|driver" splits into driver, owner and driver. Owner becomes group_admin,
        // the second driver is dropped, and Planner from the role field is not used at all.
        QTest::newRow("roles field wins, repeats dropped")
            << u"Planner"_s << u"driver; owner|driver"_s
            << QStringList{u"driver"_s, u"group_admin"_s};
        // A field of blanks counts as not given, so the role field is read instead.
        QTest::newRow("blank roles field falls back to role")
            << u"Planner"_s << u"   "_s << QStringList{u"planner"_s};
        QTest::newRow("neither gives the driver")
            << QString() << QString() << QStringList{u"driver"_s};
        // "planner," splits into planner and an empty piece. The piece is not skipped but read as
        // driver, so a stray separator adds a role.
        QTest::newRow("trailing separator adds the driver")
            << u"planner,"_s << QString() << QStringList{u"planner"_s, u"driver"_s};
        QTest::newRow("look-alike of super stays itself")
            << QString() << u"Supervisor,driver"_s << QStringList{u"supervisor"_s, u"driver"_s};
    }
    void parseField()
    {
        QFETCH(QString, role);
        QFETCH(QString, rolesField);
        QFETCH(QStringList, expected);
        QCOMPARE(AppRoles::parseField(role, rolesField), expected);
    }

    void encode_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("expected");
        // An empty list is written as driver, the same default that parseField gives for empty
        // fields.
        QTest::newRow("empty") << QStringList() << u"driver"_s;
        // Repeats are found after conversion: both spellings of owner become group_admin, which is
        // written once.
        QTest::newRow("aliases once each")
            << QStringList{u"Owner"_s, u"owner"_s, u"Planner"_s} << u"group_admin,planner"_s;
        QTest::newRow("unknown role kept cleaned")
            << QStringList{u"Night Guard"_s, u"driver"_s} << u"night_guard,driver"_s;
    }
    void encode()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, expected);
        QCOMPARE(AppRoles::encode(roles), expected);
        // Encoding may change spellings but not meaning. For Owner, owner and Planner, parsing the
        // encoded text and parsing the raw texts joined with bars both give group_admin and
        // planner.
        QCOMPARE(AppRoles::parseField(QString(), AppRoles::encode(roles)),
                 AppRoles::parseField(QString(), roles.join(u'|')));
    }

    void highest_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("expected");
        QTest::newRow("planner above mechanic and driver")
            << QStringList{u"driver"_s, u"mechanic"_s, u"planner"_s} << u"planner"_s;
        // Both have rank 0, so the earlier one wins, and it comes back cleaned as "guest".
        QTest::newRow("first of two unknown")
            << QStringList{u"Guest"_s, u"visitor"_s} << u"guest"_s;
        QTest::newRow("empty list") << QStringList() << u"driver"_s;
        // Both entries are planner, and the result is the canonical name, not the text "Logistic"
        // that stands first.
        QTest::newRow("first of equal rank, canonical")
            << QStringList{u"Logistic"_s, u"planner"_s} << u"planner"_s;
        // SUPERVISOR has rank 0, so driver wins although it comes second.
        QTest::newRow("look-alike of super ranks below the driver")
            << QStringList{u"SUPERVISOR"_s, u"driver"_s} << u"driver"_s;
    }
    void highest()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, expected);
        QCOMPARE(AppRoles::highest(roles), expected);
    }

    void labels()
    {
        const QMap<QString, QString> labels = AppRoles::labels();
        // QMap returns its keys sorted, so the expected list is in alphabetical order and says
        // nothing about rank.
        QCOMPARE(labels.keys(),
                 (QStringList{u"driver"_s, u"group_admin"_s, u"location_staff"_s, u"mechanic"_s,
                              u"planner"_s, u"superadmin"_s}));
        QCOMPARE(labels.value(u"planner"_s), S::u(u"Планер, логіст"_s));
        QCOMPARE(labels.value(u"superadmin"_s), S::u(u"Super-Admin (розробник)"_s));
        // An alias is resolved before the lookup, so "logistic" gets the label of planner.
        QCOMPARE(AppRoles::label(u"logistic"_s), labels.value(u"planner"_s));
        QCOMPARE(AppRoles::label(u"Owner"_s), S::u(u"Адмін групи (власник)"_s));
        // Without an entry the label is the text as given, capital included, and not its cleaned
        // form "guest".
        QCOMPARE(AppRoles::label(u"Guest"_s), u"Guest"_s);
    }

    void predicates_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("allowed");
        // An empty list grants nothing here, although highest and encode read it as driver.
        QTest::newRow("no roles") << QStringList() << QStringList();
        QTest::newRow("driver") << QStringList{u"driver"_s}
                                << QStringList{u"hasDriver"_s, u"canReadBoardJournal"_s};
        QTest::newRow("mechanic") << QStringList{u"Mechanic"_s}
                                  << QStringList{u"hasMechanic"_s, u"canAccessDesktopShell"_s,
                                                 u"canReadBoardJournal"_s};
        QTest::newRow("location staff")
            << QStringList{u"Yard Staff"_s}
            << QStringList{u"hasLocationStaff"_s, u"canAccessDesktopShell"_s};
        QTest::newRow("planner") << QStringList{u"planner"_s}
                                 << QStringList{u"hasPlanner"_s, u"canOpenAdminPanel"_s,
                                                u"canAccessDesktopShell"_s, u"isOfficeOrganizer"_s,
                                                u"canReadBoardJournal"_s};
        const QStringList manager{u"canManageUsers"_s, u"canOpenAdminPanel"_s,
                                  u"canAccessDesktopShell"_s, u"isOfficeOrganizer"_s,
                                  u"canReadBoardJournal"_s};
        QTest::newRow("group admin")
            << QStringList{u"owner"_s} << QStringList{u"hasGroupAdmin"_s} + manager;
        QTest::newRow("super admin")
            << QStringList{u"Super Admin"_s} << QStringList{u"hasSuperAdmin"_s} + manager;
        // Rights add up: two roles give the union of what each gives alone.
        QTest::newRow("driver and planner")
            << QStringList{u"driver"_s, u"planner"_s}
            << QStringList{u"hasDriver"_s,         u"hasPlanner"_s,
                           u"canOpenAdminPanel"_s, u"canAccessDesktopShell"_s,
                           u"isOfficeOrganizer"_s, u"canReadBoardJournal"_s};
        QTest::newRow("driver and mechanic")
            << QStringList{u"driver"_s, u"mechanic"_s}
            << QStringList{u"hasDriver"_s, u"hasMechanic"_s, u"canAccessDesktopShell"_s,
                           u"canReadBoardJournal"_s};
        QTest::newRow("unknown role") << QStringList{u"guest"_s} << QStringList();
        // A blank entry is read as driver, so a list with one blank grants more than an empty
        // list. Code that splits role texts has to drop blank pieces if they are not meant as a
        // role.
        QTest::newRow("blank entry is the driver")
            << QStringList{u" "_s} << QStringList{u"hasDriver"_s, u"canReadBoardJournal"_s};
    }
    void predicates()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, allowed);
        for (const auto &[name, predicate] : allPredicates())
            QVERIFY2(predicate(roles) == allowed.contains(name), qPrintable(name));
    }

    void driverMutatesPinsOnlyInsideTheGate_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::newRow("driver") << QStringList{u"driver"_s};
        QTest::newRow("super admin") << QStringList{u"superadmin"_s};
        QTest::newRow("no roles") << QStringList();
    }
    void driverMutatesPinsOnlyInsideTheGate()
    {
        QFETCH(QStringList, roles);
        // The first argument alone decides in these rows: with true even an empty role list
        // passes, with false even the super admin is refused.
        QVERIFY(RoleAccess::canDriverMutateMapPins(true, roles));
        QVERIFY(!RoleAccess::canDriverMutateMapPins(false, roles));
    }

    void canPostInFleetChat_data()
    {
        QTest::addColumn<ChatConfig>("config");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("allowed");
        const QStringList driver{u"driver"_s};
        const QStringList planner{u"Planner"_s};
        const QStringList owner{u"owner"_s};
        // One number written with a plus and blanks, an entry without any digits, and a second
        // number. The middle one must not match a caller whose own phone is empty.
        const QStringList plannerPhones{u"+31 6 1234 5678"_s, u"---"_s, u"0049 170 1"_s};
        QTest::newRow("driver allowed") << chat(true, true, false) << u"1"_s << driver << true;
        QTest::newRow("driver refused") << chat(true, false, true) << u"1"_s << driver << false;
        // The driver switch is off, yet posting is allowed: with both roles the planner rule
        // applies, and no phone list restricts it.
        QTest::newRow("driver and planner follows the planner rule")
            << chat(true, false, false) << u"1"_s << QStringList{u"driver"_s, u"planner"_s} << true;
        QTest::newRow("owner allowed") << chat(true, false, true) << u"1"_s << owner << true;
        QTest::newRow("owner refused") << chat(true, true, false) << u"1"_s << owner << false;
        QTest::newRow("super admin follows the owner switch")
            << chat(true, true, false) << u"1"_s << QStringList{u"superadmin"_s} << false;
        // The driver switch is on and still does not help. An owner is judged by the owner switch
        // alone, even when he is a driver too.
        QTest::newRow("owner and driver follows the owner switch")
            << chat(true, true, false) << u"1"_s << QStringList{u"driver"_s, u"owner"_s} << false;
        QTest::newRow("planner, no planner phones")
            << chat(true, false, false) << u"1"_s << planner << true;
        // Entries without digits are ignored, so this list counts as empty and does not restrict
        // planners.
        QTest::newRow("planner, only phones without digits")
            << chat(true, false, false, {u" - "_s, QString()}) << u"1"_s << planner << true;
        // Both are reduced to their digits before the comparison: "+31 6 1234 5678" and "+31
        // 612345678" each give 31612345678.
        QTest::newRow("planner phone written with blanks and plus")
            << chat(true, false, false, plannerPhones) << u"+31 612345678"_s << planner << true;
        // Only the last digit differs from the listed number. The driver and owner switches are on
        // but do not apply to a planner.
        QTest::newRow("planner not in the list")
            << chat(true, true, true, plannerPhones) << u"31612345679"_s << planner << false;
        // An empty phone and the listed "---" both have no digits. They must not be taken as
        // equal, or a planner without a phone would get in.
        QTest::newRow("planner without a phone, list set")
            << chat(true, true, true, plannerPhones) << QString() << planner << false;
        // All switches are on, but none of them covers a mechanic. A role without a posting rule
        // is refused, as the next two rows show as well.
        QTest::newRow("mechanic") << chat(true, true, true) << u"1"_s << QStringList{u"mechanic"_s}
                                  << false;
        QTest::newRow("location staff")
            << chat(true, true, true) << u"1"_s << QStringList{u"terminal"_s} << false;
        QTest::newRow("no roles") << chat(true, true, true) << u"1"_s << QStringList() << false;
        // With group chat off the other switches no longer count, whichever role asks.
        QTest::newRow("group chat off, driver")
            << chat(false, true, true) << u"1"_s << driver << false;
        QTest::newRow("group chat off, owner")
            << chat(false, true, true) << u"1"_s << owner << false;
        QTest::newRow("group chat off, planner")
            << chat(false, true, true) << u"1"_s << planner << false;
    }
    void canPostInFleetChat()
    {
        QFETCH(ChatConfig, config);
        QFETCH(QString, phone);
        QFETCH(QStringList, roles);
        QFETCH(bool, allowed);
        QCOMPARE(RoleAccess::canPostInFleetChat(config, phone, roles), allowed);
    }

    void normalizeChatPhone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Plus, blanks and hyphen go and the digits keep their order, so numbers written
        // differently can be compared as text.
        QTest::newRow("plus and blanks") << u"+31 6 1234-5678"_s << u"31612345678"_s;
        // Without digits the result is empty, so a caller must treat an empty result as no phone
        // and not as one to compare.
        QTest::newRow("no digits") << u"n/a"_s << QString();
    }
    void normalizeChatPhone()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RoleAccess::normalizeChatPhone(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestRoles)
#include "tst_roles.moc"
