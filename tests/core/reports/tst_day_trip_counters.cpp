/*
 * Checks how a driver's journal rows become counts of trips and containers, completed and
 * including the one still open. Most tests build rows in memory, hand them to DayTripCounters with
 * a GateLoader and sometimes a set of TripCountRules, and compare the whole result struct. The
 * counting rests on how a row's text, time and place are read, so DayEventText, EventTimes and
 * DayPlaceKeys are tested here on their own too. Data-driven slots take their columns from the
 * slot of the same name ending in _data, so a column's name and type must match in both.
 */
#include "core/geofence/crossing_log.h"
#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "core/l10n/translation.h"
#include "core/models/trips/day_event_text.h"
#include "core/models/trips/trip_action.h"
#include "core/places/gate_loader.h"
#include "core/reports/day_log_row.h"
#include "core/reports/day_place_keys.h"
#include "core/reports/day_trip_counters.h"
#include "day_log_rows.h"
#include "memory_preference_store.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace DayLogRows;
using GateMove = DayEventText::GateMove;

namespace {

// The yard starts the shifts and the two terminals are the visits. The names have to differ, since
// the counting tells places apart by them.
const QString countersYard = u"Brenmoor Yard Waalhaven"_s;
const QString terminalA = u"Euromax Terminal"_s;
const QString terminalB = u"ECT Delta"_s;

// The row comes by value, so the caller's row stays as it was; insert replaces a container number
// the row may already have.
QJsonObject withContainer(QJsonObject row, const QString &container)
{
    row.insert(u"container_no"_s, container);
    return row;
}

// Fills the struct by position: completed trips, completed containers, then both again with the
// open one included. In the expectations here the later pair is never below the first, so
// counters(1, 0, 2, 0) means one trip done and another running.
DayTripCounters counters(int trips, int containers, int tripsWithOpen, int containersWithOpen)
{
    return {trips, containers, tripsWithOpen, containersWithOpen};
}

// Shift start at the yard, out of it and into terminal A, out of A: the first trip completes.
QList<QJsonObject> firstTripDone()
{
    // Many cases below build on these rows. Counted under the default rules they give one
    // completed trip and an open one after it; mid(0, 3) drops the last exit and leaves the truck
    // inside terminal A with its first trip still open.
    return {row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, countersYard),
            row(QTime(6, 10), u"📤 АВТО ВИЇЗД"_s, countersYard),
            row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, terminalA),
            row(QTime(8, 0), u"📤 АВТО ВИЇЗД"_s, terminalA)};
}

} // namespace

// Data columns travel through Qt's meta type system, which has to know both structs. The macro
// specialises a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(DayTripCounters)
Q_DECLARE_METATYPE(TripCountRules)

