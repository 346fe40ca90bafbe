#include "core/geofence/crossing_log.h"
#include "core/models/common/enum_names.h"
#include "core/models/trips/day_event_text.h"
#include "core/places/gate_loader.h"
#include "core/reports/daily_report_compiler.h"
#include "core/reports/day_trip_counters.h"
#include "core/reports/fleet_day_timers.h"
#include "core/reports/owner_daily_hops.h"
#include "core/reports/owner_daily_report.h"
#include "day_log_rows.h"

#include <QMetaEnum>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DayLogRows;

namespace {

struct WrittenText
{
    DayEventKind kind;
    QString text;
};

// The texts the program writes into the journal with each kind, in Ukrainian.
QList<WrittenText> writtenTexts()
{
    using K = DayEventKind;
    return {
        {K::shiftStart, u"SHIFT_START"_s},
        {K::shiftEnd, u"SHIFT_END"_s},
        {K::shiftEnd, u"🛑 КІНЕЦЬ ЗМІНИ"_s},
        {K::shiftEnd, u"🛑 КІНЕЦЬ ЗМІНИ (логістика)"_s},
        {K::tripStart, u"🚀 СТАРТ ЗМІНИ"_s},
        {K::tripFinish, u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s},
        {K::autoGateEntry, CrossingLog::autoEntryLabel.toString()},
        {K::autoGateExit, CrossingLog::autoExitLabel.toString()},
        {K::manualGateEntry, u"📥 РУЧНИЙ В'ЇЗД"_s},
        {K::manualGateExit, u"📤 РУЧНИЙ ВИЇЗД"_s},
        {K::gateEntry, u"📥 ПРИБУВ"_s},
        {K::gateExit, u"📤 ВІДБУВ"_s},
        {K::entryCorrection, u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s},
        {K::exitCorrection, u"🛠 КОРЕКЦІЯ ВИЇЗДУ"_s},
        {K::cancelledEntry, u"🛠 СКАСОВАНО В'ЇЗД"_s},
        {K::queueArrival, u"📍 СТАВ У ЧЕРГУ"_s},
        {K::containerTake, u"📥 ВЗЯВ КОНТЕЙНЕР"_s},
        {K::containerTakeUndone, u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s},
        {K::containerDrop, u"📤 ВІДДАВ КОНТЕЙНЕР"_s},
        {K::containerDamage, u"CONTAINER_DAMAGE"_s},
        {K::chassisCouple, u"🔗 ПРИЧЕПИТИ ШАСІ"_s},
        {K::chassisUncouple, u"🔓 ВІДЧЕПИТИ ШАСІ"_s},
        {K::truckSwap, u"🔄 ЗМІНА ТРАКА"_s},
        {K::chassisSwap, u"🔄 ЗМІНА ШАСІ"_s},
        {K::breakStart, u"☕ BREAK_START"_s},
        {K::breakStart, u"☕ ПЕРЕРВА"_s},
        {K::breakEnd, u"▶️ BREAK_END"_s},
        {K::trafficJam, u"TRAFFIC_JAM"_s},
        {K::trafficJam, u"🚦 ЗАТОР"_s},
        {K::roadLegStart, u"🛣 ON_ROAD_START"_s},
        {K::roadLegEnd, u"🛣 ON_ROAD_END"_s},
        {K::terminalStage, u"📍 Етап: 🅿️ Паркінг"_s},
        {K::terminalStage, u"📍 Етап на терміналі: 🚧 Ворота"_s},
        {K::adminPresence, u"ФІКСАЦІЯ АДМІН"_s},
        {K::tripReport, u"TRIP_REPORT"_s},
        {K::shiftReport, u"SHIFT_REPORT"_s},
        {K::cmrDocument, u"CMR_DOCUMENT"_s},
    };
}

QJsonObject withKind(QJsonObject row, DayEventKind kind)
{
    row.insert(u"event_kind"_s, enumName(kind));
    return row;
}

// The rows with the kind the program writes with their texts; a text it does not write keeps
// its row without a kind.
QList<QJsonObject> withKinds(QList<QJsonObject> rows)
{
    QHash<QString, DayEventKind> kinds;
    for (const WrittenText &written : writtenTexts())
        kinds.insert(written.text, written.kind);
    for (QJsonObject &row : rows) {
        const auto kind = kinds.constFind(DayEvent::textOf(row));
        if (kind != kinds.cend())
            row = withKind(row, *kind);
    }
    return rows;
}

QList<QJsonObject> relabelled(QList<QJsonObject> rows)
{
    for (QJsonObject &row : rows)
        row.insert(u"event_type"_s, u"✎ relabelled"_s);
    return rows;
}

// A day of the program with every analysis's rows: the trips of programTripsDay, a break, a road
// leg and the shift's report.
QList<QJsonObject> programDayWithBreakAndRoad()
{
    const QString coldStore = u"Koelhuis Noord"_s;
    QList<QJsonObject> rows = programTripsDay();
    rows += {
        row(QTime(6, 40), u"🛣 ON_ROAD_END"_s, {},
            {{u"address_gps"_s,
              u"from=Yangtzehaven Terminal; to=Delta Terminal Maasvlakte; duration_min=30"_s}}),
        row(QTime(7, 55), u"☕ BREAK_START"_s, coldStore),
        row(QTime(8, 5), u"▶️ BREAK_END"_s, coldStore),
        row(QTime(9, 1), u"SHIFT_REPORT"_s, u"Звіт зміни"_s),
    };
    return rows;
}

// What every analysis of the day makes of the rows.
struct DayCounts
{
    DayTripCounters trips;
    FleetDayTimerTotals timers;
    QList<OwnerDailyHop> hops;
    int takenContainers = 0;
    QDateTime shiftStart;
    QDateTime shiftEnd;
    QString report;

