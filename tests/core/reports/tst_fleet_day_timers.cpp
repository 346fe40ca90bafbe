/*
 * Checks the road and terminal times a company gets from one day's journal.
 * FleetDayTimers::fromLogs turns the rows, a moment taken as now and the known places into totals,
 * and the tests compare either the whole struct or the means, labels and look-ups made from it.
 * Road time is read from the text a road row carries, while terminal time is the gap between an
 * entry and the exit that closes it, tracked for each driver.
 */
#include "core/places/gate_loader.h"
#include "core/reports/fleet_day_timers.h"
#include "day_log_rows.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DayLogRows;

namespace {

const QString terminal = u"Euromax Terminal"_s;
// The key the terminal's name is turned into; the totals are kept by key, not by name.
const QString terminalKey = u"euromax-terminal"_s;
// Serves as now. It picks the day to count and is where a visit still open is cut off.
const QDateTime evening(day, QTime(18, 0));

// A finished road leg has no place of its own: its ends and its minutes stand as name=value fields
// in address_gps. The time of the row only says when it ended and is not used to work out the
// duration.
QJsonObject roadLeg(QTime ended, const QString &meta)
{
    return row(ended, u"🛣 ON_ROAD_END"_s, {}, {{u"address_gps"_s, meta}});
}

QJsonObject timersWithMeta(QJsonObject row, const QString &meta)
{
    row.insert(u"address_gps"_s, meta);
    return row;
}

// Fields not set here keep their defaults, so comparing the whole struct also proves that no road
// time and no open visit slipped in. The minutes by place are means, the first argument is the
// sum.
FleetDayTimerTotals closedVisits(int minutes, int samples, const KeyedMinutes &byPlace)
{
    FleetDayTimerTotals totals;
    totals.dwellMinutes = minutes;
    totals.dwellSamples = samples;
    totals.dwellByPlace = byPlace;
    return totals;
}

// The counterpart for road legs, with the terminal fields left at their defaults. The minutes by
// leg are means here too.
FleetDayTimerTotals roads(int minutes, int samples, const KeyedMinutes &byLeg)
{
    FleetDayTimerTotals totals;
    totals.roadMinutes = minutes;
    totals.roadSamples = samples;
    totals.roadByLeg = byLeg;
    return totals;
}

} // namespace

Q_DECLARE_METATYPE(FleetDayTimerTotals)

