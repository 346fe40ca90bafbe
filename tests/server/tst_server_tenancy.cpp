// Tenant isolation on the local backend, with tokens from real sign-ins: what the users of one
// company read and write of another's rows, what each role may write in its own company, the
// shared place tables, linked companies, the platform mode, user administration, the stop
// order and the purge.

#include "server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Accounts of company acme (whose administrator's linked groups name beta and gamma, of which
// the platform linked only gamma), of beta and of gamma.
struct Account
{
    // The short name by which test rows pick an account. It is also the key of that account's
    // token in m_tokens, so renaming one here means renaming it in the test data that uses it.
    QString key;
    QString phone;
    QString company;
    // Handed to the sign-in as it stands. The accounts below hold one role each, but the same
    // column also takes a comma-separated list, as the user administration rows do with
    // "planner,driver".
    QString roles;
    // Names the account claims to work for, separated by commas. A name here gives nothing on its
    // own: the seed must also hold a company_links row for the pair, which it does for acme and
    // gamma but not for acme and beta.
    QString linkedGroups;
};

// The phones appear again as literals in the seed SQL, and betaAdmin's also in the platform test,
// so a phone changed here must be changed there too. The third digit from the end tells the
// company apart: 1 for acme, 2 for beta, 3 for gamma.
const QList<Account> accounts{
    {u"driver"_s, u"31600000101"_s, u"acme"_s, u"driver"_s, {}},
    {u"driver2"_s, u"31600000102"_s, u"acme"_s, u"driver"_s, {}},
    {u"planner"_s, u"31600000103"_s, u"acme"_s, u"planner"_s, {}},
    {u"mechanic"_s, u"31600000104"_s, u"acme"_s, u"mechanic"_s, {}},
    {u"admin"_s, u"31600000105"_s, u"acme"_s, u"group_admin"_s, u"beta, gamma"_s},
    {u"super"_s, u"31600000106"_s, u"acme"_s, u"superadmin"_s, {}},
    {u"betaDriver"_s, u"31600000201"_s, u"beta"_s, u"driver"_s, {}},
    {u"betaAdmin"_s, u"31600000202"_s, u"beta"_s, u"group_admin"_s, {}},
    {u"gammaDriver"_s, u"31600000301"_s, u"gamma"_s, u"driver"_s, {}},
};

// Looks the phone up by walking the short list of accounts. The phone serves as the driver, sender
// or writer a request names, and tests compare it with what the server recorded.
QString phoneOf(const QString &key)
{
    for (const Account &account : accounts) {
        if (account.key == key)
            return account.phone;
    }
    // Reached for a key outside the list, such as "platform", which has a token in m_tokens but no
    // entry among the accounts. Helpers that fill in the caller's phone therefore need one of the
    // listed accounts.
    return {};
}

// One row of each company table for every company, the drivers' own where a row has a driver.
const QString seed = uR"SQL(
INSERT INTO public.companies (company_id, legal_name)
    VALUES ('acme', 'Acme'), ('beta', 'Beta'), ('gamma', 'Gamma');
INSERT INTO public.company_links (company_id, linked_company_id) VALUES ('acme', 'gamma');
INSERT INTO public.logs (company_id, driver_phone, event_type, created_at)
    VALUES ('acme', '31600000101', 'GATE_IN', now() - interval '3 days'),
           ('beta', '31600000201', 'GATE_IN', now() - interval '3 days'),
           ('gamma', '31600000301', 'GATE_IN', now() - interval '3 days');
INSERT INTO public.live_status (driver_phone, company_id, trip_state)
    VALUES ('31600000101', 'acme', 'idle'), ('31600000102', 'acme', 'idle'),
           ('31600000201', 'beta', 'idle'), ('31600000301', 'gamma', 'idle');
INSERT INTO public.planned_stops (id, company_id, driver_phone, location_name, sort_order)
    VALUES (101, 'acme', '31600000101', 'A1', 0), (102, 'acme', '31600000101', 'A2', 1),
           (103, 'acme', '31600000102', 'A3', 0), (201, 'beta', '31600000201', 'B1', 0),
           (301, 'gamma', '31600000301', 'G1', 0);
INSERT INTO public.traffic_alerts (company_id, location_name, reported_by)
    VALUES ('acme', 'A', '31600000101'), ('beta', 'B', '31600000201'),
           ('gamma', 'G', '31600000301');
INSERT INTO public.chat_messages (id, company_id, thread_id, sender_phone, body)
    VALUES (9001, 'acme', 'fleet:acme', '31600000101', 'a'),
           (9002, 'beta', 'fleet:beta', '31600000201', 'b'),
           (9003, 'gamma', 'fleet:gamma', '31600000301', 'g');
INSERT INTO public.chat_message_translations (message_id, target_lang, translated_text)
    VALUES (9001, 'de', 'a'), (9002, 'de', 'b'), (9003, 'de', 'g');
INSERT INTO public.driver_reports (company_id, driver_phone, body)
    VALUES ('acme', '31600000101', 'a'), ('beta', '31600000201', 'b');
INSERT INTO public.user_feedback (company_id, driver_phone, message)
    VALUES ('acme', '31600000101', 'a'), ('beta', '31600000201', 'b');
INSERT INTO public.audit_log (company_id, actor_phone, action)
    VALUES ('acme', '31600000104', 'a'), ('beta', '31600000202', 'b');
INSERT INTO public.terminal_samples (company_id, driver_phone, location_id)
    VALUES ('acme', '31600000101', 'a'), ('beta', '31600000201', 'b');
INSERT INTO public.cmr_documents (company_id, container_number, trip_id, driver_phone, status)
    VALUES ('acme', 'MSKU1', 't1', '31600000101', 'draft'),
           ('beta', 'MSKU2', 't2', '31600000201', 'draft'),
           ('gamma', 'MSKU3', 't3', '31600000301', 'draft');
INSERT INTO public.vehicles (company_id, vehicle_type, primary_plate)
    VALUES ('acme', 'truck', 'A-1'), ('beta', 'truck', 'B-1'), ('gamma', 'truck', 'G-1');
INSERT INTO public.cargo_cards (card_number, company_id, driver_phone)
    VALUES ('CC-A', 'acme', '31600000101'), ('CC-A0', 'acme', NULL),
           ('CC-B', 'beta', '31600000201'), ('CC-G', 'gamma', '31600000301');
INSERT INTO public.vehicle_maintenance (company_id, driver_phone, unit_label, status)
    VALUES ('acme', '31600000101', 'A-1', 'open'), ('beta', '31600000201', 'B-1', 'open'),
           ('gamma', '31600000301', 'G-1', 'open');
INSERT INTO public.vehicle_board_journal (company_id, unit_type, unit_label, entry_type,
                                          created_by_phone)
    VALUES ('acme', 'truck', 'A-1', 'remark', '31600000101'),
           ('beta', 'truck', 'B-1', 'remark', '31600000201'),
           ('gamma', 'truck', 'G-1', 'remark', '31600000301');
INSERT INTO public.terminals (gate_id, location_id, company_id, creator_phone)
    VALUES ('a_entry', 'a', 'acme', '31600000101'), ('b_entry', 'b', 'beta', '31600000201');
INSERT INTO public.location_profiles (location_id, display_name) VALUES ('a', 'A'), ('b', 'B');
INSERT INTO public.location_firms (firm_id, location_id, firm_name, company_id)
    VALUES ('a_f', 'a', 'F', 'acme'), ('b_f', 'b', 'F', 'beta');
INSERT INTO public.location_boundaries (boundary_id, location_id, company_id)
    VALUES ('a_z', 'a', 'acme'), ('b_z', 'b', 'beta');
INSERT INTO public.location_aliases (alias_id, location_id, alias_name, company_id)
    VALUES ('a_x', 'a', 'X', 'acme'), ('b_y', 'b', 'Y', 'beta');
INSERT INTO public.terminal_instructions (id, location_id, author_phone, text, company_id)
    VALUES (701, 'a', '31600000101', 'a', 'acme'), (702, 'b', '31600000201', 'b', 'beta');
INSERT INTO public.terminal_instruction_translations (instruction_id, target_lang,
                                                      translated_text)
    VALUES (701, 'de', 'a'), (702, 'de', 'b');
)SQL"_s;

// What a read of a company table gives a user of acme.
enum class Read { OwnRowsOnly, Nothing, Refused };

// A write answered with the rows it touched: none, or refused outright.
bool touchedNothing(const BackendReply &reply)
{
    // A PATCH or DELETE on rows the caller may not reach is not always an error: the rows can
    // simply fall outside the filter, which gives 200 with an empty array. Both answers count as
    // "nothing written". It needs the representation header, because without it a write answers
    // 204 and has no array to look at.
    return reply.status == 403 || (reply.status == 200 && reply.json().toArray().isEmpty());
}

// For PATCH and DELETE sent with the representation header, where the returned array holds the
// rows written. An insert answers 201 and would fail here, so tests of POST compare the status
// instead.
bool touchedSome(const BackendReply &reply)
{
    return reply.status == 200 && !reply.json().toArray().isEmpty();
}

// Asks the server to send back the rows a write touched. Without it a successful PATCH answers 204
// whether it reached a row or none, and touchedSome and touchedNothing could not tell the two
// apart.
const BackendClient::Headers representation{{"Prefer", "return=representation"}};

// Beta's pin as each test of pins starts from it, as texts.
const QJsonObject seededBetaPin{
    {u"location_name"_s, u"B Gate"_s},   {u"point_label"_s, u"North"_s},
    {u"location_type"_s, u"terminal"_s}, {u"coordinates"_s, u"51.9, 4.1"_s},
    {u"gate_role"_s, u"entry"_s},        {u"location_id"_s, u"b"_s},
    {u"company_id"_s, u"beta"_s},        {u"popularity"_s, u"1"_s},
    {u"confirm_count"_s, u"0"_s},        {u"reject_count"_s, u"0"_s},
    {u"unique_drivers"_s, u"0"_s}};

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one database, so a test
// sees what earlier ones left behind. Tests that change pins, roles or sort orders put them back
// for the next row; some others leave their new rows in place. The two purge tests stand last
// because they remove the seeded old events for good.
class TestServerTenancy : public QObject
{
    Q_OBJECT

private:
    // One server and database for the whole run, made in initTestCase. Its scalar and exec run SQL
    // beside the REST interface, which lets a test look at rows that the account under test may
    // not see.
    std::unique_ptr<ServerFixture> m_server;
    // Tokens by account key, plus the entry "platform". Signing in anew replaces the tokens of the
    // listed accounts and leaves the platform's as it was.
    QHash<QString, QString> m_tokens;

    // Every column of the rows the condition selects, as one text.
    QString fingerprint(const QString &table, const QString &condition) const
    {
        // Gives the row count, a colon and a hash of the rows' texts, so a changed, added or
        // removed row shows as a different text. The rows are sorted by their text because an
        // update may change the order a table is read in. An empty selection has no aggregate, and
        // the coalesce keeps the result at "0:" instead of null. Table and condition are pasted
        // into the SQL, so pass literals of the tests only.
        return m_server
            ->scalar(u"SELECT count(*) || ':' || coalesce(md5(string_agg(t::text, '|' "
                     "ORDER BY t::text)), '') FROM public.%1 t WHERE %2"_s.arg(table, condition))
            .toString();
    }

    // The client that sends as this account. The token is looked up at each call, so tests that
    // follow signInEveryAccount use the new one without further steps.
    BackendClient &as(const QString &account) { return m_server->as(m_tokens.value(account)); }

    // A confirmation or rejection of the pin by the account, naming a phone of its choice.
    BackendReply vote(const QString &account, const QString &gateId, const QString &feedback,
                      const QString &namedPhone = {})
    {
        // The named phone goes into the request only. The tests name false ones to show that the
        // vote is still counted under the account the token belongs to. Leaving the argument out
        // names the account's own phone.
        return as(account).post(
            u"/rest/v1/rpc/app_bump_pin_trust"_s,
            jsonBody({{u"p_gate_id"_s, gateId},
                      {u"p_feedback"_s, feedback},
                      {u"p_driver_phone"_s, namedPhone.isEmpty() ? phoneOf(account) : namedPhone},
                      {u"p_hit_at"_s, QJsonValue::Null}}));
    }

    // What beta's pin b_entry holds, as texts, in the columns of seededBetaPin.
    QJsonObject storedPin() const
    {
        // Walks the keys of seededBetaPin, so the result has the same columns as the expected
        // objects and can be compared with them as a whole. A column added to the seeded pin is
        // thus checked by each test that uses this.
        QJsonObject pin;
        // Each value is read as text, and null becomes an empty text, because the expected pins
        // hold texts only: a popularity of 1 is expected as "1", not as a number.
        for (const QString &column : seededBetaPin.keys()) {
            pin.insert(column,
                       m_server
                           ->scalar(u"SELECT coalesce(%1::text, '') FROM public.terminals "
                                    "WHERE gate_id = 'b_entry'"_s.arg(column))
                           .toString());
        }
        return pin;
    }

