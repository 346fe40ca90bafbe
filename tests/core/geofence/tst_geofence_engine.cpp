#include "core/geofence/geofence_limits.h"
#include "scripted_shift.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Kind = GeofenceStatus::Kind;

// One place: an entry pin, and an exit pin 450 m east of it.
constexpr GeoPoint engineEntry{51.9, 4.1};

// Only the text "entry" gives an entry pin; any other text becomes an exit pin, while the id takes
// the text as it is.
GateDefinition rolePin(const QString &role, GeoPoint at)
{
    GateDefinition gate;
    gate.gateId = u"kade-noord_"_s + role;
    gate.name = u"Kade Noord — "_s + (role == u"entry"_s ? u"В'їзд"_s : u"Виїзд"_s);
    gate.lat = at.lat;
    gate.lng = at.lng;
    gate.locationId = u"kade-noord"_s;
    gate.role = role == u"entry"_s ? GateRole::entry : GateRole::exit;
    gate.popularity = 5;
    gate.confirmCount = 3;
    return gate;
}

// The point the given metres east of the entry pin.
GeoPoint eastOfEntry(double meters)
{
    // A degree of longitude shrinks with the cosine of the latitude: at 51.9° it is about 111195 ×
    // 0.617 ≈ 68,600 m, so 450 m east adds about 0.00656°.
    return {engineEntry.lat,
            engineEntry.lng + meters / (111195.0 * std::cos(qDegreesToRadians(engineEntry.lat)))};
}

} // namespace

