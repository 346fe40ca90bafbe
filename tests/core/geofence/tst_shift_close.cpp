/*
 * Closes shifts against a scripted backend and asks a scripted source for positions, in the
 * virtual time of a test bed. A close goes through finishShiftManually, and the tests follow it in
 * three places: the result returned, the crossings still saved and the reports the backend was
 * offered. A failed send leaves the crossings saved and the next attempt repeats the same client
 * event id; a sent or queued report clears them. The position tests move the clock to just around
 * a limit and check which fix, if any, the request settles for.
 */
#include "core/geofence/position_request.h"
#include "scripted_shift.h"
#include "services/queued/queued_data_sender.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr GeoPoint closeEntry{52.1, 4.6};

// An entry and an exit of one place, 450 m apart, so that standing at one of them is not standing
// at the other.
QList<GateDefinition> kadeNoordGates()
{
    GateDefinition entry;
    entry.gateId = u"kade-noord_entry"_s;
    entry.name = u"Kade Noord — В'їзд"_s;
    entry.lat = closeEntry.lat;
    entry.lng = closeEntry.lng;
    entry.locationId = u"kade-noord"_s;
    entry.popularity = 5;
    entry.confirmCount = 3;
    // The exit starts as a copy, which keeps its place id and counters equal to those of the
    // entry; id, name, role and position have to be replaced.
    GateDefinition exit = entry;
    exit.gateId = u"kade-noord_exit"_s;
    exit.name = u"Kade Noord — Виїзд"_s;
    exit.role = GateRole::exit;
    const GeoPoint exitAt = offsetBy(closeEntry, 0, 450);
    exit.lat = exitAt.lat;
    exit.lng = exitAt.lng;
    return {entry, exit};
}

// The answer to a close when no shift is running; the tests take it as the sign that a repeated
// close did nothing.
const QString notActivated = u"Зміну не було активовано."_s;

} // namespace

// Closing a shift: one shift report for the crossings of the shift, however often the close is
// tried and whether the report went at once or through the offline queue; and the position a
// close or resume asks for, never waited for longer than a few seconds.
class TestShiftClose : public QObject
{
    Q_OBJECT

    // A shift with one entry at Kade Noord in its buffer.
    static void enterKadeNoord(ScriptedShift &shift)
    {
        // The truck starts 300 m off and then stands about 3 m from the pin, so the entry comes
        // from an arrival and not from the start.
        shift.startAt(offsetBy(closeEntry, 0, -300));
        shift.standAt(offsetBy(closeEntry, 1, -3), 6);
        // The counts of one crossing in the tests that use this helper rest on this.
        QCOMPARE(shift.bed.savedBuffer().size(), 1);
    }

private Q_SLOTS:
    void shiftWithoutCrossingsClosesWithAnEmptyReport()
    {
        ScriptedShift shift(kadeNoordGates());
        // 3 km from the entry, so the shift has no crossing to report.
        shift.startAt(offsetBy(closeEntry, 0, -3000));
        const ShiftCloseResult closed = QCoro::waitFor(shift.engine->finishShiftManually());
        QVERIFY(closed.ok);
        QCOMPARE(closed.count, 0);
        QVERIFY(closed.report && closed.report->events.isEmpty());
        QCOMPARE(closed.message, u"Зміну завершено. Звіт передано, локальна історія очищена."_s);
        // An empty report is sent like any other; the backend learns of the close even when
        // nothing was crossed.
        QCOMPARE(shift.bed.backend.shiftReports().size(), 1);
        QVERIFY(!shift.engine->isTracking());
        // Only the last three statuses are compared, and in order, because starting the shift may
        // have given others before them.
        QCOMPARE(shift.bed.statuses.mid(shift.bed.statuses.size() - 3),
                 QList<GeofenceStatus>({{.kind = GeofenceStatus::Kind::closingShift},
                                        {.kind = GeofenceStatus::Kind::sendingReport},
                                        {.kind = GeofenceStatus::Kind::shiftDataWiped}}));
        QCOMPARE(QCoro::waitFor(shift.engine->finishShiftManually()).message, notActivated);
        // Still one: the refused close sent nothing.
        QCOMPARE(shift.bed.backend.shiftReports().size(), 1);
    }