    // The pins as the tests start from them, without votes.
    void restorePins() const
    {
        // Collects one assignment per column, such as popularity = '1'. PostgreSQL converts the
        // quoted text to the column's own type. The values are not escaped, so none in
        // seededBetaPin may contain an apostrophe.
        QStringList values;
        for (auto it = seededBetaPin.begin(); it != seededBetaPin.end(); ++it)
            values.append(u"%1 = '%2'"_s.arg(it.key(), it.value().toString()));
        // Clears deleted_at as well, since a test may have marked the pin as deleted and later
        // tests need it live.
        m_server->exec(u"UPDATE public.terminals SET %1, deleted_at = NULL "
                       "WHERE gate_id = 'b_entry'"_s.arg(values.join(u", "_s)));
        // Acme's own pin needs less: the tests only mark it deleted or write to it as its own
        // company, and the seed gave it no coordinates.
        m_server->exec(u"UPDATE public.terminals SET deleted_at = NULL, coordinates = NULL "
                       "WHERE gate_id = 'a_entry'"_s);
        // The votes must go together with the counters set back above. A person counts once, so a
        // vote left over from an earlier test would make the same account's next vote a repeat,
        // and the counter would stay at its starting value.
        m_server->exec(u"DELETE FROM app_private.pin_votes"_s);
        m_server->exec(u"DELETE FROM app_private.place_votes"_s);
    }

