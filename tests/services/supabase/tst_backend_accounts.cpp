/*
 * Runs account, profile, chat, report, photo and instruction calls of the sender against a local
 * backend, then checks both the returned value and the rows in the database. The backend, one
 * signed-in root and its sender are built once and shared by the tests, while accounts outside the
 * platform are deleted before each test and each data row. Other tables are not cleared that way,
 * so tests that depend on their content empty them first. Tests needing another identity build
 * their own root with a different token or none. Plain SQL helpers prepare and inspect rows
 * without going through the sender.
 */
#include "local_backend.h"
#include "log_capture.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "services/supabase/supabase_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using AccountChange = DataSender::AccountChange;

// Accounts, the company profile and the chat, report, photo and instruction operations
// against the local backend over a real PostgreSQL.
class TestBackendAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Declared after the backend because members are destroyed in reverse order, so the root goes
    // away while the backend it talks to still exists.
    std::unique_ptr<AppRoot> m_root;
    // Borrowed from m_root and not owned, so it is valid only as long as that root lives. It is
    // set in initTestCase.
    SupabaseSender *m_sender = nullptr;

    // A root whose interface speaks German, signed in for the whole platform.
    [[nodiscard]] static std::unique_ptr<AppRoot> rootFor(const LocalBackend &backend)
    {
        // The device language matters beyond the interface:
        // terminalInstructionsWithVotesAndTranslations relies on German being the language that
        // translations are read in.
        return TestRoot{.backend = backend.rootUrl(),
                        .anonKey = backend.anonKey(),
                        .deviceLanguage = u"de"_s,
                        .sessionToken = backend.platformToken()}
            .build();
    }
    [[nodiscard]] static SupabaseSender *senderOf(AppRoot &root)
    {
        // Goes past the root's outer sender to its delegate, so a test sees the direct result of
        // each request. The cast is not checked at run time, so the delegate must really be a
        // SupabaseSender.
        return static_cast<SupabaseSender *>(&root.dataSender().delegate());
    }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        return query.exec(sql) && query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    // A failing QVERIFY2 marks the test as failed but returns only from this helper, so the
    // calling test carries on. The message therefore holds the whole statement, to tell the first
    // failure from those that follow it.
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql + u": "_s + query.lastError().text()));
    }
    // One account with a password, hashed by the backend on the way in.
    void addAccount(const QString &phone, const QString &company, const QString &password,
                    const QString &role = u"driver"_s) const
    {
        // The values are placed between the quotes as they are, so callers must pass text without
        // a single quote. Phone and company are not normalised here either, which lets a test
        // choose the exact form that is stored.
        exec(
            u"INSERT INTO users (phone, company_id, role, password) VALUES ('%1', '%2', '%3', '%4')"_s
                .arg(phone, company, role, password));
    }

