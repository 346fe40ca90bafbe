/*
 * Checks how QueuedDataSender stands between callers and a backend: a write is tried at once, one
 * that gets no answer waits as JSON in the preference store, and flushPending sends the waiting
 * entries again, oldest first. A FakeDataSender plays the backend; tests line up its answers
 * before a call and read what reached it afterwards. Time is a VirtualClock that the tests advance
 * by hand. Two senders over one store play two windows, and two tests use a real file and a second
 * process that they kill. Several tests write the stored queue directly, so its JSON form is fixed
 * here as well.
 */
#include "fake_data_sender.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "temp_preference_store.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The virtual clock begins here and the reports are dated from it, so times can be compared
// exactly.
const QDateTime start(QDate(2025, 2, 3), QTime(9, 0));

// Kind and payload are all an entry needs to be replayed. The payload is a QJsonValue, not an
// object, so that a test can also store one that cannot be read.
QJsonObject entry(const QString &kind, const QJsonValue &payload)
{
    return {{u"kind"_s, kind}, {u"payload"_s, payload}};
}

// Has no address, time, event kind or client id on purpose: several tests use it as an entry
// queued before those were stored.
QJsonObject eventPayload(const QString &name)
{
    return {{u"driverId"_s, u"31612345678"_s},
            {u"eventType"_s, u"📥 АВТО В'ЇЗД"_s},
            {u"terminalName"_s, name},
            {u"companyId"_s, u"brenmoor"_s}};
}

// Actions are one minute apart, so a count of 3 gives 9:00, 9:01 and 9:02. The trip ends at
// 9:59:59 whatever the count.
TripReport tripWithActions(int count)
{
    TripReport trip;
    trip.tripId = u"T1"_s;
    trip.driverId = u"31612345678"_s;
    trip.startedAt = start;
    trip.endedAt = start.addSecs(3599);
    for (int i = 0; i < count; ++i)
        trip.actions.append(TripActionRecord{
            TripAction::shiftStart, start.addSecs(qint64{i} * 60), u"51.9, 4.1"_s, {}, {}});
    return trip;
}

// Crossings are ten minutes apart with ids g0, g1, g2 and so on; a test that loses one can tell by
// the id which are left. The shift runs from 9:00 to 17:00.
ShiftReport shiftWithCrossings(int count)
{
    ShiftReport shift;
    shift.driverId = u"31612345678"_s;
    shift.shiftStartedAt = start;
    shift.shiftEndedAt = start.addSecs(qint64{8} * 3600);
    for (int i = 0; i < count; ++i) {
        GateCrossingEvent event;
        event.gateId = u"g%1"_s.arg(i);
        event.gateName = u"Gate %1"_s.arg(i);
        event.timestamp = start.addSecs(qint64{i} * 600);
        shift.events.append(event);
    }
    return shift;
}

// Whether the task ends in a runtime error (waitFor itself cannot wait for one that throws).
QCoro::Task<bool> endsInRuntimeError(QCoro::Task<FlushResult> task)
{
    // An exception in the replay comes out at the co_await. One of another type is not caught here
    // and goes on to whoever awaits this task.
    try {
        co_await task;
    } catch (const std::runtime_error &) {
        co_return true;
    }
    co_return false;
}

// One operation called through the interface type, as callers that hold DataSender do.
using InterfaceCall = std::function<void(DataSender &)>;

// The program that replays a store's queue in a process of its own (set by the test's build).
QString queueReplayer()
{
    // Empty when the variable is not set, which the tests check before they start the process.
    return qEnvironmentVariable("TRABBET_QUEUE_REPLAYER");
}

} // namespace

// Members are destroyed in reverse order of declaration, so the sender goes before the clock and
// the store it was given by reference. Keep m_sender last.
class TestQueuedDataSender : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;
    std::unique_ptr<VirtualClock> m_clock;
    // Not owned: the fake belongs to m_sender, and this pointer is good only until the next init()
    // replaces the sender.
    FakeDataSender *m_fake = nullptr;
    std::unique_ptr<QueuedDataSender> m_sender;

    // Replaces the whole stored queue behind the sender's back. The sender already exists by then,
    // so these tests also rely on it reading the store when it replays, not just when it is built.
    void storeQueue(const QList<QJsonObject> &entries)
    {
        QJsonArray array;
        for (const QJsonObject &e : entries)
            array.append(e);
        m_prefs->setString(PendingPostQueue::storageKey(),
                           QString::fromUtf8(QJsonDocument(array).toJson()));
    }
    // Lists what is stored, including rows that are held or on their way, which the sender's own
    // count() leaves out. An entry without a terminal name gives an empty string.
    QStringList queuedNames() const
    {
        QStringList names;
        for (const QJsonObject &e : m_sender->queue().peekAll())
            names.append(e.value(u"payload"_s).toObject().value(u"terminalName"_s).toString());
        return names;
    }
    // One name per call in the order the backend got them, failed calls included, so a row that is
    // tried twice appears twice.
    QStringList sentNames() const
    {
        QStringList names;
        for (const auto &call : m_fake->calls())
            names.append(call.arguments.value(u"terminalName"_s).toString());
        return names;
    }