    void secondCloseWhileOneIsSendingIsRefused()
    {
        ScriptedShift shift(kadeNoordGates());
        shift.startAt(offsetBy(closeEntry, 0, -3000));
        // Writes now take 3 s of virtual time, so the first close is still sending when the second
        // is asked for.
        shift.bed.backend.delayWrites(shift.bed.clock, 3s);
        // Not waited for here: the coroutine runs up to its first suspension and stays there until
        // the clock moves.
        auto first = shift.engine->finishShiftManually();
        const ShiftCloseResult second = QCoro::waitFor(shift.engine->finishShiftManually());
        QVERIFY(!second.ok);
        QCOMPARE(second.message, u"Звіт зміни вже відправляється…"_s);
        // The first close can only finish once the clock has moved past the delay, so waiting for
        // it before this line would not end.
        shift.bed.clock.advance(3s);
        QVERIFY(QCoro::waitFor(first).ok);
        QCOMPARE(shift.bed.backend.shiftReports().size(), 1);
    }

    void failedReportKeepsTheCrossingsForTheNextAttempt()
    {
        ScriptedShift shift(kadeNoordGates());
        enterKadeNoord(shift);
        // Only the next write fails, with status 503; the attempt after it goes through.
        shift.bed.backend.enqueueWriteResult({false, 503});
        const ShiftCloseResult failed = QCoro::waitFor(shift.engine->finishShiftManually());
        QVERIFY(!failed.ok);
        QCOMPARE(failed.count, 1);
        QCOMPARE(failed.message,
                 u"Помилка відправки звіту. Дані збережено локально до повторної спроби."_s);
        // The crossing must survive the failed send, as the next report is made from it.
        QCOMPARE(shift.bed.savedBuffer().size(), 1);

        const ShiftCloseResult sent = QCoro::waitFor(shift.engine->finishShiftManually());
        QVERIFY(sent.ok);
        QCOMPARE(sent.count, 1);
        QVERIFY(shift.bed.savedBuffer().isEmpty());
        // Both attempts are one report to the backend.
        const auto &reports = shift.bed.backend.shiftReports();
        QCOMPARE(reports.size(), 2);
        // Without this check two empty ids would pass as the same report.
        QVERIFY(!reports[0].clientEventId.isEmpty());
        QCOMPARE(reports[1].clientEventId, reports[0].clientEventId);
    }

    // The report has the crossings the driver recorded by hand, at the times he tapped them,
    // and not an entry taken back.
    void theReportHasTheManualCrossingsAndNoEntryTakenBack()
    {
        ScriptedShift shift(kadeNoordGates());
        enterKadeNoord(shift);
        // The entry just confirmed is the newest crossing, so it is taken out and the buffer is
        // empty again.
        shift.engine->forgetUndoneEntry();
        QVERIFY(shift.bed.savedBuffer().isEmpty());
        // About 202 m from the entry pin, so the report shows whether it carries the position
        // given or that of the pin.
        const GeoPoint inside = offsetBy(closeEntry, 30, 200);
        // Recording follows the tap by 15 s here and by 10 s for the exit. With the first tap at
        // second 0, the entry is recorded at 15, the exit tapped at 615 and recorded at 625; the
        // report must say 0 and 615.
        const QDateTime entryTapped = shift.bed.clock.now();
        shift.bed.clock.advance(15s);
        shift.engine->bufferManualCrossing(GateDirection::in, u"kade-noord"_s, u"Kade Noord"_s,
                                           inside.lat, inside.lng, entryTapped);
        const QDateTime exitTapped = shift.bed.clock.now().addSecs(600);
        shift.bed.clock.advance(610s);
        shift.engine->bufferManualCrossing(GateDirection::out, u"kade-noord"_s, u"Kade Noord"_s,
                                           inside.lat, inside.lng, exitTapped);
        // Only the newest crossing is taken back, and only when it is an entry.
        shift.engine->forgetUndoneEntry();
        QCOMPARE(shift.bed.savedBuffer().size(), 2);

        const ShiftCloseResult closed = QCoro::waitFor(shift.engine->finishShiftManually());
        QVERIFY(closed.ok && closed.report);
        QStringList crossings;
        // Gate id, name and coordinates in one text: the id is the key of the place plus _entry or
        // _exit, and the name is that of the place, without the suffix the pins carry.
        for (const GateCrossingEvent &event : std::as_const(closed.report->events))
            crossings << event.gateId + u' ' + event.gateName + u' ' + event.coordinates;
        QCOMPARE(crossings,
                 (QStringList{u"kade-noord_entry Kade Noord "_s + inside.toText(),
                              u"kade-noord_exit Kade Noord "_s + inside.toText()}));
        QCOMPARE(closed.report->events.first().type, GateEventType::entry);
        QCOMPARE(closed.report->events.last().type, GateEventType::exit);
        QCOMPARE(closed.report->events.first().timestamp, entryTapped);
        QCOMPARE(closed.report->events.last().timestamp, exitTapped);
    }

