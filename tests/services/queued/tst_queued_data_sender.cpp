#include "fake_data_sender.h"
#include "memory_preference_store.h"
#include "services/queued/queued_data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QDateTime start(QDate(2025, 2, 3), QTime(9, 0));

QJsonObject entry(const QString &kind, const QJsonValue &payload)
{
    return {{u"kind"_s, kind}, {u"payload"_s, payload}};
}

QJsonObject eventPayload(const QString &name)
{
    return {{u"driverId"_s, u"31612345678"_s}, {u"eventType"_s, u"📥 АВТО В'ЇЗД"_s},
            {u"terminalName"_s, name}, {u"companyId"_s, u"brenmoor"_s}};
}

TripReport tripWithActions(int count)
{
    TripReport trip;
    trip.tripId = u"T1"_s;
    trip.driverId = u"31612345678"_s;
    trip.startedAt = start;
    trip.endedAt = start.addSecs(3599);
    for (int i = 0; i < count; ++i)
        trip.actions.append(TripActionRecord{TripAction::shiftStart, start.addSecs(i * 60),
                                             u"51.9, 4.1"_s, {}, {}});
    return trip;
}

ShiftReport shiftWithCrossings(int count)
{
    ShiftReport shift;
    shift.driverId = u"31612345678"_s;
    shift.shiftStartedAt = start;
    shift.shiftEndedAt = start.addSecs(8 * 3600);
    for (int i = 0; i < count; ++i) {
        GateCrossingEvent event;
        event.gateId = u"g%1"_s.arg(i);
        event.gateName = u"Gate %1"_s.arg(i);
        event.timestamp = start.addSecs(i * 600);
        shift.events.append(event);
    }
    return shift;
}

} // namespace

