#include "core/geofence/corvane_geofence_service.h"
#include "core/positioning/recorded_track.h"
#include "core/positioning/replay_position_source.h"
#include "local_backend.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "source_tree.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString driverPhone = u"31611100006"_s;

// The demo visit of the Delta terminal replayed through an engine over a root's services, on
// the root's virtual clock.
class DemoVisit
{
public:
    DemoVisit(AppRoot &root, VirtualClock &clock)
        : m_clock(clock)
        , m_drive(clock,
                  RecordedTrack::read(sourceTreePath(u"assets/tracks/delta_terminal_visit.csv"_s))
                      .fixes)
        , m_engine({root.dataSender(), m_drive, root.geocoding(), clock, root.preferences(),
                    root.places(), root.rejectedPins(), root.deletedPins()})
    {
    }

    // Starts the shift: the pins are read from the backend.
    [[nodiscard]] bool start()
    {
        CorvaneGeofenceService::TrackingStart start;
        start.driverId = driverPhone;
        start.companyId = u"brenmoor"_s;
        start.cardNumber = u"CC31611100006"_s;
        QCoro::waitFor(m_engine.startTracking(start));
        return m_engine.isTracking() && !m_engine.gates().isEmpty();
    }
    // The truck drives the visit; the engine's background writes go on in real time.
    void drive() { m_clock.advance(6min); }
    [[nodiscard]] ShiftCloseResult finish()
    {
        return QCoro::waitFor(m_engine.finishShiftManually());
    }

private:
    VirtualClock &m_clock;
    ReplayPositionSource m_drive;
    CorvaneGeofenceService m_engine;
};

} // namespace

