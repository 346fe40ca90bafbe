/*
 * Compares the texts of trip, shift and fleet event reports with exact strings, then the step that
 * turns a finished body into the language of its route. The helpers build reports with fixed UTC
 * times; the text functions turn them into Ukrainian or English, and the localizer replaces
 * glossary terms in such a body for Polish and Dutch. The tests share only constants, so they can
 * run in any order. A changed label, line order or line break fails here.
 */
#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "core/reports/fleet_event_text.h"
#include "core/reports/report_body_localizer.h"
#include "core/reports/trip_shift_report_text.h"
#include "log_capture.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Recorded in the zone of the truck's clock; the test runs in Europe/Amsterdam (tests.cmake).
const QDate textDay(2026, 3, 10);

// A trip with its rig complete and no pauses, so the pause line stays out until a test asks for
// it. The tests take it by value and may change their copy.
TripReport sampleTrip()
{
    TripReport report;
    report.driverId = u"31612345678"_s;
    report.rig = {.truck = {u"12-BXL-3"_s, u"T17"_s},
                  .chassis = {.plate = u"OR-12-AB"_s},
                  .container = {u"MSKU1234565"_s}};
    report.terminalMinutes = 95;
    report.billableWaitMinutes = 35;
    // The trip text prints these hours as they stand, 07:05 UTC as 07:05, while the crossings of a
    // shift are moved to local time first.
    report.startedAt = QDateTime(textDay, QTime(7, 5), QTimeZone::utc());
    report.endedAt = QDateTime(textDay, QTime(9, 40), QTimeZone::utc());
    return report;
}

// The time is given in UTC. On this March day Amsterdam is one hour ahead, so 06:00 here is
// expected as 07:00 in the shift text.
GateCrossingEvent crossing(GateEventType type, const QString &gate, QTime utc)
{
    GateCrossingEvent event;
    event.type = type;
    event.gateName = gate;
    event.timestamp = QDateTime(textDay, utc, QTimeZone::utc());
    return event;
}

// Only the length varies: the shift starts at 05:00 UTC, and 245 minutes end it at 09:05.
ShiftReport sampleShift(int minutes, const QList<GateCrossingEvent> &events = {})
{
    ShiftReport report;
    report.driverId = u"31612345678"_s;
    report.shiftStartedAt = QDateTime(textDay, QTime(5, 0), QTimeZone::utc());
    report.shiftEndedAt = report.shiftStartedAt.addSecs(minutes * 60LL);
    report.events = events;
    return report;
}

// Two words of one phrase, a Ukrainian-only term, a term without Polish, one without "uk".
const QByteArray glossary = R"({"pairs": [
    {"uk": "Контейнер", "en": "Container", "pl": "Kontener", "nl": "Container"},
    {"uk": "Порожній контейнер", "en": "Empty container", "pl": "Pusty kontener",
     "nl": "Lege container"},
    {"uk": "Пломба", "en": "Seal", "nl": "Zegel"},
    {"uk": "", "en": "Truck", "pl": "Ciągnik"},
    "not a pair",
    {"uk": "Термінал", "en": "Terminal", "pl": "Terminal kontenerowy", "nl": "Terminal"}
]})";

} // namespace

