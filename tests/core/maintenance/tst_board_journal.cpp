/*
 * Drives the board journal's classes, most of them against a MemoryMaintenanceSender, an in-memory
 * backend that a test fills before it acts. A BoardJournalDraft turns typed fields into an entry
 * or a message, the controller adds an entry and reloads, and the fleet and history lists filter
 * what they have read. Loading and saving may finish after the call that starts them, so the tests
 * wait with the QTRY macros before they look at results. Times are kept in UTC and shown in Kyiv
 * time, two hours ahead on the winter dates used here.
 */
#include "core/maintenance/board_journal_controller.h"
#include "core/maintenance/board_journal_draft.h"
#include "core/maintenance/mechanic_lists.h"
#include "maintenance_test_records.h"
#include "memory_maintenance_sender.h"

#include <QSignalSpy>
#include <QTest>

// These enums travel as QVariant in the data columns, and AddOutcome also in the arguments that a
// QSignalSpy records.
Q_DECLARE_METATYPE(BoardJournalEntryType)
Q_DECLARE_METATYPE(RepairHistoryFilter)
Q_DECLARE_METATYPE(BoardJournalController::AddOutcome)
Q_DECLARE_METATYPE(MemoryMaintenanceSender::JournalAnswer)

using namespace Qt::StringLiterals;

namespace {

// A fixed clock in UTC, handed to read(), so that createdAt can be compared exactly.
const QDateTime now(QDate(2025, 3, 8), QTime(9, 30), Qt::UTC);
const AuthSession mechanic(u"31622200002"_s, u"acme"_s, u"Max"_s, {u"mechanic"_s});
const FleetUnitRef truck{.unitType = u"truck"_s,
                         .label = u"BT1234AB"_s,
                         .plate = u"BT1234AB"_s,
                         .internal = u"17"_s,
                         .openCount = 0};

} // namespace