private Q_SLOTS:
    // Qt Test runs this before each test and each data row, so no queue, answer or clock time
    // carries over.
    void init()
    {
        // A sender's hold on the store goes before the store.
        m_sender.reset();
        m_prefs = std::make_unique<MemoryPreferenceStore>();
        m_clock = std::make_unique<VirtualClock>(start);
        auto fake = std::make_unique<FakeDataSender>(m_clock.get());
        // Taken before the move below, which leaves the local pointer empty.
        m_fake = fake.get();
        m_sender = std::make_unique<QueuedDataSender>(std::move(fake), *m_prefs, *m_clock);
    }

    void storedWriteLeavesTheQueueAlone()
    {
        TerminalEvent event;
        event.terminalName = u"ECT Delta"_s;
        const WriteResult result = QCoro::waitFor(m_sender->logTerminalEvent(event));
        QVERIFY(result.stored);
        QVERIFY(!result.queued);
        QCOMPARE(m_sender->queue().count(), 0);
        const QJsonObject sent = m_fake->calls().first().arguments;
        // The event was given no address; the sender fills in this text before the backend sees
        // the write.
        QCOMPARE(sent.value(u"addressGps"_s).toString(), u"Platform Crowdsourced Point"_s);
        // A client id is added too, though the event had none. It goes with the first attempt, so
        // that a later replay can be recognised as the same write.
        QVERIFY(!sent.value(u"clientEventId"_s).toString().isEmpty());
    }

    void failedWriteIsQueuedOnceWithItsPayload()
    {
        // Not stored, with status 0: the backend gave no answer at all.
        m_fake->enqueueResult({false, 0});
        TerminalEvent event;
        event.terminalName = u"ECT Delta"_s;
        event.driverId = u"+31 6-1234"_s;
        const WriteResult result = QCoro::waitFor(m_sender->logTerminalEvent(event));
        QVERIFY(!result.stored);
        // Kept for the replay: the caller must not send it again.
        QVERIFY(result.queued);
        // A write that is only queued counts as accepted as well.
        QVERIFY(result.accepted());
        const QList<QJsonObject> entries = m_sender->queue().peekAll();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].value(u"kind"_s).toString(), u"logTerminalEvent"_s);
        const QJsonObject payload = entries[0].value(u"payload"_s).toObject();
        QCOMPARE(payload.value(u"terminalName"_s).toString(), u"ECT Delta"_s);
        // The queue keeps the phone as the caller wrote it; no normalising happens at this stage.
        QCOMPARE(payload.value(u"driverId"_s).toString(), u"+31 6-1234"_s);
        QCOMPARE(payload.value(u"addressGps"_s).toString(), u"Platform Crowdsourced Point"_s);
        // The replay sends the same id, so the backend can drop a write that landed already.
        QCOMPARE(payload.value(u"clientEventId"_s).toString(),
                 m_fake->calls().first().arguments.value(u"clientEventId"_s).toString());
    }

    // Answers 201 and then 503 for three entries: A is stored and leaves, B fails and C is never
    // tried.
    void replayStopsAtTheFirstFailure()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"C"_s))});
        m_fake->enqueueResult({true, 201});
        m_fake->enqueueResult({false, 503});
        const FlushResult result = QCoro::waitFor(m_sender->flushPending());
        // The fields are the reason the replay stopped, the number of entries sent and the number
        // set aside.
        QCOMPARE(result, (FlushResult{FlushResult::Stop::backendUnavailable, 1, 0}));
        QCOMPARE(sentNames(), QStringList({u"A"_s, u"B"_s}));
        // B keeps its place at the head, so the next replay starts with it and the order of the
        // rows holds.
        QCOMPARE(queuedNames(), QStringList({u"B"_s, u"C"_s}));
        QVERIFY(!m_sender->isFlushing());
    }

    // Which answers keep an entry waiting and which set it aside for good.
    void answersThatKeepTheEntryQueued_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("keptQueued");
        // This answer and the ones up to 429 can change without any change to the row, for example
        // after a sign-in, so the entry waits.
        QTest::newRow("no answer") << 0 << true;
        QTest::newRow("server error") << 503 << true;
        QTest::newRow("missing table or procedure") << 404 << true;
        QTest::newRow("not signed in") << 401 << true;
        QTest::newRow("forbidden") << 403 << true;
        QTest::newRow("too many requests") << 429 << true;
        // From here on the answers refuse the row itself. Waiting would only hold up the entries
        // behind it, so it is set aside.
        QTest::newRow("bad request") << 400 << false;
        QTest::newRow("conflict") << 409 << false;
        QTest::newRow("refused input") << 422 << false;
    }
    void answersThatKeepTheEntryQueued()
    {
        QFETCH(int, status);
        QFETCH(bool, keptQueued);
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s))});
        // Only the first send gets this answer; with none lined up, the fake stores the write.
        m_fake->enqueueResult({false, status});
        const FlushResult result = QCoro::waitFor(m_sender->flushPending());
        if (keptQueued) {
            // B is not tried either, since what stopped A would most likely stop it too.
            QCOMPARE(result, (FlushResult{FlushResult::Stop::backendUnavailable, 0, 0}));
            QCOMPARE(queuedNames(), QStringList({u"A"_s, u"B"_s}));
            QCOMPARE(m_sender->setAsideCount(), 0);
        } else {
            // A is set aside and the replay goes on to B, which is stored: one sent, one set
            // aside, queue empty.
            QCOMPARE(result, (FlushResult{FlushResult::Stop::queueEmptied, 1, 1}));
            QCOMPARE(queuedNames(), QStringList());
            QCOMPARE(m_sender->setAsideEntries().first().value(u"reason"_s).toString(),
                     u"HTTP %1"_s.arg(status));
        }
    }

    void unreplayableAndRefusedEntriesAreSetAsideAndTheReplayGoesOn()
    {
        // The first two entries never reach the backend: one payload is not an object, the other
        // has an unknown kind. The three answers below therefore fall to Refused, Good and
        // Unauthorised.
        storeQueue({entry(u"logTerminalEvent"_s, u"not an object"_s),
                    entry(u"somethingNewer"_s, eventPayload(u"X"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Refused"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Good"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Unauthorised"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Later"_s))});
        m_fake->enqueueResult({false, 400});
        m_fake->enqueueResult({true, 201});
        m_fake->enqueueResult({false, 401});
        const FlushResult result = QCoro::waitFor(m_sender->flushPending());
        // Only Good counts as sent. The two unreadable entries and the 400 make three set aside,
        // and the 401 stops the replay before Later.
        QCOMPARE(result, (FlushResult{FlushResult::Stop::backendUnavailable, 1, 3}));
        QCOMPARE(sentNames(), QStringList({u"Refused"_s, u"Good"_s, u"Unauthorised"_s}));
        QCOMPARE(queuedNames(), QStringList({u"Unauthorised"_s, u"Later"_s}));
        const QList<QJsonObject> aside = m_sender->queue().setAsideEntries();
        QCOMPARE(aside.size(), 3);
        // Set-aside entries are listed in the order they were met, so the refused one comes third.
        QCOMPARE(aside[2].value(u"reason"_s).toString(), u"HTTP 400"_s);
    }

    void setAsideEntriesAreListedRetriedAndDiscarded()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"Refused"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Unknown"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Good"_s))});
        // Two refusals for three entries; Good has no answer lined up and is stored.
        m_fake->enqueueResult({false, 400});
        m_fake->enqueueResult({false, 422});
        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(m_sender->setAsideCount(), 2);
        const QList<QJsonObject> aside = m_sender->setAsideEntries();
        QCOMPARE(aside[0].value(u"payload"_s).toObject().value(u"terminalName"_s).toString(),
                 u"Refused"_s);
        QCOMPARE(aside[1].value(u"reason"_s).toString(), u"HTTP 422"_s);

        // The backend takes the first one now: retried, it is stored and leaves the list.
        m_fake->clearCalls();
        // The entry is passed just as the list gave it, and that is how the sender finds it again.
        const FlushResult retried = QCoro::waitFor(m_sender->retrySetAside(aside[0]));
        QCOMPARE(retried, (FlushResult{FlushResult::Stop::queueEmptied, 1, 0}));
        QCOMPARE(sentNames(), QStringList({u"Refused"_s}));
        QCOMPARE(m_sender->setAsideCount(), 1);
        // The entry has left the list, so a second retry finds nothing to take and reports
        // storeFailed.
        QCOMPARE(QCoro::waitFor(m_sender->retrySetAside(aside[0])).stop,
                 FlushResult::Stop::storeFailed);

        QVERIFY(m_sender->discardSetAside(aside[1]));
        // Discarding answers true only while the entry is still listed.
        QVERIFY(!m_sender->discardSetAside(aside[1]));
        QCOMPARE(m_sender->setAsideCount(), 0);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void aLongOfflineDayLosesNothing()
    {
        // Twenty more than the queue holds, each one failing without an answer.
        for (int i = 0; i < 520; ++i) {
            m_fake->enqueueResult({false, 0});
            TerminalEvent event;
            event.terminalName = u"E%1"_s.arg(i);
            QVERIFY(!QCoro::waitFor(m_sender->logTerminalEvent(event)).stored);
        }
        // The queue holds 500, so 520 failed writes push out the oldest 20: E0 to E19 move to the
        // set-aside list and E20 becomes the first one waiting.
        QCOMPARE(m_sender->queue().count(), 500);
        QCOMPARE(queuedNames().first(), u"E20"_s);
        const QList<QJsonObject> aside = m_sender->setAsideEntries();
        QCOMPARE(aside.size(), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(aside[i].value(u"payload"_s).toObject().value(u"terminalName"_s).toString(),
                     u"E%1"_s.arg(i));
            // The reason tells these rows apart from ones the backend refused, which carry an HTTP
            // status.
            QCOMPARE(aside[i].value(u"reason"_s).toString(), u"queue full"_s);
        }
    }

    void aWriteWhoseSendThrowsIsQueued()
    {
        // The fake throws instead of answering. For a direct write the sender catches this, logs
        // it and queues the row like any other failure, so the caller sees an ordinary result.
        m_fake->throwNext();
        TerminalEvent event;
        event.terminalName = u"ECT Delta"_s;
        LogCapture log;
        QVERIFY(!QCoro::waitFor(m_sender->logTerminalEvent(event)).stored);
        QCOMPARE(queuedNames(), QStringList({u"ECT Delta"_s}));
        QCOMPARE(log.linesStartingWith(u"[Supabase]"_s),
                 QStringList({u"[Supabase] logTerminalEvent failed: the backend sender failed"_s}));
    }

    // Whichever way a replay ends, it no longer holds the queue: this window and the others
    // can replay again.
    void theReplayLetsGoOnEveryWayOut()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s))});
        auto otherFake = std::make_unique<FakeDataSender>(m_clock.get());
        FakeDataSender *other = otherFake.get();
        // Another sender over the same store, as a second window would have. If the first one kept
        // its hold, this one could not replay.
        QueuedDataSender otherWindow(std::move(otherFake), *m_prefs, *m_clock);

        m_fake->enqueueResult({false, 0});
        QCOMPARE(QCoro::waitFor(m_sender->flushPending()).stop,
                 FlushResult::Stop::backendUnavailable);
        QVERIFY(!m_sender->isFlushing());

        // Unlike a direct write, a replay lets the exception out to its caller. The hold must be
        // released all the same, and A must still be queued.
        m_fake->throwNext();
        auto throwing = m_sender->flushPending();
        QVERIFY(QCoro::waitFor(endsInRuntimeError(std::move(throwing))));
        QVERIFY(!m_sender->isFlushing());
        QCOMPARE(queuedNames(), QStringList({u"A"_s}));

        // The other window gets the queue at once and sends A, which proves that neither failed
        // replay left a hold behind.
        QCOMPARE(QCoro::waitFor(otherWindow.flushPending()),
                 (FlushResult{FlushResult::Stop::queueEmptied, 1, 0}));
        QCOMPARE(other->calls().size(), 1);
    }

    void secondFlushDuringAReplayReturnsAtOnce()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s))});
        // The delay keeps the first replay waiting inside its first send, so the second call falls
        // in the middle of it.
        m_fake->setDelay(5s);
        auto first = m_sender->flushPending();
        QVERIFY(m_sender->isFlushing());
        auto second = m_sender->flushPending();
        // Ready although the clock has not moved: the second call gives up at once instead of
        // waiting for its turn.
        QVERIFY(second.isReady());
        QCOMPARE(QCoro::waitFor(second).stop, FlushResult::Stop::replayingElsewhere);
        QCOMPARE(m_fake->calls().size(), 1);
        // One step for each entry, because B is sent only after A has been answered.
        m_clock->advance(5s);
        m_clock->advance(5s);
        QVERIFY(first.isReady());
        QCOMPARE(QCoro::waitFor(first), (FlushResult{FlushResult::Stop::queueEmptied, 2, 0}));
        QVERIFY(!m_sender->isFlushing());
        QCOMPARE(sentNames(), QStringList({u"A"_s, u"B"_s}));
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void twoSendersSharingOneQueueSendEachEntryOnce()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s))});
        auto otherFake = std::make_unique<FakeDataSender>(m_clock.get());
        FakeDataSender *other = otherFake.get();
        QueuedDataSender otherWindow(std::move(otherFake), *m_prefs, *m_clock);
        // Both backends are slow, so the second replay starts while the first is still on its way.
        m_fake->setDelay(1s);
        other->setDelay(1s);
        auto mine = m_sender->flushPending();
        auto theirs = otherWindow.flushPending();
        // Five seconds are more than the two sends of one second need, even one after the other.
        for (int i = 0; i < 5; ++i)
            m_clock->advance(1s);
        QVERIFY(mine.isReady() && theirs.isReady());
        // Which window sends the rows does not matter, only that the two together make two sends.
        QCOMPARE(m_fake->calls().size() + other->calls().size(), 2);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    // The replaying window is killed while its write is on the way: the operating system drops
    // its hold on the queue with it, and the next window to try takes the replay over at once.
    void aReplayerKilledMidReplayIsTakenOverWithinSeconds()
    {
        // A real file and the system clock, because a second process has to open the same store.
        TempPreferenceStore temp;
        SystemClock clock;
        PendingPostQueue(temp.store(), clock).enqueue(u"logTerminalEvent"_s, eventPayload(u"A"_s));
        QVERIFY2(!queueReplayer().isEmpty(), "TRABBET_QUEUE_REPLAYER is not set");
        QProcess replayer;
        replayer.start(queueReplayer(), {temp.filePath()});
        // The process prints its line when its first write has begun, so the kill below is sure to
        // land in the middle of a replay.
        QVERIFY(replayer.waitForReadyRead(10000));
        QCOMPARE(replayer.readAllStandardOutput().trimmed(), QByteArray("replaying"));

        auto fake = std::make_unique<FakeDataSender>();
        FakeDataSender *backend = fake.get();
        QueuedDataSender window(std::move(fake), temp.store(), clock);
        // The queue is held by a living process, so this window backs off without sending.
        QCOMPARE(QCoro::waitFor(window.flushPending()).stop, FlushResult::Stop::replayingElsewhere);
        QVERIFY(backend->calls().isEmpty());

        replayer.kill();
        QVERIFY(replayer.waitForFinished(5000));
        QElapsedTimer sinceKill;
        sinceKill.start();
        FlushResult result{FlushResult::Stop::replayingElsewhere};
        // Each poll is a real replay attempt. The first one that is not turned away does all the
        // work, so its result is kept for the checks below.
        const auto takenOver = [&window, &result] {
            result = QCoro::waitFor(window.flushPending());
            return result.stop != FlushResult::Stop::replayingElsewhere;
        };
        // Tries again for up to five seconds, as the hold may take a moment to disappear after the
        // process has ended.
        QVERIFY(QTest::qWaitFor(takenOver, 5000));
        QCOMPARE(result, (FlushResult{FlushResult::Stop::queueEmptied, 1, 0}));
        QVERIFY2(sinceKill.elapsed() < 5000, qPrintable(QString::number(sinceKill.elapsed())));
        // The killed process never got an answer, so A was still queued and this window sends it
        // once.
        QCOMPARE(backend->calls().size(), 1);
    }

    // A journal row is in the stored queue from before it is sent, so that a process killed
    // while it is on the way loses nothing; while its sender lives no replay, of this window or
    // another, sends it as well, and the screen does not count it as waiting.
    void aRowIsStoredWhileItIsSent()
    {
        // Keeps the write on its way until the clock is advanced, so the stored queue can be
        // looked at meanwhile.
        m_fake->setDelay(2s);
        TerminalEvent event;
        event.terminalName = u"On the way"_s;
        auto sending = m_sender->logTerminalEvent(event);
        QCoreApplication::processEvents();
        QCOMPARE(queuedNames(), QStringList{u"On the way"_s});
        // The name is in the store, yet this sender does not count it: it knows the row is its own
        // and still being sent.
        QCOMPARE(m_sender->queue().count(), 0);

        auto otherFake = std::make_unique<FakeDataSender>(m_clock.get());
        FakeDataSender *other = otherFake.get();
        QueuedDataSender otherWindow(std::move(otherFake), *m_prefs, *m_clock);
        // The other window does count the row, since it is in the shared store, but its replay
        // below leaves it alone.
        QCOMPARE(otherWindow.queue().count(), 1);
        QCOMPARE(QCoro::waitFor(otherWindow.flushPending()), FlushResult{});
        QVERIFY(other->calls().isEmpty());
        // The sending window's own replay skips the row too; otherwise it would go out twice.
        QCOMPARE(QCoro::waitFor(m_sender->flushPending()), FlushResult{});

        m_clock->advance(2s);
        QVERIFY(sending.isReady());
        QVERIFY(QCoro::waitFor(std::move(sending)).stored);
        QCOMPARE(sentNames(), QStringList{u"On the way"_s});
        // The row leaves the store when its write has been stored.
        QVERIFY(queuedNames().isEmpty());
    }

    // A row held from the tap waits in the stored queue unsent until its write completes it:
    // one row goes, with the details the write brought and the time of the tap. A dropped
    // held row goes without a send.
    void aHeldRowIsSentOnceItsWriteCompletesIt()
    {
        TerminalEvent tapped;
        tapped.eventType = u"☕ BREAK_START"_s;
        tapped.terminalName = u"pause"_s;
        // Stores the row without sending it and returns the id that the later write must carry.
        const QString heldId = m_sender->holdTerminalEvent(tapped);
        QVERIFY(!heldId.isEmpty());
        const QDateTime tappedAt = m_clock->now();
        QCOMPARE(queuedNames(), QStringList{u"pause"_s});
        // The replay runs and finds nothing it may send: held rows are passed over.
        QCOMPARE(QCoro::waitFor(m_sender->flushPending()), FlushResult{});
        QVERIFY(m_fake->calls().isEmpty());

        m_clock->advance(8s);
        TerminalEvent placed = tapped;
        placed.coordinates = u"51.9575, 4.0302"_s;
        // Eight seconds have passed since the tap, so the time is given explicitly to keep the
        // moment of the tap.
        placed.eventTime = tappedAt;
        // The id ties this write to the held row. It completes that row instead of adding a second
        // one, which the single call and the empty queue below confirm.
        placed.clientEventId = heldId;
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(placed)).stored);
        QCOMPARE(m_fake->calls().size(), 1);
        const QJsonObject sent = m_fake->calls().first().arguments;
        QCOMPARE(sent.value(u"coordinates"_s).toString(), placed.coordinates);
        QCOMPARE(sent.value(u"clientEventId"_s).toString(), heldId);
        QVERIFY(queuedNames().isEmpty());

        const QString droppedId = m_sender->holdTerminalEvent(tapped);
        QCOMPARE(queuedNames(), QStringList{u"pause"_s});
        // Dropping removes the stored row, and the call count stays at one because nothing is
        // sent.
        m_sender->dropHeldTerminalEvent(droppedId);
        QVERIFY(queuedNames().isEmpty());
        QCOMPARE(m_fake->calls().size(), 1);
    }

    // A window killed while a tap's row waits for its details leaves the row as it was held:
    // no replay sends it while that window lives, the next one after its death sends it once.
    void aKilledWindowsHeldRowIsSentByTheNextReplay()
    {
        TempPreferenceStore temp;
        SystemClock clock;
        QVERIFY2(!queueReplayer().isEmpty(), "TRABBET_QUEUE_REPLAYER is not set");
        QProcess holder;
        // In this mode the process holds a row named Tap, prints its line and then stays alive
        // without sending.
        holder.start(queueReplayer(), {temp.filePath(), u"hold"_s, u"Tap"_s});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

        auto fake = std::make_unique<FakeDataSender>();
        FakeDataSender *backend = fake.get();
        QueuedDataSender window(std::move(fake), temp.store(), clock);
        // The result is an empty replay, not replayingElsewhere: the other process holds one row,
        // not the queue.
        QCOMPARE(QCoro::waitFor(window.flushPending()), FlushResult{});
        QVERIFY(backend->calls().isEmpty());

        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        // With its holder dead the row is an ordinary queued entry, and the first replay after
        // that sends it.
        QCOMPARE(QCoro::waitFor(window.flushPending()),
                 (FlushResult{FlushResult::Stop::queueEmptied, 1, 0}));
        QCOMPARE(backend->calls().size(), 1);
        const QJsonObject sent = backend->calls().first().arguments;
        QCOMPARE(sent.value(u"terminalName"_s).toString(), u"Tap"_s);
        // The process set only the terminal name, so the id and the time checked below were added
        // when the row was held.
        QVERIFY(!sent.value(u"clientEventId"_s).toString().isEmpty());
        QVERIFY(QDateTime::fromString(sent.value(u"eventTime"_s).toString(), Qt::ISODateWithMs)
                    .isValid());
        QCOMPARE(window.queue().count(), 0);
    }

    void reportsAreReplayedWithAllTheirParts()
    {
        // One failure for each report, so both end up in the queue.
        m_fake->enqueueResult({false, 0});
        m_fake->enqueueResult({false, 0});
        QCoro::waitFor(m_sender->submitTripReport(tripWithActions(3), {}));
        QCoro::waitFor(m_sender->submitShiftReport(shiftWithCrossings(5), {}));
        QCOMPARE(m_sender->queue().count(), 2);
        // Read before the calls are cleared, to compare the id of the first attempt with that of
        // the replay.
        const QString tripId = m_fake->calls()[0].arguments.value(u"clientEventId"_s).toString();
        m_fake->clearCalls();

        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(m_fake->calls().size(), 2);
        const QJsonObject trip = m_fake->calls()[0].arguments;
        QCOMPARE(trip.value(u"actions"_s).toArray().size(), 3);
        QCOMPARE(trip.value(u"clientEventId"_s).toString(), tripId);
        // The trip read back from the replayed JSON equals the original, so no field was lost on
        // the way through the store.
        QCOMPARE(TripReport::fromJson(trip, m_clock->now()), tripWithActions(3));
        const QJsonObject shift = m_fake->calls()[1].arguments;
        QCOMPARE(ShiftReport::fromJson(shift, m_clock->now()).events.size(), 5);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void shiftReportWithAnUnreadableCrossingGoesWithTheOthers()
    {
        QJsonObject payload = shiftWithCrossings(3).toJson();
        QJsonArray crossings = payload.value(u"events"_s).toArray();
        QJsonObject broken = crossings[1].toObject();
        // Text where a number belongs makes this one crossing unreadable, while the rest of the
        // report stays sound.
        broken[u"distanceMeters"_s] = u"far"_s;
        crossings[1] = broken;
        // Qt's JSON objects and arrays are values: the changed crossing has to be put back into
        // the array, and the array into the payload.
        payload[u"events"_s] = crossings;
        storeQueue({entry(u"submitShiftReport"_s, payload)});
        LogCapture log;
        // The report counts as sent, not as set aside, although one crossing is missing.
        QCOMPARE(QCoro::waitFor(m_sender->flushPending()),
                 (FlushResult{FlushResult::Stop::queueEmptied, 1, 0}));
        const ShiftReport sent
            = ShiftReport::fromJson(m_fake->calls().first().arguments, m_clock->now());
        QCOMPARE(sent.events.size(), 2);
        // With g1 left out, g2 moves up to second place. The log counts from one, so the crossing
        // at index 1 is named as 2 of 3.
        QCOMPARE(sent.events[1].gateId, u"g2"_s);
        QCOMPARE(log.linesStartingWith(u"[Supabase] queued shift report"_s),
                 QStringList({u"[Supabase] queued shift report: crossing 2 of 3 cannot be read, "
                              "left out"_s}));
    }

    void storedEventWithoutAddressIsReplayedWithAnEmptyOne()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s))});
        QCoro::waitFor(m_sender->flushPending());
        // The standard address text is filled in when an event is first written, not at the
        // replay, so an old entry goes out as it was stored.
        QCOMPARE(m_fake->calls().first().arguments.value(u"addressGps"_s).toString(), QString());
    }

    // An event keeps the time it was written through the queue and a replay much later; one
    // queued before events carried their time is sent with the time it is sent.
    void anEventKeepsItsTimeThroughTheQueue()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"Old"_s))});
        m_fake->enqueueResult({false, 0});
        TerminalEvent event;
        event.terminalName = u"New"_s;
        // A new write is tried at once even though Old is waiting, and lines up behind it when it
        // fails.
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(event)).queued);
        // The clock has not moved since the write, so this is the time the event must keep.
        const QDateTime happened = m_clock->now();
        m_clock->advance(25min);

        QCOMPARE(QCoro::waitFor(m_sender->flushPending()).replayed, 2);
        // The first New is the failed attempt; Old and the second New come from the replay 25
        // minutes later.
        QCOMPARE(sentNames(), (QStringList{u"New"_s, u"Old"_s, u"New"_s}));
        const auto sentTime = [this](qsizetype call) {
            return QDateTime::fromString(
                m_fake->calls().at(call).arguments.value(u"eventTime"_s).toString(),
                Qt::ISODateWithMs);
        };
        QCOMPARE(sentTime(0), happened);
        // The replay puts no event time on an old entry; the backend gets the write without one.
        QVERIFY(!sentTime(1).isValid());
        QCOMPARE(sentTime(2), happened);
    }

    // An event keeps its kind through the queue; one queued before events carried a kind is
    // sent without one.
    void anEventKeepsItsKindThroughTheQueue()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"Old"_s))});
        m_fake->enqueueResult({false, 0});
        TerminalEvent event;
        event.terminalName = u"New"_s;
        // Sent and stored by name, so both the first attempt and the replay below must show
        // containerDrop.
        event.kind = DayEventKind::containerDrop;
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(event)).queued);

        QCOMPARE(QCoro::waitFor(m_sender->flushPending()).replayed, 2);
        QCOMPARE(sentNames(), (QStringList{u"New"_s, u"Old"_s, u"New"_s}));
        const auto sentKind = [this](qsizetype call) {
            return m_fake->calls().at(call).arguments.value(u"eventKind"_s).toString();
        };
        QCOMPARE(sentKind(0), u"containerDrop"_s);
        // An entry without a kind is not given one at the replay.
        QCOMPARE(sentKind(1), QString());
        QCOMPARE(sentKind(2), u"containerDrop"_s);
    }

    // A time the caller gives is the one kept.
    void anEventWithItsOwnTimeKeepsIt()
    {
        m_fake->enqueueResult({false, 0});
        TerminalEvent event;
        // 90 seconds before the clock's start, so 8:58:30. It must not be replaced by the time of
        // the write, 9:00, nor by that of the replay, 9:05.
        event.eventTime = start.addSecs(-90);
        QCoro::waitFor(m_sender->logTerminalEvent(event));
        m_clock->advance(5min);
        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(
            QDateTime::fromString(m_fake->calls().last().arguments.value(u"eventTime"_s).toString(),
                                  Qt::ISODateWithMs),
            start.addSecs(-90));
    }

    void onlyTheNewestLiveStatusOfADriverWaits()
    {
        LiveDriverStatus status;
        status.driverId = u"3161"_s;
        status.locationLabel = u"old"_s;
        // Both pushes fail, so without a replacement two entries would be waiting.
        m_fake->enqueueResult({false, 0});
        m_fake->enqueueResult({false, 0});
        QCoro::waitFor(m_sender->pushLiveStatus(status));
        status.locationLabel = u"new"_s;
        QCoro::waitFor(m_sender->pushLiveStatus(status));
        // The second status takes the place of the first because the driver is the same. Only the
        // latest position matters, unlike journal rows, which are all kept.
        QCOMPARE(m_sender->queue().count(), 1);
        // The stored payload has the form of a sheet row, so it is read back with fromSheetRow.
        QCOMPARE(LiveDriverStatus::fromSheetRow(
                     m_sender->queue().peekAll()[0].value(u"payload"_s).toObject(), m_clock->now())
                     .locationLabel,
                 u"new"_s);
        // A newer status the backend took makes the queued one stale.
        status.locationLabel = u"newest"_s;
        QVERIFY(QCoro::waitFor(m_sender->pushLiveStatus(status)).stored);
        // The stored push also removes the waiting one; a replay would otherwise put an older
        // position over the newer.
        QCOMPARE(m_sender->queue().count(), 0);
    }

    // Whatever a caller passes through the interface for a value the queued sender fixes, the
    // backend gets the fixed value.
    void fixedValuesHoldThroughTheInterface_data()
    {
        // The stream operator takes the column type from its argument, so each row wraps its
        // lambda in InterfaceCall and its value in QJsonValue to match these declarations.
        QTest::addColumn<InterfaceCall>("call");
        QTest::addColumn<QJsonValue>("fixed");
        // The limits asked for in the rows lie both above and below the fixed ones, 5000 for 80
        // here and 7 for 100 in the next. The value is therefore replaced, not merely capped.
        QTest::newRow("chat messages limit") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.fetchChatMessages(u"t1"_s, 5000));
        }) << QJsonValue(80);
        QTest::newRow("maintenance reports limit") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.fetchMaintenanceReports(u"brenmoor"_s, 7));
        }) << QJsonValue(100);
        QTest::newRow("cloud CMR notes limit") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.fetchCmrCloudDocuments(u"brenmoor"_s, 1));
        }) << QJsonValue(150);
        QTest::newRow("unit journal limit") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.fetchBoardJournal(u"brenmoor"_s, u"AB 12"_s, u"truck"_s, 9999));
        }) << QJsonValue(200);
        QTest::newRow("company journal limit") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.fetchCompanyBoardJournal(u"brenmoor"_s, 0));
        }) << QJsonValue(300);
        // Ten hours asked for, 30 minutes sent.
        QTest::newRow("traffic alert lifetime") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.reportTrafficJam({}, std::chrono::minutes(600)));
        }) << QJsonValue(30);
        // The phone number the caller passes is blanked before the request reaches the backend.
        QTest::newRow("language request phone") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(
                sender.submitLanguageRequest({u"uk_UA"_s, u"pl"_s, u"31612345678"_s, {}}));
        }) << QJsonValue(u""_s);
        // An id chosen by the caller is blanked too.
        QTest::newRow("firm id") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.upsertLocationFirm(u"brenmoor"_s, u"316"_s, u"Kramer"_s, u"ect"_s,
                                                     u"chosen-id"_s));
        }) << QJsonValue(u""_s);
        // The caller names the users table, but the entry goes out under vehicle_maintenance.
        QTest::newRow("audit table") << InterfaceCall([](DataSender &sender) {
            QCoro::waitFor(sender.logAuditEvent(
                {u"status"_s, u"316"_s, u"brenmoor"_s, {}, u"users"_s, u"42"_s}));
        }) << QJsonValue(u"vehicle_maintenance"_s);
    }
    void fixedValuesHoldThroughTheInterface()
    {
        QFETCH(InterfaceCall, call);
        QFETCH(QJsonValue, fixed);
        call(*m_sender);
        QCOMPARE(m_fake->calls().size(), 1);
        // The fake records the value in question under the same key for each of these operations,
        // so one check serves all rows.
        QCOMPARE(m_fake->calls().first().arguments.value(u"fixed"_s), fixed);
    }

    void visitedNamesAreCappedAtForty()
    {
        // Called on the sender's own type, where no limit has to be given.
        const QStringList names
            = readValue(m_sender->fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"3161"_s));
        QCOMPARE(names.size(), 40);
        // Through the interface the limit is the same, whatever the caller asks for.
        DataSender &anySender = *m_sender;
        const QStringList capped
            = readValue(anySender.fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"3161"_s, 500));
        QCOMPARE(capped.size(), 40);
        // The backend itself was asked for 40, so the limit is part of the request and not just a
        // cut made to the answer.
        QCOMPARE(m_fake->calls().last().arguments.value(u"limit"_s).toInt(), 40);
    }
};

// A core application is enough: the tests start processes and wait on events but show no window.
QTEST_GUILESS_MAIN(TestQueuedDataSender)
#include "tst_queued_data_sender.moc"
