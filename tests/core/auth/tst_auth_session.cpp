/*
 * Checks how a signed-in session behaves in memory and how it survives being written to a
 * preference store. Most tests build an AuthSession, derive new values from it with withContext,
 * withCargoCard or resetContext, and compare what the getters report. The storage tests take a
 * StoredSession through save and load of SessionStorageService, over stores that work, that hold
 * damaged values or that refuse a write. Stores and sessions are made afresh inside the test
 * functions, so no test depends on another having run. A LogCapture is created only after the
 * set-up, so that its line counts cover just the call being tested.
 */
#include "core/auth/app_roles.h"
#include "core/auth/auth_session.h"
#include "core/auth/session_storage_service.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "temp_preference_store.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so the JSON in a row must be well formed for the row to test what it says.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Only the driver name varies, because it is the one field withCargoCard weighs against the
// session's own. The fixed number CC31612 is what the tests expect back as the card hint.
CargoCard card(const QString &driverName)
{
    return CargoCard{.cardNumber = u"CC31612"_s,
                     .driverPhone = u"31612"_s,
                     .driverName = driverName,
                     .companyId = u"acme"_s};
}

// Uses the same company id as card(), so that the two describe one company.
CompanyProfile profile()
{
    CompanyProfile result;
    result.companyId = u"acme"_s;
    result.legalName = u"Acme Haulage B.V."_s;
    return result;
}

// The keys that a full save writes. One test makes each of them fail in turn and another compares
// their number with the stored auth_ keys, so a new session key has to be added here as well.
const QStringList allKeys{SessionStorageService::phoneKey, SessionStorageService::companyKey,
                          SessionStorageService::roleKey,  SessionStorageService::platformKey,
                          SessionStorageService::nameKey,  SessionStorageService::rolesKey};

// A store whose writes of one key fail, as a full or locked disk would.
class FailingPreferenceStore final : public PreferenceStore
{
public:
    // Until this is called m_failingKey is empty and matches no session key. A test can therefore
    // save a good session first and break the store afterwards.
    void failOn(const QString &key) { m_failingKey = key; }

    [[nodiscard]] std::optional<Value> value(const QString &key) const override
    {
        return m_store.value(key);
    }
    bool setValue(const QString &key, const Value &value) override
    {
        // The key is compared first, so a refused write does not reach the inner store and the
        // value saved earlier stays readable.
        return key != m_failingKey && m_store.setValue(key, value);
    }
    // Removal works even for the failing key. A save that has failed can then still clear what the
    // earlier save left under that key, which failedSaveLeavesNoMixedSession depends on.
    bool remove(const QString &key) override { return m_store.remove(key); }
    [[nodiscard]] QStringList keys(const QString &prefix = {}) const override
    {
        return m_store.keys(prefix);
    }
    bool update(const QString &key, const Updater &fn) override
    {
        // An update counts as a write: for the failing key fn is not called and the caller gets
        // false.
        return key != m_failingKey && m_store.update(key, fn);
    }

private:
    QString m_failingKey;
    MemoryPreferenceStore m_store;
};

} // namespace

using OptionalText = std::optional<QString>;