private Q_SLOTS:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them. The order
    // matters: the backend must exist and be started before a root is built on its address, and
    // the sender is taken from that root.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"accounts"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_root = rootFor(*m_backend);
        m_sender = senderOf(*m_root);
    }

    // Every account but the platform's, whose token the sender signs its requests with.
    void init() { exec(u"DELETE FROM users WHERE company_id <> 'platform'"_s); }

    // The stored and the typed number differ in prefix, blanks or dashes in each row. For example
    // "06-1234 5678" is 0612345678 in digits, and replacing the leading 0 with 31 gives the stored
    // 31612345678.
    void signInTriesBothPhoneForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("stored with 31, typed with +31 and blanks")
            << u"31612345678"_s << u"+31 6 1234 5678"_s;
        QTest::newRow("stored with 31, typed with a leading 0")
            << u"31612345678"_s << u"06-1234 5678"_s;
        QTest::newRow("stored with a leading 0, typed with +31")
            << u"0612345678"_s << u"+31 612 345 678"_s;
    }
    void signInTriesBothPhoneForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        addAccount(stored, u"brenmoor"_s, u"open-sesame"_s);

        // The company is given with blanks and a capital, the password with a trailing blank. Both
        // must still match the plain values stored above.
        const auto user
            = readValue(m_sender->verifyLogin(u" Brenmoor "_s, u"open-sesame "_s, typed));
        QVERIFY(user.has_value());
        // The phone comes back as stored and not as typed, so later requests can use the account's
        // own form.
        QCOMPARE(user->value(u"phone"_s), stored);
        // The company is delivered under two keys, and both must hold the normalised value.
        QCOMPARE(user->value(u"brenmoor"_s), u"brenmoor"_s);
        QCOMPARE(user->value(u"companyId"_s), u"brenmoor"_s);
        // The map goes to the client, so neither the password nor its hash may be in it.
        QVERIFY(!user->contains(u"password"_s));

        // Each of these calls has one thing wrong: the password, a password of blanks only, or the
        // company. The phone is valid each time, so it cannot be the cause of the refusal.
        QCOMPARE(readValue(m_sender->verifyLogin(u"brenmoor"_s, u"wrong"_s, typed)), std::nullopt);
        QCOMPARE(readValue(m_sender->verifyLogin(u"brenmoor"_s, u"   "_s, typed)), std::nullopt);
        QCOMPARE(readValue(m_sender->verifyLogin(u"other"_s, u"open-sesame"_s, typed)),
                 std::nullopt);
    }

    // The order of the list is part of the result: the given form comes first, then the other one.
    // 0612345678 loses its 0 and gains 31, which makes 31612345678, and the second row goes the
    // opposite way.
    void phoneVariants_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QStringList>("variants");
        QTest::newRow("ten digits with 0")
            << u"0612345678"_s << QStringList{u"0612345678"_s, u"31612345678"_s};
        QTest::newRow("eleven digits with 31")
            << u"31612345678"_s << QStringList{u"31612345678"_s, u"0612345678"_s};
        // The prefix alone is not enough. With eight digits after a 0, or ten after a 31, the
        // length does not fit a full number, so no second form is made up and the input is
        // returned alone.
        QTest::newRow("eight digits with 0") << u"06123456"_s << QStringList{u"06123456"_s};
        QTest::newRow("ten digits with 31") << u"3161234567"_s << QStringList{u"3161234567"_s};
    }
    void phoneVariants()
    {
        QFETCH(QString, digits);
        QFETCH(QStringList, variants);
        QCOMPARE(SupabaseSender::_phoneVariants(digits), variants);
    }

    // The rows go from an exact match of company and phone, through a match by phone alone, to no
    // match. Accounts are deleted between rows, so each row sees only those it lists.
    void findUserPasses_data()
    {
        QTest::addColumn<QStringList>("rows"); // "phone|company|role"
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("foundCompany"); // empty: none
        QTest::addColumn<QString>("logged");
        // Two conversions are needed at once: the company is compared in lower case, and the typed
        // 0611111111 has to be tried as 31611111111.
        QTest::newRow("exact, second phone form")
            << QStringList{u"31611111111|brenmoor|planner"_s} << u"BRENMOOR"_s << u"0611111111"_s
            << u"brenmoor"_s << QString();
        // The same phone also exists in acme. The account of the company asked for must win,
        // without falling back to the phone alone.
        QTest::newRow("exact among organisations")
            << QStringList{u"31611111111|acme|driver"_s, u"31611111111|brenmoor|planner"_s}
            << u"brenmoor"_s << u"31611111111"_s << u"brenmoor"_s << QString();
        // The company has no such phone but exactly one other does, so that account is returned
        // and the fallback is logged. The log line carries the 31 form although the phone was
        // typed with a 0.
        QTest::newRow("phone only in one other organisation")
            << QStringList{u"31611111111|acme|driver"_s} << u"brenmoor"_s << u"0611111111"_s
            << u"acme"_s << u"[Supabase] findUser: phone-only match for 31611111111"_s;
        // With two candidates the phone alone does not decide between them, so nobody is returned
        // rather than one of the two by chance.
        QTest::newRow("phone in two other organisations")
            << QStringList{u"31611111111|acme|driver"_s, u"31611111111|beta|driver"_s}
            << u"brenmoor"_s << u"0611111111"_s << QString() << QString();
        QTest::newRow("unknown phone")
            << QStringList{u"31611111111|brenmoor|driver"_s} << u"brenmoor"_s << u"0622222222"_s
            << QString() << QString();
    }
    void findUserPasses()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, company);
        QFETCH(QString, phone);
        QFETCH(QString, foundCompany);
        QFETCH(QString, logged);
        for (const QString &row : std::as_const(rows)) {
            // Each entry must have all three fields, because at() below does not accept an index
            // past the end.
            const QStringList fields = row.split(u'|');
            addAccount(fields.at(0), fields.at(1), u"pw-1234"_s, fields.at(2));
        }
        // Capturing starts after the accounts are in place, so the lines come from the lookup.
        LogCapture log;
        const auto user = readValue(m_sender->findUser(company, phone));
        // An empty foundCompany stands for no user, so both sides of this comparison must agree
        // before the user is looked at.
        QCOMPARE(user.has_value(), !foundCompany.isEmpty());
        // Despite its name, this key holds the company of whichever account was found, such as
        // acme in the row that matches by phone alone.
        if (user)
            QCOMPARE(user->value(u"brenmoor"_s), foundCompany);
        // An empty expectation skips the check. It does not demand that the log is empty.
        if (!logged.isEmpty())
            QVERIFY2(log.lines().join(u'\n').contains(logged), qPrintable(log.lines().join(u'\n')));
    }

    void missingColumnsTakeTheirDefaults()
    {
        // The role is written as an explicit NULL and the other columns are left out, which gives
        // a row with as little data as the table takes.
        exec(
            u"INSERT INTO users (phone, company_id, role) VALUES ('31633333333', 'brenmoor', NULL)"_s);
        const auto user = readValue(m_sender->findUser(u"brenmoor"_s, u"31633333333"_s));
        QVERIFY(user.has_value());
        // A NULL role must be read as driver, so that the account still has a role to work with.
        QCOMPARE(user->value(u"role"_s), u"driver"_s);
        // value() gives an empty string for a key that is absent as well as for one that is empty,
        // so these checks accept either.
        QCOMPARE(user->value(u"name"_s), QString());
        QCOMPARE(user->value(u"cargoCardNumber"_s), QString());
        QCOMPARE(user->value(u"linked_groups"_s), QString());
        QVERIFY(!user->contains(u"password"_s));
    }

    // Stands among the slots but is not run as a test, since Qt Test calls only slots that take no
    // parameters and return nothing. It waits for the request and hands back its outcome.
    [[nodiscard]] AccountChange add(const QString &company, const QString &phone,
                                    const QString &roles, const QString &password,
                                    const QString &name = {}) const
    {
        return QCoro::waitFor(m_sender->addUser({.companyId = company,
                                                 .phone = phone,
                                                 .name = name,
                                                 .roles = roles,
                                                 .oneTimePassword = password}));
    }

    void addedUserHasCanonicalRolesAndAHashedPassword()
    {
        // Everything here needs tidying before it is stored: blanks around company and name, a
        // formatted phone, and roles with a capital and a semicolon. The checks below expect
        // "brenmoor", "31644444444", "planner,driver" and "Olena".
        QCOMPARE(add(u" Brenmoor"_s, u"+31 6 4444 4444"_s, u"Planner; driver"_s, u"Once-4444"_s,
                     u" Olena "_s),
                 AccountChange::changed);
        QCOMPARE(
            scalar(
                u"SELECT role FROM users WHERE phone = '31644444444' AND company_id = 'brenmoor'"_s),
            u"planner,driver"_s);
        QCOMPARE(scalar(u"SELECT display_name FROM users WHERE phone = '31644444444'"_s),
                 u"Olena"_s);
        // Only shows that the plain text is not what was stored. That the password works is
        // checked by newAccountsPasswordSignsInOnceAndForcesAChange.
        QVERIFY(scalar(u"SELECT password FROM users WHERE phone = '31644444444'"_s)
                != u"Once-4444"_s);

        // An empty role text becomes driver. The phone is stored with its leading 0, so adding an
        // account reduces a number to digits but does not turn it into the 31 form.
        QCOMPARE(add(u"brenmoor"_s, u"0655555555"_s, u""_s, u"Once-5555"_s),
                 AccountChange::changed);
        QCOMPARE(scalar(u"SELECT role FROM users WHERE phone = '0655555555'"_s), u"driver"_s);
        // Without a password of at least four characters no account is added.
        QCOMPARE(add(u"brenmoor"_s, u"0656565656"_s, u"driver"_s, u" 12 "_s),
                 AccountChange::failed);
        // Blanks do not count towards the length: " 12 " has four characters, but two once
        // trimmed. The count read from the table shows that no row was left behind.
        QCOMPARE(scalar(u"SELECT count(*) FROM users WHERE phone = '0656565656'"_s), u"0"_s);
        // A phone that has an account in the company already.
        QCOMPARE(add(u"brenmoor"_s, u"0655555555"_s, u"driver"_s, u"Once-5556"_s),
                 AccountChange::exists);
    }

    // An administrator of a company that is linked to another manages no account there: the
    // backend filters the update to no row and refuses the new account, and both say so.
    void anAdministratorChangesNoAccountOfALinkedCompany()
    {
        // The link is stored in a table that init() does not clear, so a row that is already there
        // must not make the statement fail.
        exec(u"INSERT INTO company_links (company_id, linked_company_id) VALUES "
             "('acme', 'velmar') ON CONFLICT DO NOTHING"_s);
        addAccount(u"31699900001"_s, u"velmar"_s, u"pw-1234"_s);
        // Signs in a group_admin of acme with velmar as the last argument, so the token belongs to
        // someone with a tie to both companies.
        const QString token
            = m_backend->signInNewUser(u"31699900000"_s, u"acme"_s, u"group_admin"_s, u"velmar"_s);
        const auto root = TestRoot{.backend = m_backend->rootUrl(),
                                   .anonKey = m_backend->anonKey(),
                                   .sessionToken = token}
                              .build();
        DataSender &admin = root->dataSender().delegate();
        // Reading the linked company's accounts works, which shows that the refusals below concern
        // the change and not the ability to see the account.
        QCOMPARE(readValue(admin.fetchCompanyUsers(u"velmar"_s)).size(), 1);
        QCOMPARE(QCoro::waitFor(admin.updateUserRoles(u"velmar"_s, QString(), u"31699900001"_s,
                                                      {u"planner"_s})),
                 AccountChange::refused);
        // Read straight from the database: the role must still be the driver that addAccount gives
        // by default.
        QCOMPARE(scalar(u"SELECT role FROM users WHERE phone = '31699900001'"_s), u"driver"_s);
        // The draft is valid in itself, with a password well over four characters. The outcome
        // must therefore be refused, which comes from the backend, and not failed as for a
        // password that is too short.
        const DataSender::NewAccount account{.companyId = u"velmar"_s,
                                             .phone = u"31699900002"_s,
                                             .name = {},
                                             .roles = u"driver"_s,
                                             .oneTimePassword = u"Once-9902"_s};
        QCOMPARE(QCoro::waitFor(admin.addUser(account)), AccountChange::refused);
        QCOMPARE(scalar(u"SELECT count(*) FROM users WHERE phone = '31699900002'"_s), u"0"_s);
        // In its own company the same administrator changes roles.
        addAccount(u"31699900003"_s, u"acme"_s, u"pw-1234"_s);
        // The counterpart to the refusals: the same session and the same kind of call succeed once
        // the company is its own, so the token itself is in order.
        QCOMPARE(QCoro::waitFor(
                     admin.updateUserRoles(u"acme"_s, QString(), u"31699900003"_s, {u"planner"_s})),
                 AccountChange::changed);
    }

    // A new account's password opens one sign-in, which asks for a change; the same password
    // is refused afterwards, and the password chosen instead signs in as often as needed.
    void newAccountsPasswordSignsInOnceAndForcesAChange()
    {
        const QString oneTime = u"Once-7777"_s;
        QCOMPARE(add(u"brenmoor"_s, u"31677777777"_s, u"driver"_s, oneTime),
                 AccountChange::changed);

        const auto first
            = readValue(m_sender->verifyLogin(u"brenmoor"_s, oneTime, u"31677777777"_s));
        QVERIFY(first.has_value());
        // The values of the user map are texts, so the flag is the string "true". For an ordinary
        // password the key is absent altogether, as the loop below checks.
        QCOMPARE(first->value(u"oneTimePassword"_s), u"true"_s);
        // The first sign-in used the password up, so the same three values that just worked must
        // now find no user.
        QVERIFY(!readValue(m_sender->verifyLogin(u"brenmoor"_s, oneTime, u"31677777777"_s)));

        // The one-time password no longer signs in, yet it must still be accepted as the current
        // password here. Otherwise a user could not leave the forced change.
        QVERIFY(QCoro::waitFor(m_sender->updateUserPassword(u"brenmoor"_s, u"31677777777"_s,
                                                            oneTime, u"mine-7777"_s)));
        // Two rounds are needed, because a password that still worked only once would pass a
        // single one.
        for (int signIn = 0; signIn < 2; ++signIn) {
            const auto again
                = readValue(m_sender->verifyLogin(u"brenmoor"_s, u"mine-7777"_s, u"31677777777"_s));
            QVERIFY(again.has_value());
            QVERIFY(!again->contains(u"oneTimePassword"_s));
        }
        QVERIFY(!readValue(m_sender->verifyLogin(u"brenmoor"_s, oneTime, u"31677777777"_s)));
    }

    // A super-administrator's requests reach every organisation once its session is turned to
    // the whole platform, and its own companies again when turned back; anyone else is refused
    // and keeps the session it had.
    void theSessionTurnsToThePlatformForASuperAdministratorOnly_data()
    {
        // The flag is both the expected answer to turning the session and the choice between the
        // two lists of organisations that follow.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("platform");
        QTest::newRow("super-administrator") << u"superadmin"_s << true;
        QTest::newRow("group administrator") << u"group_admin"_s << false;
    }
    void theSessionTurnsToThePlatformForASuperAdministratorOnly()
    {
        QFETCH(QString, role);
        QFETCH(bool, platform);
        // The organisations come from the accounts, so these two make acme and beta appear. The
        // third, platform, comes from the account that init() leaves in place.
        addAccount(u"31688888801"_s, u"acme"_s, u"pw-acme-1"_s);
        addAccount(u"31688888802"_s, u"beta"_s, u"pw-beta-2"_s);
        const QString token = m_backend->signInNewUser(u"31688888800"_s, u"acme"_s, role);
        const auto root = TestRoot{.backend = m_backend->rootUrl(),
                                   .anonKey = m_backend->anonKey(),
                                   .sessionToken = token}
                              .build();
        SupabaseSender *const sender = senderOf(*root);
        const QStringList own{u"acme"_s};
        // Taken before any change, so the later reads have a starting point. Both roles begin with
        // acme alone.
        QCOMPARE(readValue(sender->fetchAllOrganizations()), own);

        QCOMPARE(QCoro::waitFor(sender->setPlatformMode(true)), platform);
        // A refused change must not drop the token either, or the group administrator would be
        // signed out by the attempt.
        QVERIFY(root->endpoint().hasSessionToken());
        const QStringList everyOrganisation{u"acme"_s, u"beta"_s, u"platform"_s};
        // For the super-administrator the list grows to three names in alphabetical order; for the
        // group administrator it must be the same as before.
        QCOMPARE(readValue(sender->fetchAllOrganizations()), platform ? everyOrganisation : own);
        // Turning back succeeds for both roles, including the one whose session was never turned
        // to the platform.
        QVERIFY(QCoro::waitFor(sender->setPlatformMode(false)));
        QCOMPARE(readValue(sender->fetchAllOrganizations()), own);
    }

    void rolesChangeOnlyInTheNamedOrganisation()
    {
        // The same phone in two companies is the point of this test: an update that selected by
        // phone alone would change both rows.
        addAccount(u"31666666666"_s, u"brenmoor"_s, u"pw-1234"_s);
        addAccount(u"31666666666"_s, u"acme"_s, u"pw-1234"_s);
        exec(u"UPDATE users SET linked_groups = 'acme' WHERE company_id = 'brenmoor'"_s);

        // The second argument is the text of linked groups. Passing a null string leaves the
        // stored value alone, so acme set just above must survive this change of roles.
        QCOMPARE(QCoro::waitFor(m_sender->updateUserRoles(
                     u"Brenmoor"_s, QString(), u"+31666666666"_s, {u"planner"_s, u"Driver"_s})),
                 AccountChange::changed);
        QCOMPARE(scalar(u"SELECT role FROM users WHERE company_id = 'brenmoor'"_s),
                 u"planner,driver"_s);
        QCOMPARE(scalar(u"SELECT linked_groups FROM users WHERE company_id = 'brenmoor'"_s),
                 u"acme"_s);
        // The account with the same phone in the other company keeps its role.
        QCOMPARE(scalar(u"SELECT role FROM users WHERE company_id = 'acme'"_s), u"driver"_s);

        // Here the linked groups are given and the list of roles is empty, which still counts as a
        // change. The linked groups are what is checked afterwards.
        QCOMPARE(QCoro::waitFor(
                     m_sender->updateUserRoles(u"acme"_s, u"brenmoor"_s, u"31666666666"_s, {})),
                 AccountChange::changed);
        // No account of the phone in the organisation: nothing changed, which is a refusal.
        QCOMPARE(QCoro::waitFor(m_sender->updateUserRoles(u"beta"_s, QString(), u"31666666666"_s,
                                                          {u"planner"_s})),
                 AccountChange::refused);
        // Read after the refused call for beta, so it also shows that this call did not touch
        // acme's row.
        QCOMPARE(scalar(u"SELECT linked_groups FROM users WHERE company_id = 'acme'"_s),
                 u"brenmoor"_s);
    }

    void companyUsersAndOrganisations()
    {
        // Two spellings of one company, one account with an empty company and one in beta. The
        // list of organisations must merge the spellings into acme and leave the empty name out.
        addAccount(u"31611111111"_s, u"Acme"_s, u"pw-1234"_s);
        addAccount(u"31622222222"_s, u"acme"_s, u"pw-1234"_s, u"planner"_s);
        addAccount(u"31633333333"_s, u""_s, u"pw-1234"_s);
        addAccount(u"31644444444"_s, u"beta"_s, u"pw-1234"_s);
        // With the signed-in platform account's own.
        QCOMPARE(readValue(m_sender->fetchAllOrganizations()),
                 (QStringList{u"acme"_s, u"beta"_s, u"platform"_s}));

        const auto users = readValue(m_sender->fetchCompanyUsers(u" ACME"_s));
        // The request is put into lower case and the stored value is then matched exactly, so only
        // the planner stored under acme is found and not the driver stored under Acme.
        QCOMPARE(users.size(), 1);
        QCOMPARE(users.first().value(u"role"_s), u"planner"_s);
        QVERIFY(!users.first().contains(u"password"_s));
    }

    void passwordChangeNeedsTheCurrentOne()
    {
        addAccount(u"31677777777"_s, u"brenmoor"_s, u"old-pass"_s);
        // Each of the three attempts fails for its own reason: the new password " abc " has only
        // three characters once trimmed, the current password is wrong, or the company is not the
        // account's.
        QVERIFY(!QCoro::waitFor(m_sender->updateUserPassword(u"brenmoor"_s, u"0677777777"_s,
                                                             u"old-pass"_s, u" abc "_s)));
        QVERIFY(!QCoro::waitFor(m_sender->updateUserPassword(u"brenmoor"_s, u"0677777777"_s,
                                                             u"guessed"_s, u"new-pass"_s)));
        QVERIFY(!QCoro::waitFor(m_sender->updateUserPassword(u"acme"_s, u"0677777777"_s,
                                                             u"old-pass"_s, u"new-pass"_s)));
        // The old password still signs in, so none of the refused attempts took effect. This has
        // to be checked before the valid change below replaces it.
        QVERIFY(readValue(m_sender->verifyLogin(u"brenmoor"_s, u"old-pass"_s, u"31677777777"_s)));

        // The new password is stored without its blanks, which is why signing in with the plain
        // "new-pass" works afterwards.
        QVERIFY(QCoro::waitFor(m_sender->updateUserPassword(u"brenmoor"_s, u"+31 677777777"_s,
                                                            u"old-pass"_s, u" new-pass "_s)));
        QVERIFY(readValue(m_sender->verifyLogin(u"brenmoor"_s, u"new-pass"_s, u"31677777777"_s)));
        QCOMPARE(readValue(m_sender->verifyLogin(u"brenmoor"_s, u"old-pass"_s, u"31677777777"_s)),
                 std::nullopt);
    }

    // After a failed sign-in, asked without a session: a wrong password (in either phone form),
    // the organisation of the phone's only account for its right credential, or nobody.
    void signInFailuresAreToldApart_data()
    {
        using Reason = DataSender::SignInFailure::Reason;
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<DataSender::SignInFailure>("failure");
        // The typed 06 number has to be tried in the 31 form. Without that the answer would be an
        // unknown user instead of a wrong password.
        QTest::newRow("wrong password, other phone form")
            << u"Brenmoor"_s << u"guessed"_s << u"06 1234 5678"_s
            << DataSender::SignInFailure{Reason::wrongPassword};
        // The only case in which a company is named: the password fits the account, but the
        // company typed is not the one it belongs to.
        QTest::newRow("right password, other organisation")
            << u"acme"_s << u"open-sesame"_s << u"+31612345678"_s
            << DataSender::SignInFailure{Reason::otherCompany, u"brenmoor"_s};
        // Without the right password the answer does not reveal that the account sits in another
        // company. It is the same as for a wrong password in the right company.
        QTest::newRow("wrong password, other organisation")
            << u"acme"_s << u"guessed"_s << u"31612345678"_s
            << DataSender::SignInFailure{Reason::wrongPassword};
        QTest::newRow("unknown phone") << u"brenmoor"_s << u"guessed"_s << u"0698765432"_s
                                       << DataSender::SignInFailure{Reason::unknownUser};
    }
    void signInFailuresAreToldApart()
    {
        QFETCH(QString, company);
        QFETCH(QString, credential);
        QFETCH(QString, phone);
        QFETCH(DataSender::SignInFailure, failure);
        // init() clears only accounts, so entries left by an earlier data row would otherwise
        // still be there.
        exec(u"DELETE FROM app_private.sign_in_failures"_s);
        addAccount(u"31612345678"_s, u"brenmoor"_s, u"open-sesame"_s);
        // No session token is set, since someone whose sign-in failed has none.
        const auto anonymous
            = TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()}.build();
        SupabaseSender *const sender = senderOf(*anonymous);
        // The failed sign-in comes first and the explanation is then asked for with the same three
        // values, which is the order of a real sign-in.
        QCOMPARE(readValue(sender->verifyLogin(company, credential, phone)), std::nullopt);
        QCOMPARE(readValue(sender->explainSignInFailure(company, credential, phone)), failure);
        // Without a credential nothing is asked: no account matches.
        QCOMPARE(readValue(sender->explainSignInFailure(company, u" "_s, phone)),
                 DataSender::SignInFailure{DataSender::SignInFailure::Reason::unknownUser});
    }

    // A request filed without a session reaches the company's administrator, whose reset
    // answers it once.
    void passwordResetRequestRoundTrip()
    {
        using Outcome = DataSender::ResetRequestOutcome;
        // Requests left from an earlier run of this test would spoil the count of pending requests
        // below.
        exec(u"DELETE FROM app_private.password_reset_requests"_s);
        // Written out in full because addAccount sets no display name, and the name is expected in
        // the pending request.
        exec(u"INSERT INTO users (phone, company_id, role, password, display_name) VALUES "
             "('31612345678', 'brenmoor', 'driver', 'forgotten', 'Dirk')"_s);
        const auto anonymous
            = TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()}.build();
        SupabaseSender *const requester = senderOf(*anonymous);
        QCOMPARE(
            QCoro::waitFor(requester->requestPasswordReset(u" Brenmoor "_s, u"06 1234 5678"_s)),
            Outcome::filed);
        // The phone exists, but not in acme. Unlike at sign-in, the caller is told only that the
        // user is unknown there.
        QCOMPARE(QCoro::waitFor(requester->requestPasswordReset(u"acme"_s, u"0612345678"_s)),
                 Outcome::unknownUser);
        // The phone holds no digit, so there is no outcome at all, which is different from the
        // backend answering that the user is unknown.
        QCOMPARE(QCoro::waitFor(requester->requestPasswordReset(u"brenmoor"_s, u"-"_s)),
                 std::nullopt);
        // Someone signed in as no one may not read the requests: refused, not an empty list.
        const auto asRequester = QCoro::waitFor(requester->fetchPasswordResetRequests());
        QCOMPARE(asRequester.failure(), ReadFailure::refused);

        const auto admin = TestRoot{.backend = m_backend->rootUrl(),
                                    .anonKey = m_backend->anonKey(),
                                    .sessionToken = m_backend->signInNewUser(
                                        u"31600000777"_s, u"brenmoor"_s, u"group_admin"_s)}
                               .build();
        SupabaseSender *const administrator = senderOf(*admin);
        const QList<DataSender::PasswordResetRequest> pending
            = readValue(administrator->fetchPasswordResetRequests());
        // Three requests were made and only the one that matched an account was stored.
        QCOMPARE(pending.size(), 1);
        // The request carries the phone as the account has it, not the "06 1234 5678" that was
        // typed, so the reset below can use it to find the account.
        QCOMPARE(pending.first().phone, u"31612345678"_s);
        QCOMPARE(pending.first().companyId, u"brenmoor"_s);
        QCOMPARE(pending.first().name, u"Dirk"_s);
        QVERIFY(pending.first().requestedAt.isValid());

        // Refused because only three characters remain after trimming. It must also leave the
        // request open, since the reset that follows still depends on it.
        QVERIFY(!QCoro::waitFor(
            administrator->resetUserPassword(u"brenmoor"_s, u"31612345678"_s, u" abc "_s)));
        QVERIFY(QCoro::waitFor(
            administrator->resetUserPassword(u"brenmoor"_s, u"31612345678"_s, u"K7M2XQ9P"_s)));
        // The user without a session can now sign in with the password the administrator set.
        QVERIFY(readValue(requester->verifyLogin(u"brenmoor"_s, u"K7M2XQ9P"_s, u"31612345678"_s)));
        QVERIFY(readValue(administrator->fetchPasswordResetRequests()).isEmpty());
        // Same account, same administrator and a password of the same length as the accepted one.
        // What has changed is that no request is open any more, and a reset needs one.
        QVERIFY(!QCoro::waitFor(
            administrator->resetUserPassword(u"brenmoor"_s, u"31612345678"_s, u"OTHERPW9"_s)));
    }

    // A database set up before the password change needed the current credential still has the
    // old procedure, which would let anyone set a password by phone alone: the schema drops it.
    void oldPasswordProcedureIsGoneAfterTheMigration()
    {
        // Puts the old procedure back next to the current one. PostgreSQL tells functions apart by
        // their parameter types, so the form with two parameters does not replace the one with
        // four.
        exec(
            u"CREATE OR REPLACE FUNCTION public.app_set_password(p_phone text, p_new_password text)"
            " RETURNS boolean LANGUAGE sql SECURITY DEFINER AS $$ SELECT true $$"_s);
        // Lists the number of parameters of each function with this name, in ascending order:
        // "2,4" while both exist.
        const QString forms
            = u"SELECT string_agg(pronargs::text, ',' ORDER BY pronargs) FROM pg_proc"
              " WHERE proname = 'app_set_password'"_s;
        // Confirms the starting state. Without it the final check would also pass if the old form
        // had never been created.
        QCOMPARE(scalar(forms), u"2,4"_s);
        QString error;
        // Applies the schema again to a database that already has its tables and rows, so the file
        // must be repeatable. TRABBET_SOURCE_DIR has to point to the source tree; if it is unset,
        // the path starts at the file system root and the file is not found there.
        QVERIFY2(m_backend->database().runSqlFile(
                     qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/server/schema.sql"_s, &error),
                 qPrintable(error));
        QCOMPARE(scalar(forms), u"4"_s);
    }

    void profileRoundTrip_data()
    {
        // The chat configuration is optional, so the round trip has to hold for a given text and
        // for none.
        QTest::addColumn<QString>("chatConfig");
        QTest::newRow("with chat configuration") << u"{\"enabled\":true}"_s;
        QTest::newRow("without chat configuration") << QString();
    }
    void profileRoundTrip()
    {
        QFETCH(QString, chatConfig);
        exec(u"DELETE FROM companies"_s);
        // With no row stored, the read still delivers a profile: the defaults with the normalised
        // company id. A caller therefore need not treat a new company separately.
        const auto fresh = readValue(m_sender->fetchCompanyProfile(u" Brenmoor "_s));
        QVERIFY(fresh.has_value());
        CompanyProfile expectedDefault;
        expectedDefault.companyId = u"brenmoor"_s;
        QCOMPARE(*fresh, expectedDefault);

        CompanyProfile profile = *fresh;
        profile.legalName = u"Brenmoor Transport B.V."_s;
        profile.regNo = u"KvK 1234"_s;
        profile.bankDetails = u"NL00 BANK 0123 4567 89"_s;
        profile.country = u"NL"_s;
        profile.phone = u"+31 10 123 4567"_s;
        profile.reportTrip = false;
        profile.reportRulesJson = u"{\"version\":3,\"rules\":[{\"id\":\"a\"}]}"_s;
        profile.reportDelivery = ReportDeliveryMode::mirror;
        profile.chatConfigJson = chatConfig;
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(profile))); // inserted
        QCOMPARE(readValue(m_sender->fetchCompanyProfile(u"brenmoor"_s)), profile);

        // Changing one field and comparing the whole profile afterwards shows that the update
        // keeps the others.
        profile.address = u"Haven 1"_s;
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(profile))); // updated
        QCOMPARE(readValue(m_sender->fetchCompanyProfile(u"BRENMOOR"_s)), profile);
        // The second save must have met the existing row. A second insert would make this two.
        QCOMPARE(scalar(u"SELECT count(*) FROM companies"_s), u"1"_s);
    }

    void storedProfileValuesAreReadDefensively()
    {
        exec(u"DELETE FROM companies"_s);
        // Mixes the cases that must not be confused: a NULL for the shift report, a real false for
        // the trip report, an empty text for the rules, and a gate report that is not mentioned.
        exec(u"INSERT INTO companies (company_id, report_shift, report_trip, report_rules) "
             u"VALUES ('acme', NULL, false, '')"_s);
        auto profile = readValue(m_sender->fetchCompanyProfile(u"acme"_s));
        QVERIFY(profile.has_value());
        // A NULL is read as switched on, while the stored false for the trip report must stay
        // false. Treating both alike would either hide a report or bring back one that was
        // switched off.
        QVERIFY(profile->reportShift);
        QVERIFY(!profile->reportTrip);
        QVERIFY(profile->reportGate);
        QCOMPARE(profile->preferredMessenger, u"whatsapp"_s);

        // A row holding the rules as a JSON object, as a JSON column gives them back.
        const QJsonObject row{{u"company_id"_s, u"acme"_s},
                              {u"report_rules"_s, QJsonObject{{u"id"_s, u"a"_s}}}};
        // Needs no backend, as the row is converted directly. A single rule given as an object is
        // wrapped in a list, so {"id":"a"} becomes the text [{"id":"a"}].
        QCOMPARE(SupabaseSender::_companyFromDb(row, u"acme"_s).reportRulesJson,
                 u"[{\"id\":\"a\"}]"_s);
    }

    void profileWithUndecodableTextsIsRefused()
    {
        exec(u"DELETE FROM companies"_s);
        CompanyProfile profile;
        profile.companyId = u"acme"_s;
        // This text is not valid JSON. The save must fail as a whole, with a log line and no row,
        // instead of storing the profile without its rules.
        profile.reportRulesJson = u"{not json"_s;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(m_sender->saveCompanyProfile(profile)));
        QVERIFY(!log.linesStartingWith(u"[Supabase] company profile not saved"_s).isEmpty());
        QCOMPARE(scalar(u"SELECT count(*) FROM companies"_s), u"0"_s);

        // The same profile is saved again with only the rules changed, which shows that they were
        // the cause. No rules are stored as an empty list, not as an empty text.
        profile.reportRulesJson.clear();
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(profile)));
        QCOMPARE(scalar(u"SELECT report_rules FROM companies"_s), u"[]"_s);
    }

    void chatMessagesNewestWindowOldestFirst()
    {
        exec(u"DELETE FROM chat_messages"_s);
        // Makes m1 to m120, one minute apart, from 08:01 to 10:00, so the order by time is the
        // order of the numbers.
        exec(u"INSERT INTO chat_messages (thread_id, company_id, body, created_at) "
             u"SELECT 'fleet:brenmoor', 'brenmoor', 'm' || n, "
             u"timestamptz '2026-01-01 08:00Z' + n * interval '1 minute' "
             u"FROM generate_series(1, 120) AS n"_s);
        const auto messages = readValue(m_sender->fetchChatMessages(u"fleet:brenmoor"_s, 80));
        QCOMPARE(messages.size(), 80);
        // The limit keeps the newest 80 of 120, which start at 120 - 80 + 1 = 41, and returns them
        // in reading order. Taking the oldest 80 would give m1 to m80, and leaving out the final
        // reversal would put m120 first.
        QCOMPARE(messages.first().body, u"m41"_s);
        QCOMPARE(messages.last().body, u"m120"_s);
    }

    void chatMessageWrites()
    {
        exec(u"DELETE FROM chat_messages"_s);
        DataSender::ChatMessageDraft draft;
        draft.companyId = u" Brenmoor"_s;
        draft.threadId = u"fleet:brenmoor"_s;
        draft.senderPhone = u"+31 6 1111 1111"_s;
        draft.sourceLang = u"ru_RU"_s;
        // A message needs a text or an image. With neither it is refused, and the same draft goes
        // through as soon as an image is added.
        draft.body = u"  "_s;
        QVERIFY(!QCoro::waitFor(m_sender->sendChatMessage(draft)));
        draft.imageUrls = {u"http://x/p.jpg"_s};
        QVERIFY(QCoro::waitFor(m_sender->sendChatMessage(draft)));
        draft.imageUrls.clear();
        draft.body = u" Hallo "_s;
        draft.sourceLang = u"uk_UA"_s;
        QVERIFY(QCoro::waitFor(m_sender->sendChatMessage(draft)));
        // Puts both messages into one text, ordered by id. The first has an empty body and no
        // language, shown as "-" although the draft says ru_RU; the second has uk_UA shortened to
        // uk and its text trimmed.
        QCOMPARE(
            scalar(u"SELECT string_agg(coalesce(source_lang, '-') || ':' || body || ':' || "
                   u"sender_phone || ':' || company_id, ',' ORDER BY id) FROM chat_messages"_s),
            u"-::31611111111:brenmoor,uk:Hallo:31611111111:brenmoor"_s);

        // The highest id belongs to the message stored last, the one with the text Hallo.
        const QString id = scalar(u"SELECT max(id) FROM chat_messages"_s);
        exec(u"INSERT INTO chat_message_translations (message_id, target_lang, translated_text) "
             u"VALUES (%1, 'de', 'Hallo!')"_s.arg(id));
        // The language is reduced to its first part in lower case, so DE_de finds the translation
        // stored under de. A language without a translation gives no value instead of the original
        // text.
        QCOMPARE(readValue(m_sender->fetchChatMessageTranslation(id, u"DE_de"_s)), u"Hallo!"_s);
        QCOMPARE(readValue(m_sender->fetchChatMessageTranslation(id, u"en"_s)), std::nullopt);
    }

    void reportFeedbackAndLanguageRequests()
    {
        // The first field is the body, left blank here so that the report is refused. The second
        // attempt changes only that.
        DataSender::DriverReportDraft report{
            u"  "_s, u"brenmoor"_s, u"Jan"_s, u"0611111111"_s, u"e1"_s, {}, u"Damage"_s};
        QVERIFY(!QCoro::waitFor(m_sender->submitDriverReport(report)));
        report.body = u" Dent "_s;
        QVERIFY(QCoro::waitFor(m_sender->submitDriverReport(report)));
        // The status is not part of the draft; a stored report begins as new. The phone keeps its
        // leading 0. The query has no condition, which works because reports are submitted only in
        // this test and the blank one left no row.
        QCOMPARE(
            scalar(u"SELECT body || '|' || status || '|' || driver_phone FROM driver_reports"_s),
            u"Dent|new|0611111111"_s);

        // The category is trimmed and put into lower case, the version is trimmed and the company
        // is normalised, as the row read below shows.
        DataSender::FeedbackDraft feedback{u" 1.2 "_s, u"  Bug "_s,     u"Brenmoor"_s,
                                           u"pc"_s,    u"0611111111"_s, u"It crashed"_s};
        QVERIFY(QCoro::waitFor(m_sender->submitUserFeedback(feedback)));
        QCOMPARE(
            scalar(
                u"SELECT category || '|' || app_version || '|' || company_id FROM user_feedback"_s),
            u"bug|1.2|brenmoor"_s);

        // The second field, the language asked for, is blank and therefore refused. The draft that
        // follows differs by naming one.
        QVERIFY(!QCoro::waitFor(m_sender->submitLanguageRequest({u"nl_NL"_s, u" "_s, {}, {}})));
        QVERIFY(
            QCoro::waitFor(m_sender->submitLanguageRequest({u"nl_NL"_s, u"fy"_s, {}, u" pls "_s})));
        // The phone that was left out must be stored as an empty text. In SQL a NULL would turn
        // the whole joined value into NULL, and scalar() would return an empty string instead of
        // "fy||pls".
        QCOMPARE(
            scalar(
                u"SELECT requested_lang || '|' || driver_phone || '|' || note FROM language_requests"_s),
            u"fy||pls"_s);
    }

    void photoUploadsAndReadsBackThroughItsPublicAddress_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("mime");
        // The type is taken from the ending whatever its case. An ending that is not known falls
        // back to image/jpeg, as the next row expects.
        QTest::newRow("png") << u"IMG.PNG"_s << QByteArray("image/png");
        QTest::newRow("unknown ending") << u"scan.heic"_s << QByteArray("image/jpeg");
        // In an address, # and ? would cut off the rest and % begins an escape, so the name has to
        // be encoded on upload for the returned address to lead back to the same photo.
        QTest::newRow("reserved characters") << u"dent #2 ?100%.jpg"_s << QByteArray("image/jpeg");
    }
    void photoUploadsAndReadsBackThroughItsPublicAddress()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, mime);
        QCOMPARE(SupabaseSender::_guessImageMime(fileName), mime);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        // The file name is part of the content, so each row uploads different bytes and cannot
        // pass by reading back the photo of another row.
        const QByteArray bytes = "\x89PNG photo bytes " + fileName.toUtf8();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out what is still buffered, so the sender finds the complete file when it
        // opens the path itself.
        file.close();

        const auto url = QCoro::waitFor(
            m_sender->uploadReportPhoto(u"Brenmoor"_s, u"+31 6 1111 1111"_s, path));
        QVERIFY(url.has_value());
        // Photos are filed under the company in lower case and the phone in digits: "Brenmoor" and
        // "+31 6 1111 1111" become brenmoor/31611111111.
        const QString prefix = m_backend->rootUrl().toString()
            + u"/storage/v1/object/public/report-photos/brenmoor/31611111111/"_s;
        QVERIFY2(url->startsWith(prefix), qPrintable(*url));

        // The bucket is private unless the backend is set otherwise: read by a user of the
        // photo's company.
        BackendClient client(m_backend->rootUrl(), m_backend->anonKey());
        client.setBearer(m_backend->signInNewUser(u"31611110000"_s, u"brenmoor"_s, u"planner"_s));
        // The client already knows the root address, so only the part after it is passed,
        // beginning with /storage.
        const BackendReply reply = client.get(url->mid(m_backend->rootUrl().toString().size()));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, bytes);
    }

    void missingOrEmptyPhotoSendsNothing()
    {
        QTemporaryDir folder;
        QFile empty(folder.filePath(u"empty.jpg"_s));
        // Opening for writing creates the file and closing it at once leaves it with no bytes. The
        // second path, gone.jpg, is never created.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QCOMPARE(QCoro::waitFor(m_sender->uploadReportPhoto(u"a"_s, u"1"_s, empty.fileName())),
                 std::nullopt);
        QCOMPARE(QCoro::waitFor(
                     m_sender->uploadReportPhoto(u"a"_s, u"1"_s, folder.filePath(u"gone.jpg"_s))),
                 std::nullopt);
    }

    void terminalInstructionsWithVotesAndTranslations()
    {
        exec(u"DELETE FROM terminal_instructions"_s);
        // The fields are phone, terminal, phase, source language and text. The last four carry
        // blanks and two have capitals, which must be gone when the instructions are read back.
        DataSender::TerminalInstructionDraft draft{u"+31 6 1111 1111"_s, u" ect-delta "_s,
                                                   u" Gate "_s, u" DE "_s, u" Use lane 3 "_s};
        QVERIFY(QCoro::waitFor(m_sender->submitTerminalInstruction(draft)));
        draft.sourceLang = u"nl"_s;
        draft.text = u"Rijstrook 4"_s;
        QVERIFY(QCoro::waitFor(m_sender->submitTerminalInstruction(draft)));
        draft.text = u" "_s;
        // A blank text is refused, so two instructions remain for the checks below.
        QVERIFY(!QCoro::waitFor(m_sender->submitTerminalInstruction(draft)));

        // Selected by its language, as submitting an instruction returns only success and not the
        // new id.
        const QString dutch
            = scalar(u"SELECT id FROM terminal_instructions WHERE source_lang = 'nl'"_s);
        exec(u"INSERT INTO terminal_instruction_translations (instruction_id, target_lang, "
             u"translated_text) VALUES (%1, 'de', 'Spur 4')"_s.arg(dutch));
        QVERIFY(QCoro::waitFor(m_sender->upvoteTerminalInstruction(dutch)));
        // No instruction has this id, so the vote must be reported as failed and not as counted.
        QVERIFY(!QCoro::waitFor(m_sender->upvoteTerminalInstruction(u"999999"_s)));

        const auto instructions = readValue(m_sender->fetchTerminalInstructions(u"ect-delta"_s));
        QCOMPARE(instructions.size(), 2);
        // The Dutch instruction comes first. It is the one with the vote and also the one added
        // later.
        QCOMPARE(instructions.at(0).upvotes, 1);
        // The shared root speaks German, so the translation stored under de is chosen for the
        // Dutch text.
        QCOMPARE(instructions.at(0).translatedText, u"Spur 4"_s);
        QCOMPARE(instructions.at(1).text, u"Use lane 3"_s);
        QCOMPARE(instructions.at(1).phase, u"gate"_s);
        // This instruction is itself in German and has no stored translation, so its own text
        // stands in for one and the reader need not tell the cases apart.
        QCOMPARE(instructions.at(1).translatedText, u"Use lane 3"_s);
    }

    // Upvotes of several users cast at the same moment all count, each user's once.
    void upvotesCastAtTheSameMomentAllCount()
    {
        exec(u"DELETE FROM terminal_instructions"_s);
        const DataSender::TerminalInstructionDraft draft{u"+31 6 1111 1111"_s, u"ect-delta"_s,
                                                         u"gate"_s, u"en"_s, u"Lane 3"_s};
        QVERIFY(QCoro::waitFor(m_sender->submitTerminalInstruction(draft)));
        const QString id = scalar(u"SELECT id FROM terminal_instructions"_s);
        // Gives each phone its own signed-in user and root. The caller owns the root and must keep
        // it until its request has finished.
        const auto driverRoot = [&](const QString &phone) {
            return TestRoot{.backend = m_backend->rootUrl(),
                            .anonKey = m_backend->anonKey(),
                            .sessionToken
                            = m_backend->signInNewUser(phone, u"brenmoor"_s, u"driver"_s)}
                .build();
        };
        // Both roots are declared before the tasks, so they are destroyed after them and the
        // senders outlive the requests still running.
        const auto one = driverRoot(u"31677700001"_s);
        const auto other = driverRoot(u"31677700002"_s);
        // Both requests are on their way before either answers.
        auto first = senderOf(*one)->upvoteTerminalInstruction(id);
        auto second = senderOf(*other)->upvoteTerminalInstruction(id);
        // A task can be moved but not copied, so it is handed over to the wait.
        QVERIFY(QCoro::waitFor(std::move(first)));
        QVERIFY(QCoro::waitFor(std::move(second)));
        const QString upvotes
            = u"SELECT upvotes FROM terminal_instructions WHERE id = %1"_s.arg(id);
        // Had both votes read 0 and each written 1, one would be lost and this would be 1.
        QCOMPARE(scalar(upvotes), u"2"_s);
        // A user's vote counts once, however often it is cast.
        QVERIFY(QCoro::waitFor(senderOf(*one)->upvoteTerminalInstruction(id)));
        // Casting the vote again is reported as a success although the number stays the same, so a
        // repeated tap is no error for the user.
        QCOMPARE(scalar(upvotes), u"2"_s);
        // The id is a text in the interface but a number in the table, and a text that is no
        // number must fail.
        QVERIFY(!QCoro::waitFor(m_sender->upvoteTerminalInstruction(u"not-a-number"_s)));
    }

    // An older schema: no password procedure, no chat configuration or legal data columns.
    void olderSchema()
    {
        QString why;
        // Uses a database of its own, because removing columns and the procedure from the shared
        // one would break the other tests.
        auto older = LocalBackend::create(u"accounts_older"_s, &why);
        QVERIFY2(older, qPrintable(why));
        QSqlQuery query(older->database().connection());
        // The schema is cut back before the backend starts, so it serves the older state from its
        // first request. The statements run on a query of this database, as exec() and
        // addAccount() write to the shared one.
        QVERIFY(query.exec(u"DROP FUNCTION public.app_set_password(text, text, text, text)"_s));
        QVERIFY(query.exec(u"ALTER TABLE companies DROP COLUMN chat_config, DROP COLUMN reg_no, "
                           u"DROP COLUMN bank_details, DROP COLUMN country, DROP COLUMN phone"_s));
        QVERIFY(query.exec(u"INSERT INTO users (phone, company_id, password) "
                           u"VALUES ('31688888888', 'acme', 'old-pass')"_s));
        QVERIFY(query.exec(u"INSERT INTO companies (company_id) VALUES ('acme')"_s));
        QVERIFY2(older->start({}, &why), qPrintable(why));
        const std::unique_ptr<AppRoot> olderRoot = rootFor(*older);
        SupabaseSender *const sender = senderOf(*olderRoot);

        LogCapture log;
        // With the procedure gone the change must be reported as failed. No line beginning with
        // its name may be logged, and the old password must still sign in.
        QVERIFY(!QCoro::waitFor(
            sender->updateUserPassword(u"acme"_s, u"31688888888"_s, u"old-pass"_s, u"new-pass"_s)));
        QVERIFY(log.linesStartingWith(u"[Supabase] app_set_password"_s).isEmpty());
        QVERIFY(readValue(sender->verifyLogin(u"acme"_s, u"old-pass"_s, u"31688888888"_s)));

        CompanyProfile profile;
        profile.companyId = u"acme"_s;
        profile.legalName = u"Acme"_s;
        profile.regNo = u"123"_s;
        profile.chatConfigJson = u"{\"enabled\":true}"_s;
        // Stored without its chat settings: not saved as asked.
        QVERIFY(!QCoro::waitFor(sender->saveCompanyProfile(profile)));
        // The log tells the reason for the failed save. The capture began before the password
        // change, so the expected line is looked for by its beginning.
        QVERIFY(!log.linesStartingWith(
                        u"[Supabase] company saved without chat_config (column missing?)"_s)
                     .isEmpty());
        const auto stored = readValue(sender->fetchCompanyProfile(u"acme"_s));
        QVERIFY(stored.has_value());
        // A failed save does not mean that nothing was stored. The legal name has a column and was
        // written, while the registration number and the chat settings had none and read back
        // empty.
        QCOMPARE(stored->legalName, u"Acme"_s);
        QCOMPARE(stored->regNo, QString());
        QCOMPARE(stored->chatConfigJson, QString());
    }
};

// Provides a main() with an event loop but no graphical interface, so the tests also run without a
// display. The file included below is produced by moc and is needed because the class with
// Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestBackendAccounts)
#include "tst_backend_accounts.moc"