// Trips and containers of a driver's day under the company's counting rules.
class TestDayTripCounters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The day the program wrote: a shift opened on the road (its rows name no place, neither
    // the shift's label nor the truck's plate is one), one terminal visit, and the trip the
    // driver started at the gate afterwards. The visit is a trip completed at its exit; the trip
    // still open is counted at the shift end, as the program's two trip reports of that day say.
    void aDayWrittenByTheProgramCountsTheVisitAtItsExit()
    {
        const GateLoader places;
        const QList<QJsonObject> rows = programDayRows();
        // The cuts by index below rely on the fixture's exact rows; if the fixture changes, this
        // fails first and says why.
        QCOMPARE(rows.size(), 16);
        // Both ways in must agree: this one takes the rows as one day's, the next picks them by
        // phone and by the date of the given moment.
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows, places), counters(2, 0, 2, 0));
        QCOMPARE(DayTripCounters::fromLogs(rows, programDriverPhone, {},
                                           QDateTime(programDay, QTime(23, 0)), places),
                 counters(2, 0, 2, 0));
        // Halfway, inside the terminal: the trip is open.
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows.mid(0, 6), places), counters(0, 0, 1, 0));
        // Out of the terminal: the visit is a trip.
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows.mid(0, 8), places), counters(1, 0, 2, 0));
    }

    // Once the program finishes trips, the day's trips are those it finished, whatever the
    // visits and the company's rules: the exit from the yard the shift began at ends none, an
    // undone entry is no visit, and the trips of a shift are its finished ones.
    void theTripsAreTheOnesTheProgramFinished()
    {
        const GateLoader places;
        const QList<QJsonObject> rows = programTripsDay();
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows, places), counters(2, 1, 2, 1));
        // Rules that would count visits differently: an exit ends no trip, while a drop followed
        // by a take does. The expectation stays that of the default rules above, which shows that
        // finished trips take precedence over the rules.
        const TripCountRules splitting = TripCountRules().copyWith(
            {.countDropPickAsTripSplit = true, .countGateOutAsTripBoundary = false});
        QCOMPARE(DayTripCounters::fromLogs(rows, driverPhone, splitting,
                                           QDateTime(day, QTime(23, 0)), places),
                 counters(2, 1, 2, 1));
        // After the first finish, with the next trip started.
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows.mid(0, 8), places), counters(1, 0, 2, 1));
        // The span cuts by time where the check above cuts by index, and both must land between
        // the first and the second finish: one trip completed, the next one open.
        QCOMPARE(DayTripCounters::fromSpan(rows, driverPhone, {}, QDateTime(day, QTime(6, 0)),
                                           QDateTime(day, QTime(7, 10)), places),
                 counters(1, 0, 2, 1));
        // The span takes both its ends; another driver's rows are not his.
        QCOMPARE(DayTripCounters::fromSpan(rows, driverPhone, {}, QDateTime(day, QTime(7, 5, 2)),
                                           QDateTime(day, QTime(8, 30, 2)), places)
                     .trips,
                 2);
        // A phone that none of the rows carry gives zeros throughout, not the counts of whoever
        // else drove that day.
        QCOMPARE(DayTripCounters::fromSpan(rows, u"31699999999"_s, {}, QDateTime(day, QTime(6, 0)),
                                           QDateTime(day, QTime(9, 0)), places),
                 counters(0, 0, 0, 0));
    }

    // A second shift of the day that finished no trip has none, though its own rows counted
    // by the rules would make its open trip one at the shift's end; the day keeps the trips
    // finished in the first.
    void aLaterShiftCountsOnlyItsOwnFinishedTrips()
    {
        const GateLoader places;
        // The second shift goes after the finished trips of the first, so the same list serves as
        // a whole day and, cut at the size of programTripsDay(), as a day without finishes.
        const QList<QJsonObject> rows = programTripsDay()
            << row(QTime(10, 0), u"SHIFT_START"_s, u"Старт зміни"_s)
            << row(QTime(10, 0, 20), u"🚀 СТАРТ ЗМІНИ"_s, u"12-BRN-4 / T101"_s)
            << row(QTime(10, 1), u"📤 АВТО ВИЇЗД"_s, u"Brenmoor Yard Waalhaven"_s)
            << row(QTime(10, 3), u"SHIFT_END"_s, u"Кінець зміни"_s);
        // The span itself holds no finished trip, yet the rules must not step in: the finishes
        // earlier in the list decide how this shift is counted.
        QCOMPARE(DayTripCounters::fromSpan(rows, driverPhone, {}, QDateTime(day, QTime(10, 0)),
                                           QDateTime(day, QTime(10, 3)), places)
                     .trips,
                 0);
        // Over the whole day the two trips finished in the first shift remain, and the open trip
        // of the second adds nothing.
        QCOMPARE(
            DayTripCounters::fromLogs(rows, driverPhone, {}, QDateTime(day, QTime(23, 0)), places)
                .trips,
            2);
        // A day without finished trips is counted by the rules, also within a shift.
        const QList<QJsonObject> unfinished = rows.mid(programTripsDay().size());
        // Same span and same four rows as the check that gave 0, only without the first shift's
        // rows. Now the rules apply: the exit from the yard leaves a trip open and the shift end
        // counts it, which gives 1.
        QCOMPARE(DayTripCounters::fromSpan(unfinished, driverPhone, {},
                                           QDateTime(day, QTime(10, 0)),
                                           QDateTime(day, QTime(10, 3)), places)
                     .trips,
                 1);
    }

    // The labels the program writes for the trip actions and the crossings, in every language
    // it can be set to, read as their Ukrainian source does; the shift rows' labels are no
    // place in any of them.
    void theProgramsTextsReadAlikeInEveryLanguage()
    {
        QStringList written;
        // Takes the actions by value from 0 up to trafficJam, so the enumerators must stay
        // contiguous, and an action placed after trafficJam is tested only once this bound moves.
        for (int action = 0; action <= int(TripAction::trafficJam); ++action)
            written.append(TripActions::label(TripAction(action)));
        // Texts added by hand because the loop above yields only the labels of trip actions. They
        // are looked up as translation sources, so their spelling matters to the letter, emoji and
        // apostrophe included.
        written += QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s,
                               u"📤 РУЧНИЙ ВИЇЗД"_s,
                               u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s,
                               u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s,
                               u"🛠 СКАСОВАНО В'ЇЗД"_s,
                               u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s,
                               u"📍 СТАВ У ЧЕРГУ"_s,
                               CrossingLog::autoEntryLabel.toString(),
                               CrossingLog::autoExitLabel.toString()};
        const QStringList shiftRowLabels{u"Старт зміни"_s, u"Кінець зміни"_s};
        MemoryPreferenceStore store;
        // Counts the texts that differ from their source. If no translation took effect, each text
        // would be compared with itself and the loop would pass without testing anything; the
        // check after the loop rules that out.
        int translated = 0;
        for (const SupportedLanguage &language : SupportedLanguages::all()) {
            // The order matters: the pack of the language is loaded before its texts are read, and
            // the installation, declared last, is destroyed before the translation it was made
            // from. Each round of the loop thus ends with its own language taken down.
            Translation translation(store, {}, language.code);
            translation.packs().ensureLoaded(language.code);
            const Translation::Installation installed(translation);
            // as_const keeps the range loop from detaching the Qt list.
            for (const QString &source : std::as_const(written)) {
                const QString text = S::u(source);
                translated += text != source ? 1 : 0;
                // Compares the meaning read from the two texts, not the texts. On a failure the
                // message names the language, the translation and the source, as the loop would
                // otherwise not tell which pair broke.
                QVERIFY2(DayEventText(text).readsAs(DayEventText(source)),
                         qPrintable(language.code + u": "_s + text + u" / "_s + source));
            }
            // If a translated shift label passed for a place, the shift's own rows would look like
            // visits to it and add trips in that language only.
            for (const QString &label : shiftRowLabels)
                QVERIFY2(DayPlaceKeys::isNonYard(S::u(label)),
                         qPrintable(language.code + u": "_s + S::u(label)));
        }
        QVERIFY(translated > 0);
    }

    // Every analysis of the day reads a gate row the same way: the engine's own texts, the
    // driver's buttons in Ukrainian, older codes; a correction or a cancellation is no crossing.
    void gateRowsReadTheSameEverywhere_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<GateMove>("move");
        QTest::newRow("engine entry") << CrossingLog::autoEntryLabel.toString() << GateMove::entry;
        QTest::newRow("engine exit") << CrossingLog::autoExitLabel.toString() << GateMove::exit;
        // Written with the plain apostrophe; the next row has the modifier letter U+02BC in the
        // same word. Both are in use, so both must read as an entry.
        QTest::newRow("manual entry") << u"📥 РУЧНИЙ В'ЇЗД"_s << GateMove::entry;
        QTest::newRow("manual entry, modifier apostrophe")
            << u"📥 РУЧНИЙ ВʼЇЗД"_s << GateMove::entry;
        QTest::newRow("manual exit") << u"📤 РУЧНИЙ ВИЇЗД"_s << GateMove::exit;
        QTest::newRow("arrived button") << u"📥 ПРИБУВ"_s << GateMove::entry;
        QTest::newRow("departed button") << u"📤 ВІДБУВ"_s << GateMove::exit;
        QTest::newRow("departed, Latin I") << u"📤 ВIДБУВ"_s << GateMove::exit;
        // Joining the queue counts as having arrived, though the text names no entry.
        QTest::newRow("queue") << u"📍 СТАВ У ЧЕРГУ"_s << GateMove::entry;
        QTest::newRow("code in") << u"GATE_IN"_s << GateMove::entry;
        QTest::newRow("code out") << u"gate_out"_s << GateMove::exit;
        QTest::newRow("English auto in") << u"AUTO GATE IN"_s << GateMove::entry;
        // Blanks around the word and its case must not matter, and the bare word is enough without
        // GATE.
        QTest::newRow("bare OUT") << u" out "_s << GateMove::exit;
        // Contains the word for entry but takes an entry back. It has a move of its own so that
        // the counters can drop the visit instead of opening one.
        QTest::newRow("cancelled entry")
            << u"🛠 СКАСОВАНО В'ЇЗД"_s << GateMove::cancelledEntry;
        QTest::newRow("CANCELLED ENTRY") << u"CANCELLED ENTRY"_s << GateMove::cancelledEntry;
        // Correcting an entry means the truck never left, so what is undone is the exit before it.
        // This is a different move from a cancelled entry, where the truck was never inside.
        QTest::newRow("entry correction")
            << u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s << GateMove::exitUndone;
        QTest::newRow("ENTRY CORRECTION") << u"ENTRY CORRECTION"_s << GateMove::exitUndone;
        // Unlike the entry correction, this one reads as a plain exit: it supplies the exit that
        // was not recorded and takes nothing back.
        QTest::newRow("exit correction")
            << u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s << GateMove::exit;
        // Carries the same arrow as a gate entry, and the handover below the same one as an exit.
        // The arrow alone therefore can't decide the move, or each container taken at a terminal
        // would look like another arrival.
        QTest::newRow("container taken") << u"📥 ВЗЯВ КОНТЕЙНЕР"_s << GateMove::none;
        QTest::newRow("container handed over") << u"📤 ВІДДАВ КОНТЕЙНЕР"_s << GateMove::none;
        QTest::newRow("break") << u"☕ BREAK_START"_s << GateMove::none;
    }
    void gateRowsReadTheSameEverywhere()
    {
        QFETCH(QString, event);
        QFETCH(GateMove, move);
        QCOMPARE(DayEventText(event).gateMove(), move);
    }

    // The journal's local times, read in Europe/Amsterdam (tests.cmake), across the night the
    // clocks go forward; a text with a zone keeps it.
    void eventTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        // The year is fixed to that of the texts. The parameter day hides the fixture's date of
        // the same name inside the lambda.
        const auto utc = [](int month, int day, QTime time) {
            return QDateTime(QDate(2026, month, day), time, QTimeZone::utc());
        };
        // In March before the change Amsterdam is an hour ahead of UTC, so 08:05 becomes 07:05.
        // Microseconds are cut to milliseconds: .123456 gives 123.
        QTest::newRow("backend, microseconds")
            << u"2026-03-10T08:05:00.123456"_s << utc(3, 10, QTime(7, 5, 0, 123));
        QTest::newRow("spreadsheet, blank")
            << u" 2026-03-10 08:05:07 "_s << utc(3, 10, QTime(7, 5, 7));
        // The fraction is a decimal part, not a number of milliseconds: .5 is 500 ms, not 5.
        QTest::newRow("one fraction digit")
            << u"2026-03-10T08:05:00.5"_s << utc(3, 10, QTime(7, 5, 0, 500));
        // In summer the offset is two hours, so 12:00 becomes 10:00.
        QTest::newRow("summer time") << u"2026-07-01T12:00:00"_s << utc(7, 1, QTime(10, 0));
        // The clocks jump from 02:00 to 03:00 that night. 01:59 still has the offset of one hour
        // and gives 00:59 UTC; 03:01 below has two hours and gives 01:01.
        QTest::newRow("before the clocks go forward")
            << u"2026-03-29T01:59:00"_s << utc(3, 29, QTime(0, 59));
        QTest::newRow("after the clocks go forward")
            << u"2026-03-29T03:01:00"_s << utc(3, 29, QTime(1, 1));
        QTest::newRow("UTC") << u"2026-03-10T08:05:00Z"_s << utc(3, 10, QTime(8, 5));
        // The offset has hours only. It must win over the local zone: read as Amsterdam time the
        // same text would give 07:05 instead of 06:05.
        QTest::newRow("PostgreSQL offset")
            << u"2026-03-10 08:05:00+02"_s << utc(3, 10, QTime(6, 5));
        // An invalid QDateTime stands for "no time" in this table. The date must be refused, not
        // rolled over into March.
        QTest::newRow("no such day") << u"2026-02-30T08:00:00"_s << QDateTime();
        QTest::newRow("no seconds' digits") << u"2026-03-10T08:05:xx"_s << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void eventTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        EventTimes times;
        // Twice: the second reading of an hour uses the offset the first one looked up.
        for (int reading = 0; reading < 2; ++reading) {
            const std::optional<qint64> ms = times.msSinceEpoch(text);
            // Validity of the expected time is compared first, so the unreadable texts are checked
            // too; they have no value to compare further.
            QCOMPARE(ms.has_value(), utc.isValid());
            if (ms)
                QCOMPARE(QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc()), utc);
        }
    }

    // The night the clocks go forward, 01:59 and 03:01 are two minutes apart for one reader.
    void oneReaderAcrossTheClockChange()
    {
        // One reader for all three texts is the point, because it keeps the offsets it has looked
        // up. The order goes from winter time to summer time and back, so an offset carried over
        // from the wrong hour shows in either direction.
        EventTimes times;
        const std::optional<qint64> before = times.msSinceEpoch(u"2026-03-29T01:59:00"_s);
        const std::optional<qint64> after = times.msSinceEpoch(u"2026-03-29T03:01:00"_s);
        const std::optional<qint64> beforeAgain = times.msSinceEpoch(u"2026-03-29 01:59:30"_s);
        // Stops before the optionals are dereferenced below.
        QVERIFY(before && after && beforeAgain);
        // By the wall clock the two are 62 minutes apart. Using the offset of 01:59 for 03:01 as
        // well would give those 62 minutes instead of 2.
        QCOMPARE(*after - *before, qint64(2 * 60 * 1000));
        // Reading 01:59:30 with the summer offset would put it almost an hour before the first
        // reading instead of 30 seconds after it.
        QCOMPARE(*beforeAgain - *before, qint64(30 * 1000));
    }

    void placeKeysLeaveOutWhatIsNoYard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // The key is the trimmed name in lower case with a hyphen between the words, so spellings
        // that differ only in these fall together.
        QTest::newRow("terminal") << u"  Euromax Terminal "_s << u"euromax-terminal"_s;
        // An empty key means "no yard". Plates, addresses and postcodes turn up where a place is
        // expected, and a key for one of them would make it a place that trips start from or
        // visits happen at.
        QTest::newRow("dashed plate") << u"12-ABC-3"_s << QString();
        QTest::newRow("short plate") << u"ab123cd"_s << QString();
        QTest::newRow("street") << u"Hoofdweg 12"_s << QString();
        QTest::newRow("postcode") << u"3011 AB"_s << QString();
        QTest::newRow("address") << u"Waalhaven Zuidzijde 19, Rotterdam"_s << QString();
        // A street name alone does not rule a place out: "Hoofdweg 12" above is dropped, while
        // this one names a terminal and keeps its key.
        QTest::newRow("terminal on a street") << u"Europaweg APM"_s << u"europaweg-apm"_s;
        QTest::newRow("blank") << u"  "_s << QString();
    }
    void placeKeysLeaveOutWhatIsNoYard()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        const GateLoader places;
        DayPlaceKeys keys(places);
        QCOMPARE(keys.yardKey(name), key);
    }

    void countsUnderTheRules_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<TripCountRules>("rules");
        QTest::addColumn<DayTripCounters>("expected");
        const TripCountRules defaults;

        // Neither of the first two rows names a yard: one has the shift's label, the other a
        // plate. The first known place is therefore terminal A, reached from the road.
        const QList<QJsonObject> fromTheRoad{
            row(QTime(6, 0), u"SHIFT_START"_s, u"Старт зміни"_s),
            row(QTime(6, 1), u"🚀 СТАРТ ЗМІНИ"_s, u"12-BRN-4 / T101"_s),
            row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, terminalA),
            row(QTime(8, 0), u"📤 АВТО ВИЇЗД"_s, terminalA),
            row(QTime(9, 0), u"📥 РУЧНИЙ В'ЇЗД"_s, terminalB),
            row(QTime(9, 30), u"📤 РУЧНИЙ ВИЇЗД"_s, terminalB),
        };
        // Each terminal exit completes a trip, which makes 2, and the truck is on its way again
        // after the last one, which makes 3 with the open trip.
        QTest::newRow("from the road, two visits")
            << fromTheRoad << defaults << counters(2, 0, 3, 0);
        QTest::newRow("from the road, inside the first place")
            << fromTheRoad.mid(0, 3) << defaults << counters(0, 0, 1, 0);
        // The start label is replaced by a shift end at 6:30, before the first place. The visits
        // that follow count as they do without it: two completed, one open.
        QTest::newRow("from the road, a shift end and a new first place")
            << (fromTheRoad.mid(0, 1)
                << row(QTime(6, 30), u"🛑 КІНЕЦЬ ЗМІНИ"_s, u"Кінець зміни"_s)
                << fromTheRoad.mid(2))
            << defaults << counters(2, 0, 3, 0);
        // The terminal exit completes the first trip and the shift end the second. Nothing stays
        // open, so both pairs are 2; without the shift end, in the next case, the second trip is
        // only open.
        QTest::newRow("yard, terminal, back, shift end")
            << yardTerminalYard(true) << defaults << counters(2, 0, 2, 0);
        QTest::newRow("the same without the shift end")
            << yardTerminalYard(false) << defaults << counters(1, 0, 2, 0);
        // With exits no longer ending trips the whole day is one open trip.
        QTest::newRow("exit not a trip boundary")
            << yardTerminalYard(false) << defaults.copyWith({.countGateOutAsTripBoundary = false})
            << counters(0, 0, 1, 0);
        // The shift end is there but may not complete the open trip, so the result equals that of
        // the day without a shift end.
        QTest::newRow("last open trip not counted at shift end")
            << yardTerminalYard(true) << defaults.copyWith({.alwaysCountLastOpenTrip = false})
            << counters(1, 0, 2, 0);

        // Two labels for one exit, 10 seconds apart at the same place, count as one. The
        // correction takes that one back and no completed trip remains.
        QList<QJsonObject> doubled = firstTripDone();
        doubled << row(QTime(8, 0, 10), u"📤 ВІДБУВ"_s, terminalA)
                << row(QTime(8, 5), u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s, terminalA);
        QTest::newRow("exit written twice in 10 s, then corrected")
            << doubled << defaults << counters(0, 0, 1, 0);
        // At 20 seconds the second exit stands on its own. The correction takes back one of the
        // two and the first trip stays completed, so the limit for a repeat lies between these two
        // cases.
        QList<QJsonObject> twice = firstTripDone();
        twice << row(QTime(8, 0, 20), u"📤 ВІДБУВ"_s, terminalA)
              << row(QTime(8, 5), u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s, terminalA);
        QTest::newRow("second exit 20 s later, then corrected")
            << twice << defaults << counters(1, 0, 2, 0);
        // There is one exit and five corrections. The first takes the exit back; the others find
        // none and must not push the count below zero or remove the open trip.
        QList<QJsonObject> correctedTwice = firstTripDone();
        correctedTwice << row(QTime(8, 5), u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s, terminalA)
                       << row(QTime(8, 6), u"ENTRY CORRECTION"_s, terminalA)
                       << row(QTime(8, 7), u"ENTRY CORRECTION"_s, terminalA)
                       << row(QTime(8, 8), u"ENTRY CORRECTION"_s, terminalA)
                       << row(QTime(8, 9), u"ENTRY CORRECTION"_s, terminalA);
        QTest::newRow("corrections beyond the exits change nothing")
            << correctedTwice << defaults << counters(0, 0, 1, 0);

        QList<QJsonObject> exitCorrection = firstTripDone().mid(0, 3);
        exitCorrection << row(QTime(8, 0), u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s, terminalA);
        QTest::newRow("exit correction is an exit")
            << exitCorrection << defaults << counters(1, 0, 2, 0);

        // With the entry taken back, the exit at 7:30 closes no visit and completes nothing. The
        // trip begun at the yard just goes on.
        QList<QJsonObject> cancelled = firstTripDone().mid(0, 3);
        cancelled << row(QTime(7, 1), u"CANCELLED ENTRY"_s, terminalA)
                  << row(QTime(7, 30), u"📤 АВТО ВИЇЗД"_s, terminalA);
        QTest::newRow("a cancelled entry is no visit")
            << cancelled << defaults << counters(0, 0, 1, 0);

        // The label says exit, but the trigger field marks the row as a refinement, so it must be
        // left out and the truck is still inside.
        QList<QJsonObject> pinOnly = firstTripDone().mid(0, 3);
        pinOnly << row(QTime(8, 0), u"📤 АВТО ВИЇЗД"_s, terminalA,
                       {{u"trigger"_s, u"Refinement_Only"_s}});
        QTest::newRow("a pin-only row is no exit") << pinOnly << defaults << counters(0, 0, 1, 0);

        // copyWith with nothing set keeps the defaults, so the entry into terminal B completes
        // nothing and the second trip stays open.
        QList<QJsonObject> onGateIn = firstTripDone();
        onGateIn << row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminalB);
        QTest::newRow("complete on gate in")
            << onGateIn << defaults.copyWith({}) << counters(1, 0, 2, 0);
        // With the rule on, the exit from A completes the first trip and the entry into B the
        // second: 2 completed, none open.
        TripCountRules gateIn = defaults;
        gateIn.completeTripOnGateIn = true;
        QTest::newRow("complete on gate in, switched on")
            << onGateIn << gateIn << counters(2, 0, 2, 0);

        // Containers are counted apart from trips. There are no gate rows, so no trip completes,
        // but taking the second box ends the first one's unit: 1 completed, 2 with the box now on
        // the truck.
        const QList<QJsonObject> twoTakes{
            row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, countersYard),
            withContainer(row(QTime(7, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, terminalA), u"MSKU1234565"_s),
            withContainer(row(QTime(8, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, terminalB), u"TGHU7654321"_s)};
        QTest::newRow("a second take completes the first unit")
            << twoTakes << defaults << counters(0, 1, 1, 2);
        const QList<QJsonObject> unload{
            row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, countersYard),
            withContainer(row(QTime(7, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, terminalA), u"MSKU1234565"_s),
            row(QTime(8, 0), u"UNLOAD_DONE"_s, terminalB)};
        // Unloading ends both the trip and the container's unit, and the box that stays on the
        // truck begins a new one of each: 1 and 1 completed, 2 and 2 with the open ones.
        QTest::newRow("unloaded: the unit completes and the box starts anew")
            << unload << defaults << counters(1, 1, 2, 2);

        const TripCountRules splitting = defaults.copyWith({.countDropPickAsTripSplit = true});
        const QList<QJsonObject> dropPick{
            row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, countersYard),
            row(QTime(6, 30), u"📤 ВІДДАВ КОНТЕЙНЕР"_s, countersYard),
            withContainer(row(QTime(6, 40), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, countersYard),
                          u"MSKU1234565"_s)};
        // Handing one box over and taking another ten minutes later at the same place ends a trip
        // without any gate row. Only one container number is known, and its unit is still open.
        QTest::newRow("drop and take split the trip")
            << dropPick << splitting << counters(1, 0, 2, 1);
        QTest::newRow("drop and take without the split rule")
            << dropPick << defaults << counters(0, 0, 1, 1);
        // The same times and take as above, but the chassis was uncoupled and no container handed
        // over. The split rule needs a handover, so the trip runs on.
        const QList<QJsonObject> uncoupleTake{
            row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, countersYard),
            row(QTime(6, 30), u"🔓 ВІДЧЕПИВ ШАСІ"_s, countersYard),
            withContainer(row(QTime(6, 40), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, countersYard),
                          u"MSKU1234565"_s)};
        QTest::newRow("uncouple and take do not split")
            << uncoupleTake << splitting << counters(0, 0, 1, 1);

        // The first trip again, as codes under spreadsheet column heads instead of the backend's
        // field names; it must give the same counts as those rows do. One time is written out with
        // a blank between date and time, and its date has to be that of the other rows for the
        // order to hold.
        const QList<QJsonObject> spreadsheet{{{u"Подія (Статус)"_s, u"SHIFT_START"_s},
                                              {u"Час для Логіста"_s, timeText(QTime(6, 0))},
                                              {u"Локація"_s, countersYard}},
                                             {{u"Подія (Статус)"_s, u"GATE_OUT"_s},
                                              {u"Час для Логіста"_s, u"2026-03-10 06:10:00"_s},
                                              {u"Локація"_s, countersYard}},
                                             {{u"Подія (Статус)"_s, u"GATE_IN"_s},
                                              {u"Час для Логіста"_s, timeText(QTime(7, 0))},
                                              {u"Локація"_s, terminalA}},
                                             {{u"Подія (Статус)"_s, u"GATE_OUT"_s},
                                              {u"Час для Логіста"_s, timeText(QTime(8, 0))},
                                              {u"Локація"_s, terminalA}}};
        QTest::newRow("spreadsheet columns") << spreadsheet << defaults << counters(1, 0, 2, 0);
    }
    void countsUnderTheRules()
    {
        // Not const, because the rows are reversed in place for the second count.
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(TripCountRules, rules);
        QFETCH(DayTripCounters, expected);
        const GateLoader places;
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows, places, rules), expected);
        // The rows come from the backend newest first; the count orders them itself.
        std::reverse(rows.begin(), rows.end());
        QCOMPARE(DayTripCounters::fromOrderedDayLogs(rows, places, rules), expected);
    }

    // Only the driver's rows of today count, however the phone is written.
    void fromLogsKeepsTheDriversDay_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<DayTripCounters>("expected");
        QTest::newRow("digits") << driverPhone << counters(2, 0, 2, 0);
        QTest::newRow("plus, blanks, brackets") << u"+31 (6) 1234-5678"_s << counters(2, 0, 2, 0);
        // Their one exit from a place opens a trip.
        QTest::newRow("another driver") << u"31600000000"_s << counters(0, 0, 1, 0);
        // A phone without digits must match nobody. Taken as an empty filter it would match
        // everybody's rows.
        QTest::newRow("no digits") << u"—"_s << counters(0, 0, 0, 0);
    }
    void fromLogsKeepsTheDriversDay()
    {
        QFETCH(QString, phone);
        QFETCH(DayTripCounters, expected);
        QList<QJsonObject> rows = yardTerminalYard(true);
        // Yesterday's late exit and another driver's visit would each add a trip.
        QJsonObject yesterday = row(QTime(23, 0), u"📤 АВТО ВИЇЗД"_s, terminalB);
        // Replaces the time the helper wrote, so the row differs from today's only in its date.
        yesterday.insert(u"event_time"_s, timeText(QTime(23, 0), day.addDays(-1)));
        rows.prepend(yesterday);
        QJsonObject otherDriver = row(QTime(9, 5), u"📤 АВТО ВИЇЗД"_s, terminalB);
        // The row becomes the other driver's by its phone alone; in the "another driver" case it
        // is the only row left, hence the single open trip.
        otherDriver.insert(u"driver_phone"_s, u"31600000000"_s);
        rows.append(otherDriver);
        const GateLoader places;
        // Its date picks the day to count, which is what leaves yesterday's row out.
        const QDateTime now(day, QTime(18, 0));
        QCOMPARE(DayTripCounters::fromLogs(rows, phone, {}, now, places), expected);
    }
};

// Needs no GUI application. The moc output is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDayTripCounters)
#include "tst_day_trip_counters.moc"
