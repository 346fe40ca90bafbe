/*
 * Exercises a queue of pending posts kept as one JSON list in the preferences, together with the
 * list of entries set aside from it. An entry is appended by enqueue, read by peekAll, and then
 * either removed or moved with a reason to the set-aside list, from where restore puts it back and
 * discard drops it. Most tests share one store, clock and queue, and init empties the store
 * between them. Further queues opened on the same store play the part of other windows, so the
 * stored list and not the queue object is the truth.
 */
#include "core/offline/pending_post_queue.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "refusing_preference_store.h"
#include "virtual_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QJsonObject payload(int n)
{
    return {{u"n"_s, n}};
}

// Reduces entries to their payload numbers, so that content and order are compared in one step. An
// entry without a numeric n reads as 0 rather than failing.
QList<int> payloadNumbers(const QList<QJsonObject> &entries)
{
    QList<int> numbers;
    for (const QJsonObject &entry : entries)
        numbers.append(entry.value(u"payload"_s).toObject().value(u"n"_s).toInt());
    return numbers;
}

} // namespace

class TestPendingPostQueue : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_prefs;
    // The fixed time carries 123 milliseconds so that the fraction shows up in the stored
    // timestamps. No test here advances this clock.
    VirtualClock m_clock{QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7, 123))};
    // Built from the two members above, which must stay declared before it because members are
    // initialised in order of declaration.
    PendingPostQueue m_queue{m_prefs, m_clock};

