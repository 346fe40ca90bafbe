#include "core/offline/board_journal_local_store.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The local board-journal store: keys, ids, order and what it cannot read.
class TestBoardJournalLocalStore : public QObject
{
    Q_OBJECT

    static BoardJournalEntry entry(const QString &label, const QDateTime &at,
                                   const QString &id = {})
    {
        BoardJournalEntry made;
        made.id = id;
        made.companyId = u"acme"_s;
        made.unitType = u"chassis"_s;
        made.unitLabel = label;
        made.entryAt = at;
        made.body = u"Колесо"_s;
        return made;
    }

private Q_SLOTS:
    void keyNamesCompanyTypeAndLabel()
    {
        QCOMPARE(BoardJournalLocalStore::unitKey(u" ACME "_s, u" Chassis "_s, u" ab12 "_s),
                 u"board_journal_v1:acme:chassis:AB12"_s);
    }

    void appendGivesLocalIdsAndNewestFirst()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const QDateTime early = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
        const BoardJournalEntry first = store.append(entry(u"ab12"_s, early));
        QCOMPARE(first.id, u"local-"_s + QString::number(clock.now().toMSecsSinceEpoch()));
        QVERIFY(first.localOnly);
        clock.advance(5ms);
        const BoardJournalEntry kept = store.append(entry(u"AB12"_s, early.addSecs(-60), u"77"_s));
        QCOMPARE(kept.id, u"77"_s);
        store.append(entry(u"AB12"_s, early.addSecs(60)));

        const QList<BoardJournalEntry> loaded = store.load(u"Acme"_s, u"ab12"_s, u"CHASSIS"_s);
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded[0].entryAt, early.addSecs(60));
        QCOMPARE(loaded[1].id, first.id);
        QCOMPARE(loaded[2].id, u"77"_s);
        QVERIFY(std::all_of(loaded.cbegin(), loaded.cend(),
                            [](const auto &each) { return each.localOnly; }));

        store.remove(kept);
        QCOMPARE(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).size(), 2);
    }

    void unreadableListsCountAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << u"[{oops"_s;
        QTest::newRow("an object") << u"{\"id\":\"1\"}"_s;
        QTest::newRow("empty") << QString();
    }

    void unreadableListsCountAsEmpty()
    {
        QFETCH(QString, stored);
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        prefs.setString(u"board_journal_v1:acme:chassis:AB12"_s, stored);
        QVERIFY(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).isEmpty());
        QVERIFY(store.loadAllForCompany(u"acme"_s).isEmpty());
        // A broken list is replaced by the next append instead of blocking it.
        store.append(entry(u"AB12"_s, clock.now()));
        QCOMPARE(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).size(), 1);
    }

    void companyListIsCappedAndKeepsToItsCompany()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
        QList<BoardJournalEntry> first;
        QList<BoardJournalEntry> second;
        for (int i = 0; i < 200; ++i) {
            first.append(entry(u"A1"_s, start.addSecs(i * 2), u"a%1"_s.arg(i)));
            second.append(entry(u"B2"_s, start.addSecs(i * 2 + 1), u"b%1"_s.arg(i)));
        }
        store.saveAll(u"acme"_s, first, u"A1"_s, u"chassis"_s);
        store.saveAll(u"acme"_s, second, u"B2"_s, u"chassis"_s);
        prefs.setString(u"board_journal_v1:acmex:chassis:C3"_s, u"[{\"id\":\"other\"}]"_s);

        const QList<BoardJournalEntry> all = store.loadAllForCompany(u" ACME "_s);
        QCOMPARE(all.size(), BoardJournalLocalStore::companyLimit);
        QCOMPARE(all.first().id, u"b199"_s);
        QCOMPARE(all.last().id, u"a50"_s);
        QVERIFY(std::none_of(all.cbegin(), all.cend(),
                             [](const auto &each) { return each.id == u"other"_s; }));

        store.saveAll(u"acme"_s, {}, u"A1"_s, u"chassis"_s);
        QVERIFY(!prefs.value(u"board_journal_v1:acme:chassis:A1"_s).has_value());
    }
};

QTEST_GUILESS_MAIN(TestBoardJournalLocalStore)
#include "tst_board_journal_local_store.moc"