    friend bool operator==(const DayCounts &, const DayCounts &) = default;
};

DayCounts countsOf(const QList<QJsonObject> &rows)
{
    const GateLoader places;
    const QDateTime evening(day, QTime(23, 0));
    const OwnerDailyReport::ShiftBounds bounds = OwnerDailyReport::shiftBoundsOf(rows);
    return {
        .trips = DayTripCounters::fromLogs(rows, driverPhone, {}, evening, places),
        .timers = FleetDayTimers::fromLogs(rows, evening, places),
        .hops = OwnerDailyHops::fromLogs(rows, {}, places),
        .takenContainers = OwnerDailyHops::uniqueTakenContainers(rows),
        .shiftStart = bounds.start,
        .shiftEnd = bounds.end,
        .report = DailyReportCompiler::compile(
            ReportContentOptions().copyWith({.includeShiftKm = true}), day, rows, driverPhone,
            u"Олег"_s, ReportMessageLang::uk, {}, {}, places),
    };
}

} // namespace

Q_DECLARE_METATYPE(DayEventKind)

// The kind a journal row carries: what every analysis of the day reads in place of its text.
class TestDayEventKinds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row with its kind reads as the program's own text of that kind read without one, so a
    // day counts alike before and after rows carried their kinds.
    void aKindReadsAsItsText_data()
    {
        QTest::addColumn<DayEventKind>("kind");
        QTest::addColumn<QString>("text");
        for (const WrittenText &written : writtenTexts())
            QTest::newRow(qPrintable(written.text)) << written.kind << written.text;
    }

    void aKindReadsAsItsText()
    {
        QFETCH(DayEventKind, kind);
        QFETCH(QString, text);
        QVERIFY(DayEvent::ofKind(kind).readsAs(DayEventText(text)));
        QVERIFY(DayEvent::ofKind(kind).readsAs(DayEvents().of(
            QJsonObject{{u"event_type"_s, text}, {u"event_kind"_s, enumName(kind)}})));
    }

    void everyKindHasAText()
    {
        QSet<int> written;
        for (const WrittenText &text : writtenTexts())
            written.insert(int(text.kind));
        const QMetaEnum kinds = QMetaEnum::fromType<DayEventKind>();
        for (int i = 0; i < kinds.keyCount(); ++i)
            QVERIFY2(written.contains(kinds.value(i)), kinds.key(i));
    }

    // A row without a kind, or with one this program does not know, is read by its text.
    void aRowWithoutAKnownKindIsReadByItsText_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("no kind") << QJsonObject{{u"event_type"_s, u"📤 ВІДБУВ"_s}};
        QTest::newRow("null kind")
            << QJsonObject{{u"event_type"_s, u"📤 ВІДБУВ"_s}, {u"event_kind"_s, QJsonValue()}};
        QTest::newRow("unknown kind")
            << QJsonObject{{u"event_type"_s, u"📤 ВІДБУВ"_s}, {u"event_kind"_s, u"teleport"_s}};
        QTest::newRow("spreadsheet row") << QJsonObject{{u"Подія (Статус)"_s, u"📤 ВІДБУВ"_s}};
    }

    void aRowWithoutAKnownKindIsReadByItsText()
    {
        QFETCH(QJsonObject, row);
        QCOMPARE(DayEvent::kindOf(row), std::nullopt);
        QCOMPARE(DayEvents().of(row).gateMove(), DayEvent::GateMove::exit);
    }

    // The kind decides, not the text: an exit row whose text says "arrived" is an exit.
    void theKindWinsOverTheText()
    {
        const QJsonObject row{{u"event_type"_s, u"📥 ПРИБУВ"_s},
                              {u"event_kind"_s, enumName(DayEventKind::gateExit)}};
        QCOMPARE(DayEvents().of(row).gateMove(), DayEvent::GateMove::exit);
    }

    // A day whose rows carry their kinds counts the same whatever their texts say: the trip
    // counters, the fleet timers, the owner's hops and shift, the daily report.
    void relabelledTextsChangeNoCount()
    {
        const QList<QJsonObject> texts = programDayWithBreakAndRoad();
        const DayCounts byText = countsOf(texts);
        QCOMPARE(byText.trips.trips, 2);
        QCOMPARE(byText.takenContainers, 1);
        QVERIFY(byText.timers.roadSamples > 0);
        QVERIFY(!byText.hops.isEmpty());

        const QList<QJsonObject> kinded = withKinds(texts);
        for (const QJsonObject &row : kinded)
            QVERIFY2(DayEvent::kindOf(row), qPrintable(DayEvent::textOf(row)));
        QVERIFY(countsOf(kinded) == byText);
        QVERIFY(countsOf(relabelled(kinded)) == byText);
        // Without their kinds the relabelled rows say nothing the analyses count.
        QVERIFY(countsOf(relabelled(texts)) != byText);
    }
};

QTEST_GUILESS_MAIN(TestDayEventKinds)
#include "tst_day_event_kinds.moc"