// The engine's crossings of the demo drive as the local backend stores them, and kept in the
// offline queue while the backend is down.
class TestGeofenceBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // The demo driver's session: the backend lets a driver read the pins and log their own
    // crossings.
    QString m_driverToken;
    // Outlives the roots and engines of a test, whose last position requests are deleted
    // later and stop their timers on it.
    std::shared_ptr<VirtualClock> m_clock;

    // In the order of the crossings: two writes sent side by side are served concurrently, so
    // the order of their ids need not be theirs.
    [[nodiscard]] QList<QVariantMap> crossingRows() const
    {
        QSqlQuery query(m_backend->database().connection());
        query.exec(u"SELECT event_type, terminal_name, location_id, company_id, driver_phone, "
                   "card_number, coordinates, address_gps, gate_id FROM logs "
                   "WHERE event_type LIKE '%АВТО%' ORDER BY event_time, id"_s);
        QList<QVariantMap> rows;
        while (query.next()) {
            QVariantMap row;
            for (int column = 0; column < query.record().count(); ++column)
                row.insert(query.record().fieldName(column), query.value(column));
            rows.append(row);
        }
        return rows;
    }
    [[nodiscard]] QStringList shiftReportRows() const
    {
        QSqlQuery query(m_backend->database().connection());
        query.exec(u"SELECT client_event_id FROM logs WHERE event_type = 'SHIFT_REPORT'"_s);
        QStringList ids;
        while (query.next())
            ids.append(query.value(0).toString());
        return ids;
    }
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    [[nodiscard]] std::unique_ptr<AppRoot> root(std::shared_ptr<PreferenceStore> preferences,
                                                std::shared_ptr<Clock> clock) const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .preferences = std::move(preferences),
                        .clock = std::move(clock),
                        .sessionToken = m_driverToken}
            .build();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"geofence"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_driverToken = m_backend->signInNewUser(driverPhone, u"brenmoor"_s, u"driver"_s);
        QVERIFY(!m_driverToken.isEmpty());
    }
    void init() { m_clock = std::make_shared<VirtualClock>(); }
    void cleanup()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void demoVisitLogsOneRowForEachCrossing()
    {
        exec(u"DELETE FROM logs"_s);
        const std::unique_ptr<AppRoot> app
            = root(std::make_shared<MemoryPreferenceStore>(), m_clock);
        DemoVisit visit(*app, *m_clock);
        QVERIFY(visit.start());
        visit.drive();
        QTRY_COMPARE(crossingRows().size(), 2);
        QCOMPARE(app->dataSender().queue().count(), 0);

        const QList<QVariantMap> rows = crossingRows();
        QCOMPARE(rows[0].value(u"event_type"_s).toString(), u"📥 АВТО В'ЇЗД"_s);
        QCOMPARE(rows[1].value(u"event_type"_s).toString(), u"📤 АВТО ВИЇЗД"_s);
        for (const QVariantMap &row : rows) {
            QCOMPARE(row.value(u"terminal_name"_s).toString(), u"Delta Terminal Maasvlakte"_s);
            QCOMPARE(row.value(u"location_id"_s).toString(), u"delta-terminal-maasvlakte"_s);
            QCOMPARE(row.value(u"company_id"_s).toString(), u"brenmoor"_s);
            QCOMPARE(row.value(u"driver_phone"_s).toString(), driverPhone);
            QCOMPARE(row.value(u"card_number"_s).toString(), u"CC31611100006"_s);
            QCOMPARE(row.value(u"gate_id"_s).toString(), QString());
            // No geocoder is configured: the address is the terminal's name.
            QCOMPARE(row.value(u"address_gps"_s).toString(), u"Delta Terminal Maasvlakte"_s);
            QVERIFY(GeoPoint::fromText(row.value(u"coordinates"_s).toString()));
        }
    }

    void crossingsWaitInTheQueueWhileTheBackendIsDown()
    {
        exec(u"DELETE FROM logs"_s);
        const auto preferences = std::make_shared<MemoryPreferenceStore>();
        const QString port = QString::number(m_backend->rootUrl().port());
        {
            const std::unique_ptr<AppRoot> app = root(preferences, m_clock);
            DemoVisit visit(*app, *m_clock);
            QVERIFY(visit.start());
            // The backend goes down after the pins were read, before the truck reaches them.
            m_backend->stop();
            visit.drive();
            QTRY_COMPARE(app->dataSender().queue().count(), 2);
        }
        QString why;
        QVERIFY2(m_backend->start({u"--port"_s, port}, &why), qPrintable(why));
        QVERIFY(crossingRows().isEmpty());

        const std::unique_ptr<AppRoot> app = root(preferences, m_clock);
        QCoro::waitFor(app->dataSender().flushPending());
        QCOMPARE(app->dataSender().queue().count(), 0);
        const QList<QVariantMap> rows = crossingRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"event_type"_s).toString(), u"📥 АВТО В'ЇЗД"_s);
        QCOMPARE(rows[1].value(u"event_type"_s).toString(), u"📤 АВТО ВИЇЗД"_s);
        QCOMPARE(rows[0].value(u"terminal_name"_s).toString(), u"Delta Terminal Maasvlakte"_s);
    }

    void shiftReportQueuedOfflineIsStoredOnce()
    {
        exec(u"DELETE FROM logs"_s);
        const auto preferences = std::make_shared<MemoryPreferenceStore>();
        const QString port = QString::number(m_backend->rootUrl().port());
        {
            const std::unique_ptr<AppRoot> app = root(preferences, m_clock);
            DemoVisit visit(*app, *m_clock);
            QVERIFY(visit.start());
            visit.drive();
            // A row is in the table a moment before its answer is back: the backend stops only
            // once the program has both answers, so that neither waits for a replay.
            QTRY_VERIFY(crossingRows().size() == 2
                        && app->dataSender().queue().peekAll().isEmpty());
            m_backend->stop();
            const ShiftCloseResult closed = visit.finish();
            QVERIFY(closed.ok);
            QCOMPARE(closed.count, 2);
            QCOMPARE(app->dataSender().queue().count(), 1);
            // Finishing again sends nothing: the shift is closed.
            QVERIFY(!visit.finish().ok);
            QCOMPARE(app->dataSender().queue().count(), 1);
        }
        QString why;
        QVERIFY2(m_backend->start({u"--port"_s, port}, &why), qPrintable(why));
        const std::unique_ptr<AppRoot> app = root(preferences, m_clock);
        QCoro::waitFor(app->dataSender().flushPending());
        const QStringList reports = shiftReportRows();
        QCOMPARE(reports.size(), 1);
        QVERIFY(!reports.first().isEmpty());

        // The same report once more, as when an answer was lost: the backend keeps one row.
        const QList<QJsonObject> rows
            = readValue(app->dataSender().fetchTerminalEvents(u"brenmoor"_s));
        const auto report = std::find_if(rows.cbegin(), rows.cend(), [](const QJsonObject &row) {
            return row.value(u"event_type"_s).toString() == u"SHIFT_REPORT"_s;
        });
        QVERIFY(report != rows.cend());
        const std::optional<ShiftReport> again = ShiftReport::fromJson(
            QJsonDocument::fromJson(report->value(u"address_gps"_s).toString().toUtf8()).object(),
            m_clock->now());
        QVERIFY(again);
        QVERIFY(
            QCoro::waitFor(app->dataSender().delegate().submitShiftReport(*again, reports.first()))
                .stored);
        QCOMPARE(shiftReportRows(), reports);
    }
};

QTEST_GUILESS_MAIN(TestGeofenceBackend)
#include "tst_geofence_backend.moc"