// The board journal: what the add dialog's input becomes, what an entry's card says, what the
// panel does with an entry the backend stores, keeps locally or refuses, and how the fleet list
// and the repair history are searched and filtered.
class TestBoardJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDraftIsReadOrRefused_data()
    {
        QTest::addColumn<BoardJournalEntryType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("odometer");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<double>>("km");
        const std::optional<double> none;
        const auto diesel = BoardJournalEntryType::fuelDiesel;
        // Fuel without text gets a standard body, and the odometer accepts a comma as decimal
        // sign: 123,5 gives 123.5.
        QTest::newRow("diesel without text") << diesel << QString() << u"123,5"_s << QString()
                                             << u"Заправка дизеля"_s << std::optional(123.5);
        // Both fields are trimmed: the blanks around 98000 do not spoil the number, and the typed
        // text takes the place of the standard body.
        QTest::newRow("adblue with text")
            << BoardJournalEntryType::fuelAdblue << u" 20 l "_s << u" 98000 "_s << QString()
            << u"20 l"_s << std::optional(98000.0);
        // Fuel needs an odometer reading above zero. An empty field, 0 and a lone point, which is
        // no number, all get the same message.
        QTest::newRow("fuel without odometer")
            << diesel << u"Shell"_s << QString() << u"Для заправки вкажіть кілометраж"_s
            << QString() << none;
        QTest::newRow("fuel at zero") << diesel << u"Shell"_s << u"0"_s
                                      << u"Для заправки вкажіть кілометраж"_s << QString() << none;
        QTest::newRow("fuel with a point alone")
            << diesel << u"Shell"_s << u"."_s << u"Для заправки вкажіть кілометраж"_s << QString()
            << none;
        // A remark is the reverse case: its odometer may stay empty and then gives no value, but
        // the text is required, so blanks are refused even beside a good reading.
        QTest::newRow("remark without odometer")
            << BoardJournalEntryType::remark << u"Mirror loose"_s << QString() << QString()
            << u"Mirror loose"_s << none;
        QTest::newRow("remark of spaces") << BoardJournalEntryType::remark << u"   "_s << u"100"_s
                                          << u"Введіть текст запису"_s << QString() << none;
    }
    void theDraftIsReadOrRefused()
    {
        QFETCH(BoardJournalEntryType, type);
        QFETCH(QString, text);
        QFETCH(QString, odometer);
        QFETCH(QString, problem);
        const QDateTime chosen(QDate(2025, 3, 7), QTime(14, 5)); // local, Kyiv
        const BoardJournalDraft draft{
            .type = type, .text = text, .odometer = odometer, .liters = u"45,0"_s, .when = chosen};
        // The result holds either an entry or the message that refuses the draft. std::get throws
        // when the other one is held, so a draft wrongly accepted or wrongly refused cannot pass
        // unnoticed.
        const std::variant<BoardJournalEntry, QString> read = draft.read(mechanic, truck, now);
        if (!problem.isEmpty()) {
            QCOMPARE(std::get<QString>(read), problem);
            return;
        }
        const BoardJournalEntry entry = std::get<BoardJournalEntry>(read);
        QTEST(entry.body, "body");
        QTEST(entry.odometerKm, "km");
        QCOMPARE(entry.entryType, type);
        QCOMPARE(entry.entryAt, QDateTime(QDate(2025, 3, 7), QTime(12, 5), Qt::UTC));
        // QDateTime compares the moment and not the zone, so the form is checked apart: 14:05 in
        // Kyiv time would equal the line above as well.
        QCOMPARE(entry.entryAt.timeSpec(), Qt::UTC);
        QCOMPARE(entry.liters, std::optional(45.0));
        // The draft leaves the id empty and takes the writer and company from the session and the
        // unit from the truck.
        QCOMPARE(entry.id, QString());
        QVERIFY(!entry.localOnly);
        QCOMPARE(entry.companyId, u"acme"_s);
        QCOMPARE(entry.unitLabel, u"BT1234AB"_s);
        QCOMPARE(entry.unitInternal, u"17"_s);
        QCOMPARE(entry.createdByPhone, u"31622200002"_s);
        QCOMPARE(entry.createdByName, u"Max"_s);
        QCOMPARE(entry.createdAt, std::optional(now));
    }

    void theDatesRunFrom2018ToTomorrow()
    {
        QCOMPARE(BoardJournalDraft::earliestDate(), QDate(2018, 1, 1));
        // 23:30 UTC is already the next day in Kyiv; tomorrow is the day after.
        QCOMPARE(
            BoardJournalDraft::latestDate(QDateTime(QDate(2025, 3, 8), QTime(23, 30), Qt::UTC)),
            QDate(2025, 3, 10));
    }

    void theCardSaysWhenHowFarHowMuchAndWho_data()
    {
        QTest::addColumn<std::optional<double>>("km");
        QTest::addColumn<std::optional<double>>("liters");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("line");
        const std::optional<double> none;
        // Kilometres are rounded to whole ones and litres to one decimal: 250.6 gives 251, and
        // 12.26 further down gives 12.3. The name is preferred to the phone.
        QTest::newRow("all") << std::optional(250.6) << std::optional(45.0) << u"Max"_s
                             << u"31622200002"_s << u"07.03.2025 14:05 · 251 км · 45.0 л · Max"_s;
        // Without a name the phone stands in, with a plus before it. A part with no value drops
        // out together with its separator.
        QTest::newRow("phone without name") << none << none << QString() << u"31622200002"_s
                                            << u"07.03.2025 14:05 · +31622200002"_s;
        QTest::newRow("nobody") << none << std::optional(12.26) << QString() << QString()
                                << u"07.03.2025 14:05 · 12.3 л"_s;
    }
    void theCardSaysWhenHowFarHowMuchAndWho()
    {
        QFETCH(std::optional<double>, km);
        QFETCH(std::optional<double>, liters);
        BoardJournalEntry entry
            = MaintenanceTestRecords::entry(u"BT1234AB"_s, BoardJournalEntryType::fuelDiesel, {});
        entry.entryAt = QDateTime(QDate(2025, 3, 7), QTime(12, 5), Qt::UTC);
        entry.odometerKm = km;
        entry.liters = liters;
        QFETCH(QString, name);
        QFETCH(QString, phone);
        entry.createdByName = name;
        entry.createdByPhone = phone;
        QTEST(BoardJournalCard::metaLine(entry), "line");
    }

    // An entry kept locally still appears in the journal after the reload, and holdsLocalEntries()
    // tells it apart from a stored one. A refused entry leaves the list empty.
    void anAddedEntryIsToldAsItWasKept_data()
    {
        QTest::addColumn<MemoryMaintenanceSender::JournalAnswer>("answer");
        QTest::addColumn<BoardJournalController::AddOutcome>("outcome");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<bool>("local");
        using Answer = MemoryMaintenanceSender::JournalAnswer;
        using Outcome = BoardJournalController::AddOutcome;
        QTest::newRow("stored") << Answer::store << Outcome::stored << true << false;
        QTest::newRow("kept locally")
            << Answer::keepLocally << Outcome::keptLocally << true << true;
        QTest::newRow("refused") << Answer::refuse << Outcome::refused << false << false;
    }
    void anAddedEntryIsToldAsItWasKept()
    {
        QFETCH(MemoryMaintenanceSender::JournalAnswer, answer);
        QFETCH(bool, reloaded);
        MemoryMaintenanceSender backend;
        backend.journalAnswer = answer;
        BoardJournalController journal(mechanic, truck, {backend});
        journal.load();
        QTRY_VERIFY(!journal.loading());
        QVERIFY(journal.entries().isEmpty());
        // The spy is connected before add(), or a signal sent early would be missed.
        QSignalSpy added(&journal, &BoardJournalController::added);

        journal.add(MaintenanceTestRecords::entry(u"BT1234AB"_s, BoardJournalEntryType::remark,
                                                  u"Mirror"_s));
        QTRY_COMPARE(added.size(), 1);
        QTEST(added[0][0].value<BoardJournalController::AddOutcome>(), "outcome");
        QVERIFY(!journal.saving());
        // Saving is over once added has been sent, but the reload may still be running, so the
        // size is awaited.
        QTRY_COMPARE(journal.entries().size(), reloaded ? 1 : 0);
        QTEST(journal.holdsLocalEntries(), "local");
    }

    void whoMayWriteInTheJournal_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("writes");
        QTest::newRow("mechanic") << QStringList{u"mechanic"_s} << true;
        QTest::newRow("driver") << QStringList{u"driver"_s} << true;
        QTest::newRow("planner") << QStringList{u"planner"_s} << true;
        QTest::newRow("location staff") << QStringList{u"location_staff"_s} << false;
    }
    void whoMayWriteInTheJournal()
    {
        QFETCH(QStringList, roles);
        QFETCH(bool, writes);
        MemoryMaintenanceSender backend;
        const AuthSession user(u"31633300003"_s, u"acme"_s, u"Ira"_s, roles);
        BoardJournalController journal(user, truck, {backend});
        QCOMPARE(journal.canWrite(), writes);
        // add() is called even for a user who may not write, so the controller itself must keep
        // the entry from reaching the backend.
        journal.add(MaintenanceTestRecords::entry(u"BT1234AB"_s, BoardJournalEntryType::remark,
                                                  u"Mirror"_s));
        QTRY_COMPARE(backend.addedEntries.size(), writes ? 1 : 0);
        QCOMPARE(MechanicFleetList(user, {backend}).canRead(), writes);
        QCOMPARE(RepairHistoryList(user, {backend}).canRead(), writes);
    }

    // Only the ends of the search are trimmed.
    void theFleetIsSearchedByItsNumbers_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << u"  "_s << QStringList{u"AB12"_s, u"CH9"_s, u"XY1"_s};
        QTest::newRow("inner blank") << u"ab 12"_s << QStringList();
        // The search ignores case and matches part of a number: ab12 is the plate of AB12 and the
        // start of AB123, the internal number of CH9.
        QTest::newRow("plate and internal number")
            << u" ab12 "_s << QStringList{u"AB12"_s, u"CH9"_s};
        QTest::newRow("label alone") << u"xy"_s << QStringList{u"XY1"_s};
    }
    void theFleetIsSearchedByItsNumbers()
    {
        QFETCH(QString, search);
        MemoryMaintenanceSender backend;
        // The fields are type, label, plate, internal number and open count. XY1 has neither plate
        // nor internal number, so it is found only if the label is searched too.
        backend.fleet = {{u"truck"_s, u"AB12"_s, u"AB12"_s, {}, 2},
                         {u"chassis"_s, u"CH9"_s, {}, u"AB123"_s, 0},
                         {u"truck"_s, u"XY1"_s, {}, {}, 1}};
        MechanicFleetList fleet(mechanic, {backend});
        fleet.load();
        QTRY_VERIFY(!fleet.loading());
        fleet.setSearch(search);
        QStringList shown;
        for (const FleetUnitRef &unit : fleet.visible())
            shown.append(unit.label);
        QTEST(shown, "shown");
    }

    void theHistoryIsFilteredAndSearched_data()
    {
        QTest::addColumn<RepairHistoryFilter>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << RepairHistoryFilter::all << QString()
                             << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        // Repairs are the service and breakdown entries, fuel is diesel and AdBlue, and a remark
        // belongs to neither.
        QTest::newRow("repairs") << RepairHistoryFilter::repairs << QString()
                                 << QStringList{u"b"_s, u"c"_s};
        QTest::newRow("fuel") << RepairHistoryFilter::fuel << QString()
                              << QStringList{u"d"_s, u"e"_s};
        QTest::newRow("remarks") << RepairHistoryFilter::remarks << QString()
                                 << QStringList{u"a"_s};
        // The search also covers the Ukrainian name of the entry type: the body of this entry is
        // only d.
        QTest::newRow("fuel by the Ukrainian label")
            << RepairHistoryFilter::fuel << u"дизел"_s << QStringList{u"d"_s};
        QTest::newRow("by number") << RepairHistoryFilter::all << u" ch9 "_s << QStringList{u"c"_s};
        QTest::newRow("by body") << RepairHistoryFilter::repairs << u"PADS"_s
                                 << QStringList{u"b"_s};
    }
    void theHistoryIsFilteredAndSearched()
    {
        QFETCH(RepairHistoryFilter, filter);
        QFETCH(QString, search);
        MemoryMaintenanceSender backend;
        BoardJournalEntry chassis
            = MaintenanceTestRecords::entry(u"CH9"_s, BoardJournalEntryType::service, u"c"_s);
        chassis.unitType = u"chassis"_s;
        backend.journal = {
            MaintenanceTestRecords::entry(u"AB12"_s, BoardJournalEntryType::remark, u"a"_s),
            MaintenanceTestRecords::entry(u"AB12"_s, BoardJournalEntryType::breakdown, u"b pads"_s),
            chassis,
            MaintenanceTestRecords::entry(u"AB12"_s, BoardJournalEntryType::fuelDiesel, u"d"_s),
            MaintenanceTestRecords::entry(u"AB12"_s, BoardJournalEntryType::fuelAdblue, u"e"_s)};
        RepairHistoryList history(mechanic, {backend});
        history.load();
        QTRY_VERIFY(!history.loading());
        history.setFilter(filter);
        history.setSearch(search);
        // The first letter of a body names the entry, so "b pads" is listed as b. Comparing whole
        // lists checks the order as well.
        QStringList shown;
        for (const BoardJournalEntry &entry : history.visible())
            shown.append(entry.body.left(1));
        QTEST(shown, "shown");
    }

    // Both lists keep what the last good read gave while a read fails, and read again when asked.
    void aFailedReadKeepsTheListsUntilARetry()
    {
        MemoryMaintenanceSender backend;
        backend.fleet = {truck};
        backend.journal
            = {MaintenanceTestRecords::entry(u"AB12"_s, BoardJournalEntryType::remark, u"a"_s)};
        MechanicFleetList fleet(mechanic, {backend});
        RepairHistoryList history(mechanic, {backend});
        // QTRY_VERIFY returns from the lambda alone, so after a timeout the test goes on, already
        // marked as failed.
        const auto readBoth = [&] {
            fleet.load();
            history.load();
            QTRY_VERIFY(!fleet.loading() && !history.loading());
        };
        readBoth();

        backend.readFailure = ReadError{ReadFailure::refused, 500, u"down"_s};
        // The backend is emptied along with the failure. A list that took over what the backend
        // holds now would be empty, so the one unit and the one entry checked below can only come
        // from the first read.
        backend.fleet.clear();
        backend.journal.clear();
        readBoth();
        QVERIFY(fleet.readFailed());
        QVERIFY(history.readFailed());
        QCOMPARE(fleet.units().size(), 1);
        QCOMPARE(history.entries().size(), 1);

        // The failure is lifted but the backend stays empty, so this good read must replace the
        // old records and clear readFailed().
        backend.readFailure.reset();
        readBoth();
        QVERIFY(!fleet.readFailed());
        QVERIFY(!history.readFailed());
        QVERIFY(fleet.units().isEmpty());
        QVERIFY(history.entries().isEmpty());
    }

    void anEntryOpensTheUnitItWasWrittenFor()
    {
        BoardJournalEntry entry
            = MaintenanceTestRecords::entry(u"CH9"_s, BoardJournalEntryType::remark, u"x"_s);
        entry.unitType = u"chassis"_s;
        entry.unitPlate.clear();
        entry.unitInternal = u"9"_s;
        // The unit is rebuilt from the entry's own fields, with an open count of 0. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(RepairHistoryList::unitOf(entry),
                 (FleetUnitRef{u"chassis"_s, u"CH9"_s, {}, u"9"_s, 0}));
        // The short form leaves out the year and turns 12:05 UTC into 14:05, as the card does.
        QCOMPARE(RepairHistoryList::shortTime(QDateTime(QDate(2025, 3, 7), QTime(12, 5), Qt::UTC)),
                 u"07.03 14:05"_s);
    }
};

// The .moc file is included after this because the class with Q_OBJECT is defined in this source
// file; without it the generated meta-object code would be missing when linking.
QTEST_GUILESS_MAIN(TestBoardJournal)
#include "tst_board_journal.moc"