    void reportQueuedOfflineIsSentOnce()
    {
        auto backend = std::make_unique<ScriptedDataSender>();
        // Ownership passes to the queue below; this pointer still reaches the backend to switch it
        // off and on and is valid only while the queue lives.
        ScriptedDataSender *const offline = backend.get();
        offline->setGates(kadeNoordGates());
        ScriptedShift shift(kadeNoordGates());
        QueuedDataSender queued(std::move(backend), shift.bed.preferences, shift.bed.clock);
        // Replaces the engine of the shift with one that sends through the queue, over the same
        // bed and position source.
        shift.engine = shift.bed.engine(shift.source, &queued);
        enterKadeNoord(shift);

        offline->setOffline(true);
        const ShiftCloseResult closed = QCoro::waitFor(shift.engine->finishShiftManually());
        // A queued report counts as a successful close; the message, not the ok flag, tells it
        // from one that was delivered.
        QVERIFY(closed.ok);
        QCOMPARE(closed.count, 1);
        QCOMPARE(closed.message,
                 u"Зміну завершено. Звіт у черзі на відправку, локальна історія очищена."_s);
        // The crossings may go from the device because the queue holds the report from now on.
        QVERIFY(shift.bed.savedBuffer().isEmpty());
        QCOMPARE(queued.queue().count(), 1);

        // The driver finishes again: the shift is closed, nothing more is sent.
        QCOMPARE(QCoro::waitFor(shift.engine->finishShiftManually()).message, notActivated);
        // The one report listed is the attempt made offline. The sender lists attempts whether
        // stored or not, hence two of them after the flush.
        QCOMPARE(offline->shiftReports().size(), 1);

        offline->setOffline(false);
        QCoro::waitFor(queued.flushPending());
        QCOMPARE(queued.queue().count(), 0);
        const auto &reports = offline->shiftReports();
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[1].stored);
        // The same id on the attempt and on the delivery ties both to one report.
        QCOMPARE(reports[1].clientEventId, reports[0].clientEventId);
        // The queued report still has its crossing although the buffer was emptied before it was
        // sent.
        QCOMPARE(reports[1].report.events.size(), 1);
    }

    void positionWithoutALimitOfItsOwnWaitsTenSecondsAtMost_data()
    {
        // An empty answerAfter stands for a source that never answers, and an empty expected text
        // for a request that ends without a position.
        QTest::addColumn<bool>("knowsAPosition");
        QTest::addColumn<std::optional<std::chrono::milliseconds>>("answerAfter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("answers in 3 s") << true << std::optional(3000ms) << u"current"_s;
        QTest::newRow("silent, with a last known position")
            << true << std::optional<std::chrono::milliseconds>() << u"last"_s;
        // One second past the limit of ten: the late answer is not waited for and the last known
        // fix is taken.
        QTest::newRow("answers only after 11 s") << true << std::optional(11000ms) << u"last"_s;
        QTest::newRow("silent, knowing nothing")
            << false << std::optional<std::chrono::milliseconds>() << QString();
    }
    void positionWithoutALimitOfItsOwnWaitsTenSecondsAtMost()
    {
        QFETCH(bool, knowsAPosition);
        QFETCH(std::optional<std::chrono::milliseconds>, answerAfter);
        QFETCH(QString, expected);
        GeofenceTestBed bed;
        ScriptedPositionSource source(bed.clock);
        // A minute old and still accepted, since this request sets no bound on age. The
        // coordinates differ from those of the current fix, so the comparison tells the two apart.
        const PositionFix last{52.1, 4.6, 5, 0, bed.clock.now().addSecs(-60)};
        const PositionFix current{52.2, 4.7, 5, 0, bed.clock.now()};
        if (knowsAPosition)
            source.pushFix(last);
        if (answerAfter)
            source.enqueueAnswer({current, *answerAfter});
        auto request = PositionRequest::currentOrLastKnown(&source);
        // One millisecond short of the limit, the request may be ready only if the source has
        // answered.
        bed.clock.advance(PositionRequest::defaultLimit - 1ms);
        // Lets a continuation that waits in the event loop run before the state is read.
        QCoreApplication::processEvents();
        QCOMPARE(request.isReady(), expected == u"current"_s);
        // Now one millisecond past the limit, where each row must have ended, with or without a
        // fix.
        bed.clock.advance(2ms);
        QCoreApplication::processEvents();
        QVERIFY(request.isReady());
        const std::optional<PositionFix> fix = QCoro::waitFor(request);
        const std::optional<PositionFix> wanted = expected == u"current"_s ? std::optional(current)
            : expected == u"last"_s                                        ? std::optional(last)
                                                                           : std::nullopt;
        QCOMPARE(fix, wanted);
    }

    // Where the position decides whether the truck is inside, a last known fix serves only when
    // it is no older than the wait for a current one; a current answer always serves.
    void recentPositionTakesOnlyARecentLastKnownFix_data()
    {
        using Age = std::optional<std::chrono::milliseconds>;
        QTest::addColumn<Age>("lastKnownAge");
        QTest::addColumn<bool>("currentComes");
        QTest::addColumn<QString>("expected");
        // The remembered fix is far too old to serve, so only the answer of the source can give a
        // result.
        QTest::newRow("current") << Age(10min) << true << u"current"_s;
        // 11 s and 13 s lie on either side of the limit of 12 s; the older fix is refused and
        // nothing takes its place.
        QTest::newRow("last known within the wait") << Age(11s) << false << u"last"_s;
        QTest::newRow("last known a little older than the wait") << Age(13s) << false << QString();
        QTest::newRow("last known from ten minutes ago") << Age(10min) << false << QString();
        // A fix without a time cannot show that it is recent and is treated like one too old.
        QTest::newRow("last known without a time") << Age() << false << QString();
    }
    void recentPositionTakesOnlyARecentLastKnownFix()
    {
        QFETCH(std::optional<std::chrono::milliseconds>, lastKnownAge);
        QFETCH(bool, currentComes);
        QFETCH(QString, expected);
        constexpr std::chrono::milliseconds limit = 12s;
        GeofenceTestBed bed;
        ScriptedPositionSource source(bed.clock);
        // The age is counted from when the request gives up.
        const QDateTime givesUp = bed.clock.now().addMSecs(limit.count());
        PositionFix last{52.1, 4.6, 5, 0, {}};
        // With the limit of 12 s, an age of 11 s puts the fix one second after the start of the
        // request, and an age of 13 s one second before it.
        if (lastKnownAge)
            last.time = givesUp.addMSecs(-lastKnownAge->count());
        const PositionFix current{52.2, 4.7, 5, 0, bed.clock.now()};
        source.rememberFix(last);
        // The answer comes after 1 s, well within the limit, so it is ready long before the
        // request would give up.
        if (currentComes)
            source.enqueueAnswer({current, 1s});
        auto request = PositionRequest::recentPosition(&source, bed.clock, limit);
        // Just past the limit, so that a silent source has already led to the choice about the
        // last known fix.
        bed.clock.advance(limit + 1ms);
        QCoreApplication::processEvents();
        QVERIFY(request.isReady());
        const std::optional<PositionFix> fix = QCoro::waitFor(request);
        const std::optional<PositionFix> wanted = expected == u"current"_s ? std::optional(current)
            : expected == u"last"_s                                        ? std::optional(last)
                                                                           : std::nullopt;
        QCOMPARE(fix, wanted);
    }
};

QTEST_GUILESS_MAIN(TestShiftClose)
#include "tst_shift_close.moc"
