/*
 * Checks how the rows of one day's log become drives from place to place. A case builds rows with
 * the shared day helpers, sends them through hopsOf with a GateLoader and a table of logistics
 * labels, and compares the drives that come back. Two slots are fed by data functions: one looks
 * closely at the fields of a single drive, the other flattens drives to short route strings so
 * that a whole day fits in one row. The remaining slots check how boxes are numbered along the day
 * and how many different boxes were taken.
 */
#include "core/places/gate_loader.h"
#include "core/reports/owner_daily_hops.h"
#include "day_log_rows.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DayLogRows;
using namespace std::chrono_literals;

namespace {

// The expected routes spell these names out again, so changing a constant means changing the
// strings in hopsOfADay_data too.
const QString hopsYard = u"Waalhaven Yard"_s;
const QString hopsTerminalA = u"Euromax Terminal"_s;
const QString hopsTerminalB = u"ECT Delta"_s;
const QString terminalC = u"APM Terminals Maasvlakte"_s;

// The row comes in by value, so the caller's row keeps its own fields. An insert under a key that
// is already there replaces the value.
QJsonObject hopCarrying(QJsonObject row, const QString &container)
{
    row.insert(u"container_no"_s, container);
    return row;
}

// Labels are keyed by company id in lower case. Without them a drive is still built, which is why
// most cases pass rows alone.
QList<OwnerDailyHop> hopsOf(const QList<QJsonObject> &rows,
                            const QHash<QString, QString> &labels = {})
{
    const GateLoader places;
    return OwnerDailyHops::fromLogs(rows, labels, places);
}

// Puts a clock time on the same day that the row helpers use, so that it can be compared with the
// times read back from the log.
QDateTime at(QTime time)
{
    return QDateTime(day, time);
}

// Gives a drive as "from → to [container]". Empty brackets mean a drive without a box, so one
// string checks both the places and the load.
QStringList routes(const QList<OwnerDailyHop> &hops)
{
    QStringList routes;
    for (const OwnerDailyHop &hop : hops)
        routes.append(hop.fromLabel + u" → "_s + hop.toLabel + u" ["_s + hop.container + u"]"_s);
    return routes;
}

} // namespace

