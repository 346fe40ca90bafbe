/*
 * Drives the local journal store over in-memory preferences and a clock that a test moves by hand.
 * Entries go in through append or saveAll, land as a JSON list under a key made of company, unit
 * type and label, and come back through load for one unit or loadAllForCompany for a whole
 * company. They leave through remove, setAside or a saveAll with an empty list. The storage tests
 * build their own preferences and clock before the store constructed on them, so no state passes
 * between tests.
 */
#include "core/offline/board_journal_local_store.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "refusing_preference_store.h"
#include "virtual_clock.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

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
        // An empty id leaves it to append to assign one; a given id is kept as it is.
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
        // All three parts are trimmed; company and type become lower case and the label upper
        // case, so " ab12 " ends up as AB12. Other tests rely on this when they save under one
        // spelling and load under another.
        QCOMPARE(BoardJournalLocalStore::unitKey(u" ACME "_s, u" Chassis "_s, u" ab12 "_s),
                 u"board_journal_v1:acme:chassis:AB12"_s);
    }

    void appendGivesLocalIdsAndNewestFirst()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const QDateTime early = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
        const std::optional<BoardJournalEntry> first = store.append(entry(u"ab12"_s, early));
        QVERIFY(first);
        QVERIFY2(first->id.startsWith(u"local-"_s), qPrintable(first->id));
        QVERIFY(first->localOnly);
        clock.advance(5ms);
        // Appended later but dated a minute earlier, so the order checked below has to come from
        // entryAt and not from the order of appending.
        const std::optional<BoardJournalEntry> kept
            = store.append(entry(u"AB12"_s, early.addSecs(-60), u"77"_s));
        QCOMPARE(kept->id, u"77"_s);
        store.append(entry(u"AB12"_s, early.addSecs(60)));

        // The arguments are company, label, type, whereas unitKey takes company, type, label. All
        // are strings, so a swap compiles and looks under another key.
        const QList<BoardJournalEntry> loaded = store.load(u"Acme"_s, u"ab12"_s, u"CHASSIS"_s);
        // Appended with the times 08:00, 07:59 and 08:01, the three come back as 08:01, 08:00,
        // 07:59.
        QCOMPARE(loaded.size(), 3);
        QCOMPARE(loaded[0].entryAt, early.addSecs(60));
        QCOMPARE(loaded[1].id, first->id);
        QCOMPARE(loaded[2].id, u"77"_s);
        QVERIFY(std::all_of(loaded.cbegin(), loaded.cend(),
                            [](const auto &each) { return each.localOnly; }));

        QVERIFY(store.remove(*kept));
        QVERIFY(!store.remove(*kept));
        QCOMPARE(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).size(), 2);
    }

    // Two entries made in the same millisecond are two entries: dropping the one uploaded keeps
    // the other.
    void entriesOfOneMillisecondKeepApart()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        // The clock is not advanced between the two appends, so the ids must differ by something
        // other than the time.
        const std::optional<BoardJournalEntry> one = store.append(entry(u"AB12"_s, clock.now()));
        const std::optional<BoardJournalEntry> two = store.append(entry(u"AB12"_s, clock.now()));
        QVERIFY(one && two);
        QVERIFY(one->id != two->id);
        QVERIFY(store.remove(*one));
        const QList<BoardJournalEntry> left = store.load(u"acme"_s, u"AB12"_s, u"chassis"_s);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id, two->id);
    }

    void appendThatCannotBeStoredSaysSo()
    {
        RefusingPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        prefs.refuseWrites = true;
        LogCapture log;
        QCOMPARE(store.append(entry(u"AB12"_s, clock.now())), std::nullopt);
        QCOMPARE(log.linesStartingWith(u"[Offline]"_s).size(), 1);
        QVERIFY(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).isEmpty());
    }

    void refusedEntryIsSetAsideWithItsReason()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const std::optional<BoardJournalEntry> refused
            = store.append(entry(u"AB12"_s, clock.now()));
        const std::optional<BoardJournalEntry> other = store.append(entry(u"AB12"_s, clock.now()));
        QVERIFY(store.setAside(*refused, u"HTTP 400"_s));
        // The first call took the entry out of the unit list, so a repeat returns false and adds
        // no second record.
        QVERIFY(!store.setAside(*refused, u"HTTP 400"_s));
        const QList<BoardJournalEntry> left = store.load(u"acme"_s, u"AB12"_s, u"chassis"_s);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id, other->id);
        const QList<QJsonObject> aside = store.setAsideEntries();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(aside[0].value(u"id"_s).toString(), refused->id);
        QCOMPARE(aside[0].value(u"reason"_s).toString(), u"HTTP 400"_s);
        QCOMPARE(aside[0].value(u"body"_s).toString(), u"Колесо"_s);
    }

    void unreadableListsCountAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("not json") << u"[{oops"_s << true;
        QTest::newRow("an object") << u"{\"id\":\"1\"}"_s << true;
        QTest::newRow("empty") << QString() << false;
    }

    void unreadableListsCountAsEmpty()
    {
        QFETCH(QString, stored);
        QFETCH(bool, keptAside);
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const QString key = u"board_journal_v1:acme:chassis:AB12"_s;
        prefs.setString(key, stored);
        QVERIFY(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).isEmpty());
        QVERIFY(store.loadAllForCompany(u"acme"_s).isEmpty());
        // A broken list does not block the next append, and is kept under its own key first.
        QVERIFY(store.append(entry(u"AB12"_s, clock.now())));
        QCOMPARE(store.load(u"acme"_s, u"AB12"_s, u"chassis"_s).size(), 1);
        // The copy's key starts with unreadable_v1:, the original key and a colon; what follows is
        // left open here, hence the search by prefix.
        const QStringList kept = prefs.keys(u"unreadable_v1:"_s + key + u':');
        QCOMPARE(kept.size(), keptAside ? 1 : 0);
        if (keptAside) {
            const QJsonObject record
                = QJsonDocument::fromJson(prefs.string(kept.first())->toUtf8()).object();
            QCOMPARE(record.value(u"value"_s).toString(), stored);
        }
        // The copy is no unit list of the company.
        QCOMPARE(store.loadAllForCompany(u"acme"_s).size(), 1);
    }

    void companyListIsCappedAndKeepsToItsCompany()
    {
        MemoryPreferenceStore prefs;
        VirtualClock clock;
        BoardJournalLocalStore store(prefs, clock);
        const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
        QList<BoardJournalEntry> first;
        QList<BoardJournalEntry> second;
        // A1 entries fall on even seconds and B2 entries on odd ones, so the two lists interleave
        // once they are merged by time.
        for (int i = 0; i < 200; ++i) {
            first.append(entry(u"A1"_s, start.addSecs(i * 2), u"a%1"_s.arg(i)));
            second.append(entry(u"B2"_s, start.addSecs(i * 2 + 1), u"b%1"_s.arg(i)));
        }
        QVERIFY(store.saveAll(u"acme"_s, first, u"A1"_s, u"chassis"_s));
        QVERIFY(store.saveAll(u"acme"_s, second, u"B2"_s, u"chassis"_s));
        // The company acmex begins with acme, so a key match has to include the colon after the
        // company name to tell them apart.
        prefs.setString(u"board_journal_v1:acmex:chassis:C3"_s, u"[{\"id\":\"other\"}]"_s);

        const QList<BoardJournalEntry> all = store.loadAllForCompany(u" ACME "_s);
        // Newest first, the merged list runs b199 (second 399), a199 (398), b198 and so on. Ending
        // at a50 (second 100) means 150 entries from either unit, so these checks hold for a limit
        // of 300 and need new ids if it changes.
        QCOMPARE(all.size(), BoardJournalLocalStore::companyLimit);
        QCOMPARE(all.first().id, u"b199"_s);
        QCOMPARE(all.last().id, u"a50"_s);
        QVERIFY(std::none_of(all.cbegin(), all.cend(),
                             [](const auto &each) { return each.id == u"other"_s; }));

        // Saving an empty list removes the unit's key instead of leaving an empty list behind.
        QVERIFY(store.saveAll(u"acme"_s, {}, u"A1"_s, u"chassis"_s));
        QVERIFY(!prefs.value(u"board_journal_v1:acme:chassis:A1"_s).has_value());
    }
};

QTEST_GUILESS_MAIN(TestBoardJournalLocalStore)
#include "tst_board_journal_local_store.moc"
