/*
 * Runs the client side of the program against one LocalBackend that the whole class shares, and
 * checks the results with SQL on the same database. initTestCase starts the backend and takes a
 * session token; the tests then build an AppRoot of their own, mostly through root(), and wait for
 * each call to finish before the next step. The tables outlive a test, so the tests clear or
 * overwrite the rows they depend on first. A test that stops the backend or empties the accounts
 * has to put that back before it ends, since later tests use both.
 */
#include "local_backend.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/retention_purge_service.h"
#include "services/supabase/supabase_login_probe.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The data sender, the offline queue, the purge and the sign-in probe against the local
// backend over a real PostgreSQL.
class TestBackendEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Read by root() when it builds an app. After the token is renewed, only apps built from then
    // on get the new one.
    QString m_token;

    // With the default argument each call gets an empty preference store of its own, so no queued
    // write leaks into the next test. Passing the same store to two calls imitates a program that
    // is closed and started again.
    [[nodiscard]] std::unique_ptr<AppRoot> root(std::shared_ptr<PreferenceStore> prefs
                                                = std::make_shared<MemoryPreferenceStore>(),
                                                std::shared_ptr<Clock> clock = nullptr) const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .preferences = std::move(prefs),
                        .clock = std::move(clock),
                        .sessionToken = m_token}
            .build();
    }
    // Gives -1 when the query fails or returns no row, so broken SQL cannot pass for a count of
    // zero.
    [[nodiscard]] int count(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }
    // On failure QVERIFY2 marks the running test as failed, shows the SQL and returns from this
    // helper alone; the lines after the call in the test still run.
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }

private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them all if a check here fails. The
    // token is taken after the start has succeeded.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"endtoend"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->platformToken();
    }

    // A message from the probe means trouble, nullopt means it found nothing to report. The test
    // goes through an empty table, then one row, then a wrong key while that row is still there.
    void probeTellsAnEmptyUsersTableFromARefusedKey()
    {
        exec(u"DELETE FROM users"_s);
        // As before sign-in: the anonymous key alone.
        const std::unique_ptr<AppRoot> app
            = TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()}.build();
        const auto empty = QCoro::waitFor(SupabaseLoginProbe::diagnose(app->rest()));
        QVERIFY(empty.has_value());
        QVERIFY(empty->startsWith(u"База users порожня"_s));

        exec(
            u"INSERT INTO users (phone, company_id, role) VALUES ('31611111111', 'brenmoor', 'driver')"_s);
        // The same app asks again, so the answer has to follow the table as it is now.
        QCOMPARE(QCoro::waitFor(SupabaseLoginProbe::diagnose(app->rest())), std::nullopt);

        const std::unique_ptr<AppRoot> wrongKey
            = TestRoot{.backend = m_backend->rootUrl(), .anonKey = u"not-a-key"_s}.build();
        QCOMPARE(QCoro::waitFor(SupabaseLoginProbe::diagnose(wrongKey->rest())),
                 u"Supabase відхилив ключ (401). Перевірте проєкт."_s);
        // The emptied table took the platform account along, and a token holds only while its
        // account exists: the other tests sign in with it again.
        m_token = m_backend->platformToken();
    }

    void purgeDeletesOnlyOldOperationalRows()
    {
        exec(u"DELETE FROM logs"_s);
        // The two ages lie on either side of the retention limit without fixing its exact length
        // here.
        exec(u"INSERT INTO logs (event_type, created_at) VALUES ('OLD', now() - interval '3 days'),"
             " ('FRESH', now())"_s);
        const auto clock = std::make_shared<VirtualClock>();
        const std::unique_ptr<AppRoot> app = root(std::make_shared<MemoryPreferenceStore>(), clock);
        QCoro::waitFor(app->retentionPurge().maybeRun());
        // Nothing advances the virtual clock in this test, so the stored stamp has to match it to
        // the millisecond.
        QCOMPARE(app->preferences().integer(u"f67_last_purge_ms"_s),
                 clock->now().toMSecsSinceEpoch());
        QCOMPARE(count(u"SELECT count(*) FROM logs WHERE event_type = 'OLD'"_s), 0);
        QCOMPARE(count(u"SELECT count(*) FROM logs WHERE event_type = 'FRESH'"_s), 1);
    }

    void offlineWriteWaitsAndIsStoredOnceTheBackendIsBack()
    {
        exec(u"DELETE FROM logs"_s);
        const auto prefs = std::make_shared<MemoryPreferenceStore>();
        // Read before the stop and handed back at the restart, so that the second app finds the
        // backend at the same address.
        const QString port = QString::number(m_backend->rootUrl().port());
        m_backend->stop();
        {
            // This app ends with the block. What it queued then lives on in prefs alone, which the
            // second app is given.
            const std::unique_ptr<AppRoot> app = root(prefs);
            QueuedDataSender &offline = app->dataSender();
            TerminalEvent event;
            // The spaces, capitals and phone punctuation are deliberate: the final count looks for
            // 'brenmoor' and '31612345678', so the row must have been normalised on its way to the
            // table.
            event.companyId = u" Brenmoor "_s;
            event.driverId = u"+31 6-1234 5678"_s;
            event.eventType = u"📥 АВТО В'ЇЗД"_s;
            event.terminalName = u"ECT Delta"_s;
            event.coordinates = u"51.95, 4.05"_s;
            QVERIFY(!QCoro::waitFor(offline.logTerminalEvent(event)).stored);
            QCOMPARE(offline.queue().count(), 1);
        }
        QString why;
        QVERIFY2(m_backend->start({u"--port"_s, port}, &why), qPrintable(why));
        // The program started again, now online: the replay stores the row.
        const std::unique_ptr<AppRoot> app = root(prefs);
        QueuedDataSender &online = app->dataSender();
        QCoro::waitFor(online.flushPending());
        QCOMPARE(online.queue().count(), 0);
        // Exactly one row: zero would mean the queue was emptied without a store, two that the
        // write went in twice.
        QCOMPARE(count(u"SELECT count(*) FROM logs WHERE driver_phone = '31612345678' AND "
                       "company_id = 'brenmoor' AND terminal_name = 'ECT Delta'"_s),
                 1);
    }

    void replayOfAWriteThatLandedStoresOneRow()
    {
        exec(u"DELETE FROM logs"_s);
        const std::unique_ptr<AppRoot> app = root();
        // The delegate is the sender behind the queue. Calling it directly sends the same write
        // twice, as a replay does when the first answer was lost.
        DataSender &sender = app->dataSender().delegate();
        TerminalEvent event;
        event.companyId = u"brenmoor"_s;
        event.driverId = u"31612345678"_s;
        event.eventType = u"SHIFT_START"_s;
        event.clientEventId = u"6f1c2a4e-0000-4000-8000-000000000001"_s;
        QVERIFY(QCoro::waitFor(sender.logTerminalEvent(event)).stored);
        // The second answer must say stored too, although no second row is made: the replay can
        // then count the entry as delivered.
        QVERIFY(QCoro::waitFor(sender.logTerminalEvent(event)).stored);
        QCOMPARE(count(u"SELECT count(*) FROM logs"_s), 1);
    }

    void reportsAndStatusesReadBack()
    {
        exec(u"DELETE FROM logs"_s);
        exec(u"DELETE FROM live_status"_s);
        const std::unique_ptr<AppRoot> app = root();
        DataSender &sender = app->dataSender().delegate();
        TripReport trip;
        trip.tripId = u"T7"_s;
        trip.driverId = u"31612345678"_s;
        trip.companyId = u"brenmoor"_s;
        trip.startedAt = QDateTime(QDate(2025, 2, 3), QTime(10, 0));
        // From 10:00:00 to 10:59:59 is 3599 seconds, and 3599 / 60 gives 59 whole minutes, the
        // figure expected in the label below.
        trip.endedAt = QDateTime(QDate(2025, 2, 3), QTime(10, 59, 59));
        QVERIFY(QCoro::waitFor(sender.submitTripReport(trip, {})).stored);
        // The trip is read back as a terminal event, and the company is asked for in capitals
        // though it was sent in lower case.
        const QList<QJsonObject> rows = readValue(sender.fetchTerminalEvents(u"BRENMOOR"_s));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"Локація (Термінал)"_s).toString(), u"Рейс T7 (59 хв)"_s);
        // The trip names no vehicle, so only the separator is left.
        QCOMPARE(rows[0].value(u"Номер Трака"_s).toString(), u" / "_s);
        QCOMPARE(rows[0].value(u"Водій"_s).toString(), u"31612345678"_s);

        LiveDriverStatus status;
        status.driverId = u"31612345678"_s;
        status.companyId = u"brenmoor"_s;
        status.lastAction = TripAction::gateIn;
        status.locationLabel = u"Terminal A"_s;
        QVERIFY(QCoro::waitFor(sender.pushLiveStatus(status)).stored);
        status.locationLabel = u"Terminal B"_s;
        // A second status for the same driver replaces the first, hence one row with Terminal B
        // below.
        QVERIFY(QCoro::waitFor(sender.pushLiveStatus(status)).stored);
        // The phone is written differently from the driver id in the status; the name must be
        // found all the same.
        exec(u"INSERT INTO users (phone, company_id, display_name) VALUES ('+31 612345678', "
             "'brenmoor', 'Ivan')"_s);
        const QList<LiveDriverStatus> statuses
            = readValue(sender.fetchLiveStatuses({u"brenmoor"_s, {}, false}));
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(statuses[0].locationLabel, u"Terminal B"_s);
        QCOMPARE(statuses[0].lastAction, TripAction::gateIn);
        QCOMPARE(statuses[0].driverName, u"Ivan"_s);
        QVERIFY(readValue(sender.fetchLiveStatuses({u"other"_s, {}, false})).isEmpty());
    }

    void signedInClientReadsItsCompanyUntilTheAccountIsGone()
    {
        exec(u"DELETE FROM live_status"_s);
        exec(u"INSERT INTO users (phone, company_id, role, password) VALUES "
             "('31655500001', 'brenmoor', 'driver', '735120') "
             "ON CONFLICT (phone, company_id) DO UPDATE SET password = EXCLUDED.password"_s);
        exec(u"INSERT INTO live_status (driver_phone, company_id) VALUES ('31655500001', "
             u"'brenmoor'),"
             " ('31655500009', 'velmar')"_s);
        // Built without a session token, so the one used below can come only from the sign-in.
        const std::unique_ptr<AppRoot> app
            = TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()}.build();
        DataSender &sender = app->dataSender();

        const std::optional<AccountsBackend::UserMap> user
            = readValue(sender.verifyLogin(u"brenmoor"_s, u"735120"_s, u"31655500001"_s));
        QVERIFY(user);
        const std::optional<SessionToken> session = SessionToken::fromUserMap(*user);
        QVERIFY(session);
        QVERIFY(session->expiresAt > QDateTime::currentDateTime());
        app->endpoint().setSessionToken(*session);
        LiveStatusQuery everyCompany;
        everyCompany.companyId = u"brenmoor"_s;
        // Asks for more than the account may see. The velmar row inserted above is there to show
        // up if the backend gave in.
        everyCompany.includeAllCompanies = true;
        const QList<LiveDriverStatus> statuses = readValue(sender.fetchLiveStatuses(everyCompany));
        QCOMPARE(statuses.size(), 1); // the other company's row stays out of reach
        QCOMPARE(statuses.first().driverId, u"31655500001"_s);

        // The refresh works while the account exists, which shows that the refusal below comes
        // from deleting it.
        QVERIFY(QCoro::waitFor(app->rest().refreshSession()));
        exec(u"DELETE FROM users WHERE phone = '31655500001'"_s);
        QSignalSpy refused(&app->rest(), &RestClient::sessionRefused);
        QVERIFY(!QCoro::waitFor(app->rest().refreshSession()));
        QCOMPARE(refused.size(), 1);
        // A refused refresh also clears the token from the endpoint, and the signal goes out once.
        QVERIFY(!app->endpoint().hasSessionToken());
    }
};

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackendEndToEnd)
#include "tst_backend_end_to_end.moc"
