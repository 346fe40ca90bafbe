/*
 * Runs the report dispatch and the fleet chat against a local backend and judges them by the rows
 * found afterwards with SQL, not by what the services say of themselves. The backend and its two
 * drivers are made once, while the tables and the device preferences start empty for each test. A
 * test that needs a delivery rule stores it first, then starts the program, waits for the
 * coroutine to end and counts rows. The program is rebuilt from the same backend, token and
 * preferences, which is how a restart is played.
 */
#include "core/app/app_root.h"
#include "core/fleet_chat/fleet_chat_service.h"
#include "core/l10n/translation.h"
#include "core/models/trips/shift_report.h"
#include "core/reports/fleet_report_sink.h"
#include "core/reports/report_dispatch_service.h"
#include "local_backend.h"
#include "report_dispatch_fixture.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first driver owns the session token. The second is registered in the same company, so a row
// refused in his name is refused for the sender and not for an unknown user.
const QString backendDriver = u"31611700001"_s;
const QString otherDriver = u"31611700002"_s;

} // namespace

// The report dispatch and the fleet chat over the local backend, signed in as a driver: the
// rows the company's rules leave in `chat_messages` and `driver_reports`, and the rows the
// backend refuses.
class TestReportDispatchBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Session of backendDriver, got once in initTestCase; a second start reuses it and so stays
    // signed in.
    QString m_token;
    // Shared with the running program, so what one start keeps on the device is there for the
    // next. A fresh store per test stops held reports from leaking between tests.
    std::shared_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<AppRoot> m_root;

    // The program as after a start, over the test's preferences.
    void startProgram()
    {
        // The new root is built before the assignment drops the old one, so on a restart both
        // exist for a moment over the same preferences.
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .preferences = m_preferences,
                          .sessionToken = m_token}
                     .build();
    }
    // The program started with a dispatch of its own.
    std::unique_ptr<ReportDispatchService> startDispatch()
    {
        // Has to come first: the services handed over below are taken from m_root.
        startProgram();
        // One sender fills the first two places of Services, so both go to the same local backend
        // with the same session.
        return std::make_unique<ReportDispatchService>(
            ReportDispatchService::Services{m_root->dataSender(), m_root->dataSender(),
                                            m_root->preferences(), m_root->clock(),
                                            m_root->messenger(), m_root->translation().locale()},
            ReportBodyLocalizer(), backendDriver);
    }
    // Writes the company row straight into the database, past the program. It inserts and does not
    // update, so it works once per test, after init has emptied the table.
    void storeGateInRule(const ReportDeliveryRoute &route)
    {
        const CompanyProfile profile
            = profileWithRule(u"acme"_s, {ReportEventId::gateIn, true, {route}});
        // The JSON is put into a quoted SQL literal as it stands, so a route given here must hold
        // no single quote.
        const QString sql = u"INSERT INTO companies (company_id, report_rules) VALUES ('acme', "
                            u"'%1'::jsonb)"_s.arg(profile.reportRulesJson);
        // By default a failed check returns from this helper alone; the calling test goes on,
        // already marked as failed.
        QVERIFY(m_backend->database().exec(sql));
    }
    // Counts by event over the whole table, with no filter on company or sender. That is exact
    // because init clears the tables before each test.
    [[nodiscard]] int rows(const QString &table, const QString &eventId) const
    {
        return m_backend->database()
            .scalar(u"SELECT count(*) FROM %1 WHERE event_id = '%2'"_s.arg(table, eventId))
            .toInt();
    }
    [[nodiscard]] static FleetReport gateIn()
    {
        // Both texts are filled because the route's language picks one of them. The driver id is
        // the phone of the signed-in session, which the backend compares with the row's sender.
        return {.companyId = u"acme"_s,
                .driverName = u"Dan"_s,
                .driverId = backendDriver,
                .event = ReportEventId::gateIn,
                .text = u"📦 Trabbet\nПодія: 🚧 Прибув"_s,
                .textEn = u"📦 Trabbet\nEvent: 🚧 Gate IN"_s};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"report_dispatch"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // An empty token means the sign-in failed, and no later test could write a row.
        m_token = m_backend->signInNewUser(backendDriver, u"acme"_s, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
        QVERIFY(!m_backend->signInNewUser(otherDriver, u"acme"_s, u"driver"_s).isEmpty());
    }
    void init()
    {
        // Runs before each data row too. The drivers are not in these tables, so the token from
        // initTestCase stays good.
        for (const QString &table : {u"chat_messages"_s, u"driver_reports"_s, u"companies"_s})
            QVERIFY(m_backend->database().exec(u"DELETE FROM "_s + table));
        m_preferences = std::make_shared<MemoryPreferenceStore>();
    }
    // Runs after the test function has returned, when its local dispatch or chat is already
    // destroyed, so the root goes last.
    void cleanup() { m_root.reset(); }

    void defaultRulesSendNothingForAGateIn()
    {
        // No company row exists here, so the default rules apply; they leave gateIn switched off.
        auto dispatch = startDispatch();
        QCoro::waitFor(dispatch->notify(gateIn()));
        QCOMPARE(rows(u"chat_messages"_s, u"gateIn"_s), 0);
        QCOMPARE(rows(u"driver_reports"_s, u"gateIn"_s), 0);
    }

    void anImmediateChatRouteWritesTheChatAndTheReport()
    {
        storeGateInRule(chatRoute(ReportRecipientId::planner, ReportFrequency::immediately));
        auto dispatch = startDispatch();
        QCoro::waitFor(dispatch->notify(gateIn()));
        // The columns are joined into one string so that a single comparison covers the row. The
        // thread is the company id with ":fleet", and the body is the recipient's heading put
        // before the report text.
        QCOMPARE(m_backend->database()
                     .scalar(u"SELECT concat_ws('|', thread_id, sender_phone, sender_role, "
                             u"message_type, body) FROM chat_messages"_s)
                     .toString(),
                 u"acme:fleet|31611700001|driver|auto_report|👤 Планеру: 📦 Trabbet\n"
                 u"Подія: 🚧 Прибув"_s);
        QCOMPARE(m_backend->database()
                     .scalar(u"SELECT concat_ws('|', driver_phone, event_id, subject, status) "
                             u"FROM driver_reports"_s)
                     .toString(),
                 u"31611700001|gateIn|Trabbet|new"_s);
    }

    // The chat message says the language its body is written in, the route's, whatever the
    // device's is, so that readers of another language get it translated from that one.
    void anAutoReportIsTaggedWithItsRoutesLanguage_data()
    {
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("tagged");
        QTest::newRow("Ukrainian") << ReportMessageLang::uk << u"uk|👤 Планеру: 📦 Trabbet"_s;
        QTest::newRow("English") << ReportMessageLang::en << u"en|👤 Planner: 📦 Trabbet"_s;
    }
    void anAutoReportIsTaggedWithItsRoutesLanguage()
    {
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, tagged);
        storeGateInRule(
            chatRoute(ReportRecipientId::planner, ReportFrequency::immediately, language));
        auto dispatch = startDispatch();
        QCoro::waitFor(dispatch->notify(gateIn()));
        // The doubled backslash reaches SQL as E'\n', so split_part cuts the body at its first
        // line break and compares the heading line alone.
        QCOMPARE(m_backend->database()
                     .scalar(u"SELECT concat_ws('|', source_lang, split_part(body, E'\\n', 1)) "
                             u"FROM chat_messages"_s)
                     .toString(),
                 tagged);
    }

    // Held for the end of the shift, the report is kept on the device: the program started
    // again sends it with the shift report.
    void anEndOfShiftRouteWaitsForTheShiftReportAcrossARestart()
    {
        storeGateInRule(chatRoute(ReportRecipientId::owner, ReportFrequency::endOfShift));
        // The first dispatch is a temporary that dies at the end of this statement, before the
        // second start replaces m_root. What survives is what it left in the preferences.
        QCoro::waitFor(startDispatch()->notify(gateIn()));
        QCOMPARE(rows(u"chat_messages"_s, u"gateIn"_s), 0);

        auto restarted = startDispatch();
        const ReportAuthor author{u"acme"_s, u"Dan"_s, backendDriver};
        // An empty shift report is enough to release the held one. Counting by gateIn below keeps
        // rows of the shift report itself out of the result.
        QCoro::waitFor(restarted->sendShiftReport(author, ShiftReport{}, std::nullopt));
        QCOMPARE(rows(u"chat_messages"_s, u"gateIn"_s), 1);
        QCOMPARE(rows(u"driver_reports"_s, u"gateIn"_s), 1);
        // The held list is emptied by the sending, so the next shift end would not send the same
        // gate-in again.
        QVERIFY(restarted->heldReports().items().isEmpty());
    }

    // A chat row is written as the signed-in driver of his company; the backend refuses one
    // that claims another sender or another company.
    void theBackendRefusesAChatRowOfSomeoneElse_data()
    {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QString>("senderPhone");
        QTest::addColumn<bool>("stored");
        QTest::newRow("the driver himself") << u"acme"_s << backendDriver << true;
        QTest::newRow("another driver") << u"acme"_s << otherDriver << false;
        QTest::newRow("another company") << u"brenmoor"_s << backendDriver << false;
    }
    void theBackendRefusesAChatRowOfSomeoneElse()
    {
        QFETCH(QString, companyId);
        QFETCH(QString, senderPhone);
        QFETCH(bool, stored);
        startProgram();
        // The chat is used directly, without the dispatch and its rules, so the company and the
        // sender can be set apart from the session.
        FleetChatService chat({m_root->dataSender(), m_root->translation().locale()});
        const bool sent = QCoro::waitFor(chat.sendAutoReport(
            u"👤 Планеру: Прибув"_s, u"uk"_s, companyId, u"Dan"_s, senderPhone, u"gateIn"_s, {}));
        // A refusal has to show twice: as false to the caller and as no row in the table.
        QCOMPARE(sent, stored);
        QCOMPARE(rows(u"chat_messages"_s, u"gateIn"_s), stored ? 1 : 0);
    }
};

// Needs an event loop but no GUI. The moc file is included after the class because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestReportDispatchBackend)
#include "tst_report_dispatch_backend.moc"