// The drives of a driver's day from place to place, for the owner's report.
class TestOwnerDailyHops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pair sits on either side of the limit: 75 minutes at the terminal is idle, while exactly
    // 60 is not, so the comparison has to be strictly greater.
    void aHopFromTheYardToATerminal_data()
    {
        QTest::addColumn<QTime>("leftTerminal");
        QTest::addColumn<std::chrono::milliseconds>("dwell");
        QTest::addColumn<bool>("idle");
        // The minutes are converted by hand because a test column checks the exact type of what is
        // streamed in, and 75min alone is not a milliseconds value.
        QTest::newRow("75 minutes") << QTime(8, 15) << std::chrono::milliseconds(75min) << true;
        QTest::newRow("60 minutes") << QTime(8, 0) << std::chrono::milliseconds(60min) << false;
    }
    // The drive begins at the exit of 06:10, not at the shift start of 06:00, which gives 50
    // minutes of road until 07:00. The dwell runs from there to the manual exit: 08:15 gives 75
    // minutes, 08:00 gives 60.
    void aHopFromTheYardToATerminal()
    {
        QFETCH(QTime, leftTerminal);
        QFETCH(std::chrono::milliseconds, dwell);
        QFETCH(bool, idle);
        // The arrival carries untidy values on purpose. The company id has to be trimmed and
        // lowered to match the key "rotterlog", and the plates have to lose their blanks and the
        // slash at the end.
        QJsonObject arrival = row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, hopsTerminalA);
        arrival.insert(u"company_id"_s, u" Rotterlog "_s);
        arrival.insert(u"truck_no"_s, u"12-BXL-3 /"_s);
        arrival.insert(u"chassis_no"_s, u"OR-12-AB/ "_s);
        const QList<OwnerDailyHop> hops
            = hopsOf({row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, hopsYard),
                      row(QTime(6, 10), u"📤 АВТО ВИЇЗД"_s, hopsYard), arrival,
                      row(leftTerminal, u"📤 РУЧНИЙ ВИЇЗД"_s, hopsTerminalA)},
                     {{u"rotterlog"_s, u" Rotter Logistics "_s}});
        QCOMPARE(hops.size(), 1);
        const OwnerDailyHop &hop = hops.first();
        // Drives count from 1, while a containerSeq of 0 at the end of this test stands for a
        // drive without a box.
        QCOMPARE(hop.index, 1);
        QCOMPARE(hop.fromLabel, hopsYard);
        QCOMPARE(hop.toLabel, hopsTerminalA);
        QCOMPARE(hop.departAt, at(QTime(6, 10)));
        QCOMPARE(hop.arriveAt, at(QTime(7, 0)));
        QCOMPARE(hop.road, std::chrono::milliseconds(50min));
        QCOMPARE(hop.dwell, dwell);
        QCOMPARE(hop.idleOver60, idle);
        QCOMPARE(hop.logisticsLabel, u"Rotter Logistics"_s);
        QCOMPARE(hop.truck, u"12-BXL-3"_s);
        QCOMPARE(hop.chassis, u"OR-12-AB"_s);
        QCOMPARE(hop.containerSeq, 0);
    }

    // Each row pairs a day's log with the complete list of routes it must give, so a drive too
    // many fails just as a missing one does.
    void hopsOfADay_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QStringList>("routes");

        // The exit of 06:30 is followed by an entry at the same terminal, which makes no drive.
        // The exit of 07:00 is the one that leads to the second terminal.
        QTest::newRow("out of a terminal and back in: no hop")
            << QList<QJsonObject>{row(QTime(6, 0), u"📥 ПРИБУВ"_s, hopsTerminalA),
                                  row(QTime(6, 30), u"📤 ВІДБУВ"_s, hopsTerminalA),
                                  row(QTime(6, 40), u"📥 ПРИБУВ"_s, hopsTerminalA),
                                  row(QTime(7, 0), u"📤 ВІДБУВ"_s, hopsTerminalA),
                                  row(QTime(7, 30), u"📥 ПРИБУВ"_s, hopsTerminalB)}
            << QStringList{u"Euromax Terminal → ECT Delta []"_s};
        // Two arrivals lie between the exit and the real terminal, one with a street address and
        // one with a postcode. Neither may end the drive, or the route would stop at the address.
        QTest::newRow("addresses and postcodes are no places")
            << QList<QJsonObject>{row(QTime(6, 0), u"📤 ВІДБУВ"_s, hopsTerminalA),
                                  row(QTime(6, 30), u"📥 ПРИБУВ"_s, u"Maasvlakte 12, Rotterdam"_s),
                                  row(QTime(6, 40), u"📥 ПРИБУВ"_s, u"3199 LK"_s),
                                  row(QTime(7, 0), u"📥 ПРИБУВ"_s, hopsTerminalB)}
            << QStringList{u"Euromax Terminal → ECT Delta []"_s};
        // The drop is logged at 07:00, before the arrival of 07:10, and names no box. The drive to
        // that terminal must still show the box, and the next one, from 07:30, must be empty.
        QTest::newRow("a box dropped without a number leaves at the next arrival")
            << QList<QJsonObject>{row(QTime(6, 0), u"📥 ПРИБУВ"_s, hopsTerminalA),
                                  hopCarrying(
                                      row(QTime(6, 10), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, hopsTerminalA),
                                      u"MSKU1234565"_s),
                                  row(QTime(6, 30), u"📤 ВІДБУВ"_s, hopsTerminalA),
                                  row(QTime(7, 0), u"📤 ВІДДАВ КОНТЕЙНЕР"_s, hopsTerminalB),
                                  row(QTime(7, 10), u"📥 ПРИБУВ"_s, hopsTerminalB),
                                  row(QTime(7, 30), u"📤 ВІДБУВ"_s, hopsTerminalB),
                                  row(QTime(8, 0), u"📥 ПРИБУВ"_s, terminalC)}
            << QStringList{u"Euromax Terminal → ECT Delta [MSKU1234565]"_s,
                           u"ECT Delta → APM Terminals Maasvlakte []"_s};
        // The dropped number differs from the one on board, so the box taken at 06:10 stays with
        // the drive.
        QTest::newRow("another box dropped changes nothing") << QList<QJsonObject>{
            row(QTime(6, 0), u"📥 ПРИБУВ"_s, hopsTerminalA),
            hopCarrying(row(QTime(6, 10), u"CONTAINER_TAKE"_s, hopsTerminalA), u"MSKU1234565"_s),
            hopCarrying(row(QTime(6, 20), u"CONTAINER_DROP"_s, hopsTerminalA), u"TGHU7654321"_s),
            row(QTime(6, 30), u"📤 ВІДБУВ"_s, hopsTerminalA),
            row(QTime(7, 10), u"📥 ПРИБУВ"_s,
                hopsTerminalB)} << QStringList{u"Euromax Terminal → ECT Delta [MSKU1234565]"_s};
        // Both texts still hold the words of a take, "UNDO CONTAINER_TAKE" even the whole event
        // name. Matching on those words alone would put the box on the drive.
        QTest::newRow("cancelled takes are no takes") << QList<QJsonObject>{
            row(QTime(6, 0), u"📥 ПРИБУВ"_s, hopsTerminalA),
            hopCarrying(row(QTime(6, 10), u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s, hopsTerminalA),
                        u"MSKU1234565"_s),
            hopCarrying(row(QTime(6, 15), u"UNDO CONTAINER_TAKE"_s, hopsTerminalA),
                        u"MSKU1234565"_s),
            row(QTime(6, 30), u"📤 ВІДБУВ"_s, hopsTerminalA),
            row(QTime(7, 10), u"📥 ПРИБУВ"_s,
                hopsTerminalB)} << QStringList{u"Euromax Terminal → ECT Delta []"_s};
        // The departure of 06:00 has to stay open across both cancelled rows, in Ukrainian and in
        // English, until the real entry at 07:00 closes it.
        QTest::newRow("a cancelled entry is no arrival")
            << QList<QJsonObject>{row(QTime(6, 0), u"📤 АВТО ВИЇЗД"_s, hopsTerminalA),
                                  row(QTime(6, 20), u"🛠 СКАСОВАНО В'ЇЗД"_s,
                                      hopsTerminalB),
                                  row(QTime(6, 21), u"CANCELLED ENTRY"_s, hopsTerminalB),
                                  row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, terminalC)}
            << QStringList{u"Euromax Terminal → APM Terminals Maasvlakte []"_s};
        // Here a real entry comes first and is cancelled a minute later. The arrival already noted
        // has to be withdrawn and the departure of 06:00 restored, so that the drive ends at the
        // third terminal.
        QTest::newRow("an entry taken back is no arrival")
            << QList<QJsonObject>{row(QTime(6, 0), u"📤 АВТО ВИЇЗД"_s, hopsTerminalA),
                                  row(QTime(6, 20), u"📥 РУЧНИЙ В'ЇЗД"_s, hopsTerminalB),
                                  row(QTime(6, 21), u"🛠 СКАСОВАНО В'ЇЗД"_s,
                                      hopsTerminalB),
                                  row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, terminalC)}
            << QStringList{u"Euromax Terminal → APM Terminals Maasvlakte []"_s};
        // The program opens its shifts with SHIFT_START; its "🚀 СТАРТ ЗМІНИ" is then a trip's
        // start, written just after the exit that ended the trip before.
        QTest::newRow("a trip's start keeps the departure it follows")
            << QList<QJsonObject>{row(QTime(5, 50), u"SHIFT_START"_s, u"Старт зміни"_s),
                                  row(QTime(6, 0), u"📤 АВТО ВИЇЗД"_s, hopsTerminalA),
                                  row(QTime(6, 0, 2), u"🚀 СТАРТ ЗМІНИ"_s, hopsTerminalA),
                                  row(QTime(6, 40), u"📥 АВТО В'ЇЗД"_s, hopsTerminalB)}
            << QStringList{u"Euromax Terminal → ECT Delta []"_s};
        // Coupling a chassis with a container number loads the box just as a take does. The row
        // without a time is written by hand, since it would otherwise add a stop at the third
        // terminal.
        QTest::newRow("coupled with a box; rows without a time are left out") << QList<QJsonObject>{
            row(QTime(6, 0), u"📥 ПРИБУВ"_s, hopsTerminalA),
            hopCarrying(row(QTime(6, 5), u"🔗 ПРИЧЕПИТИ ШАСІ"_s, hopsTerminalA), u"MSKU1234565"_s),
            row(QTime(6, 30), u"📤 ВІДБУВ"_s, hopsTerminalA),
            {{u"event_type"_s, u"📥 ПРИБУВ"_s}, {u"terminal_name"_s, terminalC}},
            row(QTime(7, 10), u"📥 ПРИБУВ"_s,
                hopsTerminalB)} << QStringList{u"Euromax Terminal → ECT Delta [MSKU1234565]"_s};
    }
    void hopsOfADay()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(QStringList, routes);
        // The fetched variable hides the helper of the same name, hence the leading colons.
        QCOMPARE(::routes(hopsOf(rows)), routes);
    }

    // Only the hops that carry a box are numbered.
    void containersAreNumberedInOrder()
    {
        // The first drive gets its box from the number on the arrival row, with no take logged.
        // The drop at 06:50 empties the second drive, and the take at 07:40 loads the third.
        const QList<OwnerDailyHop> hops = hopsOf({
            row(QTime(6, 0), u"📤 ВІДБУВ"_s, hopsTerminalA),
            hopCarrying(row(QTime(6, 30), u"📥 ПРИБУВ"_s, hopsTerminalB), u"MSKU1234565"_s),
            hopCarrying(row(QTime(6, 50), u"📤 ВІДДАВ КОНТЕЙНЕР"_s, hopsTerminalB),
                        u"MSKU1234565"_s),
            row(QTime(7, 0), u"📤 ВІДБУВ"_s, hopsTerminalB),
            row(QTime(7, 30), u"📥 ПРИБУВ"_s, terminalC),
            hopCarrying(row(QTime(7, 40), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, terminalC), u"TGHU7654321"_s),
            row(QTime(8, 0), u"📤 ВІДБУВ"_s, terminalC),
            row(QTime(8, 30), u"📥 ПРИБУВ"_s, hopsTerminalA),
        });
        QList<int> numbers;
        for (const OwnerDailyHop &hop : hops)
            numbers.append(hop.containerSeq);
        // The empty drive in the middle shows 0 and uses up no number, so the third gets 2. The
        // extra parentheses keep the commas of the list from being read as further macro
        // arguments.
        QCOMPARE(numbers, (QList<int>{1, 0, 2}));
    }

    // The first two rows name one box once case and blanks are ignored, and the coupled box makes
    // the second. The coupling without a number, the undone take and the drop add nothing.
    void uniqueTakenContainers()
    {
        const QList<QJsonObject> rows{
            hopCarrying(row(QTime(6, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s), u" msku1234565 "_s),
            hopCarrying(row(QTime(7, 0), u"CONTAINER_TAKE"_s), u"MSKU1234565"_s),
            hopCarrying(row(QTime(8, 0), u"CHASSIS_COUPLE"_s), u"TGHU7654321"_s),
            row(QTime(8, 30), u"CHASSIS_COUPLE"_s),
            hopCarrying(row(QTime(9, 0), u"UNDO CONTAINER_TAKE"_s), u"CAIU1111111"_s),
            hopCarrying(row(QTime(9, 30), u"📤 ВІДДАВ КОНТЕЙНЕР"_s), u"CAIU2222222"_s)};
        QCOMPARE(OwnerDailyHops::uniqueTakenContainers(rows), 2);
    }
};

// Nothing here draws, so the runner starts without a GUI application. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOwnerDailyHops)
#include "tst_owner_daily_hops.moc"