private Q_SLOTS:
    // QTest calls this before each test function and each data row, so nothing queued, set aside
    // or copied earlier is seen by the next one.
    void init()
    {
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
    }

    void enqueueStoresKindPayloadAndLocalTime()
    {
        QVERIFY(m_queue.enqueue(u"logTerminalEvent"_s, payload(1)));
        const QList<QJsonObject> entries = m_queue.peekAll();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].value(u"kind"_s).toString(), u"logTerminalEvent"_s);
        QCOMPARE(entries[0].value(u"payload"_s).toObject(), payload(1));
        // The fraction is written with six digits, so 123 ms becomes .123000, and no zone suffix
        // follows.
        QCOMPARE(entries[0].value(u"queuedAt"_s).toString(), u"2025-02-03T09:05:07.123000"_s);
        // Stored as the JSON text of the list, readable by earlier versions.
        const QJsonDocument stored = QJsonDocument::fromJson(
            m_prefs.string(PendingPostQueue::storageKey()).value_or(QString()).toUtf8());
        QVERIFY(stored.isArray());
    }

    void the501stEntryPushesOutTheOldestIntoTheSetAsideList()
    {
        QJsonArray full;
        // The list is written straight into the preferences, filled exactly to 500 with payloads 0
        // to 499. The one enqueue below makes 501, so payload 0 is moved out and 1 to 500 remain.
        for (int n = 0; n < 500; ++n)
            full.append(QJsonObject{{u"kind"_s, u"pushLiveStatus"_s}, {u"payload"_s, payload(n)}});
        m_prefs.setString(PendingPostQueue::storageKey(),
                          QString::fromUtf8(QJsonDocument(full).toJson(QJsonDocument::Compact)));
        LogCapture log;
        QVERIFY(m_queue.enqueue(u"pushLiveStatus"_s, payload(500)));
        const QList<int> numbers = payloadNumbers(m_queue.peekAll());
        QCOMPARE(numbers.size(), 500);
        QCOMPARE(numbers.first(), 1);
        QCOMPARE(numbers.last(), 500);
        const QList<QJsonObject> aside = m_queue.setAsideEntries();
        QCOMPARE(payloadNumbers(aside), QList<int>({0}));
        QCOMPARE(aside[0].value(u"reason"_s).toString(), u"queue full"_s);
        QCOMPARE(aside[0].value(u"rejectedAt"_s).toString(), u"2025-02-03T09:05:07.123000"_s);
        QCOMPARE(log.linesStartingWith(u"[Offline]"_s),
                 QStringList({u"[Offline] queue full: set aside the 1 oldest"_s}));
    }

    void unreadableStoredValuesReadAsEmpty_data()
    {
        QTest::addColumn<PreferenceStore::Value>("stored");
        QTest::addColumn<QList<int>>("expected");
        // Compared as a prefix, because the text after "not JSON: " is left open.
        QTest::addColumn<QString>("reason"); // empty: nothing to keep aside
        QTest::newRow("not json") << PreferenceStore::Value(u"[{oops"_s) << QList<int>()
                                  << u"not JSON: "_s;
        QTest::newRow("object") << PreferenceStore::Value(u"{\"kind\":\"x\"}"_s) << QList<int>()
                                << u"not a list"_s;
        QTest::newRow("not a text")
            << PreferenceStore::Value(true) << QList<int>() << u"not a text"_s;
        QTest::newRow("empty") << PreferenceStore::Value(u""_s) << QList<int>() << QString();
        // Of the six elements two are objects; 5, "x", null and [1] are the four that are not. The
        // objects stay in the queue, while the whole original text is still kept aside.
        QTest::newRow("mixed list") << PreferenceStore::Value(
            u"[{\"payload\":{\"n\":1}},5,\"x\",null,[1],{\"payload\":{\"n\":2}}]"_s)
                                    << QList<int>({1, 2}) << u"4 of 6 elements are not objects"_s;
    }
    // What cannot be read is kept under a key of its own before a fresh list replaces it.
    void unreadableStoredValuesReadAsEmpty()
    {
        QFETCH(PreferenceStore::Value, stored);
        QFETCH(QList<int>, expected);
        QFETCH(QString, reason);
        m_prefs.setValue(PendingPostQueue::storageKey(), stored);
        QCOMPARE(m_queue.count(), expected.size());
        QCOMPARE(payloadNumbers(m_queue.peekAll()), expected);
        // Capturing starts after the reads above, so the single [Prefs] line expected below
        // belongs to the enqueue that makes the copy.
        LogCapture log;
        QVERIFY(m_queue.enqueue(u"k"_s, payload(9)));
        expected.append(9);
        QCOMPARE(payloadNumbers(m_queue.peekAll()), expected);

        const QStringList keptKeys = m_prefs.keys(u"unreadable_v1:pending_posts_v1:"_s);
        if (reason.isEmpty()) {
            QVERIFY(keptKeys.isEmpty());
            return;
        }
        QCOMPARE(keptKeys.size(), 1);
        const QJsonObject kept
            = QJsonDocument::fromJson(m_prefs.string(keptKeys.first()).value_or(QString()).toUtf8())
                  .object();
        QCOMPARE(kept.value(u"key"_s).toString(), PendingPostQueue::storageKey());
        QVERIFY2(kept.value(u"reason"_s).toString().startsWith(reason),
                 qPrintable(kept.value(u"reason"_s).toString()));
        // The rows hold either a bool or a text. A row with another type needs its own branch
        // here, since std::get<QString> throws on it.
        const QJsonValue original = std::holds_alternative<bool>(stored)
            ? QJsonValue(std::get<bool>(stored))
            : QJsonValue(std::get<QString>(stored));
        QCOMPARE(kept.value(u"value"_s), original);
        QCOMPARE(log.linesStartingWith(u"[Prefs]"_s).size(), 1);
        // Kept once: the next write finds a readable list.
        QVERIFY(m_queue.enqueue(u"k"_s, payload(10)));
        QCOMPARE(m_prefs.keys(u"unreadable_v1:"_s).size(), 1);
    }

    void removeTakesTheReplayedEntryNotTheHead()
    {
        // Both queues work on the same preferences, so either must see what the other wrote. The
        // list goes from 1, 2 to 2, then 2, 3; the late remove of entry 1 matches nothing and
        // returns false, and the last enqueue gives 2, 3, 4. Dropping the head instead would have
        // lost entry 2.
        PendingPostQueue otherWindow{m_prefs, m_clock};
        m_queue.enqueue(u"k"_s, payload(1));
        m_queue.enqueue(u"k"_s, payload(2));
        const QJsonObject replayed = m_queue.peekAll().first();
        // Meanwhile another window replayed entry 1 already and appended entry 3.
        QVERIFY(otherWindow.remove(replayed));
        otherWindow.enqueue(u"k"_s, payload(3));
        QVERIFY(!m_queue.remove(replayed));
        m_queue.enqueue(u"k"_s, payload(4));
        QCOMPARE(payloadNumbers(otherWindow.peekAll()), QList<int>({2, 3, 4}));
        // The stored text is the whole list's compact JSON, whichever window wrote last.
        QJsonArray expected;
        for (const QJsonObject &entry : otherWindow.peekAll())
            expected.append(entry);
        QCOMPARE(m_prefs.string(PendingPostQueue::storageKey()),
                 QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    }

    void coalescedEntriesKeepOnlyTheNewest()
    {
        m_queue.enqueue(u"pushLiveStatus"_s, payload(1), u"3161"_s);
        m_queue.enqueue(u"logTerminalEvent"_s, payload(2), u"3161"_s);
        m_queue.enqueue(u"pushLiveStatus"_s, payload(3), u"3162"_s);
        m_queue.enqueue(u"pushLiveStatus"_s, payload(4), u"3161"_s);
        m_queue.enqueue(u"pushLiveStatus"_s, payload(5));
        m_queue.enqueue(u"pushLiveStatus"_s, payload(6));
        // Kind and coalescing key must both match for an entry to be replaced. Payload 4 replaces
        // 1 and joins at the end; 2 has the same key but another kind, 3 the same kind but another
        // key, and 5 and 6 have no key, so both stay.
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({2, 3, 4, 5, 6}));
        QVERIFY(m_queue.dropCoalesced(u"pushLiveStatus"_s, u"3161"_s));
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({2, 3, 5, 6}));
    }

    void setAsideEntriesAreListedRestoredAndDiscarded()
    {
        m_queue.enqueue(u"k"_s, payload(1));
        m_queue.enqueue(u"k"_s, payload(2));
        m_queue.enqueue(u"k"_s, payload(3));
        // The queue is read again for the next call, so first() is entry 1 here and entry 2 there.
        QVERIFY(m_queue.setAside(m_queue.peekAll().first(), u"HTTP 400: bad column"_s));
        QVERIFY(m_queue.setAside(m_queue.peekAll().first(), u"HTTP 422"_s));
        QVERIFY(!m_queue.setAside(payload(7), u"not queued"_s));
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({3}));
        const QList<QJsonObject> rejected = m_queue.setAsideEntries();
        QCOMPARE(m_queue.setAsideCount(), 2);
        QCOMPARE(payloadNumbers(rejected), QList<int>({1, 2}));
        QCOMPARE(rejected[0].value(u"reason"_s).toString(), u"HTTP 400: bad column"_s);

        // Back at the end of the queue as it was queued, without the reason.
        QVERIFY(m_queue.restore(rejected[0]));
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({3, 1}));
        // QJsonObject returns its keys sorted, so this exact list also proves that reason and
        // rejectedAt are gone.
        QCOMPARE(m_queue.peekAll().last().keys(),
                 (QStringList{u"kind"_s, u"payload"_s, u"queuedAt"_s}));
        // The record left the set-aside list with the first restore, so a stale copy of it cannot
        // queue the entry twice.
        QVERIFY(!m_queue.restore(rejected[0]));
        QVERIFY(m_queue.discard(rejected[1]));
        QVERIFY(!m_queue.discard(rejected[1]));
        QCOMPARE(m_queue.setAsideCount(), 0);
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({3, 1}));
    }

    // Either both lists change or neither: an entry is never in both or in neither.
    void aChangeThatDoesNotCommitLeavesBothListsAsTheyWere()
    {
        RefusingPreferenceStore store;
        PendingPostQueue queue{store, m_clock};
        QVERIFY(queue.enqueue(u"k"_s, payload(1)));
        // Writes are refused from here on, after one entry has been stored, so there is something
        // that a half-done move could lose or duplicate.
        store.refuseWrites = true;
        QVERIFY(!queue.setAside(queue.peekAll().first(), u"HTTP 400"_s));
        QVERIFY(!queue.enqueue(u"k"_s, payload(2)));
        QCOMPARE(payloadNumbers(queue.peekAll()), QList<int>({1}));
        QCOMPARE(queue.setAsideCount(), 0);
    }

    void replayIsLockedByOneHolderAtATime()
    {
        PendingPostQueue otherWindow{m_prefs, m_clock};
        std::unique_ptr<PreferenceStore::Lock> held = m_queue.tryLockReplay();
        QVERIFY(held);
        QVERIFY(!otherWindow.tryLockReplay());
        // The lock is not reentrant: the queue that holds it is refused a second one as well.
        QVERIFY(!m_queue.tryLockReplay());
        held.reset();
        // Releasing the handle frees the lock. The handle returned here is a temporary and gives
        // it up again at the end of the statement.
        QVERIFY(otherWindow.tryLockReplay());
    }
};

QTEST_GUILESS_MAIN(TestPendingPostQueue)
#include "tst_pending_post_queue.moc"