    // Signs every account in anew, after a change that ended their sessions.
    void signInEveryAccount()
    {
        // Also used for accounts that already exist: the same sign-in then yields a fresh token.
        // Call it after a change that ends sessions, such as a withdrawn company link, or the
        // tests that follow would send tokens the server refuses.
        for (const Account &account : accounts) {
            const QString token = m_server->backend().signInNewUser(
                account.phone, account.company, account.roles, account.linkedGroups);
            // A failed check leaves only this helper, not the test that called it. The test is
            // still marked as failed, and the message names the account whose sign-in gave no
            // token.
            QVERIFY2(!token.isEmpty(), qPrintable(account.key));
            m_tokens.insert(account.key, token);
        }
    }

private Q_SLOTS:
    // A failure here keeps the test functions from running, so none of them has to check that the
    // server or its tokens exist.
    void initTestCase()
    {
        QString why;
        // The seed is loaded before anyone signs in. The pointer is null when the start fails, and
        // the reason is then in why, so the check has to come before the first use of m_server.
        m_server = ServerFixture::start({u"server_tenancy"_s, {seed}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
        signInEveryAccount();
        // Taken apart from the list because the platform has no entry in accounts.
        // signInEveryAccount does not renew it, so this one token serves up to the last test.
        m_tokens.insert(u"platform"_s, m_server->backend().platformToken());
    }

    void cleanupTestCase() { m_server.reset(); }

    // Every company table, read and written by a driver and by the administrator of acme
    // against the rows of beta: none is read, none is added, changed or removed. (The
    // administrator also reads gamma's rows: the platform linked gamma to acme.)
    void companyRowsStayInTheirCompany_data()
    {
        // The two bodies travel as finished JSON bytes: betaRow is posted, change is sent as a
        // PATCH to the rows that betaFilter selects. ownColumn is the column by which a row read
        // is known to be beta's or not.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("table");
        // The enum travels as an int, since Qt Test can carry only types it knows as a column. The
        // test casts it back.
        QTest::addColumn<int>("read");
        QTest::addColumn<QByteArray>("betaRow");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("betaFilter");
        QTest::addColumn<QString>("ownColumn");

        // Each table is tried twice, giving row names such as "driver, logs" and "admin, logs".
        // The administrator matters because it has more rights at home and names beta among its
        // linked groups, which the platform did not confirm.
        for (const QString &account : {u"driver"_s, u"admin"_s}) {
            // Where a row names a person, it names the caller itself. What is wrong with the row
            // is then its company alone, so a refusal cannot come from the rule against writing in
            // another driver's name.
            const QString me = phoneOf(account);
            // The last two parameters have defaults because a table normally carries company_id.
            // Tables where that does not fit, such as the links and the translations, pass their
            // own filter or column.
            const auto row = [&](const char *table, Read read, const QJsonObject &betaRow,
                                 const QJsonObject &change,
                                 const QString &betaFilter = u"company_id=eq.beta"_s,
                                 const QString &ownColumn = u"company_id"_s) {
                QTest::addRow("%s, %s", qPrintable(account), table)
                    << account << QString::fromLatin1(table) << int(read) << jsonBody(betaRow)
                    << jsonBody(change) << betaFilter << ownColumn;
            };
            const QString beta = u"beta"_s;
            row("logs", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"event_type"_s, u"X"_s}},
                {{u"event_type"_s, u"Y"_s}});
            // The key is that of a parked chassis instead of a phone. A driver may file such a row
            // in its own company, as the role tests show, so the refusal here is about the
            // company.
            row("live_status", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, u"pc:X-1"_s}},
                {{u"trip_state"_s, u"loaded"_s}});
            // Setting the role to driver would leave betaDriver as it is but lower betaAdmin, so a
            // write that got through would show in the fingerprint.
            row("users", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"phone"_s, u"31600000999"_s}, {u"role"_s, u"driver"_s}},
                {{u"role"_s, u"driver"_s}});
            // Beta is already in the table, yet the answer expected is 403 and not a conflict on
            // the key: the right to write is judged before the key is looked at.
            row("companies", Read::OwnRowsOnly, {{u"company_id"_s, beta}},
                {{u"legal_name"_s, u"Taken"_s}});
            // Nobody links its own company to another but the platform.
            row("company_links", Read::Nothing,
                {{u"company_id"_s, u"acme"_s}, {u"linked_company_id"_s, beta}},
                {{u"linked_company_id"_s, u"acme"_s}}, u"company_id=eq.acme"_s);
            row("planned_stops", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"location_name"_s, u"X"_s}},
                {{u"status"_s, u"done"_s}});
            row("traffic_alerts", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"reported_by"_s, me}}, {{u"active"_s, false}});
            row("chat_messages", Read::OwnRowsOnly,
                {{u"company_id"_s, beta},
                 {u"sender_phone"_s, me},
                 {u"thread_id"_s, u"fleet:beta"_s},
                 {u"body"_s, u"x"_s}},
                {{u"body"_s, u"y"_s}});
            // Translations are told apart by their message, so 9002, beta's message, stands for
            // the company in both the filter and the check of the rows read. The seed holds its
            // translation into "de", so the row posted asks for a new language.
            row("chat_message_translations", Read::OwnRowsOnly,
                {{u"message_id"_s, 9002}, {u"target_lang"_s, u"fr"_s}},
                {{u"translated_text"_s, u"y"_s}}, u"message_id=eq.9002"_s, u"message_id"_s);
            // This table and the three after it answer a read with 403, even though the seed gives
            // acme a row in each. That differs from company_links, where the read succeeds and
            // shows nothing.
            row("driver_reports", Read::Refused,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"body"_s, u"x"_s}},
                {{u"status"_s, u"read"_s}});
            row("user_feedback", Read::Refused,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"message"_s, u"x"_s}},
                {{u"status"_s, u"read"_s}});
            row("audit_log", Read::Refused,
                {{u"company_id"_s, beta}, {u"actor_phone"_s, me}, {u"action"_s, u"x"_s}},
                {{u"action"_s, u"y"_s}});
            row("terminal_samples", Read::Refused,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"location_id"_s, u"b"_s}},
                {{u"event_type"_s, u"y"_s}});
            row("cmr_documents", Read::OwnRowsOnly,
                {{u"company_id"_s, beta},
                 {u"container_number"_s, u"MSKU9"_s},
                 {u"trip_id"_s, u"t9"_s},
                 {u"driver_phone"_s, me}},
                {{u"status"_s, u"finished"_s}});
            row("vehicles", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"vehicle_type"_s, u"truck"_s}},
                {{u"primary_plate"_s, u"X-2"_s}});
            // The change would put the caller's phone on beta's card, which is how a driver takes
            // a card in its own company.
            row("cargo_cards", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"card_number"_s, u"CC-X"_s}, {u"driver_phone"_s, me}},
                {{u"driver_phone"_s, me}});
            row("vehicle_maintenance", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"driver_phone"_s, me}, {u"unit_label"_s, u"T"_s}},
                {{u"status"_s, u"done"_s}});
            row("vehicle_board_journal", Read::OwnRowsOnly,
                {{u"company_id"_s, beta}, {u"created_by_phone"_s, me}, {u"unit_label"_s, u"T"_s}},
                {{u"body"_s, u"x"_s}});
        }
    }

    // Reads first, then tries an insert, a change and a removal, and compares the whole table with
    // its state before. The comparison is needed because an answer of "no rows" alone would not
    // show that the data stayed as it was.
    void companyRowsStayInTheirCompany()
    {
        QFETCH(QString, account);
        QFETCH(QString, table);
        QFETCH(int, read);
        QFETCH(QByteArray, betaRow);
        QFETCH(QByteArray, change);
        QFETCH(QString, betaFilter);
        QFETCH(QString, ownColumn);
        const QString path = u"/rest/v1/"_s + table;
        const QString everyRow = u"true"_s;
        // Taken over the entire table and not just beta's rows, so a write that moved a row
        // between companies or changed an acme row by mistake is noticed too.
        const QString before = fingerprint(table, everyRow);
        BackendClient &client = as(account);

        // Asks for the one column that tells whose row it is, without a filter. The narrowing to
        // the caller's rows has to come from the server.
        const BackendReply rows = client.get(path + u"?select="_s + ownColumn);
        switch (Read(read)) {
        case Read::OwnRowsOnly: {
            QCOMPARE(rows.status, 200);
            const QJsonArray seen = rows.json().toArray();
            // Without this an empty answer would pass the loop below, and a table nobody can read
            // would look like a table that is well separated.
            QVERIFY(!seen.isEmpty());
            // The message id comes back as a JSON number and the company as a text. Values of
            // different JSON types never compare equal, so the value to look for must have the
            // column's own type or the check would pass for each row.
            const QJsonValue beta
                = ownColumn == "message_id"_L1 ? QJsonValue(9002) : QJsonValue(u"beta"_s);
            // Tests that a row is not beta's, not that it is acme's, because the administrator
            // rightly sees gamma's rows as well.
            for (const QJsonValue &row : seen)
                QVERIFY(row[ownColumn] != beta);
            break;
        }
        // The seed does hold a link of acme, so the empty answer means that the row is hidden, not
        // that there is none.
        case Read::Nothing:
            QCOMPARE(rows.status, 200);
            QCOMPARE(rows.json().toArray().size(), 0);
            break;
        case Read::Refused:
            QCOMPARE(rows.status, 403);
            break;
        }

        // The insert must be refused outright. Unlike a PATCH or DELETE it has no filter that
        // could leave it without rows, so only 403 is accepted.
        QCOMPARE(client.post(path, betaRow, representation).status, 403);
        // The filter names the foreign rows directly, so nothing in the request itself spares
        // them.
        const QString filtered = path + u'?' + betaFilter;
        QVERIFY(touchedNothing(client.send("PATCH", filtered, change, representation)));
        QVERIFY(touchedNothing(client.send("DELETE", filtered, {}, representation)));
        // Covers the three writes at once. A reply that claims no rows while the table changed
        // would still fail here.
        QCOMPARE(fingerprint(table, everyRow), before);
    }

    // In its own company each role writes what its work needs and nothing more.
    void rolesWriteWhatTheirWorkNeeds_data()
    {
        // Each row is a single request with its expected outcome. Allowed and refused requests
        // often come in pairs that differ in one detail, such as the phone, so that the detail
        // decides the outcome and not the table or the path.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("allowed");

        const QByteArray post = "POST";
        const QByteArray patch = "PATCH";
        const QByteArray remove = "DELETE";
        // The phone is that of the driver the event is about, which need not be the sender: the
        // planner's row uses it to log an event for a driver.
        const auto event = [](const QString &driver) {
            return jsonBody({{u"company_id"_s, u"acme"_s},
                             {u"driver_phone"_s, phoneOf(driver)},
                             {u"event_type"_s, u"GATE_IN"_s}});
        };
        // Takes the raw key and not an account name, since live_status also holds keys that are
        // not phones, such as "pc:OZ-1" for a chassis or "off:acme:" followed by a phone.
        const auto status = [](const QString &id) {
            return jsonBody({{u"company_id"_s, u"acme"_s}, {u"driver_phone"_s, id}});
        };
        const auto stop = [](const QString &driver) {
            return jsonBody({{u"company_id"_s, u"acme"_s},
                             {u"driver_phone"_s, phoneOf(driver)},
                             {u"location_name"_s, u"New"_s}});
        };
        const QByteArray done = jsonBody({{u"status"_s, u"done"_s}});
        // In the seed, stop 102 is the driver's and 103 is driver2's. Both belong to acme, so what
        // separates the two paths is the driver alone.
        const QString ownStop = u"/rest/v1/planned_stops?id=eq.102"_s;
        const QString otherStop = u"/rest/v1/planned_stops?id=eq.103"_s;
        const QString maintenance = u"/rest/v1/vehicle_maintenance?company_id=eq.acme"_s;
        const QString profile = u"/rest/v1/companies?company_id=eq.acme"_s;

        QTest::newRow("driver logs its event")
            << u"driver"_s << post << u"/rest/v1/logs"_s << event(u"driver"_s) << true;
        QTest::newRow("driver logs another driver's event")
            << u"driver"_s << post << u"/rest/v1/logs"_s << event(u"driver2"_s) << false;
        QTest::newRow("planner logs a driver's event (a CMR note)")
            << u"planner"_s << post << u"/rest/v1/logs"_s << event(u"driver"_s) << true;
        // The seed already holds this driver's status, so the row goes in as an upsert on company
        // and phone. A plain insert would meet the existing key.
        QTest::newRow("driver pushes its status")
            << u"driver"_s << post << u"/rest/v1/live_status?on_conflict=company_id,driver_phone"_s
            << status(phoneOf(u"driver"_s)) << true;
        QTest::newRow("driver parks a chassis")
            << u"driver"_s << post << u"/rest/v1/live_status"_s << status(u"pc:OZ-1"_s) << true;
        // The key carries a phone behind its prefix. This row and the next have the same form and
        // differ only in that phone, so the server has to look inside the key to judge whose
        // absence it is.
        QTest::newRow("driver marks itself unavailable")
            << u"driver"_s << post << u"/rest/v1/live_status"_s
            << status(u"off:acme:"_s + phoneOf(u"driver"_s)) << true;
        QTest::newRow("driver marks another driver unavailable")
            << u"driver"_s << post << u"/rest/v1/live_status"_s
            << status(u"off:acme:"_s + phoneOf(u"driver2"_s)) << false;
        QTest::newRow("driver overwrites another driver's status")
            << u"driver"_s << patch
            << u"/rest/v1/live_status?driver_phone=eq."_s + phoneOf(u"driver2"_s)
            << jsonBody({{u"trip_state"_s, u"loaded"_s}}) << false;
        QTest::newRow("planner moves a driver")
            << u"planner"_s << patch
            << u"/rest/v1/live_status?driver_phone=eq."_s + phoneOf(u"driver2"_s)
            << jsonBody({{u"trip_state"_s, u"unavailable"_s}}) << true;
        QTest::newRow("driver adds a stop ahead on its own route")
            << u"driver"_s << post << u"/rest/v1/planned_stops"_s << stop(u"driver"_s) << true;
        QTest::newRow("driver plans a stop for another driver")
            << u"driver"_s << post << u"/rest/v1/planned_stops"_s << stop(u"driver2"_s) << false;
        QTest::newRow("planner plans a stop")
            << u"planner"_s << post << u"/rest/v1/planned_stops"_s << stop(u"driver"_s) << true;
        QTest::newRow("driver marks its stop done")
            << u"driver"_s << patch << ownStop << done << true;
        QTest::newRow("driver marks another driver's stop done")
            << u"driver"_s << patch << otherStop << done << false;
        QTest::newRow("driver completes another driver's stop")
            << u"driver"_s << remove << otherStop << QByteArray() << false;
        QTest::newRow("planner edits another driver's stop")
            << u"planner"_s << patch << otherStop << jsonBody({{u"location_name"_s, u"B"_s}})
            << true;
        QTest::newRow("driver files a maintenance report")
            << u"driver"_s << post << u"/rest/v1/vehicle_maintenance"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"driver_phone"_s, phoneOf(u"driver"_s)},
                         {u"unit_label"_s, u"A-1"_s}})
            << true;
        // Filing a report and closing one are separate rights: the driver has the first on this
        // table, and the next row shows that the mechanic has the second with the very same
        // request.
        QTest::newRow("driver closes a maintenance report")
            << u"driver"_s << patch << maintenance << done << false;
        QTest::newRow("mechanic closes a maintenance report")
            << u"mechanic"_s << patch << maintenance << done << true;
        QTest::newRow("driver writes the company profile")
            << u"driver"_s << patch << profile << jsonBody({{u"legal_name"_s, u"Mine"_s}}) << false;
        QTest::newRow("planner writes the company profile")
            << u"planner"_s << patch << profile << jsonBody({{u"report_trip"_s, false}}) << true;
        // CC-A0 is seeded without a holder, which is what lets a driver take it. The next row asks
        // the same of CC-A, which the driver already holds, and driver2 is refused.
        QTest::newRow("driver takes a card without a holder")
            << u"driver"_s << patch << u"/rest/v1/cargo_cards?card_number=eq.CC-A0"_s
            << jsonBody({{u"driver_phone"_s, phoneOf(u"driver"_s)}}) << true;
        QTest::newRow("driver takes another driver's card")
            << u"driver2"_s << patch << u"/rest/v1/cargo_cards?card_number=eq.CC-A"_s
            << jsonBody({{u"driver_phone"_s, phoneOf(u"driver2"_s)}}) << false;
        QTest::newRow("driver posts in the chat as itself")
            << u"driver"_s << post << u"/rest/v1/chat_messages"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"sender_phone"_s, phoneOf(u"driver"_s)},
                         {u"body"_s, u"hi"_s}})
            << true;
        QTest::newRow("driver posts in the chat as another")
            << u"driver"_s << post << u"/rest/v1/chat_messages"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"sender_phone"_s, phoneOf(u"planner"_s)},
                         {u"body"_s, u"hi"_s}})
            << false;
        // The sender is the driver's own phone, so the message type alone causes the refusal. The
        // row after it does the same with the sender role.
        QTest::newRow("driver posts a system message")
            << u"driver"_s << post << u"/rest/v1/chat_messages"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"sender_phone"_s, phoneOf(u"driver"_s)},
                         {u"message_type"_s, u"system"_s},
                         {u"body"_s, u"Shift cancelled"_s}})
            << false;
        QTest::newRow("driver posts as the system")
            << u"driver"_s << post << u"/rest/v1/chat_messages"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"sender_phone"_s, phoneOf(u"driver"_s)},
                         {u"sender_role"_s, u"system"_s},
                         {u"body"_s, u"Shift cancelled"_s}})
            << false;
        QTest::newRow("driver writes the journal of a truck")
            << u"driver"_s << post << u"/rest/v1/vehicle_board_journal"_s
            << jsonBody({{u"company_id"_s, u"acme"_s},
                         {u"created_by_phone"_s, phoneOf(u"driver"_s)},
                         {u"unit_label"_s, u"A-1"_s}})
            << true;
        QTest::newRow("driver saves a vehicle")
            << u"driver"_s << post << u"/rest/v1/vehicles"_s
            << jsonBody({{u"company_id"_s, u"acme"_s}, {u"primary_plate"_s, u"A-9"_s}}) << true;
        // Uses the superadmin account, the highest role that acme has here: if it cannot remove
        // events, the roles below it are not the reason for the rule.
        QTest::newRow("nobody deletes events")
            << u"super"_s << remove << u"/rest/v1/logs?company_id=eq.acme"_s << QByteArray()
            << false;
    }

    // Sends one request and judges it by its kind. Rows that are allowed leave their effect in the
    // database, for instance the driver as holder of CC-A0, and later tests must not expect the
    // seed untouched in these tables.
    void rolesWriteWhatTheirWorkNeeds()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, allowed);
        BackendClient::Headers headers = representation;
        // An upsert needs two things together: the on_conflict columns in the path and the
        // preference to merge duplicates. With the path alone the row would be treated as a plain
        // insert.
        if (path.contains(u"on_conflict"_s))
            headers = {{"Prefer", "return=representation,resolution=merge-duplicates"}};
        const BackendReply reply = as(account).send(method, path, body, headers);
        // An allowed POST must answer 201, also for the upsert that merges into an existing row.
        // The early return keeps it away from the helpers below, which look for status 200.
        if (method == "POST") {
            QCOMPARE(reply.status, allowed ? 201 : 403);
            return;
        }
        QVERIFY2(allowed ? touchedSome(reply) : touchedNothing(reply), reply.body.constData());
    }

    // Pins, places, firms, aliases and instructions are shared: every signed-in user reads them
    // all and adds to them, recorded under its own phone.
    void sharedPlaceTablesAreEveryonesWithTheWriterRecorded_data()
    {
        // The keys name rows that the seed does not have, so the insert creates them. Each table
        // calls its writer column differently, which is why that column is part of the data.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("writerColumn");
        QTest::addRow("terminals")
            << u"terminals"_s << u"gate_id"_s << u"c_entry"_s << u"creator_phone"_s;
        QTest::addRow("location_profiles")
            << u"location_profiles"_s << u"location_id"_s << u"c"_s << u"updated_by_phone"_s;
        QTest::addRow("location_firms")
            << u"location_firms"_s << u"firm_id"_s << u"c_f"_s << u"created_by_phone"_s;
        QTest::addRow("location_aliases")
            << u"location_aliases"_s << u"alias_id"_s << u"c_z"_s << u"created_by_phone"_s;
        // Looked up by place and not by its id, which the request leaves to the server. This works
        // because place "c" has just this one instruction.
        QTest::addRow("terminal_instructions")
            << u"terminal_instructions"_s << u"location_id"_s << u"c"_s << u"author_phone"_s;
    }

    // Runs in three steps: read as one driver, add as that driver under a false phone, then change
    // as a second driver under the same false phone. After each write the stored phone must be the
    // sender's.
    void sharedPlaceTablesAreEveryonesWithTheWriterRecorded()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, writerColumn);
        const QString path = u"/rest/v1/"_s + table;
        // Asks the database directly each time it is called, so it gives the state after the
        // latest write.
        const auto writer = [&] {
            return m_server
                ->scalar(u"SELECT %1 FROM public.%2 WHERE %3 = '%4'"_s.arg(writerColumn, table,
                                                                           keyColumn, key))
                .toString();
        };
        const BackendReply all = as(u"driver"_s).get(path + u"?select=*"_s);
        QCOMPARE(all.status, 200);
        // The seed puts two rows into each of these tables, one for place a and one for place b.
        // Seeing both means that the reader is not limited to its own company's rows.
        QVERIFY(all.json().toArray().size() >= 2);

        // The phone belongs to no account in the list. If the server kept it, the comparison with
        // the driver's phone would fail.
        const QJsonObject row{{keyColumn, key}, {writerColumn, u"31699999999"_s}};
        QCOMPARE(as(u"driver"_s).post(path, jsonBody(row)).status, 201);
        QCOMPARE(writer(), phoneOf(u"driver"_s));
        // A later writer is recorded in its turn, whatever it sends (what another company may
        // change of the rows: below).
        QVERIFY(
            touchedSome(as(u"driver2"_s)
                            .send("PATCH", path + u'?' + keyColumn + u"=eq."_s + key,
                                  jsonBody({{writerColumn, u"31699999999"_s}}), representation)));
        QCOMPARE(writer(), phoneOf(u"driver2"_s));
    }

    // Shared does not mean without an owner: a new pin may not be filed under a company the sender
    // does not belong to, and another company's pin cannot be removed with DELETE. Pins are taken
    // away by setting deleted_at, under the rules tested further down.
    void sharedTablesTakeNoRowFiledUnderAnotherCompany()
    {
        const QByteArray pin
            = jsonBody({{u"gate_id"_s, u"d_entry"_s}, {u"company_id"_s, u"beta"_s}});
        QCOMPARE(as(u"driver"_s).post(u"/rest/v1/terminals"_s, pin).status, 403);
        QCOMPARE(as(u"driver"_s).send("DELETE", u"/rest/v1/terminals?gate_id=eq.b_entry"_s).status,
                 403);
        QCOMPARE(
            m_server->scalar(u"SELECT count(*) FROM public.terminals WHERE gate_id = 'b_entry'"_s)
                .toInt(),
            1);
    }

    // Firms and aliases are picked by every company, but a write of another company leaves
    // them with the company that added them, under their names (pins: below).
    void sharedRowsKeepTheirOwnerCompany_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("editedColumn");
        QTest::addRow("firm") << u"location_firms"_s << u"firm_id"_s << u"b_f"_s << u"firm_name"_s;
        QTest::addRow("alias") << u"location_aliases"_s << u"alias_id"_s << u"b_y"_s
                               << u"alias_name"_s;
    }

    void sharedRowsKeepTheirOwnerCompany()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, editedColumn);
        const QString row = u"/rest/v1/%1?%2=eq.%3"_s.arg(table, keyColumn, key);
        // Column and table names cannot be bound as parameters, so they are pasted into the text,
        // while the key is passed as a bound value.
        const auto stored = [&](const QString &column) {
            return m_server
                ->scalar(u"SELECT %1 FROM public.%2 WHERE %3 = ?"_s.arg(column, table, keyColumn),
                         {key})
                .toString();
        };
        // Read from the database and not written as a literal, so the test holds whatever name the
        // row has by then.
        const QString before = stored(editedColumn);
        // The write is answered as a success and returns the row, although nothing of what it
        // asked for is kept. A caller cannot learn from the status that its edit was dropped; only
        // the stored values show it.
        QVERIFY(touchedSome(
            as(u"driver"_s)
                .send("PATCH", row,
                      jsonBody({{u"company_id"_s, u"acme"_s}, {editedColumn, u"Edited"_s}}),
                      representation)));
        QCOMPARE(stored(editedColumn), before);
        QCOMPARE(stored(u"company_id"_s), u"beta"_s);
    }

    // A place's name, its firms, its aliases and its tips change only by the company they
    // belong to: another company's write leaves them as they were (or changes no row).
    void sharedPlaceRowsChangeOnlyByTheirCompany_data()
    {
        // Here stored is the text expected after the write: the old value when another company
        // writes, and "Written" when the row's own company does.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        const auto row = [](const char *name, const QString &account, const QString &table,
                            const QString &keyColumn, const QString &key, const QString &column,
                            const QString &stored) {
            QTest::addRow("%s", name) << account << table << keyColumn << key << column << stored;
        };
        const QString profiles = u"location_profiles"_s;
        const QString firms = u"location_firms"_s;
        const QString aliases = u"location_aliases"_s;
        const QString tips = u"terminal_instructions"_s;
        row("another company renames a place", u"driver"_s, profiles, u"location_id"_s, u"b"_s,
            u"display_name"_s, u"B"_s);
        // The seed gives this place no type. The read turns null into an empty text, so an empty
        // text is what must still be there after the refused change.
        row("another company retypes a place", u"driver"_s, profiles, u"location_id"_s, u"b"_s,
            u"location_type"_s, {});
        // The counterpart to the rows above: the same column on the same place, with only the
        // account changed, and now the new name stays. Without such rows the test would also pass
        // on a server that ignores every edit.
        row("its own company renames it", u"betaDriver"_s, profiles, u"location_id"_s, u"b"_s,
            u"display_name"_s, u"Written"_s);
        row("another company renames a firm", u"driver"_s, firms, u"firm_id"_s, u"b_f"_s,
            u"firm_name"_s, u"F"_s);
        row("another company moves a firm", u"driver"_s, firms, u"firm_id"_s, u"b_f"_s,
            u"location_id"_s, u"b"_s);
        row("another company repoints an alias", u"driver"_s, aliases, u"alias_id"_s, u"b_y"_s,
            u"location_id"_s, u"b"_s);
        row("another company rewrites a tip", u"driver"_s, tips, u"id"_s, u"702"_s, u"text"_s,
            u"b"_s);
        row("its own company rewrites it", u"betaDriver"_s, tips, u"id"_s, u"702"_s, u"text"_s,
            u"Written"_s);
    }

    // Sends one change of one column and looks at what is stored afterwards. The old value is put
    // back at the end, so each row starts from the seeded text and the rows can stand in any
    // order.
    void sharedPlaceRowsChangeOnlyByTheirCompany()
    {
        QFETCH(QString, account);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // Casts both the value and the key to text. Numeric ids such as 702 can then be compared
        // with the key from the data row, and a null reads as an empty text.
        const QString read
            = u"SELECT coalesce(%1::text, '') FROM public.%2 WHERE %3::text = ?"_s.arg(
                column, table, keyColumn);
        const QString before = m_server->scalar(read, {key}).toString();
        // A row moved to another place gets "a", which is a real place in the seed, so the write
        // is not turned down merely for pointing at nothing.
        const QString place = column == u"location_id"_s ? u"a"_s : u"Written"_s;
        const BackendReply reply
            = as(account).send("PATCH", u"/rest/v1/%1?%2=eq.%3"_s.arg(table, keyColumn, key),
                               jsonBody({{column, place}}));
        // Sent without the representation header, a PATCH answers 204 also when it changed no row.
        // The status shows only that the request was accepted; the comparison below decides.
        QVERIFY2(reply.status == 204, reply.body.constData());
        QCOMPARE(m_server->scalar(read, {key}).toString(), stored);
        // Undoes the coalesce of the read: nullif turns the empty text back into null, so a place
        // without a type is again without one and not typed with an empty text.
        m_server->exec(u"UPDATE public.%1 SET %2 = nullif(?, '') WHERE %3::text = ?"_s.arg(
                           table, column, keyColumn),
                       {before, key});
    }

    // What counts the picks of a firm or an alias, the merges into a pin and the upvotes of a
    // tip counts each person once, however often it writes and whatever it says; nobody else
    // writes those counters.
    void placeCountersCountEachPersonOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("counter");
        QTest::addRow("firm picks")
            << u"location_firms"_s << u"firm_id"_s << u"b_f"_s << u"popularity"_s;
        QTest::addRow("alias pushes")
            << u"location_aliases"_s << u"alias_id"_s << u"b_y"_s << u"popularity"_s;
        QTest::addRow("pin merges")
            << u"terminals"_s << u"gate_id"_s << u"b_entry"_s << u"popularity"_s;
        QTest::addRow("tip upvotes")
            << u"terminal_instructions"_s << u"id"_s << u"701"_s << u"upvotes"_s;
    }

    // Shows two rules with numbers. One driver writing three times raises the counter by 1, and
    // two further persons raise it to 3 above the start. For the pin, whose popularity is restored
    // to 1, that is 2 and then 4. Driver and driver2 share a company and still count as two here,
    // unlike in the votes to confirm or reject a pin.
    void placeCountersCountEachPersonOnce()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, counter);
        restorePins();
        const QString read
            = u"SELECT %1 FROM public.%2 WHERE %3::text = ?"_s.arg(counter, table, keyColumn);
        const int before = m_server->scalar(read, {key}).toInt();
        // For a firm, an alias or a pin the PATCH itself is the pick or merge that counts, and the
        // number in it is ignored. A tip counts through its own call, so there the PATCH must add
        // nothing. A failed check inside leaves only this lambda, but still fails the test.
        const auto count = [&](const QString &account) {
            if (table == u"terminal_instructions"_s) {
                QCOMPARE(as(account)
                             .post(u"/rest/v1/rpc/app_upvote_terminal_instruction"_s,
                                   jsonBody({{u"p_id"_s, key}}))
                             .status,
                         200);
            }
            // A driver's own count written by hand, as a client might.
            QCOMPARE(as(account)
                         .send("PATCH", u"/rest/v1/%1?%2=eq.%3"_s.arg(table, keyColumn, key),
                               jsonBody({{counter, 100000}}))
                         .status,
                     204);
        };
        // Earlier tests had the same driver write to these rows. A pick recorded then would make
        // the first one here a repeat, and the counter would not move.
        m_server->exec(u"DELETE FROM app_private.place_votes"_s);
        for (int again = 0; again < 3; ++again)
            count(u"driver"_s);
        QCOMPARE(m_server->scalar(read, {key}).toInt(), before + 1);
        count(u"driver2"_s);
        count(u"gammaDriver"_s);
        QCOMPARE(m_server->scalar(read, {key}).toInt(), before + 3);
        // Puts the counter back before the votes are cleared, so that the rows and the record of
        // who voted agree again for the tests that follow.
        m_server->exec(
            u"UPDATE public.%1 SET %2 = ? WHERE %3::text = ?"_s.arg(table, counter, keyColumn),
            {before, key});
        m_server->exec(u"DELETE FROM app_private.place_votes"_s);
        restorePins();
    }

    // A driver deletes a pin of its own company, but another company's pin only once the votes
    // of drivers rejecting it outweigh the confirmations.
    void anotherCompanysPinIsDeletedOnlyByRejections()
    {
        restorePins();
        // Pins are deleted by setting this time, not with DELETE, so the request is an ordinary
        // PATCH that the server has to recognise as a removal. The row stays in the table and
        // restorePins can bring it back.
        const QByteArray deletion = jsonBody({{u"deleted_at"_s, u"2026-01-01T00:00:00Z"_s}});
        const QString betaPin = u"/rest/v1/terminals?gate_id=eq.b_entry"_s;
        const QString betaPinDeleted
            = u"SELECT deleted_at IS NOT NULL FROM public.terminals WHERE gate_id = 'b_entry'"_s;
        // No one has voted yet, so there are no rejections to outweigh anything and the removal is
        // refused with 403, not silently dropped.
        const BackendReply refused = as(u"driver"_s).send("PATCH", betaPin, deletion);
        QCOMPARE(refused.status, 403);
        QCOMPARE(m_server->scalar(betaPinDeleted).toBool(), false);
        QVERIFY(touchedSome(as(u"driver"_s)
                                .send("PATCH", u"/rest/v1/terminals?gate_id=eq.a_entry"_s, deletion,
                                      representation)));

        // Three rejections from two companies. Driver and driver2 count as one voter on beta's
        // pin, and gammaDriver is the second, so two rejections stand against no confirmation. A
        // single one would not do, as votesOnAPinCountOncePerDriver shows.
        for (const QString &driver : {u"driver"_s, u"driver2"_s, u"gammaDriver"_s})
            QCOMPARE(vote(driver, u"b_entry"_s, u"reject"_s).status, 200);
        QVERIFY(touchedSome(as(u"driver"_s).send("PATCH", betaPin, deletion, representation)));
        QCOMPARE(m_server->scalar(betaPinDeleted).toBool(), true);
        restorePins();
    }

    // Another company's pin keeps its name, label, type and place whatever a driver or the
    // office of another company writes, and moves only as a merge of a driver's point moves it
    // (a few metres); its counters follow the votes alone; a merge upsert rewrites no more of it
    // than a change would. Its own company, and the platform, change it as they like.
    void anotherCompanysPinChangesOnlyAsThePinRulesAllow_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("upsert");
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("stored");

        const QJsonObject untouched = seededBetaPin;
        // Builds an expected pin from the seeded one plus the given differences. Each row thus
        // states what may change and at the same time claims that the other columns did not.
        const auto with = [&untouched](const QJsonObject &changed) {
            QJsonObject pin = untouched;
            for (auto it = changed.begin(); it != changed.end(); ++it)
                pin.insert(it.key(), it.value());
            return pin;
        };
        // A degree of latitude is about 111,195 m, so the added 0.00009 degrees make about 10 m.
        // The 0.045 degrees of the next line make about 5,000 m.
        const QString tenMetresNorth = u"51.90009, 4.1"_s;
        const QString fiveKilometresNorth = u"51.945, 4.1"_s;
        // One merge raises the seeded popularity from 1 to 2, whatever number the request carries.
        const QJsonObject merged{{u"popularity"_s, u"2"_s}};

        // A new name is dropped quietly: the answer is 200 and the pin is unchanged. A move too
        // far, a new role or another place is answered with 409 in the rows below, so the sender
        // learns that its point does not belong to this pin.
        QTest::addRow("driver renames it")
            << u"driver"_s << false << QJsonObject{{u"location_name"_s, u"HACKED"_s}} << 200
            << untouched;
        QTest::addRow("driver relabels and retypes it")
            << u"driver"_s << false
            << QJsonObject{{u"point_label"_s, u"HACKED"_s}, {u"location_type"_s, u"yard"_s}} << 200
            << untouched;
        // Four counters are sent and one effect remains: popularity 99 is taken as a single merge
        // and gives 2, while the confirmations, rejections and drivers stay at 0.
        QTest::addRow("driver writes its counters") << u"driver"_s << false
                                                    << QJsonObject{{u"confirm_count"_s, 0},
                                                                   {u"reject_count"_s, 50},
                                                                   {u"unique_drivers"_s, 40},
                                                                   {u"popularity"_s, 99}}
                                                    << 200 << with(merged);
        QTest::addRow("driver moves it five kilometres")
            << u"driver"_s << false << QJsonObject{{u"coordinates"_s, fiveKilometresNorth}} << 409
            << untouched;
        QTest::addRow("planner moves it five kilometres")
            << u"planner"_s << false << QJsonObject{{u"coordinates"_s, fiveKilometresNorth}} << 409
            << untouched;
        QTest::addRow("driver reclassifies it")
            << u"driver"_s << false << QJsonObject{{u"gate_role"_s, u"exit"_s}} << 409 << untouched;
        QTest::addRow("driver files it under another place")
            << u"driver"_s << false << QJsonObject{{u"location_id"_s, u"a"_s}} << 409 << untouched;
        // The merge that is allowed: the point lies within reach, so the pin moves and its
        // popularity rises by one. The name arrives in lower case and the pin keeps its own
        // spelling.
        QTest::addRow("driver merges a point ten metres away into it")
            << u"driver"_s << false
            << QJsonObject{{u"coordinates"_s, tenMetresNorth},
                           {u"location_name"_s, u"b gate"_s},
                           {u"popularity"_s, 2}}
            << 200 << with({{u"coordinates"_s, tenMetresNorth}, {u"popularity"_s, u"2"_s}});
        // The upsert answers 201 although the pin exists and keeps all its values. No popularity
        // is sent, so this does not count as a merge and the expected pin is the seeded one.
        QTest::addRow("driver's merge upsert rewrites it")
            << u"driver"_s << true
            << QJsonObject{{u"location_name"_s, u"HACKED"_s},
                           {u"point_label"_s, u"HACKED"_s},
                           {u"reject_count"_s, 50}}
            << 201 << untouched;
        QTest::addRow("driver's merge upsert moves it")
            << u"driver"_s << true << QJsonObject{{u"coordinates"_s, fiveKilometresNorth}} << 409
            << untouched;
        // The same five kilometres that were refused to acme's driver and planner are accepted
        // from beta's driver, together with the new name.
        QTest::addRow("its own company's driver renames and moves it")
            << u"betaDriver"_s << false
            << QJsonObject{{u"location_name"_s, u"B Gate 2"_s},
                           {u"coordinates"_s, fiveKilometresNorth}}
            << 200
            << with({{u"location_name"_s, u"B Gate 2"_s}, {u"coordinates"_s, fiveKilometresNorth}});
        QTest::addRow("the platform moves it")
            << u"platform"_s << false << QJsonObject{{u"coordinates"_s, fiveKilometresNorth}} << 200
            << with({{u"coordinates"_s, fiveKilometresNorth}});
    }

    // One request per row, either a change or a merge upsert, from a pin in its seeded state.
    // Status and stored pin are both checked because some writes are accepted and yet change
    // nothing.
    void anotherCompanysPinChangesOnlyAsThePinRulesAllow()
    {
        QFETCH(QString, account);
        QFETCH(bool, upsert);
        QFETCH(QJsonObject, change);
        QFETCH(int, status);
        QFETCH(QJsonObject, stored);
        restorePins();
        BackendReply reply;
        if (upsert) {
            // The key makes the upsert meet the existing pin. The company is the sender's own,
            // since a row filed under another one is refused outright, and the stored pin must
            // still say beta afterwards.
            change.insert(u"gate_id"_s, u"b_entry"_s);
            change.insert(u"company_id"_s, u"acme"_s);
            reply = as(account).post(u"/rest/v1/terminals?on_conflict=gate_id"_s, jsonBody(change),
                                     {{"Prefer", "resolution=merge-duplicates"}});
        } else {
            reply = as(account).send("PATCH", u"/rest/v1/terminals?gate_id=eq.b_entry"_s,
                                     jsonBody(change), representation);
        }
        QVERIFY2(reply.status == status, reply.body.constData());
        QCOMPARE(storedPin(), stored);
        restorePins();
    }

    // A driver's vote on a pin counts once, under its own phone, however often it votes and
    // whichever phone it names; a changed vote replaces the old one. So a few rejections of one
    // driver remove no other company's pin.
    void votesOnAPinCountOncePerDriver()
    {
        restorePins();
        // Reads as confirmations, rejections and drivers. The third number follows the
        // confirmations in this test: it stays at 0 after the rejection and reaches 2 once two
        // drivers have confirmed.
        const QString counters
            = u"SELECT confirm_count || '|' || reject_count || '|' || unique_drivers "
              "FROM public.terminals WHERE gate_id = 'b_entry'"_s;
        // Names three different phones, 31699000000 to 31699000002. Were they believed, this would
        // give three rejections; the expected text has one.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(vote(u"driver"_s, u"b_entry"_s, u"reject"_s, u"3169900000%1"_s.arg(i)).status,
                     200);
        QCOMPARE(m_server->scalar(counters).toString(), u"0|1|0"_s);
        // One rejection against no confirmation is still too little to remove the pin of another
        // company.
        QCOMPARE(as(u"driver"_s)
                     .send("PATCH", u"/rest/v1/terminals?gate_id=eq.b_entry"_s,
                           jsonBody({{u"deleted_at"_s, u"2026-01-01T00:00:00Z"_s}}))
                     .status,
                 403);

        for (int i = 0; i < 3; ++i)
            QCOMPARE(
                vote(u"betaDriver"_s, u"b_entry"_s, u"confirm"_s, u"3169900001%1"_s.arg(i)).status,
                200);
        // Beta's driver confirms three times and adds one, beside the one rejection that stands.
        QCOMPARE(m_server->scalar(counters).toString(), u"1|1|1"_s);
        QCOMPARE(vote(u"driver"_s, u"b_entry"_s, u"confirm"_s).json()[u"reject_count"_s].toInt(),
                 0);
        // The driver's change of mind moves its vote across: the rejection falls from 1 to 0 and
        // the confirmations rise from 1 to 2, instead of both being kept.
        QCOMPARE(m_server->scalar(counters).toString(), u"2|0|2"_s);
        restorePins();
    }

    // Another company's merges move a pin about its own place, never away from it: a walk of
    // small steps ends at the first that leaves 35 m of where its company put it. Its company's
    // own move gives it a new place.
    void anotherCompanysMergesStayNearThePinsOwnPlace()
    {
        restorePins();
        const QString pin = u"/rest/v1/terminals?gate_id=eq.b_entry"_s;
        // Turns metres into degrees of latitude and writes them with seven decimals, a step of
        // about one centimetre. Thirty metres give 51.9002698. The stored coordinates are compared
        // as text, so the same function must write both the request and the expected value.
        const auto northBy
            = [](int metres) { return u"%1, 4.1"_s.arg(51.9 + metres / 111195.0, 0, 'f', 7); };
        const auto move = [&](const QString &account, int metres) {
            return as(account)
                .send("PATCH", pin, jsonBody({{u"coordinates"_s, northBy(metres)}}))
                .status;
        };
        QList<int> walk;
        // The driver asks for 30, 60, 90, 120 and 150 m north of the pin's own place. The first
        // lies within the 35 m and is taken. The second would be only 30 m from where the pin now
        // stands, but 60 m from its own place, and is refused like the rest.
        for (int step = 1; step <= 5; ++step)
            walk.append(move(u"driver"_s, 30 * step));
        QCOMPARE(walk, (QList<int>{204, 409, 409, 409, 409}));
        QCOMPARE(storedPin()[u"coordinates"_s].toString(), northBy(30));

        // The company's move by a kilometre is not bound by the limit and sets a new centre. From
        // then on the others' distances count from 1,000 m, so 1,030 is accepted and 1,060 is not.
        QCOMPARE(move(u"betaDriver"_s, 1000), 204);
        QCOMPARE(move(u"driver"_s, 1030), 204);
        QCOMPARE(move(u"driver"_s, 1060), 409);
        // From 1,030 to 970 is a step of 60 m, yet it is accepted, because 970 lies 30 m from the
        // pin's own place. The limit measures the distance from that place and not the length of
        // the step.
        QCOMPARE(move(u"driver"_s, 970), 204);
        QCOMPARE(storedPin()[u"coordinates"_s].toString(), northBy(970));
        restorePins();
    }

    // On another company's pin the accounts of one company are one voter: however many of them
    // reject it, they count, lower its popularity and remove it no more than one driver could,
    // so that the pin's trust (which every company's devices judge from its counters) stays.
    void noCompanyAloneVotesAnotherCompanysPinAway()
    {
        restorePins();
        const QString counters
            = u"SELECT confirm_count || '|' || reject_count || '|' || popularity "
              "FROM public.terminals WHERE gate_id = 'b_entry'"_s;
        QCOMPARE(vote(u"betaDriver"_s, u"b_entry"_s, u"confirm"_s).status, 200);
        QCOMPARE(vote(u"betaAdmin"_s, u"b_entry"_s, u"confirm"_s).status, 200);
        // Beta's two accounts count singly on their own company's pin: two confirmations, and
        // popularity rises from 1 to 3.
        QCOMPARE(m_server->scalar(counters).toString(), u"2|0|3"_s);
        for (const QString &account :
             {u"driver"_s, u"driver2"_s, u"planner"_s, u"mechanic"_s, u"admin"_s})
            QCOMPARE(vote(account, u"b_entry"_s, u"reject"_s).status, 200);
        // Five accounts of acme reject and one rejection is counted. Popularity falls by one too,
        // from 3 to 2.
        QCOMPARE(m_server->scalar(counters).toString(), u"2|1|2"_s);
        const QByteArray deletion = jsonBody({{u"deleted_at"_s, u"2026-01-01T00:00:00Z"_s}});
        const QString betaPin = u"/rest/v1/terminals?gate_id=eq.b_entry"_s;
        QCOMPARE(as(u"driver"_s).send("PATCH", betaPin, deletion).status, 403);
        QCOMPARE(vote(u"gammaDriver"_s, u"b_entry"_s, u"reject"_s).status, 200);
        // Gamma adds the second rejection, which brings popularity to 1. It now stands at two
        // against two, and the deletion below is still refused: the rejections must be more than
        // the confirmations, not equal to them.
        QCOMPARE(m_server->scalar(counters).toString(), u"2|2|1"_s);
        QCOMPARE(as(u"gammaDriver"_s).send("PATCH", betaPin, deletion).status, 403);
        // An account of the company that turns to confirm adds the company's confirmation; the
        // rejection of its other accounts stands.
        QCOMPARE(vote(u"driver2"_s, u"b_entry"_s, u"confirm"_s).status, 200);
        // Driver2's new vote adds a confirmation and raises popularity from 1 to 2. The rejections
        // stay at 2, since acme's other four accounts still reject and gamma's vote stands.
        QCOMPARE(m_server->scalar(counters).toString(), u"3|2|2"_s);
        QCOMPARE(m_server
                     ->scalar(u"SELECT deleted_at IS NULL FROM public.terminals "
                              "WHERE gate_id = 'b_entry'"_s)
                     .toBool(),
                 true);
        restorePins();
    }

    // A person is a phone in a company: an account of beta under acme's driver's phone votes
    // beside the driver, never in his place; and a repeated vote dates the last hit no earlier
    // or later than a clock somewhere shows now.
    void aPhoneInAnotherCompanyIsAnotherVoter()
    {
        restorePins();
        // Signs in outside the list of accounts, so m_tokens keeps the entry of acme's driver and
        // the clone is addressed by its token directly.
        const QString clone
            = m_server->backend().signInNewUser(phoneOf(u"driver"_s), u"beta"_s, u"driver"_s);
        QVERIFY(!clone.isEmpty());
        const QString counters
            = u"SELECT confirm_count || '|' || reject_count || '|' || unique_drivers "
              "FROM public.terminals WHERE gate_id = 'b_entry'"_s;
        QCOMPARE(vote(u"driver"_s, u"b_entry"_s, u"confirm"_s).status, 200);
        QCOMPARE(m_server->as(clone)
                     .post(u"/rest/v1/rpc/app_bump_pin_trust"_s,
                           jsonBody({{u"p_gate_id"_s, u"b_entry"_s},
                                     {u"p_feedback"_s, u"reject"_s},
                                     {u"p_driver_phone"_s, phoneOf(u"driver"_s)},
                                     {u"p_hit_at"_s, u"1970-01-01T00:00:00"_s}}))
                     .status,
                 200);
        // Each of the two counts once. Had the phone alone made the person, the second vote would
        // have replaced the first and the text would be 0|1|0.
        QCOMPARE(m_server->scalar(counters).toString(), u"1|1|1"_s);
        // The clone sent a time in 1970. The stored one has to lie within two days of now; the
        // margin is wide because the time sent is a local one without a zone.
        QVERIFY(m_server
                    ->scalar(u"SELECT abs(extract(epoch FROM last_hit_at - localtimestamp)) "
                             "< 2 * 86400 FROM public.terminals WHERE gate_id = 'b_entry'"_s)
                    .toBool());
        // Names the company as well as the phone. By phone alone this would also delete acme's
        // driver, whose token the tests below still use.
        m_server->exec(u"DELETE FROM public.users WHERE phone = ? AND company_id = 'beta'"_s,
                       {phoneOf(u"driver"_s)});
        restorePins();
    }

    // An account made anew under a deleted account's phone and company revives none of the old
    // account's tokens.
    void aRecreatedAccountRevivesNoToken()
    {
        // A phone outside the list of accounts, so deleting it disturbs none of the tokens that
        // other tests rely on.
        const QString phone = u"31600000160"_s;
        const QString old = m_server->backend().signInNewUser(phone, u"acme"_s, u"driver"_s);
        const QString read = u"/rest/v1/vehicles?select=company_id"_s;
        QCOMPARE(m_server->as(old).get(read).status, 200);
        m_server->exec(u"DELETE FROM public.users WHERE phone = ?"_s, {phone});
        // The token is refused as soon as the account is gone, at the next request and without
        // waiting for it to run out.
        QCOMPARE(m_server->as(old).get(read).status, 401);
        const QString fresh = m_server->backend().signInNewUser(phone, u"acme"_s, u"driver"_s);
        QCOMPARE(m_server->as(fresh).get(read).status, 200);
        // The new account has the same phone, company and role as the old one, and only the new
        // token works. A token is therefore tied to more than these three values.
        QCOMPARE(m_server->as(old).get(read).status, 401);
        m_server->exec(u"DELETE FROM public.users WHERE phone = ?"_s, {phone});
    }

    // A new report or journal entry stands as its writer's, whatever it names: a driver's new
    // maintenance report starts open without a mechanic's note, a driver's report starts new,
    // and each carries the name of the account that wrote it.
    void newReportsStandAsTheirWriter_data()
    {
        // The row holds what the driver sends, false details included. The stored text lists what
        // must be in the table, joined by bars in the order in which the test reads the columns.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("stored");
        const QString driver = phoneOf(u"driver"_s);
        const QString mechanic = phoneOf(u"mechanic"_s);
        // Of the values sent, only the severity is kept. The name, the status, the note and the
        // writer are replaced, which gives the driver's phone, its name, "open", an empty note and
        // "critical".
        QTest::addRow("maintenance report")
            << u"vehicle_maintenance"_s
            << QJsonObject{{u"driver_phone"_s, driver},   {u"driver_name"_s, u"Max Mechanic"_s},
                           {u"status"_s, u"done"_s},      {u"mechanic_note"_s, u"fixed"_s},
                           {u"updated_by"_s, mechanic},   {u"unit_label"_s, u"FORGED"_s},
                           {u"severity"_s, u"critical"_s}}
            << u"%1|Dana Driver|open||critical"_s.arg(driver);
        QTest::addRow("driver's report") << u"driver_reports"_s
                                         << QJsonObject{{u"driver_phone"_s, driver},
                                                        {u"driver_name"_s, u"Max Mechanic"_s},
                                                        {u"status"_s, u"closed"_s},
                                                        {u"body"_s, u"FORGED"_s}}
                                         << u"Dana Driver|new"_s;
        QTest::addRow("board journal entry")
            << u"vehicle_board_journal"_s
            << QJsonObject{{u"created_by_phone"_s, driver},
                           {u"created_by_name"_s, u"Max Mechanic"_s},
                           {u"unit_label"_s, u"FORGED"_s},
                           {u"entry_type"_s, u"remark"_s}}
            << u"%1|Dana Driver"_s.arg(driver);
    }

    void newReportsStandAsTheirWriter()
    {
        QFETCH(QString, table);
        QFETCH(QJsonObject, row);
        QFETCH(QString, stored);
        // The server can fill in only a name that the account has, so the driver is given one
        // first. It differs from the name that the row claims.
        m_server->exec(u"UPDATE public.users SET display_name = 'Dana Driver' WHERE phone = ?"_s,
                       {phoneOf(u"driver"_s)});
        row.insert(u"company_id"_s, u"acme"_s);
        // One expression per table, since the three tables record their writer in different
        // columns. The mechanic's note is wrapped in a coalesce because a null would turn the
        // whole joined text into null.
        const QHash<QString, QString> written{
            {u"vehicle_maintenance"_s,
             u"updated_by || '|' || driver_name || '|' || status || '|' || "
             "coalesce(mechanic_note, '') || '|' || severity"_s},
            {u"driver_reports"_s, u"driver_name || '|' || status"_s},
            {u"vehicle_board_journal"_s, u"created_by_phone || '|' || created_by_name"_s}};
        const BackendReply reply = as(u"driver"_s).post(u"/rest/v1/"_s + table, jsonBody(row));
        QVERIFY2(reply.status == 201, reply.body.constData());
        // The marker "FORGED" finds the row again for the comparison and the clean-up. A driver's
        // report has no unit, so there the marker stands in its body.
        const QString forged = table == u"driver_reports"_s ? u"body"_s : u"unit_label"_s;
        QCOMPARE(m_server
                     ->scalar(u"SELECT %1 FROM public.%2 WHERE %3 = 'FORGED'"_s.arg(
                         written.value(table), table, forged))
                     .toString(),
                 stored);
        m_server->exec(u"DELETE FROM public.%1 WHERE %2 = 'FORGED'"_s.arg(table, forged));
    }

    // A board journal entry uploaded under a local id keys it within its company: another
    // company's entry under the same id keeps neither entry out, and a repeated upload is one.
    void journalUploadKeysAreEachCompanysOwn()
    {
        // The conflict key is the company together with the local id, and duplicates are ignored.
        // A repeated upload is therefore answered with 201 like the first, so a device that never
        // saw the first answer can simply send again.
        const auto upload = [&](const QString &account, const QString &company) {
            return as(account)
                .post(u"/rest/v1/vehicle_board_journal?on_conflict=company_id,client_entry_id"_s,
                      jsonBody({{u"company_id"_s, company},
                                {u"created_by_phone"_s, phoneOf(account)},
                                {u"unit_type"_s, u"truck"_s},
                                {u"unit_label"_s, u"KEYED"_s},
                                {u"entry_type"_s, u"remark"_s},
                                {u"client_entry_id"_s, u"entry-1"_s}}),
                      {{"Prefer", "resolution=ignore-duplicates,return=minimal"}})
                .status;
        };
        // Beta uploads first, so acme's entry is the one that would be lost if the id alone were
        // the key.
        QCOMPARE(upload(u"betaDriver"_s, u"beta"_s), 201);
        QCOMPARE(upload(u"driver"_s, u"acme"_s), 201);
        QCOMPARE(upload(u"driver"_s, u"acme"_s), 201);
        // Lists one company per stored row. An entry kept out would leave one name, and a repeat
        // stored twice would give "acme,acme,beta".
        QCOMPARE(m_server
                     ->scalar(u"SELECT string_agg(company_id, ',' ORDER BY company_id) "
                              "FROM public.vehicle_board_journal WHERE unit_label = 'KEYED'"_s)
                     .toString(),
                 u"acme,beta"_s);
        m_server->exec(u"DELETE FROM public.vehicle_board_journal WHERE unit_label = 'KEYED'"_s);
    }

    // Statuses (parked chassis among them) and cargo cards are keyed within their company: a
    // key another company took first is neither taken from its owner nor told apart from a free
    // one, and each company's upsert merges into its own row.
    void keysOfStatusesAndCardsAreEachCompanysOwn_data()
    {
        // The flag says whether the row must also name the driver that holds it. A cargo card has
        // a holder beside its number, while the chassis has its key in the driver_phone column
        // itself.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("valueColumn");
        QTest::addColumn<bool>("heldByItsDriver");
        QTest::addRow("parked chassis")
            << u"live_status"_s << u"driver_phone"_s << u"pc:SAME-1"_s << u"trip_state"_s << false;
        QTest::addRow("cargo card")
            << u"cargo_cards"_s << u"card_number"_s << u"CC-SAME"_s << u"status"_s << true;
    }

    void keysOfStatusesAndCardsAreEachCompanysOwn()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, valueColumn);
        QFETCH(bool, heldByItsDriver);
        const QString path = u"/rest/v1/"_s + table;
        const auto row = [&](const QString &account, const QString &company, const QString &value) {
            QJsonObject body{{u"company_id"_s, company}, {keyColumn, key}, {valueColumn, value}};
            // Setting driver_phone for the chassis as well would overwrite its key, because
            // inserting an existing name into a JSON object replaces the value.
            if (heldByItsDriver)
                body.insert(u"driver_phone"_s, phoneOf(account));
            return jsonBody(body);
        };
        const auto valueOf = [&](const QString &company) {
            return m_server
                ->scalar(u"SELECT %1 FROM public.%2 WHERE company_id = ? AND %3 = ?"_s.arg(
                             valueColumn, table, keyColumn),
                         {company, key})
                .toString();
        };

        QCOMPARE(as(u"betaDriver"_s).post(path, row(u"betaDriver"_s, u"beta"_s, u"first"_s)).status,
                 201);
        // Acme takes the same key by a plain insert and gets 201 as for a free one. A conflict
        // here would tell acme that another company uses the key.
        QCOMPARE(as(u"driver"_s).post(path, row(u"driver"_s, u"acme"_s, u"own"_s)).status, 201);
        const BackendClient::Headers merge{{"Prefer", "resolution=merge-duplicates"}};
        // The company is part of the conflict target, so the upsert can meet only the sender's own
        // row. Afterwards acme's value is "merged" and beta's is still "first".
        const QString upsert = path + u"?on_conflict=company_id,"_s + keyColumn;
        QCOMPARE(
            as(u"driver"_s).post(upsert, row(u"driver"_s, u"acme"_s, u"merged"_s), merge).status,
            201);
        QCOMPARE(valueOf(u"acme"_s), u"merged"_s);
        QCOMPARE(valueOf(u"beta"_s), u"first"_s);
    }

    // A token holds only while its account is what the token names: once the account's roles
    // are lowered, its company changed or its company's link withdrawn, the token signed in
    // before is refused at its next request, not only when it is renewed, and stays refused
    // when the change is undone.
    void aTokenLosesItsRightsWhenItsAccountChanges_data()
    {
        // Both columns hold SQL that the test runs as it stands. Each undo restores exactly what
        // its change took away, which the last part of the test depends on.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("undo");
        const QString account = u"phone = '31600000150'"_s;
        QTest::newRow("roles lowered") << u"UPDATE public.users SET role = 'driver' WHERE "_s
                + account << u"UPDATE public.users SET role = 'planner' WHERE "_s + account;
        QTest::newRow("moved to another company")
            << u"UPDATE public.users SET company_id = 'beta' WHERE "_s + account
            << u"UPDATE public.users SET company_id = 'acme' WHERE "_s + account;
        QTest::newRow("link withdrawn")
            << u"DELETE FROM public.company_links WHERE linked_company_id = 'gamma'"_s
            << u"INSERT INTO public.company_links (company_id, linked_company_id) "
               "VALUES ('acme', 'gamma')"_s;
    }

    void aTokenLosesItsRightsWhenItsAccountChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, undo);
        // Signed in with gamma as a linked group, so that the withdrawn link concerns this token
        // too. Each data row makes its own account and token, since the previous row's token is
        // spent.
        const QString token = m_server->backend().signInNewUser(u"31600000150"_s, u"acme"_s,
                                                                u"planner"_s, u"gamma"_s);
        QVERIFY(!token.isEmpty());
        const QString read = u"/rest/v1/vehicles?select=company_id"_s;
        const QString photo = u"/storage/v1/object/report-photos/acme/150/1700000000000_IMG.PNG"_s;
        // The upload is repeated to the same path within a row and across rows. The upsert header
        // lets it replace the object, so a refusal later on is about the token and not about an
        // existing file.
        const BackendClient::Headers png{{"Content-Type", "image/png"}, {"x-upsert", "true"}};
        // The two requests before the change prove that the token works for tables and for stored
        // files. Without them the refusals below could have another cause.
        QCOMPARE(m_server->as(token).get(read).status, 200);
        QCOMPARE(m_server->as(token).post(photo, "x", png).status, 200);

        m_server->exec(change);
        const BackendReply refused = m_server->as(token).get(read);
        QCOMPARE(refused.status, 401);
        QCOMPARE(refused.json()[u"code"_s].toString(), u"PT401"_s);
        // The stored files must refuse the token as well, not only the tables.
        QCOMPARE(m_server->as(token).post(photo, "x", png).status, 401);
        m_server->exec(undo);
        // The account now matches the token again in role, company and links, yet the token stays
        // refused. The change has ended the session; the server does not merely compare the token
        // with the account's present values.
        QCOMPARE(m_server->as(token).get(read).status, 401);
        QCOMPARE(m_server->as(token).post(photo, "x", png).status, 401);
        m_server->exec(u"DELETE FROM public.users WHERE phone = '31600000150'"_s);
        // The link's change ended the sessions of acme's administrator too.
        signInEveryAccount();
    }

    // An event id keys the events of one company and driver: another company's driver, or
    // another driver of the same company, who sends the id of acme's driver's shift report
    // first keeps none of that report out.
    void anEventIdTakenByAnotherSenderKeepsNoReportOut()
    {
        const QString shiftReport = u"5f0c9a52-1d0e-5b7e-9d6b-2c1f7c3e8a11"_s;
        // The conflict key is made of company, driver and event id. With duplicates ignored, a
        // report that met a foreign row would be dropped and still answered with 201, so the
        // statuses alone prove nothing here.
        const auto report = [&](const QString &account, const QString &company) {
            return as(account).post(
                u"/rest/v1/logs?on_conflict=company_id,driver_phone,client_event_id"_s,
                jsonBody({{u"company_id"_s, company},
                          {u"driver_phone"_s, phoneOf(account)},
                          {u"client_event_id"_s, shiftReport},
                          {u"event_type"_s, u"SHIFT_REPORT"_s}}),
                {{"Prefer", "resolution=ignore-duplicates,return=minimal"}});
        };
        const QString stored = u"SELECT string_agg(company_id || ':' || driver_phone, ',' "
                               "ORDER BY company_id, driver_phone) FROM public.logs "
                               "WHERE client_event_id = '%1'"_s.arg(shiftReport);
        // The two others send first, which makes the driver's report the one at risk. If the id
        // alone were the key, only beta's row would be stored.
        QCOMPARE(report(u"betaDriver"_s, u"beta"_s).status, 201);
        QCOMPARE(report(u"driver2"_s, u"acme"_s).status, 201);
        QCOMPARE(report(u"driver"_s, u"acme"_s).status, 201);
        // The driver's replay is stored once.
        QCOMPARE(report(u"driver"_s, u"acme"_s).status, 201);
        // Three entries, one per sender, in the order of company and phone. A stored replay would
        // show acme's first phone twice.
        QCOMPARE(m_server->scalar(stored).toString(),
                 u"acme:%1,acme:%2,beta:%3"_s.arg(phoneOf(u"driver"_s), phoneOf(u"driver2"_s),
                                                  phoneOf(u"betaDriver"_s)));
    }

    // A chat message says who sent it as the server knows the sender: its own role (whatever
    // badge it names) and its account's name; only the office posts planning tasks, and only
    // the kinds of message the program writes are taken.
    void chatMessagesCarryTheSendersOwnRoleAndName_data()
    {
        // The role is the badge that the message claims, and stored is what must come back as
        // role, name and type. Refused rows have nothing stored and leave it empty.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stored");
        QTest::addRow("driver with the office badge")
            << u"driver"_s << u"planner"_s << u"text"_s << 201 << u"driver|Dana Driver|text"_s;
        QTest::addRow("driver posting a planning task")
            << u"driver"_s << u"driver"_s << u"planning_task"_s << 403 << QString();
        QTest::addRow("driver posting a kind of its own")
            << u"driver"_s << u"driver"_s << u"task"_s << 403 << QString();
        QTest::addRow("driver's report") << u"driver"_s << u"driver"_s << u"auto_report"_s << 201
                                         << u"driver|Dana Driver|auto_report"_s;
        QTest::addRow("planner's planning task")
            << u"planner"_s << u"planner"_s << u"planning_task"_s << 201
            << u"planner|Pat Planner|planning_task"_s;
        // The planner may post, so the message is taken, but the badge is corrected to the role
        // its account has. A false badge alone is no reason for a refusal; a message type beyond
        // the sender's rights is.
        QTest::addRow("planner with the owner's badge")
            << u"planner"_s << u"owner"_s << u"photo"_s << 201 << u"planner|Pat Planner|photo"_s;
    }

    void chatMessagesCarryTheSendersOwnRoleAndName()
    {
        QFETCH(QString, account);
        QFETCH(QString, role);
        QFETCH(QString, type);
        QFETCH(int, status);
        QFETCH(QString, stored);
        // Gives both accounts a name in one statement, choosing by phone. The message itself
        // claims to come from "Office", so a name taken from the request would be noticed.
        m_server->exec(u"UPDATE public.users SET display_name = CASE phone WHEN ? THEN "
                       "'Dana Driver' WHEN ? THEN 'Pat Planner' END WHERE phone IN (?, ?)"_s,
                       {phoneOf(u"driver"_s), phoneOf(u"planner"_s), phoneOf(u"driver"_s),
                        phoneOf(u"planner"_s)});
        const QByteArray message = jsonBody({{u"company_id"_s, u"acme"_s},
                                             {u"thread_id"_s, u"acme:fleet"_s},
                                             {u"sender_phone"_s, phoneOf(account)},
                                             {u"sender_name"_s, u"Office"_s},
                                             {u"sender_role"_s, role},
                                             {u"message_type"_s, type},
                                             {u"body"_s, u"badge"_s}});
        // Limits the returned row to the three columns under test. The reply itself then shows
        // what was stored, without a second read.
        const BackendReply reply = as(account).post(
            u"/rest/v1/chat_messages?select=sender_role,sender_name,message_type"_s, message,
            representation);
        QVERIFY2(reply.status == status, reply.body.constData());
        if (status == 201) {
            const QJsonObject row = reply.json()[0].toObject();
            QCOMPARE(
                QStringList({row[u"sender_role"_s].toString(), row[u"sender_name"_s].toString(),
                             row[u"message_type"_s].toString()})
                    .join(u'|'),
                stored);
        }
        // The body text marks the messages of this test, so they can be removed without touching
        // the seeded ones.
        m_server->exec(u"DELETE FROM public.chat_messages WHERE body = 'badge'"_s);
    }

    // A maintenance report's change stands as the mechanic who made it, whoever it names, and
    // its history is only added to.
    void maintenanceChangesStandAsTheirWriter()
    {
        m_server->exec(u"UPDATE public.users SET display_name = 'Max Mechanic' WHERE phone = ?"_s,
                       {phoneOf(u"mechanic"_s)});
        // The report's id is needed because both the call and the later queries address one
        // report. Its company is acme, the mechanic's own.
        const QString report
            = m_server
                  ->scalar(u"SELECT id FROM public.vehicle_maintenance WHERE company_id = 'acme'"_s)
                  .toString();
        // A history entry that claims to be the administrator's, under a third name. Only the
        // writer's details are false; the action and the text are what a mechanic may well enter.
        const QJsonObject forged{{u"at"_s, u"2026-01-01T08:00:00Z"_s},
                                 {u"by"_s, phoneOf(u"admin"_s)},
                                 {u"by_name"_s, u"The Owner"_s},
                                 {u"action"_s, u"note"_s},
                                 {u"text"_s, u"approved"_s}};
        const BackendReply changed
            = as(u"mechanic"_s)
                  .post(u"/rest/v1/rpc/app_update_maintenance_report"_s,
                        jsonBody({{u"p_id"_s, report},
                                  {u"p_status"_s, u"in_progress"_s},
                                  {u"p_event"_s, forged},
                                  {u"p_updated_by"_s, phoneOf(u"admin"_s)}}));
        QCOMPARE(changed.status, 200);
        // The index -1 picks the last element of the history, which is the entry just added. The
        // writer is read twice, from the report and from the entry, since the server has to set
        // both.
        const QString written
            = u"SELECT updated_by || '|' || (history -> -1 ->> 'by') || '|' || "
              "(history -> -1 ->> 'by_name') || '|' || (history -> -1 ->> 'text') "
              "FROM public.vehicle_maintenance WHERE id = %1"_s.arg(report);
        // The phone and the name are the mechanic's, while the text "approved" is kept as sent:
        // the server corrects who wrote the entry, not what it says.
        QCOMPARE(m_server->scalar(written).toString(),
                 u"%1|%1|Max Mechanic|approved"_s.arg(phoneOf(u"mechanic"_s)));

        // Tries to replace the whole history with the false entry in a plain PATCH. If that got
        // through, the last entry would carry the administrator's phone and the name "The Owner".
        const BackendReply rewritten
            = as(u"mechanic"_s)
                  .send("PATCH", u"/rest/v1/vehicle_maintenance?id=eq."_s + report,
                        jsonBody({{u"history"_s, QJsonArray{forged}}}));
        QCOMPARE(rewritten.status, 403);
        QCOMPARE(m_server->scalar(written).toString(),
                 u"%1|%1|Max Mechanic|approved"_s.arg(phoneOf(u"mechanic"_s)));
    }

    // A company's stored objects are read by its own signed-in users alone: not without a key
    // through the public address, nor by another company's user through any address.
    void storedObjectsAreReadByTheirCompanyAlone()
    {
        // The path is made of the bucket, the company, the phone and the file name. The company
        // part is what separates the two readers below.
        const QString object = u"report-photos/beta/31600000201/1700000000000_IMG.PNG"_s;
        const BackendClient::Headers png{{"Content-Type", "image/png"}};
        QCOMPARE(as(u"betaDriver"_s).post(u"/storage/v1/object/"_s + object, "photo", png).status,
                 200);
        // A client of its own with neither a key nor a bearer token, for the caller who only knows
        // the address.
        BackendClient anyone(m_server->backend().rootUrl(), QString());
        anyone.setBearer({});
        // Answers 404 and not 403, so the reply does not reveal whether such an object exists.
        QCOMPARE(anyone.get(u"/storage/v1/object/public/"_s + object).status, 404);
        for (const QString &address :
             {u"/storage/v1/object/public/"_s, u"/storage/v1/object/authenticated/"_s,
              u"/storage/v1/object/"_s}) {
            QCOMPARE(as(u"driver"_s).get(address + object).status, 404);
            // The owner is tried at the same three addresses. That shows that the refusals come
            // from the reader's company and not from an address that never serves anything, and
            // that even the public address works with the right token.
            const BackendReply own = as(u"betaDriver"_s).get(address + object);
            QCOMPARE(own.status, 200);
            QCOMPARE(own.body, QByteArray("photo"));
        }
    }

    // Times the server keeps are the server's, whatever a request sends.
    void serverKeepsItsOwnTimes()
    {
        // The false time is sent along with a correct event. The insert is accepted and only the
        // time is replaced, so a device with a wrong clock does not lose its event.
        const QByteArray event = jsonBody({{u"company_id"_s, u"acme"_s},
                                           {u"driver_phone"_s, phoneOf(u"driver"_s)},
                                           {u"event_type"_s, u"BACKDATED"_s},
                                           {u"created_at"_s, u"2001-01-01T00:00:00Z"_s}});
        QCOMPARE(as(u"driver"_s).post(u"/rest/v1/logs"_s, event).status, 201);
        QVERIFY(m_server
                    ->scalar(u"SELECT created_at > now() - interval '1 minute' FROM public.logs "
                             "WHERE event_type = 'BACKDATED'"_s)
                    .toBool());

        const QString before
            = m_server
                  ->scalar(
                      u"SELECT created_at::text FROM public.vehicles WHERE primary_plate = 'A-1'"_s)
                  .toString();
        // The row is touched and returned, but its creation time stays. It is compared as text
        // with the value read before, so a shift of less than a second would show as well.
        QVERIFY(touchedSome(as(u"driver"_s)
                                .send("PATCH", u"/rest/v1/vehicles?primary_plate=eq.A-1"_s,
                                      jsonBody({{u"created_at"_s, u"2001-01-01T00:00:00Z"_s}}),
                                      representation)));
        QCOMPARE(
            m_server
                ->scalar(
                    u"SELECT created_at::text FROM public.vehicles WHERE primary_plate = 'A-1'"_s)
                .toString(),
            before);
    }

    // The administrator manages the accounts of its home company, up to its own rank.
    void administratorsManageTheirCompanysUsers_data()
    {
        // Each row is one attempt by one account. For a POST the path is the bare table, while a
        // PATCH picks its user by phone.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("allowed");
        const QByteArray post = "POST";
        const QByteArray patch = "PATCH";
        // Adds always use the same phone, which belongs to no listed account, so the clean-up
        // after each row can delete it by that phone alone.
        const auto account = [](const QString &company, const QString &role) {
            return jsonBody({{u"phone"_s, u"31600000900"_s},
                             {u"company_id"_s, company},
                             {u"role"_s, role},
                             {u"password"_s, u"first-pin"_s}});
        };
        // The return type is written out so that a finished QString comes back, also where Qt is
        // set to let + yield an unfinished string expression.
        const auto user = [](const QString &key) -> QString {
            return u"/rest/v1/users?phone=eq."_s + phoneOf(key);
        };
        const auto roles = [](const QString &role) { return jsonBody({{u"role"_s, role}}); };

        QTest::newRow("adds a planner") << u"admin"_s << post << u"/rest/v1/users"_s
                                        << account(u"acme"_s, u"planner,driver"_s) << true;
        // The role is spelled with capitals and a space here and as "superadmin" further down.
        // Both must be recognised as the rank above the administrator.
        QTest::newRow("adds a super-administrator")
            << u"admin"_s << post << u"/rest/v1/users"_s << account(u"acme"_s, u"Super Admin"_s)
            << false;
        QTest::newRow("adds an account to another company")
            << u"admin"_s << post << u"/rest/v1/users"_s << account(u"beta"_s, u"driver"_s)
            << false;
        // Linked companies are worked for, not administered.
        QTest::newRow("adds an account to a linked company")
            << u"admin"_s << post << u"/rest/v1/users"_s << account(u"gamma"_s, u"driver"_s)
            << false;
        QTest::newRow("planner adds an account") << u"planner"_s << post << u"/rest/v1/users"_s
                                                 << account(u"acme"_s, u"driver"_s) << false;
        QTest::newRow("promotes a driver to planner")
            << u"admin"_s << patch << user(u"driver2"_s) << roles(u"planner,driver"_s) << true;
        // A role equal to one's own may be granted and only a higher one may not. The row for the
        // super-administrator below shows the same at its rank.
        QTest::newRow("promotes a driver to owner, its own rank")
            << u"admin"_s << patch << user(u"driver2"_s) << roles(u"owner"_s) << true;
        QTest::newRow("promotes a driver above itself")
            << u"admin"_s << patch << user(u"driver2"_s) << roles(u"superadmin"_s) << false;
        QTest::newRow("changes the roles of its superior")
            << u"admin"_s << patch << user(u"super"_s) << roles(u"driver"_s) << false;
        QTest::newRow("changes the roles in another company")
            << u"admin"_s << patch << user(u"betaDriver"_s) << roles(u"planner"_s) << false;
        QTest::newRow("another company's administrator changes them")
            << u"betaAdmin"_s << patch << user(u"driver2"_s) << roles(u"group_admin"_s) << false;
        QTest::newRow("driver promotes itself")
            << u"driver"_s << patch << user(u"driver"_s) << roles(u"group_admin"_s) << false;
        QTest::newRow("super-administrator grants its own rank")
            << u"super"_s << patch << user(u"driver2"_s) << roles(u"superadmin"_s) << true;
        // Linked groups name only companies the administrator works for itself.
        const auto groups = [](const QString &linked) {
            return jsonBody({{u"role"_s, u"planner"_s}, {u"linked_groups"_s, linked}});
        };
        QTest::newRow("grants a company the platform linked to it")
            << u"admin"_s << patch << user(u"driver2"_s) << groups(u"gamma"_s) << true;
        // Gamma is allowed and beta is not, and one such name in the list is enough to refuse the
        // whole change. The administrator's own groups name beta, but the platform never linked
        // it.
        QTest::newRow("grants a company it only names")
            << u"admin"_s << patch << user(u"driver2"_s) << groups(u"gamma, beta"_s) << false;
        QTest::newRow("adds an account linked to another company")
            << u"admin"_s << post << u"/rest/v1/users"_s
            << jsonBody({{u"phone"_s, u"31600000900"_s},
                         {u"company_id"_s, u"acme"_s},
                         {u"role"_s, u"planner"_s},
                         {u"linked_groups"_s, u"beta"_s},
                         {u"password"_s, u"first-pin"_s}})
            << false;
        // The very grant that the administrator was refused is open to the platform, which is not
        // limited to linked companies.
        QTest::newRow("the platform grants any company")
            << u"platform"_s << patch << user(u"driver2"_s) << groups(u"beta"_s) << true;
    }

    void administratorsManageTheirCompanysUsers()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, allowed);
        const QString accountsBefore = fingerprint(u"users"_s, u"true"_s);
        const BackendReply reply = as(account).send(method, path, body, representation);
        if (method == "POST")
            QCOMPARE(reply.status, allowed ? 201 : 403);
        else
            QVERIFY2(allowed ? touchedSome(reply) : touchedNothing(reply), reply.body.constData());
        // A refused request must leave all accounts as they were, the password and the groups
        // included, since the fingerprint covers whole rows.
        if (!allowed)
            QCOMPARE(fingerprint(u"users"_s, u"true"_s), accountsBefore);
        // Each row starts from the accounts as they were signed in.
        m_server->exec(u"DELETE FROM public.users WHERE phone = '31600000900'"_s);
        // Sets role and groups back, but not the session. As
        // aTokenLosesItsRightsWhenItsAccountChanges shows, a changed role ends the tokens, so
        // driver2's may be spent from here on. The tests below do not send as driver2; one that
        // did would have to sign it in anew.
        m_server->exec(
            u"UPDATE public.users SET role = 'driver', linked_groups = NULL WHERE phone = '%1'"_s
                .arg(phoneOf(u"driver2"_s)));
    }

    // The organisations whose accounts a user reads: every one for the platform, the own
    // (home and platform-linked) ones for an administrator or a super-administrator outside
    // platform mode.
    void organisationsOfTheAccountsRead_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("companies");
        // The platform's list has a fourth name, its own company "platform", beside the three
        // seeded ones.
        QTest::newRow("platform") << u"platform"_s
                                  << QStringList{u"acme"_s, u"beta"_s, u"gamma"_s, u"platform"_s};
        QTest::newRow("administrator") << u"admin"_s << QStringList{u"acme"_s, u"gamma"_s};
        QTest::newRow("another company's administrator")
            << u"betaAdmin"_s << QStringList{u"beta"_s};
        QTest::newRow("super-administrator outside platform mode")
            << u"super"_s << QStringList{u"acme"_s};
    }
    void organisationsOfTheAccountsRead()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, companies);
        // Sorted by company, so that dropping the repeats leaves the names in alphabetical order,
        // the order in which the expected lists are written.
        const BackendReply users
            = as(account).get(u"/rest/v1/users?select=company_id&order=company_id"_s);
        QCOMPARE(users.status, 200);
        QStringList read;
        for (const QJsonValue &row : users.json().toArray())
            read.append(row[u"company_id"_s].toString());
        read.removeDuplicates();
        QCOMPARE(read, companies);
    }

    // A linked group counts only where the platform linked the companies: acme's
    // administrator names beta and gamma, the platform linked gamma alone.
    void linkedCompaniesNeedThePlatformsLink()
    {
        // No company is named in the request. What comes back is thus the full set of companies
        // whose vehicles the administrator may read.
        const BackendReply vehicles
            = as(u"admin"_s).get(u"/rest/v1/vehicles?select=company_id&order=company_id"_s);
        QStringList companies;
        for (const QJsonValue &row : vehicles.json().toArray())
            companies.append(row[u"company_id"_s].toString());
        companies.removeDuplicates();
        QCOMPARE(companies, (QStringList{u"acme"_s, u"gamma"_s}));
        // The link opens writing as well as reading: stop 301 is planned for gamma's driver, and
        // acme's administrator may change its status.
        QVERIFY(touchedSome(as(u"admin"_s)
                                .send("PATCH", u"/rest/v1/planned_stops?id=eq.301"_s,
                                      jsonBody({{u"status"_s, u"arrived"_s}}), representation)));
        // Its own drivers do not follow it there.
        QVERIFY(touchedNothing(as(u"driver"_s)
                                   .send("PATCH", u"/rest/v1/planned_stops?id=eq.301"_s,
                                         jsonBody({{u"status"_s, u"done"_s}}), representation)));
    }

    void platformModeReadsAndWritesEveryCompany()
    {
        // The superadmin role alone does not cross companies: of the three seeded documents the
        // account sees acme's one, while the platform's token sees all three.
        const BackendReply super
            = as(u"super"_s).get(u"/rest/v1/cmr_documents?select=company_id"_s);
        QCOMPARE(super.json().toArray().size(), 1);
        const BackendReply platform
            = as(u"platform"_s).get(u"/rest/v1/cmr_documents?select=company_id"_s);
        QCOMPARE(platform.json().toArray().size(), 3);
        QVERIFY(touchedSome(as(u"platform"_s)
                                .send("PATCH", u"/rest/v1/cmr_documents?company_id=eq.beta"_s,
                                      jsonBody({{u"status"_s, u"checked"_s}}), representation)));
        QVERIFY(touchedSome(as(u"platform"_s)
                                .send("PATCH", u"/rest/v1/users?phone=eq.31600000202"_s,
                                      jsonBody({{u"display_name"_s, u"Beta admin"_s}}),
                                      representation)));
    }

    // A driver's new order applies to its own stops only: a stop of its company that it may
    // not change refuses the whole order; another company's stop, which it cannot see, is
    // passed over like a stop that is gone, and stays as it was.
    void reorderTakesOnlyStopsTheCallerMayChange_data()
    {
        // The ids are a finished piece of JSON, a list of texts, and are pasted into the request
        // body as they stand.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<int>("status");
        QTest::newRow("driver, its stops") << u"driver"_s << u"[\"102\",\"101\"]"_s << 200;
        // The driver's own stop 102 is in the list too and must not move either: the refusal
        // covers the whole request, which the fingerprint of the table confirms.
        QTest::newRow("driver, with another driver's stop")
            << u"driver"_s << u"[\"102\",\"103\"]"_s << 403;
        // Answers 200, where the colleague's stop above gave 403. The driver cannot see stop 201,
        // so the reply is the one for an id that does not exist and does not give the stop away.
        QTest::newRow("driver, with another company's stop")
            << u"driver"_s << u"[\"102\",\"201\"]"_s << 200;
        QTest::newRow("planner, its company's stops")
            << u"planner"_s << u"[\"103\",\"101\"]"_s << 200;
        QTest::newRow("planner, with another company's stop")
            << u"planner"_s << u"[\"201\",\"101\"]"_s << 200;
    }

    void reorderTakesOnlyStopsTheCallerMayChange()
    {
        QFETCH(QString, account);
        QFETCH(QString, ids);
        QFETCH(int, status);
        const QString before = fingerprint(u"planned_stops"_s, u"true"_s);
        const QString otherCompanies = u"company_id <> 'acme'"_s;
        const QString othersBefore = fingerprint(u"planned_stops"_s, otherCompanies);
        const BackendReply reply = as(account).post(u"/rest/v1/rpc/app_reorder_planned_stops"_s,
                                                    u"{\"p_ids\":%1}"_s.arg(ids).toUtf8());
        QCOMPARE(reply.status, status);
        if (status != 200)
            QCOMPARE(fingerprint(u"planned_stops"_s, u"true"_s), before);
        // Checked whatever the status was, since a request that names stop 201 is answered with
        // success and the reply alone does not say that the stop stayed put.
        QCOMPARE(fingerprint(u"planned_stops"_s, otherCompanies), othersBefore);
        // Puts the seeded order back, 102 at place 1 and the others at 0, so each data row starts
        // from the same arrangement.
        m_server->exec(
            u"UPDATE public.planned_stops SET sort_order = 0 WHERE id IN (101, 103, 201, 301)"_s);
        m_server->exec(u"UPDATE public.planned_stops SET sort_order = 1 WHERE id = 102"_s);
    }

    // An administrator purges its companies' old rows, nobody below it purges at all.
    void purgeByAnAdministratorStaysInItsCompanies()
    {
        // The limit is 48 hours and the seeded events are three days old, that is 72 hours, so
        // they are due. Events written by the tests themselves are only minutes old and stay.
        const QByteArray purge = R"({"p_hours":48})";
        const QString path = u"/rest/v1/rpc/app_purge_operational_older_than"_s;
        const QString oldEvents = u"SELECT string_agg(company_id, ',' ORDER BY company_id) "
                                  "FROM public.logs WHERE created_at < now() - interval '2 days'"_s;
        // Confirms the starting point: one old event for each company. A difference here means
        // that an earlier test has added or removed old rows.
        QCOMPARE(m_server->scalar(oldEvents).toString(), u"acme,beta,gamma"_s);
        QCOMPARE(as(u"planner"_s).post(path, purge).status, 403);
        QCOMPARE(as(u"betaDriver"_s).post(path, purge).status, 403);
        QCOMPARE(m_server->scalar(oldEvents).toString(), u"acme,beta,gamma"_s);

        const BackendReply purged = as(u"admin"_s).post(path, purge);
        QCOMPARE(purged.status, 200);
        // Two events go, acme's own and that of gamma, whose link also counts for the purge.
        // Beta's is the one that remains.
        QCOMPARE(purged.json()[u"logs"_s].toInt(), 2);
        QCOMPARE(m_server->scalar(oldEvents).toString(), u"beta"_s);
    }

    // Without any device asking, the server purges on its own schedule: not before the hour is
    // up on its clock, and then at once.
    void serverPurgesOnItsOwnSchedule()
    {
        // A row with its own event type, so that this test does not depend on which old rows the
        // purge before it has left.
        m_server->exec(u"INSERT INTO public.logs (company_id, event_type, created_at) VALUES "
                       "('beta', 'SCHEDULED', now() - interval '3 days')"_s);
        const QString scheduled
            = u"SELECT count(*) FROM public.logs WHERE event_type = 'SCHEDULED'"_s;
        QString why;
        // The interval is given in seconds: 3600 is the hour that the two steps below complete
        // with 59 minutes and 1 minute.
        QVERIFY2(m_server->backend().start({u"--purge-every"_s, u"3600"_s}, &why), qPrintable(why));
        // Moves the server's clock forward instead of waiting, so the test runs through the hour
        // in moments.
        m_server->advanceClock(std::chrono::minutes(59));
        QCOMPARE(m_server->scalar(scheduled).toInt(), 1);
        m_server->advanceClock(std::chrono::minutes(1));
        // The purge runs by itself and there is no reply to wait for, so the count is polled until
        // it reaches 0 or the time allowed by Qt Test is over.
        QTRY_COMPARE(m_server->scalar(scheduled).toInt(), 0);
        m_server->backend().stop();
    }
};

// Runs the class with a core application only, so no display is needed. The moc include after it
// is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerTenancy)
#include "tst_server_tenancy.moc"