// Road and terminal times of the company's day.
class TestFleetDayTimers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timesOfTheDay_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<FleetDayTimerTotals>("expected");

        const QString leg = u"brenmoor-yard-waalhaven→euromax-terminal"_s;
        // The limit is inclusive: 240 counts, 241 is left out entirely. The third leg shows that
        // case and blanks in a field don't matter. That leaves 240 + 35 = 275 minutes in 2
        // samples, a mean of 137.5, rounded to 138.
        QTest::newRow("road legs up to 240 minutes")
            << QList<QJsonObject>{roadLeg(QTime(7, 0),
                                          u"from=Brenmoor Yard Waalhaven; to=Euromax Terminal; "
                                          "duration_min=240; started=x"_s),
                                  roadLeg(QTime(8, 0),
                                          u"from=Brenmoor Yard Waalhaven; to=Euromax Terminal; "
                                          "duration_min=241"_s),
                                  roadLeg(QTime(9, 0),
                                          u"from=Brenmoor Yard Waalhaven; to=Euromax Terminal; "
                                          "DURATION_MIN = 35"_s)}
            << roads(275, 2, {{leg, 138}});
        QTest::newRow("the leg that ends the shift is no road time")
            << QList<QJsonObject>{roadLeg(QTime(7, 0),
                                          u"from=Euromax; to=SHIFT_END; "
                                          "duration_min=20"_s)}
            << roads(0, 0, {});
        // Without a start the leg has no key to be filed under, but its 20 minutes were still
        // driven and go into the sum and the sample count.
        QTest::newRow("a leg without its ends counts in the sums only")
            << QList<QJsonObject>{roadLeg(QTime(7, 0), u"from=; to=Euromax; duration_min=20"_s)}
            << roads(20, 1, {});

        // 60 minutes inside less the 15 of the break leave 45.
        QTest::newRow("a break inside is no dwell")
            << QList<QJsonObject>{row(QTime(10, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(10, 20), u"☕ BREAK_START"_s, terminal),
                                  row(QTime(10, 35), u"▶️ BREAK_END"_s, terminal),
                                  row(QTime(11, 0), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(45, 1, {{terminalKey, 45}});
        // Here the pause is known only from the exit row's own text: 60 minutes less 10 leave 50.
        QTest::newRow("pause minutes of the exit row")
            << QList<QJsonObject>{row(QTime(10, 0), u"📥 РУЧНИЙ В'ЇЗД"_s, terminal),
                                  timersWithMeta(row(QTime(11, 0), u"📤 РУЧНИЙ ВИЇЗД"_s, terminal),
                                                 u"pause_end; pause_excl_min=10"_s)}
            << closedVisits(50, 1, {{terminalKey, 50}});
        // 8:00 to 16:01 is 481 minutes, one past the limit. The visit is dropped, not cut to 480,
        // so it enters neither the sum nor the samples.
        QTest::newRow("a visit over 8 hours is a forgotten exit")
            << QList<QJsonObject>{row(QTime(8, 0), u"📥 ПРИБУВ"_s, terminal),
                                  row(QTime(16, 1), u"📤 ВІДБУВ"_s, terminal)}
            << closedVisits(0, 0, {});
        // Counted from the later entry: 10:00 to 10:30 gives 30, where the first entry would give
        // 90.
        QTest::newRow("a second entry starts the visit anew")
            << QList<QJsonObject>{row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(10, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(10, 30), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(30, 1, {{terminalKey, 30}});
        QTest::newRow("a shift end closes the visit")
            << QList<QJsonObject>{row(QTime(9, 0), u"GATE_IN"_s, terminal),
                                  row(QTime(9, 40), u"SHIFT_END"_s, terminal)}
            << closedVisits(40, 1, {{terminalKey, 40}});
        // The program opens its shifts with SHIFT_START: a trip started inside is no shift
        // start and leaves the visit running; in a journal without it the label opens a shift.
        QTest::newRow("a trip started inside keeps the visit")
            << QList<QJsonObject>{row(QTime(8, 0), u"SHIFT_START"_s, u"Старт зміни"_s),
                                  row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(9, 10), u"🚀 СТАРТ ЗМІНИ"_s, terminal),
                                  row(QTime(9, 40), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(40, 1, {{terminalKey, 40}});
        // Without SHIFT_START in the rows, the label at 9:10 begins a shift and drops the visit
        // opened at 9:00. The exit then has no entry to close, so nothing is counted.
        QTest::newRow("the start label opens a shift in an older journal")
            << QList<QJsonObject>{row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(9, 10), u"🚀 СТАРТ ЗМІНИ"_s, terminal),
                                  row(QTime(9, 40), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(0, 0, {});
        QTest::newRow("a cancelled entry is no visit")
            << QList<QJsonObject>{row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(9, 1), u"🛠 СКАСОВАНО В'ЇЗД"_s,
                                      terminal),
                                  row(QTime(9, 40), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(0, 0, {});
        // The text contains ENTRY. Read as one, it would open a visit at 9:10 and the exit would
        // add 30 minutes.
        QTest::newRow("CANCELLED ENTRY is no entry")
            << QList<QJsonObject>{row(QTime(9, 0), u"📤 АВТО ВИЇЗД"_s, terminal),
                                  row(QTime(9, 10), u"CANCELLED ENTRY"_s, terminal),
                                  row(QTime(9, 40), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(0, 0, {});
        // The correction takes the exit of 9:20 back, so the visit runs on from 9:00 to 10:10. It
        // gives one sample of 70 minutes, not one of 20 and another of 49.
        QTest::newRow("a corrected false exit keeps the rest of the visit")
            << QList<QJsonObject>{row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(9, 20), u"📤 АВТО ВИЇЗД"_s, terminal),
                                  row(QTime(9, 21), u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s,
                                      terminal),
                                  row(QTime(10, 10), u"📤 РУЧНИЙ ВИЇЗД"_s, terminal)}
            << closedVisits(70, 1, {{terminalKey, 70}});
        // With no exit to undo, the correction itself is the first sign of the truck being inside,
        // and the visit runs from 9:30.
        QTest::newRow("a correction with no exit to take back starts the visit")
            << QList<QJsonObject>{row(QTime(9, 30), u"ENTRY CORRECTION"_s, terminal),
                                  row(QTime(10, 0), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(30, 1, {{terminalKey, 30}});
        // The handover has the same arrow as an exit. Taken for one, it would close the visit at
        // 20 minutes instead of 40.
        QTest::newRow("a container handed over at the gate is no exit")
            << QList<QJsonObject>{row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  row(QTime(9, 20), u"📤 ВІДДАВ КОНТЕЙНЕР"_s, terminal),
                                  row(QTime(9, 40), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(40, 1, {{terminalKey, 40}});

        // Stands between this driver's entry and exit. If drivers were mixed, it would close the
        // visit after 50 minutes instead of 60.
        QJsonObject otherDriver = row(QTime(9, 50), u"📤 АВТО ВИЇЗД"_s, terminal);
        otherDriver.insert(u"driver_phone"_s, u"31600000000"_s);
        QJsonObject yesterday = row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal);
        yesterday.insert(u"event_time"_s, timeText(QTime(9, 0), day.addDays(-1)));
        QTest::newRow("drivers and days apart")
            << QList<QJsonObject>{yesterday, row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                  otherDriver, row(QTime(10, 0), u"📤 АВТО ВИЇЗД"_s, terminal)}
            << closedVisits(60, 1, {{terminalKey, 60}});
    }
    void timesOfTheDay()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(FleetDayTimerTotals, expected);
        const GateLoader places;
        QCOMPARE(FleetDayTimers::fromLogs(rows, evening, places), expected);
    }

    // The day the program wrote: one visit of two whole minutes at Delta Terminal, one road leg
    // of a minute to it (the leg to the shift's end is none).
    void aDayWrittenByTheProgram()
    {
        const GateLoader places;
        const FleetDayTimerTotals totals = FleetDayTimers::fromLogs(
            programDayRows(), QDateTime(programDay, QTime(18, 0)), places);
        // Starts from the visit and adds the road leg by hand, since each helper fills only its
        // own half of the struct.
        FleetDayTimerTotals expected = closedVisits(2, 1, {{u"delta-terminal-maasvlakte"_s, 2}});
        expected.roadMinutes = 1;
        expected.roadSamples = 1;
        // The leg starts at the shift's start label, which serves as the key of that end; unlike a
        // leg to the shift's end, such a leg is counted.
        expected.roadByLeg = {{u"старт-зміни→delta-terminal-maasvlakte"_s, 1}};
        QCOMPARE(totals, expected);
    }

    // A visit still open counts up to now, but not in the mean of closed visits.
    void anOpenVisitCountsUpToNow()
    {
        const QList<QJsonObject> rows{row(QTime(17, 30), u"📥 АВТО В'ЇЗД"_s, terminal)};
        const GateLoader places;
        const FleetDayTimerTotals totals = FleetDayTimers::fromLogs(rows, evening, places);
        // 17:30 to 18:00. The open minutes are part of the total as well as being kept apart.
        QCOMPARE(totals.dwellMinutes, 30);
        QCOMPARE(totals.openDwellMinutes, 30);
        QCOMPARE(totals.openDwellCount, 1);
        // No visit has closed, so there is no sample to take a mean of. The label below still
        // shows 30 minutes, so it can't depend on the mean alone.
        QCOMPARE(totals.avgTerminalMinutes(), std::nullopt);
        QCOMPARE(totals.terminalLabel(), u"30 хв"_s);
    }

    void meansAndLookUps()
    {
        // One leg of 45 minutes and two visits of 25 and 30 at the same terminal, which makes the
        // mean 27.5.
        const QList<QJsonObject> rows{roadLeg(QTime(7, 0),
                                              u"from=Brenmoor Yard Waalhaven; to=Euromax Terminal; "
                                              "duration_min=45"_s),
                                      row(QTime(8, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                      row(QTime(8, 25), u"📤 АВТО ВИЇЗД"_s, terminal),
                                      row(QTime(9, 0), u"📥 АВТО В'ЇЗД"_s, terminal),
                                      row(QTime(9, 30), u"📤 АВТО ВИЇЗД"_s, terminal)};
        const GateLoader places;
        const FleetDayTimerTotals totals = FleetDayTimers::fromLogs(rows, evening, places);
        QCOMPARE(totals.avgRoadMinutes(), 45);
        // 27.5 rounds away from zero.
        QCOMPARE(totals.avgTerminalMinutes(), 28);
        QCOMPARE(totals.dwellFor(u"Euromax Terminal"_s, places), 28);
        // Part of the name in another case finds the place too; a place never visited and a blank
        // name give no value rather than 0.
        QCOMPARE(totals.dwellFor(u"EUROMAX"_s, places), 28);
        QCOMPARE(totals.dwellFor(u"ECT Delta"_s, places), std::nullopt);
        QCOMPARE(totals.dwellFor(u" "_s, places), std::nullopt);
        QCOMPARE(totals.roadFor(u"Brenmoor Yard Waalhaven"_s, u"Euromax Terminal"_s, places), 45);
        QCOMPARE(totals.roadFor(u"Brenmoor Yard"_s, u"Euromax"_s, places), 45);
        // A leg has a direction: the way back was not driven, so there is no time for it.
        QCOMPARE(totals.roadFor(u"Euromax"_s, u"Brenmoor Yard"_s, places), std::nullopt);
        QCOMPARE(totals.roadFor(u""_s, u"Euromax"_s, places), std::nullopt);
        // The arrow joins the keys of both ends in the order driven, the same form as the keys in
        // roadByLeg.
        QCOMPARE(FleetDayTimerTotals::legKey(u"Brenmoor Yard Waalhaven"_s, u"Euromax Terminal"_s,
                                             places),
                 u"brenmoor-yard-waalhaven→euromax-terminal"_s);
    }

    void labels_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label");
        // Zero still gets a label in minutes. From an hour on, a remainder of zero is left out:
        // 120 gives only the hours, 135 is 2 hours and 15 minutes.
        QTest::newRow("none") << 0 << u"0 хв"_s;
        QTest::newRow("under an hour") << 59 << u"59 хв"_s;
        QTest::newRow("an hour") << 60 << u"1г"_s;
        QTest::newRow("an hour and a minute") << 61 << u"1г 1хв"_s;
        QTest::newRow("two hours") << 120 << u"2г"_s;
        QTest::newRow("two and a quarter") << 135 << u"2г 15хв"_s;
    }
    void labels()
    {
        QFETCH(int, minutes);
        QFETCH(QString, label);
        QCOMPARE(FleetDayTimerTotals::minutesLabel(minutes), label);
    }

    void metaFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("value");
        // The value is wrapped by hand because the type streamed into a row has to be exactly that
        // of its column.
        QTest::newRow("first") << u"from"_s << std::optional<QString>(u"Euromax"_s);
        QTest::newRow("any case, blanks") << u"TO"_s << std::optional<QString>(u"ECT Delta"_s);
        // The field is there but has nothing after the equals sign, and counts as missing just
        // like one that is absent. A road leg with an empty from relies on this.
        QTest::newRow("empty") << u"note"_s << std::optional<QString>();
        QTest::newRow("absent") << u"started"_s << std::optional<QString>();
    }
    void metaFields()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, value);
        // The blanks around the second field's equals sign and value are deliberate: the name must
        // still be found and the value come back trimmed.
        const QString meta = u"from=Euromax; to =  ECT Delta ; note=; duration_min=12"_s;
        QCOMPARE(FleetDayTimers::parseMetaField(meta, name), value);
    }
};

QTEST_GUILESS_MAIN(TestFleetDayTimers)
#include "tst_fleet_day_timers.moc"