// The engine's pipeline, fix handling and recording in virtual time, driven by a scripted
// location service.
class TestGeofenceEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedShift> m_shift;

    // The defaults describe a truck standing still with a good signal, so a test passes accuracy
    // or speed only to depart from that.
    [[nodiscard]] PositionFix fixAt(GeoPoint at, double accuracy = 5, double speed = 0) const
    {
        return m_shift->fixAt(at, accuracy, speed);
    }
    void push(const PositionFix &fix) { m_shift->push(fix); }
    // A start time is passed by the tests that resume an earlier shift or run into the safety cap;
    // without one the engine gets an empty value.
    void startAt(GeoPoint at, const std::optional<QDateTime> &shiftStartedAt = std::nullopt)
    {
        CorvaneGeofenceService::TrackingStart start = m_shift->bed.trackingStart();
        start.shiftStartedAt = shiftStartedAt;
        m_shift->startAt(at, start);
    }
    // Moves the clock on a second for each fix, unlike push, which needs the clock advanced by
    // hand.
    void standAt(GeoPoint at, int fixes) { m_shift->standAt(at, fixes); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows, so no pins, clock or
    // statuses carry over.
    void init()
    {
        m_shift = std::make_unique<ScriptedShift>(QList<GateDefinition>{
            rolePin(u"entry"_s, engineEntry), rolePin(u"exit"_s, eastOfEntry(450))});
    }
    void cleanup() { m_shift.reset(); }

    void tickAsksOnlyAfterFourSecondsOfSilenceAndStopsWithTracking()
    {
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        QVERIFY(m_shift->engine->isTracking());
        QCOMPARE(m_shift->source.currentPositionRequestCount(), 1); // the tick at the start
        // A fix each second keeps the stream alive, so the ticks find nothing to ask and the
        // request count stays at 1.
        for (int second = 0; second < 10; ++second) {
            push(fixAt(eastOfEntry(2000 + 10 * second), 5, 10));
            m_shift->bed.clock.advance(1s);
        }
        QCOMPARE(m_shift->source.currentPositionRequestCount(), 1);

        // Silent from now on: the device still answers each question at once.
        for (int i = 0; i < 20; ++i)
            m_shift->source.enqueueAnswer({fixAt(eastOfEntry(2100)), 0ms});
        // The last fix is already 1 s old when the loop ends. This step brings the silence to
        // exactly streamSilence, which is not yet enough for a request.
        m_shift->bed.clock.advance(GeofenceLimits::streamSilence - 1s);
        QCOMPARE(m_shift->source.currentPositionRequestCount(), 1);
        // One request for each of the three ticks: 1 + 3 = 4.
        m_shift->bed.clock.advance(GeofenceLimits::tickInterval * 3);
        QCOMPARE(m_shift->source.currentPositionRequestCount(), 4);

        QCoro::waitFor(m_shift->engine->stopTracking());
        QVERIFY(!m_shift->engine->isTracking());
        m_shift->bed.clock.advance(30s);
        QCOMPARE(m_shift->source.currentPositionRequestCount(), 4);
        // Stopping leaves no timer running on the virtual clock, which is why 30 s more bring no
        // request.
        QCOMPARE(m_shift->bed.clock.activeTimerCount(), 0);
    }

    void fixArrivingWhileOneIsProcessedIsDropped()
    {
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        // The start's tick waits for the device; its answer is the first of two fixes that
        // come in one burst, while the tick still has the first to process.
        const PositionFix first = fixAt(eastOfEntry(1000), 5, 10);
        PositionFix second = fixAt(eastOfEntry(1100), 5, 10);
        // The second fix is given a later time, so it cannot be refused for its order; it is
        // dropped because the first is still being processed.
        second.time = first.time.addMSecs(500);
        m_shift->source.pushFix(first);
        m_shift->source.pushFix(second);
        // Both fixes are handed over before the event loop runs, which makes them one burst. The
        // dropped one is not kept for later: the last fix stays the first.
        QCoreApplication::processEvents();
        QCOMPARE(m_shift->engine->lastFix(), (GeoPoint{first.latitude, first.longitude}));

        // Once the burst is over the engine takes fixes again.
        m_shift->bed.clock.advance(1s);
        const PositionFix third = fixAt(eastOfEntry(1200), 5, 10);
        push(third);
        QCOMPARE(m_shift->engine->lastFix(), (GeoPoint{third.latitude, third.longitude}));
    }

    void fixesOutOfTimeOrderAreIgnored()
    {
        startAt(eastOfEntry(1000));
        m_shift->bed.clock.advance(1s);
        // Each fix in this test has its own position, so lastFix tells which one was taken.
        const PositionFix now = fixAt(eastOfEntry(900), 5, 10);
        push(now);
        PositionFix older = fixAt(eastOfEntry(800), 5, 10);
        older.time = now.time.addSecs(-1);
        PositionFix repeated = fixAt(eastOfEntry(700), 5, 10);
        repeated.time = now.time;
        push(older);
        push(repeated);
        QCOMPARE(m_shift->engine->lastFix(), (GeoPoint{now.latitude, now.longitude}));
    }

    void fixAfterTheClockWasSetBackIsTaken_data()
    {
        QTest::addColumn<int>("secondsBack");
        QTest::addColumn<bool>("taken");
        // A fix up to 30 s older than the last one is taken for a late one and ignored. From 31 s
        // on the engine assumes that the device's clock was set back and accepts it.
        QTest::newRow("30 s back: held up on its way") << 30 << false;
        QTest::newRow("31 s back: the clock was set back") << 31 << true;
        QTest::newRow("3 min back") << 180 << true;
    }
    void fixAfterTheClockWasSetBackIsTaken()
    {
        QFETCH(int, secondsBack);
        QFETCH(bool, taken);
        startAt(eastOfEntry(1000));
        m_shift->bed.clock.advance(1s);
        const PositionFix now = fixAt(eastOfEntry(900), 5, 10);
        push(now);
        // The virtual clock itself keeps going forward; only the time written in the fix goes
        // back.
        m_shift->bed.clock.advance(1s);
        PositionFix older = fixAt(eastOfEntry(890), 5, 10);
        older.time = now.time.addSecs(-secondsBack);
        push(older);
        const PositionFix &expected = taken ? older : now;
        QCOMPARE(m_shift->engine->lastFix(), (GeoPoint{expected.latitude, expected.longitude}));

        // The fixes after it count from its time on.
        m_shift->bed.clock.advance(1s);
        // Shows which time the engine now compares with. In the 30 s row this fix is still 29 s
        // older than the last one taken and is ignored; after an accepted fix it is 1 s newer and
        // is taken.
        PositionFix next = fixAt(eastOfEntry(880), 5, 10);
        next.time = older.time.addSecs(1);
        push(next);
        const PositionFix &last = taken ? next : now;
        QCOMPARE(m_shift->engine->lastFix(), (GeoPoint{last.latitude, last.longitude}));
    }

    void fixWithoutFiniteNumbersChangesNothing_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("accuracy");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // Each row breaks one number and keeps the others at a good spot, 3 m from the pin. NaN
        // matters because every ordered comparison with it is false, so a simple limit check may
        // not stop it.
        const GeoPoint atPin = eastOfEntry(3);
        QTest::newRow("latitude NaN") << nan << atPin.lng << 5.0;
        QTest::newRow("longitude infinite") << atPin.lat << infinity << 5.0;
        QTest::newRow("accuracy NaN") << atPin.lat << atPin.lng << nan;
    }
    void fixWithoutFiniteNumbersChangesNothing()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, accuracy);
        startAt(eastOfEntry(300));
        // Two good fixes start the count, so that a broken one has something to disturb.
        standAt(eastOfEntry(3), 2);
        const qsizetype statusCount = m_shift->bed.statuses.size();
        const std::optional<GeoPoint> lastFix = m_shift->engine->lastFix();

        m_shift->bed.clock.advance(1s);
        PositionFix broken = fixAt(eastOfEntry(3));
        broken.latitude = latitude;
        broken.longitude = longitude;
        broken.accuracyMeters = accuracy;
        push(broken);
        QCOMPARE(m_shift->bed.statuses.size(), statusCount);
        QCOMPARE(m_shift->engine->lastFix(), lastFix);

        // The stop at the pin goes on counting where it was.
        standAt(eastOfEntry(3), 1);
        // The broken fix is not counted, but its second passes: the good fixes come at 0, 1 and 3
        // s, which gives a count of 3 and 3 seconds.
        QCOMPARE(m_shift->bed.statuses.last(),
                 (GeofenceStatus{.kind = Kind::entryStopCounting,
                                 .count = 3,
                                 .needed = 3,
                                 .seconds = 3,
                                 .neededSeconds = 5}));
        // These come at 4 and 5 s, and the second of them completes the five seconds.
        standAt(eastOfEntry(3), 2);
        QCOMPARE(m_shift->bed.crossings.size(), 1);
    }

    void accuracyDecidesWhetherAFixCounts_data()
    {
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QList<GeofenceStatus>>("statuses");
        // The fix lies exactly on the pin, so no distance is set in the expected status.
        const GeofenceStatus atPin{.kind = Kind::arrivalCandidate, .place = u"Kade Noord"_s};
        const GeofenceStatus counting{
            .kind = Kind::entryConfirmationStarted, .count = 1, .needed = 3};
        const auto waiting = [](double meters) {
            return GeofenceStatus{.kind = Kind::stoppedInaccurateFix, .meters = meters};
        };
        const auto inaccurate = [](double meters) {
            return GeofenceStatus{.kind = Kind::inaccurateFix, .meters = meters};
        };
        // A moving truck at the pin is only passing: the fix is good enough, but no count starts.
        QTest::newRow("40 m moving")
            << 40.0 << 3.0
            << QList<GeofenceStatus>{atPin, GeofenceStatus{.kind = Kind::passingEntry}};
        QTest::newRow("50 m stopped") << 50.0 << 0.0 << QList<GeofenceStatus>{atPin, counting};
        QTest::newRow("60 m moving") << 60.0 << 3.0 << QList<GeofenceStatus>{inaccurate(60)};
        // A stopped truck is allowed a worse accuracy than a moving one. At 80 m its fix is
        // reported as inaccurate and still counted, while a moving one is refused at 60 m; at 90 m
        // standing still no longer helps. A speed of 1 passes as stopped, 3 does not.
        QTest::newRow("80 m stopped")
            << 80.0 << 1.0 << QList<GeofenceStatus>{waiting(80), atPin, counting};
        QTest::newRow("80 m moving") << 80.0 << 3.0 << QList<GeofenceStatus>{inaccurate(80)};
        QTest::newRow("90 m stopped") << 90.0 << 0.0 << QList<GeofenceStatus>{inaccurate(90)};
    }
    void accuracyDecidesWhetherAFixCounts()
    {
        QFETCH(double, accuracy);
        QFETCH(double, speed);
        QFETCH(QList<GeofenceStatus>, statuses);
        startAt(eastOfEntry(1000));
        m_shift->bed.clock.advance(1s);
        // Leaves out the statuses of the start, so the comparison covers the full list, in order,
        // that this one fix caused.
        const qsizetype before = m_shift->bed.statuses.size();
        push(fixAt(engineEntry, accuracy, speed));
        QCOMPARE(m_shift->bed.statuses.mid(before), statuses);
    }

    void stoppedWithoutSpeedIsJudgedByDrift()
    {
        // 60 m accuracy, no speed, 5 m from the previous fix: stopped, so it counts. (Far from
        // the place: a stopped truck within its yard's reach would be arriving there.)
        startAt(eastOfEntry(5005));
        m_shift->bed.clock.advance(1s);
        push(fixAt(eastOfEntry(5000), 60, PositionFix::unknownSpeed));
        // The drift from 5005 to 5000 m makes the truck count as stopped, so the fix is reported
        // as inaccurate and then still used for the radar.
        QCOMPARE(m_shift->bed.statuses.mid(m_shift->bed.statuses.size() - 2),
                 QList<GeofenceStatus>(
                     {{.kind = Kind::stoppedInaccurateFix, .meters = 60}, {.kind = Kind::radar}}));
        // Without an accuracy the device's fix never counts as stopped.
        m_shift->bed.clock.advance(1s);
        push(fixAt(eastOfEntry(5000), 0, PositionFix::unknownSpeed));
        QCOMPARE(m_shift->bed.statuses.last(), GeofenceStatus{.kind = Kind::radar});
    }

    void stoppingAtAnEntryPinRecordsOneEntry()
    {
        startAt(eastOfEntry(300));
        m_shift->bed.clock.advance(1s);
        push(fixAt(eastOfEntry(3)));
        // With the fix before it these make seven fixes over 6 s, past the three fixes and five
        // seconds a stop needs.
        standAt(eastOfEntry(3), 6);
        QCOMPARE(m_shift->bed.crossings.size(), 1);
        const GateCrossingUiEvent &crossing = m_shift->bed.crossings.first();
        QCOMPARE(crossing.direction, GateDirection::in);
        // The event shown to the driver names the place, while the saved crossing below keeps the
        // full name of the pin with its role.
        QCOMPARE(crossing.label, u"Kade Noord"_s);
        QCOMPARE(crossing.gateId, u"kade-noord_entry"_s);
        QCOMPARE(crossing.locationId, u"kade-noord"_s);
        QCOMPARE(crossing.gateRole, u"entry"_s);
        QCOMPARE(crossing.askRole, false);
        QVERIFY(m_shift->engine->hasInsideAnchor());
        QCOMPARE(m_shift->engine->insideDisplayName(), u"Kade Noord"_s);

        // One confirmed stop is recorded in three places: the event for the screen, the saved
        // buffer of the shift and the row logged to the backend.
        const QList<GateCrossingEvent> buffer = m_shift->bed.savedBuffer();
        QCOMPARE(buffer.size(), 1);
        QCOMPARE(buffer[0].type, GateEventType::entry);
        QCOMPARE(buffer[0].gateName, u"Kade Noord — В'їзд"_s);
        // The truck's own position is saved, not the pin's. The distance to the pin is compared
        // with a tolerance because it is computed in floating point.
        QCOMPARE(buffer[0].coordinates, eastOfEntry(3).toText());
        QVERIFY(qAbs(buffer[0].distanceMeters - 3) < 0.01);
        QCOMPARE(buffer[0].cardNumber, GeofenceTestBed::cardNumber);
        QCOMPARE(buffer[0].companyId, GeofenceTestBed::companyId);
        QCOMPARE(m_shift->bed.statusesOf(Kind::entryConfirmed),
                 QList<GeofenceStatus>(
                     {{.kind = Kind::entryConfirmed, .place = u"Kade Noord — В'їзд"_s}}));

        const QList<TerminalEvent> &logged = m_shift->bed.backend.loggedEvents();
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].eventType, u"📥 АВТО В'ЇЗД"_s);
        QCOMPARE(logged[0].terminalName, u"Kade Noord"_s);
        QCOMPARE(logged[0].addressGps, u"Kade Noord"_s);
        QCOMPARE(logged[0].locationId, u"kade-noord"_s);
        QCOMPARE(logged[0].driverId, GeofenceTestBed::driverId);
        QCOMPARE(logged[0].cardNumber, GeofenceTestBed::cardNumber);
        // The logged row leaves the gate id empty, although the event and the saved crossing are
        // tied to a pin.
        QVERIFY(logged[0].gateId.isEmpty());
        // The journal's row and the shift report's crossing tell one time.
        QCOMPARE(logged[0].eventTime, buffer[0].timestamp);

        // Standing on at the pin confirms nothing more.
        standAt(eastOfEntry(3), 10);
        QCOMPARE(m_shift->bed.crossings.size(), 1);
    }

    void shiftBufferOfTheSameShiftIsRestored_data()
    {
        QTest::addColumn<int>("startDifferenceMs");
        QTest::addColumn<bool>("restored");
        // A saved buffer belongs to the same shift if the two start times differ by less than 5 s;
        // at exactly 5 s it is another shift.
        QTest::newRow("4.9 s apart") << 4900 << true;
        QTest::newRow("5 s apart") << 5000 << false;
    }
    void shiftBufferOfTheSameShiftIsRestored()
    {
        QFETCH(int, startDifferenceMs);
        QFETCH(bool, restored);
        const QDateTime shiftStart = m_shift->bed.clock.now().addSecs(-3600);
        GateCrossingEvent earlier;
        earlier.gateId = u"kade-noord_entry"_s;
        earlier.timestamp = shiftStart.addSecs(600);
        // Writes to the same preferences the engine reads, before tracking starts, as an earlier
        // run of the program would have left them.
        ShiftBufferStorage storage(m_shift->bed.preferences, m_shift->bed.clock);
        storage.save({earlier}, GeofenceTestBed::driverId.toString(), shiftStart);

        startAt(eastOfEntry(2000), shiftStart.addMSecs(startDifferenceMs));
        // If the shift is another one, the old crossing is gone from the saved buffer as well and
        // does not count in the report.
        const QList<GateCrossingEvent> expected
            = restored ? QList<GateCrossingEvent>{earlier} : QList<GateCrossingEvent>{};
        QCOMPARE(m_shift->bed.savedBuffer(), expected);
        QCOMPARE(QCoro::waitFor(m_shift->engine->finishShiftManually()).count, restored ? 1 : 0);
    }

    void emptyPinFetchStartsWithoutPinsAndReloads()
    {
        m_shift->bed.backend.setGates({});
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        QCOMPARE(
            m_shift->bed.statuses.mid(0, 2),
            QList<GeofenceStatus>({{.kind = Kind::emptyPlaceBase}, {.kind = Kind::noGatePins}}));
        // An empty answer is asked for once more: two fetches in all, after which tracking runs
        // without pins.
        QCOMPARE(m_shift->bed.backend.gateFetches(), 2);
        QVERIFY(m_shift->engine->isTracking());
    }

    // Pins that cannot be read leave the engine with the pins it has.
    void pinsThatCannotBeReadLeaveThePinsItHas()
    {
        // The first start loads both pins, and stopping keeps them; the second start then meets a
        // backend that cannot be read.
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        QCOMPARE(m_shift->engine->gates().size(), 2);
        QCoro::waitFor(m_shift->engine->stopTracking());

        m_shift->bed.backend.failReads(ReadError{ReadFailure::noAnswer});
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        QCOMPARE(m_shift->engine->gates().size(), 2);
        // One fetch for each start: a failed read is not repeated within the start, while an empty
        // answer is.
        QCOMPARE(m_shift->bed.backend.gateFetches(), 2);
    }

    // A pin rejected or deleted on this device stays off the map whichever load reads it: the
    // start of tracking after it was thrown out, or a reload while tracking runs.
    void pinsThrownOutHereStayOffTheMap_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("whileTracking");
        QTest::newRow("rejected before the start") << false << false;
        QTest::newRow("deleted before the start") << true << false;
        QTest::newRow("rejected while tracking") << false << true;
        QTest::newRow("deleted while tracking") << true << true;
    }
    void pinsThrownOutHereStayOffTheMap()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, whileTracking);
        const QString entryId = rolePin(u"entry"_s, engineEntry).gateId;
        const auto throwOut = [&] {
            if (deleted)
                QVERIFY(m_shift->bed.deletedPins.markDeletedOne(entryId));
            else
                QVERIFY(m_shift->bed.rejectedPins.reject(entryId));
        };
        if (!whileTracking)
            throwOut();
        QCoro::waitFor(m_shift->engine->startTracking(m_shift->bed.trackingStart()));
        if (whileTracking) {
            // The pin has to be there first, otherwise its absence after the reload would prove
            // nothing.
            QVERIFY(m_shift->engine->gateById(entryId));
            throwOut();
            QCoro::waitFor(m_shift->engine->reloadGates());
        }
        QCOMPARE(m_shift->engine->gates().size(), 1);
        QVERIFY(!m_shift->engine->gateById(entryId));
        // The exit pin is 450 m away, so a search within 80 m finds nothing once the entry pin is
        // gone, while 500 m still reaches the exit pin.
        QVERIFY(!m_shift->engine->nearestGateAt(engineEntry.lat, engineEntry.lng, 80));
        QVERIFY(m_shift->engine->nearestGateAt(engineEntry.lat, engineEntry.lng, 500));
    }

    // A start while tracking runs is ignored as a whole: the other driver's callback gets no
    // status and the pins are not fetched again.
    void secondStartChangesNothing()
    {
        startAt(eastOfEntry(2000));
        CorvaneGeofenceService::TrackingStart other = m_shift->bed.trackingStart();
        other.driverId = u"31600000000"_s;
        QList<GeofenceStatus> otherStatuses;
        other.onStatus
            = [&otherStatuses](const GeofenceStatus &status) { otherStatuses.append(status); };
        QCoro::waitFor(m_shift->engine->startTracking(other));
        m_shift->bed.clock.advance(1s);
        // A moving fix with 70 m accuracy is sure to cause a status, which shows whose callback is
        // in use.
        push(fixAt(eastOfEntry(1500), 70, 5));
        QVERIFY(otherStatuses.isEmpty());
        QCOMPARE(m_shift->bed.statuses.last(),
                 (GeofenceStatus{.kind = Kind::inaccurateFix, .meters = 70}));
        QCOMPARE(m_shift->bed.backend.gateFetches(), 1);
    }

    void manualEntryMovesTheAnchorAndPausesAutomaticEntries()
    {
        startAt(eastOfEntry(2000));
        // Pauses automatic entries without setting an anchor; that is left to
        // applyManualGateCrossing.
        m_shift->engine->suppressAutoCrossingsFor(GateDirection::in);
        QVERIFY(!m_shift->engine->hasInsideAnchor());
        m_shift->bed.clock.advance(1s);
        push(fixAt(engineEntry));
        // Nine fixes end 9 s after the pause began. The stop is long enough to confirm, so the
        // pause alone keeps the crossing back.
        standAt(engineEntry, 8);
        QVERIFY(m_shift->bed.crossings.isEmpty());
        // The pause covers entries only, for 12 s: later the truck still stands at the pin.
        standAt(engineEntry, 10);
        QCOMPARE(m_shift->bed.crossings.size(), 1);

        // The automatic entry has already set an anchor; the manual one takes its place, which
        // insideFromManualTap shows.
        m_shift->engine->applyManualGateCrossing(GateDirection::in, u"kade-noord"_s,
                                                 u"Kade Noord"_s, engineEntry.lat, engineEntry.lng);
        QVERIFY(m_shift->engine->hasInsideAnchor());
        QVERIFY(m_shift->engine->insideFromManualTap());
        m_shift->bed.clock.advance(1s);
        push(fixAt(engineEntry));
        // With the anchor at this place, a stop at its entry pin reports that the truck is there
        // and starts no new count.
        QCOMPARE(m_shift->bed.statuses.last(),
                 (GeofenceStatus{.kind = Kind::onLocation, .place = u"Kade Noord"_s}));
    }

    void safetyCapClosesTheShiftOnce_data()
    {
        QTest::addColumn<bool>("reportAccepted");
        QTest::newRow("report accepted") << true;
        QTest::newRow("report refused") << false;
    }
    void safetyCapClosesTheShiftOnce()
    {
        QFETCH(bool, reportAccepted);
        QSignalSpy closed(m_shift->engine.get(), &CorvaneGeofenceService::shiftClosedBySafetyCap);
        // Puts the start so far back that 3 s are left before the cap, so the shift can still
        // start and the cap falls within the test.
        const QDateTime shiftStart
            = m_shift->bed.clock.now().addSecs(-GeofenceLimits::safetyCap.count() + 3);
        startAt(eastOfEntry(2000), shiftStart);
        QVERIFY(closed.isEmpty());

        if (!reportAccepted)
            m_shift->bed.backend.enqueueWriteResult({false, 503});
        // 4 s are more than the 3 s left, and the next fix finds the shift past its cap.
        m_shift->bed.clock.advance(4s);
        push(fixAt(eastOfEntry(1900), 5, 10));
        // Closing sends a report and finishes later, so the test keeps the event loop running
        // until the signal comes.
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(m_shift->bed.statuses.contains(GeofenceStatus{.kind = Kind::safetyCapClosing}));
        const auto result = closed.first().first().value<ShiftCloseResult>();
        QCOMPARE(result.ok, reportAccepted);
        // A refused report is passed on in the result but not sent again, and tracking ends in
        // both cases.
        QCOMPARE(m_shift->bed.backend.shiftReports().size(), 1);
        QCOMPARE(m_shift->bed.backend.shiftReports().first().stored, reportAccepted);
        QVERIFY(!m_shift->engine->isTracking());

        // The screen's watchdog and resume try again with the old start: refused.
        m_shift->engine->ensureGpsTickerAlive();
        CorvaneGeofenceService::TrackingStart again = m_shift->bed.trackingStart();
        // The old start time is already past the cap, so the start is refused with a status of its
        // own.
        again.shiftStartedAt = shiftStart;
        QCoro::waitFor(m_shift->engine->startTracking(again));
        QVERIFY(!m_shift->engine->isTracking());
        QCOMPARE(m_shift->bed.statuses.last(), GeofenceStatus{.kind = Kind::shiftPastSafetyCap});
        // Fixes that still come in after the closing bring neither a second signal nor a second
        // report.
        for (int i = 0; i < 5; ++i) {
            m_shift->bed.clock.advance(2s);
            push(fixAt(eastOfEntry(1800 - 10 * i), 5, 10));
        }
        QCOMPARE(closed.size(), 1);
        QCOMPARE(m_shift->bed.backend.shiftReports().size(), 1);

        // A new shift starts as usual.
        CorvaneGeofenceService::TrackingStart next = m_shift->bed.trackingStart();
        // The refusal depends on the start time given: with a fresh one the same engine tracks
        // again.
        next.shiftStartedAt = m_shift->bed.clock.now();
        QCoro::waitFor(m_shift->engine->startTracking(next));
        QVERIFY(m_shift->engine->isTracking());
    }
};

// Runs the tests under a QCoreApplication, so they have an event loop but need no display. The moc
// file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestGeofenceEngine)
#include "tst_geofence_engine.moc"
