#include "core/offline/pending_post_queue.h"
#include "memory_preference_store.h"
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
    VirtualClock m_clock{QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7, 123))};
    PendingPostQueue m_queue{m_prefs, m_clock};

private Q_SLOTS:
    void init() { m_prefs.remove(PendingPostQueue::storageKey()); }

    void enqueueStoresKindPayloadAndLocalTime()
    {
        QVERIFY(m_queue.enqueue(u"logTerminalEvent"_s, payload(1)));
        const QList<QJsonObject> entries = m_queue.peekAll();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].value(u"kind"_s).toString(), u"logTerminalEvent"_s);
        QCOMPARE(entries[0].value(u"payload"_s).toObject(), payload(1));
        QCOMPARE(entries[0].value(u"queuedAt"_s).toString(), u"2025-02-03T09:05:07.123000"_s);
        // Stored as the JSON text of the list, readable by earlier versions.
        const QJsonDocument stored = QJsonDocument::fromJson(
            m_prefs.string(PendingPostQueue::storageKey()).value_or(QString()).toUtf8());
        QVERIFY(stored.isArray());
    }

    void the501stEntryPushesOutTheOldest()
    {
        QJsonArray full;
        for (int n = 0; n < 500; ++n)
            full.append(QJsonObject{{u"kind"_s, u"pushLiveStatus"_s}, {u"payload"_s, payload(n)}});
        m_prefs.setString(PendingPostQueue::storageKey(),
                          QString::fromUtf8(QJsonDocument(full).toJson(QJsonDocument::Compact)));
        QVERIFY(m_queue.enqueue(u"pushLiveStatus"_s, payload(500)));
        const QList<int> numbers = payloadNumbers(m_queue.peekAll());
        QCOMPARE(numbers.size(), 500);
        QCOMPARE(numbers.first(), 1);
        QCOMPARE(numbers.last(), 500);
    }

    void unreadableStoredValuesReadAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("not json") << u"[{oops"_s << QList<int>();
        QTest::newRow("object") << u"{\"kind\":\"x\"}"_s << QList<int>();
        QTest::newRow("empty") << u""_s << QList<int>();
        QTest::newRow("mixed list")
            << u"[{\"payload\":{\"n\":1}},5,\"x\",null,[1],{\"payload\":{\"n\":2}}]"_s
            << QList<int>({1, 2});
    }
    void unreadableStoredValuesReadAsEmpty()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, expected);
        m_prefs.setString(PendingPostQueue::storageKey(), stored);
        QCOMPARE(m_queue.count(), expected.size());
        QCOMPARE(payloadNumbers(m_queue.peekAll()), expected);
        QVERIFY(m_queue.enqueue(u"k"_s, payload(9)));
        expected.append(9);
        QCOMPARE(payloadNumbers(m_queue.peekAll()), expected);
    }

    void removeTakesTheReplayedEntryNotTheHead()
    {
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
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({2, 3, 4, 5, 6}));
        QVERIFY(m_queue.dropCoalesced(u"pushLiveStatus"_s, u"3161"_s));
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({2, 3, 5, 6}));
    }

    void setAsideMovesTheEntryWithItsReason()
    {
        m_queue.enqueue(u"k"_s, payload(1));
        m_queue.enqueue(u"k"_s, payload(2));
        QVERIFY(m_queue.setAside(m_queue.peekAll().first(), u"HTTP 400: bad column"_s));
        QCOMPARE(payloadNumbers(m_queue.peekAll()), QList<int>({2}));
        const QList<QJsonObject> rejected = m_queue.setAsideEntries();
        QCOMPARE(payloadNumbers(rejected), QList<int>({1}));
        QCOMPARE(rejected[0].value(u"reason"_s).toString(), u"HTTP 400: bad column"_s);
    }

    void replayLeaseIsHeldByOneOwnerUntilReleasedOrExpired()
    {
        QVERIFY(m_queue.tryAcquireReplay(u"a"_s, 60s));
        QVERIFY(!m_queue.tryAcquireReplay(u"b"_s, 60s));
        QVERIFY(m_queue.tryAcquireReplay(u"a"_s, 60s)); // renewal
        m_queue.releaseReplay(u"b"_s);                  // not the holder: no effect
        QVERIFY(!m_queue.tryAcquireReplay(u"b"_s, 60s));
        m_clock.advance(61s);
        QVERIFY(m_queue.tryAcquireReplay(u"b"_s, 60s));
        m_queue.releaseReplay(u"b"_s);
        QVERIFY(m_queue.tryAcquireReplay(u"a"_s, 60s));
    }
};

QTEST_GUILESS_MAIN(TestPendingPostQueue)
#include "tst_pending_post_queue.moc"