// A slot with a _data partner runs once for each row the partner adds. QFETCH looks columns up by
// name and type, so both must agree with the addColumn calls.
class TestAuthSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows settle which key wins when several are present, how list texts are split and what a
    // value of the wrong type turns into.
    void fromUserMap_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("linkedGroups");
        QTest::addColumn<QString>("cardHint");
        // With neither role nor roles in the object the session gets the driver role, not an empty
        // list.
        QTest::newRow("no role keys is the driver")
            << json(R"({"phone":"31612"})") << QStringList{u"driver"_s} << QString()
            << QStringList() << QString();
        // The text splits at comma, semicolon and bar into " Acme", " acme ", "beta" and two empty
        // pieces. Trimming and lower-casing make the first two equal, so acme is kept once, and
        // the empty pieces are dropped.
        QTest::newRow("linked groups trimmed, lower case, once each")
            << json(R"({"role":"planner","linked_groups":" Acme, acme ;beta||"})")
            << QStringList{u"planner"_s} << QString() << QStringList{u"acme"_s, u"beta"_s}
            << QString();
        // The two fields are not merged: planner from role is ignored, and Owner from roles is
        // read as group_admin.
        QTest::newRow("roles field before role field")
            << json(R"({"role":"planner","roles":"Owner|driver","name":"Ann"})")
            << QStringList{u"group_admin"_s, u"driver"_s} << u"Ann"_s << QStringList() << QString();
        // display_name is looked at before displayName, and the card number loses its surrounding
        // blanks.
        QTest::newRow("display name when no name")
            << json(R"({"display_name":"Bo","displayName":"Other","cargoCardNumber":" CC1 "})")
            << QStringList{u"driver"_s} << u"Bo"_s << QStringList() << u"CC1"_s;
        // Presence decides, not content. The empty name ends the search, so "Other" is not taken
        // from displayName.
        QTest::newRow("an empty name is still the present key")
            << json(R"({"name":"","displayName":"Other"})") << QStringList{u"driver"_s} << QString()
            << QStringList() << QString();
        // An array or an object is read as absent, so superadmin inside the array grants nothing
        // and the role becomes driver. A number does convert to text, which turns 7 into the
        // linked group "7".
        QTest::newRow("wrongly typed values fall back")
            << json(R"({"role":["superadmin"],"name":{"x":1},"linked_groups":7})")
            << QStringList{u"driver"_s} << QString() << QStringList{u"7"_s} << QString();
        QTest::newRow("look-alike of super stays an unknown role")
            << json(R"({"role":"Supervisor"})") << QStringList{u"supervisor"_s} << QString()
            << QStringList() << QString();
    }
    void fromUserMap()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QStringList, roles);
        QFETCH(QString, name);
        QFETCH(QStringList, linkedGroups);
        QFETCH(QString, cardHint);
        // The company id carries a trailing blank to show the difference between the two getters:
        // companyId returns it as given, homeCompanyId trims and lower-cases it.
        const AuthSession session = AuthSession::fromUserMap(u"Acme "_s, u"31612"_s, user);
        QCOMPARE(session.phone(), u"31612"_s);
        QCOMPARE(session.companyId(), u"Acme "_s);
        QCOMPARE(session.homeCompanyId(), u"acme"_s);
        QCOMPARE(session.roles(), roles);
        QCOMPARE(session.name(), name);
        QCOMPARE(session.linkedGroups(), linkedGroups);
        QCOMPARE(session.cargoCardNumberHint(), cardHint);
        // In each row the working context stays empty. The active role, platform mode, card and
        // profile are not taken from the user object.
        QCOMPARE(session.activeRole(), std::nullopt);
        QVERIFY(!session.isPlatformMode());
        QVERIFY(!session.cargoCard());
        QVERIFY(!session.companyProfile());
        QVERIFY(!session.isSuperAdmin());
    }

    // Without a given home the company id serves as home, in cleaned form. A given home is cleaned
    // in the same way, and the company id itself keeps its blanks and capitals.
    void homeCompanyIsGivenOrTheCompany()
    {
        const AuthSession own(u"1"_s, u" ACME "_s, u"Ann"_s, {u"planner"_s});
        QCOMPARE(own.companyId(), u" ACME "_s);
        QCOMPARE(own.homeCompanyId(), u"acme"_s);
        const AuthSession visiting(u"1"_s, u"beta"_s, u"Ann"_s, {u"planner"_s},
                                   {.homeCompanyId = u" Acme"_s});
        QCOMPARE(visiting.homeCompanyId(), u"acme"_s);
    }

    void withContextKeepsWhatIsNotGiven()
    {
        const AuthSession session(u"1"_s, u"acme"_s, u"Ann"_s, {u"superadmin"_s, u"planner"_s},
                                  {.linkedGroups = {u"beta"_s}, .sessionToken = u"tok"_s});
        // Two fields are given and the rest carries over. The home stays acme while the company
        // moves to beta, which is what later allows the way back.
        const AuthSession scoped
            = session.withContext({.companyId = u"beta"_s, .activeRole = u"planner"_s});
        QCOMPARE(scoped.companyId(), u"beta"_s);
        QCOMPARE(scoped.homeCompanyId(), u"acme"_s);
        QCOMPARE(scoped.activeRole(), OptionalText(u"planner"_s));
        QVERIFY(!scoped.isPlatformMode());
        QCOMPARE(scoped.sessionToken(), u"tok"_s);

        // Derived from scoped, so beta and planner must carry over from there. The flag takes hold
        // because superadmin is among the roles, even though the active role is planner.
        const AuthSession platform = scoped.withContext({.isPlatformMode = true});
        QCOMPARE(platform.companyId(), u"beta"_s);
        QCOMPARE(platform.activeRole(), OptionalText(u"planner"_s));
        QVERIFY(platform.isPlatformMode());
        // An empty change returns an equal session. A flag that is not given must not count as
        // false, or this call would switch platform mode off.
        QCOMPARE(platform.withContext({}), platform);
    }

    void resetContextReturnsHome()
    {
        const AuthSession session
            = AuthSession(u"1"_s, u"acme"_s, u"Ann"_s, {u"superadmin"_s},
                          {.linkedGroups = {u"beta"_s}, .sessionToken = u"tok"_s})
                  .withCargoCard(card(u"Ann"_s), profile());
        const AuthSession away = session.withContext(
            {.companyId = u"beta"_s, .activeRole = u"planner"_s, .isPlatformMode = true});
        // resetContext finds acme because withContext left the home company alone when it moved
        // the session to beta.
        QCOMPARE(away.resetContext(), session);
        QCOMPARE(away.resetContext().companyId(), u"acme"_s);
        QCOMPARE(away.resetContext().activeRole(), std::nullopt);
    }

    // The restored session of a planner who had switched to a linked organisation has that
    // organisation as home: going home stays there.
    void resetContextOfARestoredSwitchStaysThere()
    {
        // No homeCompanyId is passed, so beta itself becomes the home. A caller who wants the way
        // back to the earlier company has to pass that id in.
        const AuthSession restored(u"1"_s, u"beta"_s, u"Ann"_s, {u"planner"_s},
                                   {.activeRole = u"planner"_s});
        QCOMPARE(restored.resetContext().companyId(), u"beta"_s);
    }

    // The card's name is only a filler: it is used when the session has no name and is ignored
    // otherwise.
    void withCargoCard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cardName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keeps a name") << u"Ann"_s << u"Anna K."_s << u"Ann"_s;
        QTest::newRow("fills an empty name") << QString() << u"Anna K."_s << u"Anna K."_s;
    }
    void withCargoCard()
    {
        QFETCH(QString, name);
        QFETCH(QString, cardName);
        QFETCH(QString, expected);
        // The session starts with a profile and the hint "old", so that the checks below can show
        // both being replaced.
        const AuthSession session(u"31612"_s, u"acme"_s, name, {u"driver"_s},
                                  {.companyProfile = profile(), .cargoCardNumberHint = u"old"_s});
        const AuthSession withCard = session.withCargoCard(card(cardName), std::nullopt);
        QCOMPARE(withCard.name(), expected);
        QCOMPARE(withCard.cargoCard(), std::optional<CargoCard>(card(cardName)));
        QCOMPARE(withCard.cargoCardNumberHint(), u"CC31612"_s);
        // The nullopt passed in clears the profile. This differs from withContext, where a field
        // that is not given is kept.
        QVERIFY(!withCard.companyProfile());
        QCOMPARE(withCard.roles(), session.roles());
    }

    // Without an active role the effective roles are the roles held. With one they shrink to that
    // role in canonical form, unless it would raise the person, in which case the roles held apply
    // again.
    void effectiveRoles_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<OptionalText>("activeRole");
        QTest::addColumn<QStringList>("effective");
        QTest::newRow("no active role: all roles")
            << QStringList{u"driver"_s, u"planner"_s} << OptionalText()
            << QStringList{u"driver"_s, u"planner"_s};
        QTest::newRow("active role canonical")
            << QStringList{u"driver"_s, u"planner"_s} << OptionalText(u"Logistic"_s)
            << QStringList{u"planner"_s};
        // The active role need not be among the roles held: a planner may step down to driver,
        // while the rows further on refuse a step up.
        QTest::newRow("a planner may work as driver")
            << QStringList{u"planner"_s} << OptionalText(u"driver"_s) << QStringList{u"driver"_s};
        QTest::newRow("super admin takes any role")
            << QStringList{u"superadmin"_s} << OptionalText(u"group_admin"_s)
            << QStringList{u"group_admin"_s};
        QTest::newRow("a planner cannot raise himself to super admin")
            << QStringList{u"planner"_s} << OptionalText(u"superadmin"_s)
            << QStringList{u"planner"_s};
        QTest::newRow("a driver cannot raise himself to owner")
            << QStringList{u"driver"_s} << OptionalText(u"owner"_s) << QStringList{u"driver"_s};
        // An unknown role is not refused but taken, in lower case. The planner then works under a
        // role that carries no rights, instead of keeping his own.
        QTest::newRow("unknown active role grants nothing")
            << QStringList{u"planner"_s} << OptionalText(u"Supervisor"_s)
            << QStringList{u"supervisor"_s};
    }
    void effectiveRoles()
    {
        QFETCH(QStringList, roles);
        QFETCH(OptionalText, activeRole);
        QFETCH(QStringList, effective);
        const AuthSession session(u"1"_s, u"acme"_s, u"Ann"_s, roles, {.activeRole = activeRole});
        QCOMPARE(session.effectiveRoles(), effective);
        // The getter returns the chosen text unchanged, even where effectiveRoles reads it as
        // another role or refuses it: "Logistic" stays "Logistic" here while the effective role is
        // planner.
        QCOMPARE(session.activeRole(), activeRole);
    }

    // The first four flags follow the effective roles. The last, seat, follows the roles held, so
    // it does not change with the role being worked in.
    void rolePredicates_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<OptionalText>("activeRole");
        QTest::addColumn<bool>("groupAdmin");
        QTest::addColumn<bool>("superAdmin");
        QTest::addColumn<bool>("mechanic");
        QTest::addColumn<bool>("office");
        QTest::addColumn<bool>("seat");
        // Working as planner gives up the super admin rights for the time being but not the seat,
        // so superAdmin is false and seat is true.
        QTest::newRow("super admin working as planner")
            << QStringList{u"superadmin"_s} << OptionalText(u"planner"_s) << false << false << false
            << true << true;
        QTest::newRow("owner and mechanic, no active role")
            << QStringList{u"owner"_s, u"mechanic"_s} << OptionalText() << true << false << true
            << true << false;
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << OptionalText() << false << false
                                  << true << false << false;
        // The claim is refused, so planner stays the effective role. That leaves the office right
        // in place and neither grants super admin nor gives a seat.
        QTest::newRow("planner claiming super admin")
            << QStringList{u"planner"_s} << OptionalText(u"superadmin"_s) << false << false << false
            << true << false;
    }
    void rolePredicates()
    {
        QFETCH(QStringList, roles);
        QFETCH(OptionalText, activeRole);
        QFETCH(bool, groupAdmin);
        QFETCH(bool, superAdmin);
        QFETCH(bool, mechanic);
        QFETCH(bool, office);
        QFETCH(bool, seat);
        const AuthSession session(u"1"_s, u"acme"_s, u"Ann"_s, roles, {.activeRole = activeRole});
        QCOMPARE(session.isGroupAdmin(), groupAdmin);
        QCOMPARE(session.isSuperAdmin(), superAdmin);
        QCOMPARE(session.isMechanic(), mechanic);
        QCOMPARE(session.isOfficeOrganizer(), office);
        QCOMPARE(session.hasSuperAdminSeat(), seat);
        // This counts the roles held and not the effective ones: owner with mechanic gives true, a
        // lone superadmin working as planner gives false.
        QCOMPARE(session.hasMultipleRoles(), roles.size() > 1);
    }

    void platformModeNeedsTheSuperAdminSeat()
    {
        const AuthSession planner(u"1"_s, u"acme"_s, u"Ann"_s, {u"planner"_s},
                                  {.isPlatformMode = true});
        // The flag was asked for, but without a super admin seat it reads as false, and the
        // companies and the label are those of an ordinary session.
        QVERIFY(!planner.isPlatformMode());
        QCOMPARE(planner.visibleCompanyIds(), QStringList{u"acme"_s});
        QCOMPARE(planner.contextLabel(), u"ACME"_s);

        // The active role is planner, so isSuperAdmin would be false here. Platform mode goes by
        // the seat and holds all the same.
        const AuthSession superAdmin(u"1"_s, u"acme"_s, u"Ann"_s, {u"superadmin"_s},
                                     {.activeRole = u"planner"_s, .isPlatformMode = true});
        QVERIFY(superAdmin.isPlatformMode());
        // Platform mode empties the list although the session has the company acme, and its label
        // replaces both the role and the company name.
        QCOMPARE(superAdmin.visibleCompanyIds(), QStringList());
        QCOMPARE(superAdmin.contextLabel(), u"Platform Admin"_s);
    }

    void labels()
    {
        const AuthSession session(u"1"_s, u"acme"_s, u"Ann"_s, {u"driver"_s, u"Planner"_s});
        QCOMPARE(session.contextLabel(), u"ACME"_s);
        // The second role is given as "Planner" and still gets the label of planner. The labels
        // are joined in the order of the roles.
        QCOMPARE(session.rolesLabel(),
                 AppRoles::label(u"driver"_s) + u" · "_s + AppRoles::label(u"planner"_s));
        // An active role is put in front of the company in the context label. The roles label
        // follows the effective roles and so shrinks to this one.
        const AuthSession planning = session.withContext({.activeRole = u"planner"_s});
        QCOMPARE(planning.contextLabel(), AppRoles::label(u"planner"_s) + u" · ACME"_s);
        QCOMPARE(planning.rolesLabel(), AppRoles::label(u"planner"_s));
        // A role without a label of its own is shown as its text, while the company id is put in
        // upper case, which gives "guest · BETA".
        const AuthSession guest(u"1"_s, u"beta"_s, u"Bo"_s, {u"guest"_s},
                                {.activeRole = u"guest"_s});
        QCOMPARE(guest.contextLabel(), u"guest · BETA"_s);
    }

    void visibleCompanyIds()
    {
        // The own company comes first and the linked ones follow in their given order. The linked
        // acme equals the own Acme once that is lower-cased, so it appears once.
        const AuthSession session(u"1"_s, u"Acme"_s, u"Ann"_s, {u"planner"_s},
                                  {.linkedGroups = {u"Beta"_s, u"acme"_s, u"gamma"_s}});
        QCOMPARE(session.visibleCompanyIds(), (QStringList{u"acme"_s, u"beta"_s, u"gamma"_s}));
    }

    void switchableCompanies_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("linkedGroups");
        QTest::addColumn<QStringList>("switchable");
        QTest::addColumn<bool>("canSwitch");
        // The session's own company is B. Together with these entries that makes b, c, a, b and an
        // empty id after cleaning. Dropping the empty one and the repeat and then sorting gives a,
        // b, c.
        const QStringList linked{u"c"_s, u" A "_s, u"b"_s, QString()};
        const QStringList abc{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("group admin") << QStringList{u"owner"_s} << linked << abc << true;
        QTest::newRow("super admin") << QStringList{u"superadmin"_s} << linked << abc << true;
        // A planner gets the same list as the two administering roles, but canSwitch is false. A
        // filled list alone is therefore no permission to switch.
        QTest::newRow("planner") << QStringList{u"planner"_s} << linked << abc << false;
        // The only linked id cleans to b, the session's own company. The list has one entry and
        // there is nowhere to switch to, so canSwitch is false even for an owner.
        QTest::newRow("group admin without other companies")
            << QStringList{u"owner"_s} << QStringList{u" B"_s} << QStringList{u"b"_s} << false;
    }
    void switchableCompanies()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, linkedGroups);
        QFETCH(QStringList, switchable);
        QFETCH(bool, canSwitch);
        const AuthSession session(u"1"_s, u"B"_s, u"Ann"_s, roles, {.linkedGroups = linkedGroups});
        QCOMPARE(session.switchableCompanyIds(), switchable);
        QCOMPARE(session.canSwitchLogistics(), canSwitch);
    }

    void storedSessionRestoresEqual_data()
    {
        QTest::addColumn<StoredSession>("session");
        // The letter outside ASCII in the name checks that text survives both kinds of store
        // unchanged.
        QTest::newRow("planner with active role")
            << StoredSession{.phone = u"31612"_s,
                             .companyId = u"acme"_s,
                             .activeRole = u"planner"_s,
                             .name = u"Ann Ø"_s,
                             .roles = {u"planner"_s, u"driver"_s}};
        // The company id keeps its capital and the phone its plus and blank: the storage must
        // return texts as they were and not clean them.
        QTest::newRow("super admin in platform mode, no active role")
            << StoredSession{.phone = u"+31 6"_s,
                             .companyId = u"Brenmoor"_s,
                             .isPlatformMode = true,
                             .roles = {u"superadmin"_s}};
        // Empty roles come back empty. Unlike fromUserMap, loading does not put driver in their
        // place.
        QTest::newRow("no roles, no name") << StoredSession{.phone = u"1"_s, .companyId = u"b"_s};
    }
    void storedSessionRestoresEqual()
    {
        QFETCH(StoredSession, session);
        MemoryPreferenceStore memory;
        TempPreferenceStore file;
        // The casts give both pointers one type, which the braced list needs for its elements. The
        // same round trip then runs over each store.
        for (PreferenceStore *store : {static_cast<PreferenceStore *>(&memory),
                                       static_cast<PreferenceStore *>(&file.store())}) {
            SessionStorageService storage(*store);
            QVERIFY(storage.save(session));
            QCOMPARE(storage.load(), std::optional<StoredSession>(session));
        }
    }

    void storedSessionOfAnAuthSession()
    {
        const AuthSession session
            = AuthSession(u"31612"_s, u"acme"_s, u"Ann"_s, {u"superadmin"_s, u"planner"_s},
                          {.linkedGroups = {u"beta"_s}, .sessionToken = u"secret-token-123"_s})
                  .withContext(
                      {.companyId = u"beta"_s, .activeRole = u"planner"_s, .isPlatformMode = true});
        MemoryPreferenceStore store;
        SessionStorageService storage(store);
        QVERIFY(storage.save(StoredSession::of(session)));
        const std::optional<StoredSession> restored = storage.load();
        QVERIFY(restored);
        QCOMPARE(restored->phone, u"31612"_s);
        // What is stored is the company being worked in, not the home company acme.
        QCOMPARE(restored->companyId, u"beta"_s);
        QCOMPARE(restored->activeRole, OptionalText(u"planner"_s));
        QVERIFY(restored->isPlatformMode);
        QCOMPARE(restored->name, u"Ann"_s);
        // The roles held are stored and not the effective one. If only planner were kept, the
        // restored session would lose its super admin seat.
        QCOMPARE(restored->roles, session.roles());
        // The token is a credential: it never reaches the store in the clear.
        for (const QString &key : store.keys()) {
            const auto value = store.value(key);
            // The type is asked first because std::get throws when the variant holds something
            // else. The fragment looked for is part of the token, so a partial copy of it would be
            // found too.
            QVERIFY(!std::holds_alternative<QString>(*value)
                    || !std::get<QString>(*value).contains(u"secret-token"_s));
        }
    }

    void load_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<OptionalText>("roles");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("expectedRoles");
        // Phone and company are both needed for a session. An empty text counts as missing, and
        // load then gives nullopt.
        QTest::newRow("empty company")
            << u"31612"_s << QString() << OptionalText() << false << QStringList();
        QTest::newRow("empty phone")
            << QString() << u"acme"_s << OptionalText() << false << QStringList();
        // The text splits at the commas into "planner", " " and " driver". The blank piece is
        // dropped, but the others are not trimmed, so the second role keeps its leading blank.
        QTest::newRow("blank pieces dropped, leading blank kept")
            << u"31612"_s << u"acme"_s << OptionalText(u"planner, , driver"_s) << true
            << QStringList{u"planner"_s, u" driver"_s};
        QTest::newRow("empty roles")
            << u"31612"_s << u"acme"_s << OptionalText(QString()) << true << QStringList();
        QTest::newRow("absent roles")
            << u"31612"_s << u"acme"_s << OptionalText() << true << QStringList();
    }
    void load()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(OptionalText, roles);
        QFETCH(bool, found);
        QFETCH(QStringList, expectedRoles);
        MemoryPreferenceStore store;
        store.setString(SessionStorageService::phoneKey, phone);
        store.setString(SessionStorageService::companyKey, company);
        // A row without roles leaves the key unset, while the "empty roles" row writes an empty
        // text. Both must load as an empty list.
        if (roles)
            store.setString(SessionStorageService::rolesKey, *roles);
        const std::optional<StoredSession> loaded = SessionStorageService(store).load();
        QCOMPARE(bool(loaded), found);
        if (loaded) {
            QCOMPARE(loaded->roles, expectedRoles);
            // The keys for the active role, platform mode and name were not written, so these
            // checks fix what load gives for absent ones.
            QCOMPARE(loaded->activeRole, std::nullopt);
            QVERIFY(!loaded->isPlatformMode);
            QCOMPARE(loaded->name, QString());
        }
    }

    // Each row puts a value of the wrong type under one key. Damage to phone or company voids the
    // whole session, while damage to another field costs only that field. The text "leak" marks
    // stored content that must not turn up in the log.
    void corruptStoredSession_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<PreferenceStore::Value>("value");
        QTest::addColumn<bool>("found");
        QTest::newRow("phone as a list") << SessionStorageService::phoneKey
                                         << PreferenceStore::Value(QStringList{u"leak"_s}) << false;
        QTest::newRow("company as a number")
            << SessionStorageService::companyKey << PreferenceStore::Value(qint64(7)) << false;
        QTest::newRow("role as a switch")
            << SessionStorageService::roleKey << PreferenceStore::Value(true) << true;
        QTest::newRow("platform as text")
            << SessionStorageService::platformKey << PreferenceStore::Value(u"leak"_s) << true;
        QTest::newRow("name as a number")
            << SessionStorageService::nameKey << PreferenceStore::Value(qint64(1)) << true;
        QTest::newRow("roles as a list") << SessionStorageService::rolesKey
                                         << PreferenceStore::Value(QStringList{u"leak"_s}) << true;
    }
    void corruptStoredSession()
    {
        QFETCH(QString, key);
        QFETCH(PreferenceStore::Value, value);
        QFETCH(bool, found);
        MemoryPreferenceStore store;
        SessionStorageService storage(store);
        // Starting from a super admin in platform mode makes the loss visible: a damaged field has
        // to come back weaker than it was saved.
        QVERIFY(storage.save({.phone = u"31612"_s,
                              .companyId = u"acme"_s,
                              .activeRole = u"superadmin"_s,
                              .isPlatformMode = true,
                              .name = u"Ann"_s,
                              .roles = {u"superadmin"_s}}));
        // Written past the service and after the save, so that the other five keys still hold good
        // values.
        store.setValue(key, value);
        LogCapture log;
        const std::optional<StoredSession> loaded = storage.load();
        QCOMPARE(bool(loaded), found);
        // A damaged field reads as absent and never as something that grants more.
        if (loaded) {
            // Equal to the saved session except for the damaged field: no active role, platform
            // mode off, an empty name or no roles, depending on the key.
            const StoredSession expected{
                .phone = u"31612"_s,
                .companyId = u"acme"_s,
                .activeRole = key == SessionStorageService::roleKey ? OptionalText()
                                                                    : OptionalText(u"superadmin"_s),
                .isPlatformMode = key != SessionStorageService::platformKey,
                .name = key == SessionStorageService::nameKey ? QString() : u"Ann"_s,
                .roles = key == SessionStorageService::rolesKey ? QStringList()
                                                                : QStringList{u"superadmin"_s},
            };
            QCOMPARE(*loaded, expected);
        }
        const QStringList lines = log.linesStartingWith(u"[AuthSession] "_s);
        // One damaged key gives one log line. It names the key, so the damage can be found, but
        // must not repeat the stored value.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(key));
        QVERIFY(!lines.first().contains(u"leak"_s));
    }

    void saveWithoutActiveRoleRemovesTheEarlierOne()
    {
        MemoryPreferenceStore store;
        SessionStorageService storage(store);
        StoredSession session{.phone = u"1"_s,
                              .companyId = u"acme"_s,
                              .activeRole = u"planner"_s,
                              .roles = {u"planner"_s}};
        QVERIFY(storage.save(session));
        QVERIFY(store.value(SessionStorageService::roleKey));
        // Saving without an active role has to delete its key. If save merely skipped the field,
        // planner would return on the next load.
        session.activeRole.reset();
        QVERIFY(storage.save(session));
        QVERIFY(!store.value(SessionStorageService::roleKey));
        QCOMPARE(storage.load(), std::optional<StoredSession>(session));
    }

    // A save that stops half-way must not leave the new phone beside the earlier company.
    void failedSaveLeavesNoMixedSession_data()
    {
        QTest::addColumn<QString>("failingKey");
        // One row per key breaks the save at each of its writes in turn, so the test holds
        // whatever order save writes them in.
        for (const QString &key : allKeys)
            QTest::newRow(qPrintable(key)) << key;
    }
    void failedSaveLeavesNoMixedSession()
    {
        QFETCH(QString, failingKey);
        FailingPreferenceStore store;
        SessionStorageService storage(store);
        // This save has to succeed before failOn is called, or there would be no earlier session
        // for the new values to mix with.
        QVERIFY(storage.save({.phone = u"1"_s, .companyId = u"acme"_s, .roles = {u"driver"_s}}));
        store.failOn(failingKey);
        LogCapture log;
        // The active role is set so that its key is written too; without it the row for that key
        // would have no write to break, as removal does not fail. The name is left out, yet its
        // row expects a failure as well, so an empty name must be written and not skipped.
        QVERIFY(!storage.save({.phone = u"2"_s,
                               .companyId = u"beta"_s,
                               .activeRole = u"owner"_s,
                               .roles = {u"owner"_s}}));
        QCOMPARE(storage.load(), std::nullopt);
        // Neither the earlier session nor the new one survives. This looks past load, which would
        // also give nullopt if only the phone were gone and other keys were left behind.
        QCOMPARE(store.keys(u"auth_"_s), QStringList());
        QCOMPARE(log.linesStartingWith(u"[AuthSession] "_s).size(), 1);
    }

    void clearRemovesOnlyTheSession()
    {
        MemoryPreferenceStore store;
        // A key outside the auth_ prefix, which clear has to leave in place.
        store.setString(u"pending_posts_v1"_s, u"[]"_s);
        SessionStorageService storage(store);
        QVERIFY(storage.save({.phone = u"1"_s,
                              .companyId = u"acme"_s,
                              .activeRole = u"planner"_s,
                              .isPlatformMode = false,
                              .name = u"Ann"_s,
                              .roles = {u"planner"_s}}));
        // With an active role given, all the keys are present. Platform mode is stored even when
        // it is false, so it counts as well.
        QCOMPARE(store.keys(u"auth_"_s).size(), allKeys.size());
        QVERIFY(storage.clear());
        QCOMPARE(storage.load(), std::nullopt);
        QCOMPARE(store.keys(), QStringList{u"pending_posts_v1"_s});
    }
};

// Runs the tests without a GUI application. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAuthSession)
#include "tst_auth_session.moc"
