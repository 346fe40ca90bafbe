/*
 * Runs one whole trip through TripController while the backend is down, so that its report can
 * only wait in the data sender's queue. The test signs a driver in while the backend still runs,
 * stops it, starts and finishes the trip, restarts it on the same port and flushes the queue. The
 * count at the end is read from the logs table through the server fixture, not from the app.
 */
#include "core/trips/trip_controller.h"
#include "scripted_position_source.h"
#include "server_fixture.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

// The trip report of a finish while the backend is out of reach, against the local backend:
// the offline queue keeps it, and the replay stores it once.
class TestTripReportBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerFixture> m_server;

    // The blank before the percent sign ends the id in the pattern: a search for trip 12 does not
    // count a row of trip 123.
    [[nodiscard]] int tripReportsOf(const QString &tripId) const
    {
        const QString pattern = u"Рейс "_s + tripId + u" %"_s;
        const QVariantList tripName{pattern};
        return m_server
            ->scalar(u"SELECT count(*) FROM logs WHERE event_type = 'TRIP_REPORT' AND "
                     "terminal_name LIKE ?"_s,
                     tripName)
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // A failed start gives a null pointer and puts the reason into why; the check then fails
        // and Qt Test does not run the test slot.
        m_server = ServerFixture::start({u"trip_reports"_s, {}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
    }

    void aFinishAfterAQueuedReportSubmitsNothingMore()
    {
        const QString phone = u"31612345678"_s;
        const QString token = m_server->backend().signInNewUser(phone, u"brenmoor"_s, u"driver"_s);
        QVERIFY(!token.isEmpty());
        const auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        const std::unique_ptr<AppRoot> app = TestRoot{.backend = m_server->backend().rootUrl(),
                                                      .anonKey = m_server->backend().anonKey(),
                                                      .clock = clock,
                                                      .sessionToken = token}
                                                 .build();
        ScriptedPositionSource positions(*clock);
        // With no position to be had, the start and the finish must succeed without one.
        positions.setAvailable(false);
        TripController trips({app->dataSender(), positions, app->preferences(), *clock});

        // The app was built with this address, so the restarted backend must listen on the same
        // port or the replay would not reach it.
        const QString port = QString::number(m_server->backend().rootUrl().port());
        m_server->backend().stop();
        const bool started
            = QCoro::waitFor(trips.startTrip({.companyId = u"brenmoor"_s,
                                              .driverId = phone,
                                              .rig = {.truck = {.plate = u"AB-12 CD"_s}}}));
        QVERIFY(started);
        // The id is copied while the trip is open, because the count after the replay still needs
        // it.
        const QString tripId = *trips.tripId();
        QVERIFY(QCoro::waitFor(trips.finishTrip(0, std::nullopt)));
        QVERIFY(!trips.isTripOpen());
        // With no trip open, a second finish returns nothing, and the count of one below shows
        // that it queued nothing either.
        QCOMPARE(QCoro::waitFor(trips.finishTrip(0, std::nullopt)), std::nullopt);
        const QList<QJsonObject> queued = app->dataSender().queue().peekAll();
        // Entries are filtered by kind, so whatever else the trip queued does not disturb the
        // count.
        QCOMPARE(std::count_if(queued.cbegin(), queued.cend(),
                               [](const QJsonObject &entry) {
                                   return entry.value(u"kind"_s) == u"submitTripReport"_s;
                               }),
                 1);

        QString why;
        QVERIFY2(m_server->backend().start({u"--port"_s, port}, &why), qPrintable(why));
        const FlushResult flushed = QCoro::waitFor(app->dataSender().flushPending());
        // The flush must run to the end of the queue without setting an entry aside; otherwise the
        // report could be missing for another reason.
        QCOMPARE(flushed.stop, FlushResult::Stop::queueEmptied);
        QCOMPARE(flushed.setAside, 0);
        QCOMPARE(tripReportsOf(tripId), 1);
    }
};

QTEST_GUILESS_MAIN(TestTripReportBackend)
#include "tst_trip_report_backend.moc"