// The trip and shift reports in Ukrainian and English, and the bodies of other languages.
class TestReportTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tripReport_data()
    {
        QTest::addColumn<TripReport>("report");
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ukrainian") << sampleTrip() << ReportMessageLang::uk
                                   << u"🚛 ЗВІТ РЕЙСУ\n"
                                      "Водій: +31612345678\n"
                                      "Трак: 12-BXL-3 / T17\n"
                                      "Шасі: OR-12-AB\n"
                                      "Контейнер: MSKU1234565\n"
                                      "Час на терміналі: 95 хв\n"
                                      "Час очікування (до рахунку): 35 хв\n"
                                      "Початок: 10.03.2026 07:05\n"
                                      "Кінець: 10.03.2026 09:40\n"_s;
        // The first number is the time at the terminal, the second the pauses. A pause above zero
        // brings the line "Pauses (excluded)" into the text.
        TripReport idle = sampleTrip().withWaitTimes(95, 20);
        idle.over60Min = true;
        // 95 minutes less 20 of pauses make 75. The flag and this value are set by hand after
        // withWaitTimes, so the expected text doesn't depend on what that call works out for them.
        idle.billableWaitMinutes = 75;
        QTest::newRow("English, pauses and idle") << idle << ReportMessageLang::en
                                                  << u"🚛 TRIP REPORT\n"
                                                     "Driver: +31612345678\n"
                                                     "Truck: 12-BXL-3 / T17\n"
                                                     "Chassis: OR-12-AB\n"
                                                     "Container: MSKU1234565\n"
                                                     "Terminal time: 95 min\n"
                                                     "Pauses (excluded): 20 min\n"
                                                     "Billable wait: 75 min\n"
                                                     "🔴 OVER 60 MIN — idle for client billing\n"
                                                     "Start: 10.03.2026 07:05\n"
                                                     "End: 10.03.2026 09:40\n"_s;
        // The expected text comes from the same function, so this row proves only that Polish
        // equals Ukrainian; the words themselves are held by the first row. Polish wording is made
        // later, by the localizer.
        QTest::newRow("Polish gets the Ukrainian text")
            << sampleTrip() << ReportMessageLang::pl
            << TripShiftReportText::trip(sampleTrip(), ReportMessageLang::uk);
    }
    void tripReport()
    {
        QFETCH(TripReport, report);
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, text);
        QCOMPARE(TripShiftReportText::trip(report, language), text);
    }

    void shiftReport()
    {
        // One crossing for each way a gate is named: a place with a gate behind a dash, of which
        // only the place is printed, a bare gate word, which English translates, and no name at
        // all, which gives the general word for a location.
        const QList<GateCrossingEvent> events{
            crossing(GateEventType::entry, u"Euromax Terminal — Gate 3"_s, QTime(6, 0)),
            crossing(GateEventType::exit, u"Вʼїзд"_s, QTime(7, 15)),
            crossing(GateEventType::exit, QString(), QTime(8, 30))};
        // 245 minutes are 4 full hours, or 240 minutes, and 5 more, printed as "4г 5хв".
        const ShiftReport report = sampleShift(245, events);
        const ShiftTally tally{.trips = 2, .terminalMinutes = 75};
        QCOMPARE(
            TripShiftReportText::shift(report, ReportMessageLang::uk, u" Ivan Petrenko "_s, tally),
            u"📋 ЗВІТ ЗМІНИ · 10.03.2026\n"
            "Водій: Ivan Petrenko (+31612345678)\n"
            "Час зміни: 4г 5хв\n"
            "Рейсів: 2\n"
            "Час на терміналі: 75 хв\n"
            "📥 Euromax Terminal — 07:00\n"
            "📤 Вʼїзд — 08:15\n"
            "📤 Локація — 09:30\n"_s);
        // A blank name counts as none: the driver line then holds the number alone, without the
        // brackets that follow a name.
        QCOMPARE(TripShiftReportText::shift(report, ReportMessageLang::en, u"  "_s, tally),
                 u"📋 SHIFT REPORT · 10.03.2026\n"
                 "Driver: +31612345678\n"
                 "Duration: 4h 5m\n"
                 "Trips: 2\n"
                 "Terminal time: 75 min\n"
                 "📥 Euromax Terminal — 07:00\n"
                 "📤 Entry — 08:15\n"
                 "📤 Location — 09:30\n"_s);
    }

    // The trips are those the journal holds finished in the shift, whatever the crossings;
    // the time at places is the journal's too.
    void shiftTripsAndDuration_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QList<GateEventType>>("crossings");
        QTest::addColumn<int>("trips"); // -1: the journal could not be read
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("lines");
        using enum GateEventType;
        // Counting exits would print 3 here, so the row fails if the trips are ever taken from the
        // crossings again. The 61 minutes also show that an hour and a single minute are both
        // written out.
        QTest::newRow("three exits, one trip finished")
            << 61 << QList<GateEventType>{entry, exit, entry, exit, entry, exit} << 1
            << ReportMessageLang::uk
            << u"Час зміни: 1г 1хв\nРейсів: 1\nЧас на терміналі: 12 хв\n"_s;
        // Below one hour the hour part is left out and the unit changes: "59 min", not "0h 59m".
        QTest::newRow("one entry, no exit, two trips finished")
            << 59 << QList<GateEventType>{entry} << 2 << ReportMessageLang::en
            << u"Duration: 59 min\nTrips: 2\nTerminal time: 12 min\n"_s;
        // A journal that was read and holds no finished trip gives a plain 0, which must stay
        // distinct from the dash of the next row.
        QTest::newRow("no crossings, none finished")
            << 61 << QList<GateEventType>{} << 0 << ReportMessageLang::en
            << u"Duration: 1h 1m\nTrips: 0\nTerminal time: 12 min\n"_s;
        // Without a tally both lines remain and show a dash, so the reader can tell an unknown
        // count from an empty shift.
        QTest::newRow("journal not read")
            << 61 << QList<GateEventType>{entry, exit} << -1 << ReportMessageLang::uk
            << u"Час зміни: 1г 1хв\nРейсів: —\nЧас на терміналі: —\n"_s;
    }
    void shiftTripsAndDuration()
    {
        QFETCH(int, minutes);
        QFETCH(QList<GateEventType>, crossings);
        QFETCH(int, trips);
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, lines);
        QList<GateCrossingEvent> events;
        // The same place and hour serve for each crossing, since the lines compared here stand
        // above the crossings and don't show them.
        for (const GateEventType type : crossings)
            events.append(crossing(type, u"Euromax"_s, QTime(6, 0)));
        // A negative count becomes an empty optional, not a tally of -1; the text function tells
        // "not read" from "none" by that alone.
        const std::optional<ShiftTally> tally = trips < 0
            ? std::nullopt
            : std::optional(ShiftTally{.trips = trips, .terminalMinutes = 12});
        const QString text
            = TripShiftReportText::shift(sampleShift(minutes, events), language, {}, tally);
        // The three lines are looked for as one block, so their order and adjacency are checked
        // too, while the heading and the crossings are left to shiftReport.
        QVERIFY2(text.contains(lines), qPrintable(text));
    }

    void gateLabels_data()
    {
        QTest::addColumn<QString>("gate");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("ukrainian");
        QTest::newRow("entry word") << u"Вʼїзд"_s << u"Entry"_s << u"Вʼїзд"_s;
        QTest::newRow("left the place")
            << u"Виїзд з локації"_s << u"Left location"_s << u"Виїзд з локації"_s;
        // The phrase is found inside a longer name, in capitals and with several blanks between
        // its words. Only the matched words turn into English; the Ukrainian label hands the name
        // back unchanged, blanks and capitals included.
        QTest::newRow("words in a name, any case")
            << u"Euromax ВИЇЗД з   ЛОКАЦІЇ (прибув)"_s << u"Euromax Left location (Arrived)"_s
            << u"Euromax ВИЇЗД з   ЛОКАЦІЇ (прибув)"_s;
        QTest::newRow("a place name") << u"ECT Delta"_s << u"ECT Delta"_s << u"ECT Delta"_s;
        // A name of blanks only is treated as empty, so both languages fall back to their general
        // word.
        QTest::newRow("empty") << u" "_s << u"Location"_s << u"Локація"_s;
    }
    void gateLabels()
    {
        QFETCH(QString, gate);
        QFETCH(QString, english);
        QFETCH(QString, ukrainian);
        QCOMPARE(TripShiftReportText::gateLabel(gate, true), english);
        QCOMPARE(TripShiftReportText::gateLabel(gate, false), ukrainian);
    }

    void shortEventReport_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("trucks");
        QTest::addColumn<QString>("line");
        // Only the plate in front of the slash is used: "12-BXL-3 / T17" gives 12-BXL-3. The truck
        // leads the line and the place follows the dot.
        QTest::newRow("truck and place")
            << u" Euromax "_s << u"12-BXL-3 / T17"_s << u"12-BXL-3 📥 ПРИБУВ · Euromax"_s;
        // The dash that stands for an unknown value is read as empty, so neither it nor the dot
        // reaches the line.
        QTest::newRow("no place") << u"—"_s << u"12-BXL-3 / T17"_s << u"12-BXL-3 📥 ПРИБУВ"_s;
        // Without a truck the place moves to the front, and there is no dot.
        QTest::newRow("no truck") << u"Euromax"_s << u"—"_s << u"Euromax 📥 ПРИБУВ"_s;
        // A fleet number without a plate doesn't count as a truck, so the event stands alone.
        QTest::newRow("neither") << QString() << u" / T17"_s << u"📥 ПРИБУВ"_s;
    }
    void shortEventReport()
    {
        QFETCH(QString, location);
        QFETCH(QString, trucks);
        QFETCH(QString, line);
        // The title is passed with blanks around it and has to come out trimmed.
        QCOMPARE(FleetEventText::shortReport(u" 📥 ПРИБУВ "_s, location, trucks), line);
    }

    void eventReports()
    {
        // The truck text is only the separator, with no plate and no number, and must not produce
        // a truck line.
        const FleetEventText::Rig rig{
            .trucks = u" / "_s, .chassis = u"OR-12-AB"_s, .containers = u"MSKU1234565"_s};
        // The medium report has no break after its last line, whereas the driver report below ends
        // with one.
        QCOMPARE(FleetEventText::mediumReport(u"📥 ПРИБУВ"_s, u"Euromax"_s, rig, {}),
                 u"Подія: 📥 ПРИБУВ\nЛокація: Euromax\nШасі: OR-12-AB\nКонтейнер: MSKU1234565"_s);
        // Rig fields left out of the initializer stay empty, and their lines are dropped: no
        // chassis or container line here. The note is added last, without a label.
        const FleetEventText::Rig full{.trucks = u"12-BXL-3 / T17"_s, .seals = u"S123"_s};
        QCOMPARE(FleetEventText::mediumReport(u"📤 ВІДБУВ"_s, u"ECT"_s, full, u"Note"_s,
                                              ReportMessageLang::en),
                 u"Event: 📤 ВІДБУВ\nLocation: ECT\nTruck: 12-BXL-3 / T17\nSeal: S123\nNote"_s);
        // The 250 milliseconds are there to be dropped: the stamp ends at whole seconds, 09:41:07,
        // and carries no zone.
        const QDateTime now(textDay, QTime(9, 41, 7, 250));
        QCOMPARE(FleetEventText::driverReport(u" "_s, u"31612345678"_s, u"📥 ПРИБУВ"_s, u"Euromax"_s,
                                              full, {}, now),
                 u"📦 Trabbet\nВодій: +31612345678\nПодія: 📥 ПРИБУВ\nЛокація: Euromax\n"
                 "Трак: 12-BXL-3 / T17\nПломба: S123\n🕒 2026-03-10T09:41:07\n"_s);
        // A default rig and an empty note add nothing, so the time follows the location directly.
        QCOMPARE(FleetEventText::driverReport(u"Ivan"_s, u"31612345678"_s, u"E"_s, u"L"_s, {}, {},
                                              now, ReportMessageLang::en),
                 u"📦 Trabbet\nDriver: Ivan (+31612345678)\nEvent: E\nLocation: L\n"
                 "🕒 2026-03-10T09:41:07\n"_s);
    }

    void bodyForRoute_data()
    {
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("ukrainian");
        QTest::addColumn<QString>("body");
        QTest::newRow("Ukrainian")
            << ReportMessageLang::uk << u"Container"_s << u"Контейнер"_s << u"Контейнер"_s;
        // Ukrainian falls back to the English body when its own is missing.
        QTest::newRow("Ukrainian missing")
            << ReportMessageLang::uk << u"Container"_s << QString() << u"Container"_s;
        // The fallback doesn't work the other way: a route in English gets an empty body, never
        // the Ukrainian one.
        QTest::newRow("English missing")
            << ReportMessageLang::en << QString() << u"Контейнер"_s << QString();
        // The English body is the source whenever it has text, so the placeholder in Ukrainian is
        // ignored. "Seal" has no Polish term in the glossary and stays as it is, while its
        // neighbours are translated.
        QTest::newRow("Polish from English")
            << ReportMessageLang::pl << u"Empty container; Container: Seal"_s << u"…"_s
            << u"Pusty kontener; Kontener: Seal"_s;
        // With no English body the terms are looked up by their Ukrainian words instead.
        QTest::newRow("Polish from Ukrainian")
            << ReportMessageLang::pl << QString() << u"Порожній контейнер, Контейнер"_s
            << u"Pusty kontener, Kontener"_s;
        // Terms are replaced as plain pieces of text, without word borders: "Seal" inside "Sealed"
        // becomes "Zegel", which leaves "Zegeled". The capitals match no term and pass through.
        QTest::newRow("Dutch: letter case counts, inside words too")
            << ReportMessageLang::nl << u"EMPTY CONTAINER, Empty container, Sealed"_s << QString()
            << u"EMPTY CONTAINER, Lege container, Zegeled"_s;
        // The pair has a Polish word but an empty Ukrainian one, and is left out as a whole, even
        // for an English source.
        QTest::newRow("a term without a Ukrainian one is none")
            << ReportMessageLang::pl << u"Truck"_s << QString() << u"Truck"_s;
    }
    void bodyForRoute()
    {
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, english);
        QFETCH(QString, ukrainian);
        QFETCH(QString, body);
        const ReportBodyLocalizer localizer = ReportBodyLocalizer::fromJson(glossary);
        QCOMPARE(localizer.forRoute(language, english, ukrainian), body);
    }

    // A glossary that cannot be read is said once and changes no body.
    void aBrokenGlossaryLeavesTheBody_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("logged");
        // The second part of the logged line is the message of Qt's JSON parser.
        QTest::newRow("not JSON") << QByteArray("{\"pairs\": [") << u"unterminated array"_s;
        // This parses without an error, so the shape has to be checked separately and has its own
        // message.
        QTest::newRow("a list") << QByteArray("[]") << u"not a JSON object"_s;
    }
    void aBrokenGlossaryLeavesTheBody()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, logged);
        // The capture must start before the glossary is read, because the message is logged during
        // loading and not at the first use.
        LogCapture log;
        const ReportBodyLocalizer localizer = ReportBodyLocalizer::fromJson(json);
        // The whole log is compared, so a second message would fail the test as well.
        QCOMPARE(log.lines(),
                 QStringList{u"[ReportBodyLocalizer] glossary load failed: "_s + logged});
        QCOMPARE(localizer.forRoute(ReportMessageLang::nl, u"Container"_s, {}), u"Container"_s);
    }

    // The program's own glossary turns the report labels.
    void theProgramsGlossary()
    {
        const ReportBodyLocalizer localizer
            = ReportBodyLocalizer::fromFile(ReportBodyLocalizer::glossaryAsset.toString());
        QCOMPARE(localizer.forRoute(ReportMessageLang::pl, u"Driver: +31612345678"_s, {}),
                 u"Kierowca: +31612345678"_s);
        // Two terms in one body are both replaced, and the colon between them survives.
        QCOMPARE(localizer.forRoute(ReportMessageLang::nl, {}, u"Подія: Початок зміни"_s),
                 u"Gebeurtenis: Begin dienst"_s);
        // Started only after the good glossary is loaded, so the single line counted below belongs
        // to the missing file.
        LogCapture log;
        const ReportBodyLocalizer missing = ReportBodyLocalizer::fromFile(u":/no/such.json"_s);
        // Only the beginning of the line is fixed here; the reason that follows it is left open.
        QCOMPARE(log.linesStartingWith(u"[ReportBodyLocalizer] glossary load failed: "_s).size(),
                 1);
        QCOMPARE(missing.forRoute(ReportMessageLang::pl, u"Driver:"_s, {}), u"Driver:"_s);
    }
};

QTEST_GUILESS_MAIN(TestReportTexts)
#include "tst_report_texts.moc"