class TestQueuedDataSender : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;
    std::unique_ptr<VirtualClock> m_clock;
    FakeDataSender *m_fake = nullptr;
    std::unique_ptr<QueuedDataSender> m_sender;

    void storeQueue(const QList<QJsonObject> &entries)
    {
        QJsonArray array;
        for (const QJsonObject &e : entries)
            array.append(e);
        m_prefs->setString(PendingPostQueue::storageKey(),
                           QString::fromUtf8(QJsonDocument(array).toJson()));
    }
    QStringList queuedNames() const
    {
        QStringList names;
        for (const QJsonObject &e : m_sender->queue().peekAll())
            names.append(e.value(u"payload"_s).toObject().value(u"terminalName"_s).toString());
        return names;
    }
    QStringList sentNames() const
    {
        QStringList names;
        for (const auto &call : m_fake->calls())
            names.append(call.arguments.value(u"terminalName"_s).toString());
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_prefs = std::make_unique<MemoryPreferenceStore>();
        m_clock = std::make_unique<VirtualClock>(start);
        auto fake = std::make_unique<FakeDataSender>(m_clock.get());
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
        QCOMPARE(sent.value(u"addressGps"_s).toString(), u"Platform Crowdsourced Point"_s);
        QVERIFY(!sent.value(u"clientEventId"_s).toString().isEmpty());
    }

    void failedWriteIsQueuedOnceWithItsPayload()
    {
        m_fake->enqueueResult({false, 0});
        TerminalEvent event;
        event.terminalName = u"ECT Delta"_s;
        event.driverId = u"+31 6-1234"_s;
        const WriteResult result = QCoro::waitFor(m_sender->logTerminalEvent(event));
        QVERIFY(!result.stored);
        // Kept for the replay: the caller must not send it again.
        QVERIFY(result.queued);
        QVERIFY(result.accepted());
        const QList<QJsonObject> entries = m_sender->queue().peekAll();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].value(u"kind"_s).toString(), u"logTerminalEvent"_s);
        const QJsonObject payload = entries[0].value(u"payload"_s).toObject();
        QCOMPARE(payload.value(u"terminalName"_s).toString(), u"ECT Delta"_s);
        QCOMPARE(payload.value(u"driverId"_s).toString(), u"+31 6-1234"_s);
        QCOMPARE(payload.value(u"addressGps"_s).toString(), u"Platform Crowdsourced Point"_s);
        // The replay sends the same id, so the backend can drop a write that landed already.
        QCOMPARE(payload.value(u"clientEventId"_s).toString(),
                 m_fake->calls().first().arguments.value(u"clientEventId"_s).toString());
    }

    void replayStopsAtTheFirstFailure()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"C"_s))});
        m_fake->enqueueResult({true, 201});
        m_fake->enqueueResult({false, 503});
        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(sentNames(), QStringList({u"A"_s, u"B"_s}));
        QCOMPARE(queuedNames(), QStringList({u"B"_s, u"C"_s}));
        QVERIFY(!m_sender->isFlushing());
    }

    void unreplayableAndRefusedEntriesAreSetAsideAndTheReplayGoesOn()
    {
        storeQueue({entry(u"logTerminalEvent"_s, u"not an object"_s),
                    entry(u"somethingNewer"_s, eventPayload(u"X"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Refused"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Good"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Unauthorised"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"Later"_s))});
        m_fake->enqueueResult({false, 400});
        m_fake->enqueueResult({true, 201});
        m_fake->enqueueResult({false, 401});
        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(sentNames(), QStringList({u"Refused"_s, u"Good"_s, u"Unauthorised"_s}));
        QCOMPARE(queuedNames(), QStringList({u"Unauthorised"_s, u"Later"_s}));
        const QList<QJsonObject> aside = m_sender->queue().setAsideEntries();
        QCOMPARE(aside.size(), 3);
        QCOMPARE(aside[2].value(u"reason"_s).toString(), u"HTTP 400"_s);
    }

    void secondFlushDuringAReplayReturnsAtOnce()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s)),
                    entry(u"logTerminalEvent"_s, eventPayload(u"B"_s))});
        m_fake->setDelay(5s);
        auto first = m_sender->flushPending();
        QVERIFY(m_sender->isFlushing());
        auto second = m_sender->flushPending();
        QVERIFY(second.isReady());
        QCOMPARE(m_fake->calls().size(), 1);
        m_clock->advance(5s);
        m_clock->advance(5s);
        QVERIFY(first.isReady());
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
        m_fake->setDelay(1s);
        other->setDelay(1s);
        auto mine = m_sender->flushPending();
        auto theirs = otherWindow.flushPending();
        for (int i = 0; i < 5; ++i)
            m_clock->advance(1s);
        QVERIFY(mine.isReady() && theirs.isReady());
        QCOMPARE(m_fake->calls().size() + other->calls().size(), 2);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void reportsAreReplayedWithAllTheirParts()
    {
        m_fake->enqueueResult({false, 0});
        m_fake->enqueueResult({false, 0});
        QCoro::waitFor(m_sender->submitTripReport(tripWithActions(3), {}));
        QCoro::waitFor(m_sender->submitShiftReport(shiftWithCrossings(5), {}));
        QCOMPARE(m_sender->queue().count(), 2);
        const QString tripId = m_fake->calls()[0].arguments.value(u"clientEventId"_s).toString();
        m_fake->clearCalls();

        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(m_fake->calls().size(), 2);
        const QJsonObject trip = m_fake->calls()[0].arguments;
        QCOMPARE(trip.value(u"actions"_s).toArray().size(), 3);
        QCOMPARE(trip.value(u"clientEventId"_s).toString(), tripId);
        QCOMPARE(TripReport::fromJson(trip, m_clock->now()), tripWithActions(3));
        const QJsonObject shift = m_fake->calls()[1].arguments;
        QCOMPARE(ShiftReport::fromJson(shift, m_clock->now())->events.size(), 5);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void storedEventWithoutAddressIsReplayedWithAnEmptyOne()
    {
        storeQueue({entry(u"logTerminalEvent"_s, eventPayload(u"A"_s))});
        QCoro::waitFor(m_sender->flushPending());
        QCOMPARE(m_fake->calls().first().arguments.value(u"addressGps"_s).toString(), QString());
    }

    void onlyTheNewestLiveStatusOfADriverWaits()
    {
        LiveDriverStatus status;
        status.driverId = u"3161"_s;
        status.locationLabel = u"old"_s;
        m_fake->enqueueResult({false, 0});
        m_fake->enqueueResult({false, 0});
        QCoro::waitFor(m_sender->pushLiveStatus(status));
        status.locationLabel = u"new"_s;
        QCoro::waitFor(m_sender->pushLiveStatus(status));
        QCOMPARE(m_sender->queue().count(), 1);
        QCOMPARE(LiveDriverStatus::fromSheetRow(
                     m_sender->queue().peekAll()[0].value(u"payload"_s).toObject(), m_clock->now())
                     .locationLabel,
                 u"new"_s);
        // A newer status the backend took makes the queued one stale.
        status.locationLabel = u"newest"_s;
        QVERIFY(QCoro::waitFor(m_sender->pushLiveStatus(status)).stored);
        QCOMPARE(m_sender->queue().count(), 0);
    }

    void visitedNamesAreCappedAtForty()
    {
        const QStringList names = QCoro::waitFor(
            m_sender->fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"3161"_s));
        QCOMPARE(names.size(), 40);
        // Through the interface the limit is the same, whatever the caller asks for.
        DataSender &anySender = *m_sender;
        const QStringList capped = QCoro::waitFor(
            anySender.fetchDriverVisitedTerminalNames(u"brenmoor"_s, u"3161"_s, 500));
        QCOMPARE(capped.size(), 40);
        QCOMPARE(m_fake->calls().last().arguments.value(u"limit"_s).toInt(), 40);
    }
};

QTEST_GUILESS_MAIN(TestQueuedDataSender)
#include "tst_queued_data_sender.moc"
