/*
 * Checks how log rows become the text of a driver's daily report. Most cases make rows with the
 * helpers of DayLogRows, add leg data or a container to them, and pass them to compiled(), which
 * fixes the day, the phone and the company names. report() compares whole texts, while entries()
 * and totals() look only for the block or lines their rows bear on, so a change elsewhere in the
 * text leaves them passing. The formatting functions are checked on their own, then the digest
 * over several logistics names, and last the PDF, whose text is read back with the poppler tools.
 */
#include "core/places/gate_loader.h"
#include "core/reports/daily_report_compiler.h"
#include "core/reports/daily_report_pdf_service.h"
#include "core/reports/daily_report_service.h"
#include "day_log_rows.h"
#include "pdf_tools.h"
#include "virtual_clock.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DayLogRows;

// The language is a column type of the data tables below, and QTest handles column values through
// the meta-type system.
Q_DECLARE_METATYPE(ReportMessageLang)

namespace {

const QString yard = u"Waalhaven Yard"_s;
const QString euromax = u"Euromax Terminal"_s;
const QString koelhuis = u"Koelhuis Noord"_s;

// The data of a road leg is text in this one column: key=value pairs parted by semicolons, such as
// "duration_min=38; km=9,96". The row is taken by value, so the caller's row stays as it was.
QJsonObject withMeta(QJsonObject row, const QString &meta)
{
    row.insert(u"address_gps"_s, meta);
    return row;
}

QJsonObject carrying(QJsonObject row, const QString &container)
{
    row.insert(u"container_no"_s, container);
    return row;
}

// A day with every kind of entry: road legs with and without their meta, a visit with a
// pickup over 60 minutes, a visit of exactly 60 minutes with a drop, and an uncouple at the yard.
QList<QJsonObject> fullDay()
{
    // The expected totals follow from these rows. The shift runs from 06:00 to 10:30, 4h 30min.
    // The visits last 67 minutes (06:45–07:52) and 60 minutes (08:35–09:35), together 127, or 2h
    // 7min. The legs are 12.4 and 9.96 km, together 22.36, printed as 22. The container number has
    // spaces and small letters on purpose for the expected MSKU1234565, and the gate names carry
    // endings that the visit line must not show.
    return {
        row(QTime(6, 0), u"SHIFT_START"_s, yard),
        row(QTime(6, 10), u"GATE_OUT"_s, yard),
        withMeta(row(QTime(6, 40), u"🛣 ON_ROAD_END"_s),
                 u"from=Waalhaven Yard; to=Euromax Terminal; duration_min=30; km=12.4; "
                 "started=2026-03-10T06:10:00; ended=2026-03-10T06:40:00"_s),
        row(QTime(6, 45), u"📥 ПРИБУВ"_s, u"Euromax Terminal — Entry"_s),
        carrying(row(QTime(7, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, euromax), u" msku1234565 "_s),
        row(QTime(7, 52), u"📤 ВІДБУВ"_s, u"Euromax Terminal - Exit 2"_s),
        withMeta(row(QTime(8, 30), u"🛣 ON_ROAD_END"_s, u"Euromax Terminal → Koelhuis Noord"_s),
                 u"duration_min=38; km=9,96"_s),
        row(QTime(8, 35), u"GATE_IN"_s, koelhuis),
        row(QTime(8, 50), u"CONTAINER_DROP"_s, koelhuis),
        row(QTime(9, 35), u"GATE_OUT"_s, koelhuis),
        row(QTime(10, 0), u"UNCOUPLE"_s, yard),
        row(QTime(10, 30), u"SHIFT_END"_s, yard),
    };
}

// Switches on the kilometres only; copyWith keeps the other parts at their defaults, and the
// full-day text shows those parts as present.
ReportContentOptions allParts()
{
    return ReportContentOptions().copyWith({.includeShiftKm = true});
}

} // namespace

// The driver daily report: its text in both languages, the digest over logistics companies and
// the PDF of a text.
class TestDailyReportCompiler : public QObject
{
    Q_OBJECT

    const GateLoader m_places{};

    // The rows are compiled as given, without the selection by day and phone that dayRows makes.
    // The logistics name has spaces around it, so each text with "Logistics: Rotter" also checks
    // the trimming.
    [[nodiscard]] QString compiled(const QList<QJsonObject> &rows, ReportMessageLang language,
                                   const ReportContentOptions &options = allParts(),
                                   const QString &driverName = u"Олег"_s) const
    {
        return DailyReportCompiler::compile(options, day, rows, driverPhone, driverName, language,
                                            u" Rotter "_s, u"Brenmoor BV"_s, m_places);
    }

private Q_SLOTS:
    // The day the program wrote: its one terminal visit, its minutes and its two trips (the
    // visit, and the trip started at the gate afterwards), in both languages.
    void aDayWrittenByTheProgram_data()
    {
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("text");
        // The visit line keeps its seconds, 2min36sec, while the total above it gives the same
        // visit as 2 min. Clock times are printed without seconds, so a leg shown as 12:25–12:27
        // can last 1 min.
        QTest::newRow("English")
            << ReportMessageLang::en
            << u"📅 DAILY REPORT\nDate: 16.12.2026\nDriver: Demo Driver (+31611100006)\n"
               "Logistics: Brenmoor\nTransport company: Brenmoor Logistics\nTrips: 2\n"
               "Containers: 0\nWork time: 6 min\nTerminal time (total): 2 min\n\n"
               "1. shift start → Delta Terminal Maasvlakte 12:25–12:27 1 min · empty chassis\n"
               "2. Delta Terminal Maasvlakte IN 12:27 – OUT 12:29 · 2min36sec\n"
               "3. Delta Terminal Maasvlakte → shift end 12:29–12:32 2 min · empty chassis\n\n"
               "Shift report · 16.12.2026"_s;
        QTest::newRow("Ukrainian")
            << ReportMessageLang::uk
            << u"📅 ДЕННИЙ ЗВІТ\nДата: 16.12.2026\nВодій: Demo Driver (+31611100006)\n"
               "Логістика: Brenmoor\nПеревізник: Brenmoor Logistics\nРейсів: 2\n"
               "Контейнерів: 0\nЧас роботи: 6 хв\nЧас на терміналі (загальний): 2 хв\n\n"
               "1. старт зміни → Delta Terminal Maasvlakte 12:25–12:27 1 хв · порожнє шасі\n"
               "2. Delta Terminal Maasvlakte ПРИБУВ 12:27 – ВІДБУВ 12:29 · 2 хв 36 с\n"
               "3. Delta Terminal Maasvlakte → кінець зміни 12:29–12:32 2 хв · порожнє шасі\n\n"
               "Звіт зміни · 16.12.2026"_s;
    }
    void aDayWrittenByTheProgram()
    {
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, text);
        const QList<QJsonObject> rows
            = DailyReportService::dayRows(programDayRows(), programDay, programDriverPhone);
        // The number of selected rows is checked before the text, so a change in the selection
        // shows up here and not as a puzzling difference in the report.
        QCOMPARE(rows.size(), 16);
        const QString report = DailyReportCompiler::compile(
            allParts(), programDay, rows, programDriverPhone, u"Demo Driver"_s, language,
            u"Brenmoor"_s, u"Brenmoor Logistics"_s, m_places);
        QCOMPARE(report, text);
    }

    void report_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<ReportContentOptions>("options");
        QTest::addColumn<QString>("text");

        // The container taken at 07:00 stays loaded until the drop at 08:50: it is named on the
        // leg between them and on the drop, whose own row has no number. The take comes before its
        // visit in the list, because a visit's line is placed at its exit. The second leg has no
        // start or end in its meta, so both clock times are the row's 08:30, and the 38 minutes
        // come from duration_min. The exit at 06:10 has no entry before it and gives no line.
        QTest::newRow("a full day in English")
            << fullDay() << ReportMessageLang::en << allParts()
            << u"📅 DAILY REPORT\nDate: 10.03.2026\nDriver: Олег (+31612345678)\n"
               "Logistics: Rotter\nTransport company: Brenmoor BV\nTrips: 3\nContainers: 1\n"
               "Work time: 4h 30min\nTerminal time (total): 2h 7min\nShift km: 22\n\n"
               "1. Waalhaven Yard → Euromax Terminal 06:10–06:40 12 km, 30 min · empty chassis\n"
               "2. Euromax Terminal: pickup MSKU1234565 · 07:00\n"
               "3. Euromax Terminal IN 06:45 – OUT 07:52 · 1h 7min · pickup MSKU1234565\n"
               "4. Euromax Terminal → Koelhuis Noord 08:30–08:30 10,0 km, 38 min · MSKU1234565\n"
               "5. Koelhuis Noord: drop MSKU1234565 · 08:50\n"
               "6. Koelhuis Noord IN 08:35 – OUT 09:35 · 1h 0min\n"
               "7. Waalhaven Yard: uncouple chassis · 10:00\n\n"
               "⚠ Visits over 60 min:\n1. Euromax Terminal · 1h 7min (06:45–07:52)\n\n"
               "Shift report · 10.03.2026"_s;
        // Polish has no text of its own here: the whole report is expected in Ukrainian. Names,
        // times and the comma in 10,0 are the same as in the English case.
        QTest::newRow("a full day in Ukrainian (Polish routes too)")
            << fullDay() << ReportMessageLang::pl << allParts()
            << u"📅 ДЕННИЙ ЗВІТ\nДата: 10.03.2026\nВодій: Олег (+31612345678)\n"
               "Логістика: Rotter\nПеревізник: Brenmoor BV\nРейсів: 3\nКонтейнерів: 1\n"
               "Час роботи: 4 г 30 хв\nЧас на терміналі (загальний): 2 г 7 хв\nКм за зміну: 22\n\n"
               "1. Waalhaven Yard → Euromax Terminal 06:10–06:40 12 км, 30 хв · порожнє шасі\n"
               "2. Euromax Terminal: забрав MSKU1234565 · 07:00\n"
               "3. Euromax Terminal ПРИБУВ 06:45 – ВІДБУВ 07:52 · 1 г 7 хв · забрав MSKU1234565\n"
               "4. Euromax Terminal → Koelhuis Noord 08:30–08:30 10,0 км, 38 хв · MSKU1234565\n"
               "5. Koelhuis Noord: здав MSKU1234565 · 08:50\n"
               "6. Koelhuis Noord ПРИБУВ 08:35 – ВІДБУВ 09:35 · 1 г 0 хв\n"
               "7. Waalhaven Yard: відчепив шасі · 10:00\n\n"
               "⚠ Заїзди понад 60 хв:\n1. Euromax Terminal · 1 г 7 хв (06:45–07:52)\n\n"
               "Звіт зміни · 10.03.2026"_s;
        // The counts and times are printed as zeros, but the kilometre line is left out at zero
        // although its part is on. One line in brackets takes the place of the itinerary, and
        // there is no heading for long visits.
        QTest::newRow("no rows, every part on")
            << QList<QJsonObject>() << ReportMessageLang::en << allParts()
            << u"📅 DAILY REPORT\nDate: 10.03.2026\nDriver: Олег (+31612345678)\n"
               "Logistics: Rotter\nTransport company: Brenmoor BV\nTrips: 0\nContainers: 0\n"
               "Work time: 0 min\nTerminal time (total): 0 min\n\n"
               "(no gate / road events today)\n\nShift report · 10.03.2026"_s;
        // The title, the date, the driver and the closing line remain when these parts are off.
        // The line about a day without events goes too, so it belongs to the itinerary and not to
        // the fixed text.
        QTest::newRow("no rows in Ukrainian, only the fixed lines")
            << QList<QJsonObject>() << ReportMessageLang::uk
            << ReportContentOptions().copyWith({.includeTripCount = false,
                                                .includeContainerCount = false,
                                                .includeWorkTime = false,
                                                .includeTerminalTimeTotal = false,
                                                .includeTerminalTimePerVisit = false,
                                                .includeOver60List = false,
                                                .includeLogisticsName = false,
                                                .includeTransportCompany = false})
            << u"📅 ДЕННИЙ ЗВІТ\nДата: 10.03.2026\nВодій: Олег (+31612345678)\n\n"
               "Звіт зміни · 10.03.2026"_s;
    }
    void report()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(ReportMessageLang, language);
        QFETCH(ReportContentOptions, options);
        QFETCH(QString, text);
        QCOMPARE(compiled(rows, language, options), text);
    }

    // The itinerary and the visits over an hour alone.
    void entries_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QStringList>("itinerary");
        QTest::addColumn<QStringList>("over60");

        // An event of an unknown type gives no line of its own, but its container number still
        // reaches the open visit. It is shown without the word pickup, because no take was
        // recorded.
        QTest::newRow("a visit still open ends in an ellipsis")
            << QList<QJsonObject>{row(QTime(7, 0), u"GATE_IN"_s, euromax),
                                  carrying(row(QTime(7, 5), u"SOMETHING"_s), u"TGHU7654321"_s)}
            << QStringList{u"Euromax Terminal IN 07:00 – … · TGHU7654321"_s} << QStringList();
        // The take itself gives no line outside a visit; its number shows only on the leg. The
        // event name is written with spaces and still counts as the end of a leg. Without start,
        // end or duration the leg has the row's time twice and 0 min.
        QTest::newRow("a take outside a visit loads the next leg")
            << QList<QJsonObject>{carrying(row(QTime(7, 0), u"CONTAINER_TAKE"_s, yard),
                                           u"TGHU7654321"_s),
                                  withMeta(row(QTime(7, 40), u"ON ROAD END"_s),
                                           u"from=Waalhaven Yard; to=ECT Delta"_s)}
            << QStringList{u"Waalhaven Yard → ECT Delta 07:40–07:40 0 min · TGHU7654321"_s}
            << QStringList();
        // The second visit has no terminal name, so the word Terminal stands in for it. The list
        // of long visits has its own numbering, so finding this visit as number 1 also shows that
        // the one of 60 minutes was left out.
        QTest::newRow("60 minutes are not over 60, 61 are")
            << QList<QJsonObject>{row(QTime(7, 0), u"IN"_s, euromax),
                                  row(QTime(8, 0), u"OUT"_s, euromax), row(QTime(9, 0), u"ENTRY"_s),
                                  row(QTime(10, 1), u"EXIT"_s)}
            << QStringList{u"Euromax Terminal IN 07:00 – OUT 08:00 · 1h 0min"_s,
                           u"Terminal IN 09:00 – OUT 10:01 · 1h 1min"_s}
            << QStringList{u"Terminal · 1h 1min (09:00–10:01)"_s};
        // The correction of a false exit says the truck is inside; the correction of an exit
        // (made by hand) is an exit.
        QTest::newRow("an exit without a visit is nothing; corrections keep the truck inside")
            << QList<QJsonObject>{row(QTime(6, 0), u"GATE_OUT"_s, yard),
                                  row(QTime(7, 0), u"ENTRY CORRECTION"_s, euromax),
                                  row(QTime(7, 30), u"EXIT CORRECTION"_s, euromax)}
            << QStringList{u"Euromax Terminal IN 07:00 – OUT 07:30 · 30 min"_s} << QStringList();
        // The correction at 07:41 takes back the exit at 07:40, so there is one visit from 07:00
        // to 08:15, 75 minutes. Counted as two visits it would be 40 and 34 minutes, and neither
        // would be in the list of long ones.
        QTest::newRow("the program's own crossings, a false exit corrected")
            << QList<QJsonObject>{row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, euromax),
                                  row(QTime(7, 40), u"📤 АВТО ВИЇЗД"_s, euromax),
                                  row(QTime(7, 41), u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s,
                                      euromax),
                                  row(QTime(8, 15), u"📤 РУЧНИЙ ВИЇЗД"_s, euromax)}
            << QStringList{u"Euromax Terminal IN 07:00 – OUT 08:15 · 1h 15min"_s}
            << QStringList{u"Euromax Terminal · 1h 15min (07:00–08:15)"_s};
        // The cancellation at 07:06 removes the visit opened a minute before, and the one at 08:20
        // opens none even though its text contains ENTRY. The exit at 09:30 then has nothing to
        // close. Read as an entry, 08:20 would give a visit of 70 minutes in both lists.
        QTest::newRow("a cancelled entry opens no visit")
            << QList<QJsonObject>{row(QTime(7, 0), u"📤 АВТО ВИЇЗД"_s, yard),
                                  row(QTime(7, 5), u"📥 АВТО В'ЇЗД"_s, koelhuis),
                                  row(QTime(7, 6), u"🛠 СКАСОВАНО В'ЇЗД"_s,
                                      koelhuis),
                                  row(QTime(8, 20), u"CANCELLED ENTRY"_s, euromax),
                                  row(QTime(9, 30), u"📤 АВТО ВИЇЗД"_s, euromax)}
            << QStringList() << QStringList();
        // Labels in English and Dutch are recognised whatever the language of the report. The take
        // is named twice: on a line of its own and again at the end of the visit, which lasts 65
        // minutes.
        QTest::newRow("translated labels of the buttons")
            << QList<QJsonObject>{row(QTime(7, 0), u"📥 ARRIVED"_s, euromax),
                                  row(QTime(7, 10), u"📥 CONTAINER PICKED UP"_s, euromax,
                                      {{u"container_no"_s, u"MSKU1234565"_s}}),
                                  row(QTime(8, 5), u"📤 VERTROKKEN"_s, euromax)}
            << QStringList{u"Euromax Terminal: pickup MSKU1234565 · 07:10"_s,
                           u"Euromax Terminal IN 07:00 – OUT 08:05 · 1h 5min · pickup MSKU1234565"_s}
            << QStringList{u"Euromax Terminal · 1h 5min (07:00–08:05)"_s};
        // A row without a terminal name prints "location", and a leg without ends prints a dash
        // for each. The number that cannot be read is left out, not printed as 0 km. The last leg
        // runs from 06:30:00 to 06:37:05, 425 seconds or 7min05sec, and gets its ends from the
        // arrow in the terminal name. The container read from the first row's text stays loaded
        // throughout.
        QTest::newRow("a leg without meta; a container in the meta text; an unreadable km")
            << QList<QJsonObject>{withMeta(row(QTime(6, 0), u"COUPLE"_s),
                                           u"container: tghu7654321"_s),
                                  withMeta(row(QTime(6, 30), u"ON_ROAD_END"_s), u"km=1.2.3"_s),
                                  withMeta(row(QTime(7, 0), u"ON_ROAD_END"_s, u"A → B"_s),
                                           u"started=2026-03-10T06:30:00;"
                                           "ended=2026-03-10T06:37:05"_s)}
            << QStringList{u"location: couple chassis · TGHU7654321 · 06:00"_s,
                           u"— → — 06:30–06:30 0 min · TGHU7654321"_s,
                           u"A → B 06:30–06:37 7min05sec · TGHU7654321"_s}
            << QStringList();
        // Unlike a take, a drop outside a visit has its own line, with the word container where
        // the number would be. The leg after it is empty. Its 20 minutes come from duration_min,
        // while both clock times are the row's.
        QTest::newRow("a drop without a container number, outside a visit")
            << QList<QJsonObject>{row(QTime(6, 0), u"ЗДАВ КОНТЕЙНЕР"_s, koelhuis),
                                  withMeta(row(QTime(6, 30), u"ON_ROAD_END"_s),
                                           u"to=Depot; duration_min=20"_s)}
            << QStringList{u"Koelhuis Noord: drop container · 06:00"_s,
                           u"— → Depot 06:30–06:30 20 min · empty chassis"_s}
            << QStringList();
    }
    void entries()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(QStringList, itinerary);
        QFETCH(QStringList, over60);
        const QString text = compiled(rows, ReportMessageLang::en);
        QStringList numbered;
        for (qsizetype i = 0; i < itinerary.size(); ++i)
            numbered.append(QString::number(i + 1) + u". "_s + itinerary.at(i));
        const QString itineraryBlock
            = itinerary.isEmpty() ? u"(no gate / road events today)"_s : numbered.join(u'\n');
        // The blank lines on both sides are part of the search, so an entry too many at the start
        // or the end of the itinerary fails as a missing one does.
        QVERIFY2(text.contains(u"\n\n"_s + itineraryBlock + u"\n\n"_s), qPrintable(text));
        // The heading has to be absent when no visit is expected, so an empty list is a check too.
        QCOMPARE(text.contains(u"⚠ Visits over 60 min:"_s), !over60.isEmpty());
        for (qsizetype i = 0; i < over60.size(); ++i)
            QVERIFY2(text.contains(QString::number(i + 1) + u". "_s + over60.at(i)),
                     qPrintable(text));
    }

    void totals_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QString>("workTime");
        QTest::addColumn<QString>("terminalTime");
        QTest::addColumn<QString>("km");

        // Without shift rows the work time is the sum of 45 minutes at the terminal and 45 on the
        // road, 1h 30min. A distance of 0 leaves the kilometre line out.
        QTest::newRow("no shift rows: terminal plus road time")
            << QList<QJsonObject>{row(QTime(7, 0), u"GATE_IN"_s, euromax),
                                  row(QTime(7, 45), u"GATE_OUT"_s, euromax),
                                  withMeta(row(QTime(8, 30), u"ON_ROAD_END"_s),
                                           u"started=2026-03-10T07:45:00; "
                                           "ended=2026-03-10T08:30:00; distance_km=0"_s)}
            << u"1h 30min"_s << u"45 min"_s << QString();
        // From 09:00 back to 08:00 would be minus one hour, so the shift rows are put aside. What
        // remains is the visit of 20 minutes and no road time.
        QTest::newRow("an end before the start: terminal plus road time")
            << QList<QJsonObject>{row(QTime(9, 0), u"SHIFT_START"_s),
                                  row(QTime(7, 0), u"GATE_IN"_s), row(QTime(7, 20), u"GATE_OUT"_s),
                                  row(QTime(8, 0), u"END SHIFT"_s)}
            << u"20 min"_s << u"20 min"_s << QString();
        // From 06:00 to 15:05 is 9h 5min; the second start and the first end change nothing. The
        // last row has no time and must not replace the end at 15:05.
        QTest::newRow("the first start, the last end; rows without a time skipped")
            << QList<QJsonObject>{row(QTime(6, 0), u"ПОЧАТОК ЗМІНИ"_s),
                                  row(QTime(6, 30), u"START SHIFT"_s),
                                  row(QTime(14, 0), u"КІНЕЦЬ ЗМІНИ"_s),
                                  row(QTime(15, 5), u"SHIFT_END"_s),
                                  QJsonObject{{u"event_type"_s, u"SHIFT_END"_s}}}
            << u"9h 5min"_s << u"0 min"_s << QString();
        // 4.5 and 3.46 make 7.96, which is below 10 and so is printed with one decimal, as 8,0.
        // Both the comma and the point are read as the decimal mark. These legs have no duration,
        // so the work time stays at 0 min.
        QTest::newRow("kilometres summed, the positive ones")
            << QList<QJsonObject>{withMeta(row(QTime(7, 0), u"ON_ROAD_END"_s), u"km=4,5"_s),
                                  withMeta(row(QTime(8, 0), u"ON_ROAD_END"_s), u"km=0"_s),
                                  withMeta(row(QTime(9, 0), u"ON_ROAD_END"_s), u"km=3.46"_s)}
            << u"0 min"_s << u"0 min"_s << u"8,0"_s;
        // The exit at 07:30 finds no open visit, so no time is counted from an unknown start.
        QTest::newRow("a gate-in without a time opens no visit")
            << QList<QJsonObject>{QJsonObject{{u"event_type"_s, u"GATE_IN"_s}},
                                  row(QTime(7, 30), u"GATE_OUT"_s)}
            << u"0 min"_s << u"0 min"_s << QString();
    }
    void totals()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(QString, workTime);
        QFETCH(QString, terminalTime);
        QFETCH(QString, km);
        const QString text = compiled(rows, ReportMessageLang::en);
        // The line breaks around the value make this a match of the whole line: "45 min" is not
        // found in "1h 45min", nor "20 min" in a longer value.
        QVERIFY2(text.contains(u"\nWork time: "_s + workTime + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(u"\nTerminal time (total): "_s + terminalTime + u'\n'),
                 qPrintable(text));
        // An empty km column means that the line must not be printed at all.
        if (km.isEmpty())
            QVERIFY2(!text.contains(u"Shift km"_s), qPrintable(text));
        else
            QVERIFY2(text.contains(u"\nShift km: "_s + km + u'\n'), qPrintable(text));
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("ukrainian");
        QTest::newRow("nothing") << qint64(0) << u"0 min"_s << u"0 хв"_s;
        // A negative duration is treated as zero, so rows in the wrong order never print a minus
        // sign.
        QTest::newRow("below zero") << qint64(-30) << u"0 min"_s << u"0 хв"_s;
        QTest::newRow("seconds only") << qint64(59) << u"0min59sec"_s << u"0 хв 59 с"_s;
        // English pads the seconds to two digits, Ukrainian does not.
        QTest::newRow("7 min 5 s") << qint64(7 * 60 + 5) << u"7min05sec"_s << u"7 хв 5 с"_s;
        QTest::newRow("whole minutes") << qint64(7 * 60) << u"7 min"_s << u"7 хв"_s;
        // Longer times lose their seconds: they are cut, not rounded. At 7 minutes they are still
        // shown, at 20 they are gone.
        QTest::newRow("20 min 5 s drops the seconds")
            << qint64(20 * 60 + 5) << u"20 min"_s << u"20 хв"_s;
        QTest::newRow("hours") << qint64(2 * 3600 + 5 * 60 + 9) << u"2h 5min"_s << u"2 г 5 хв"_s;
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        const std::chrono::seconds duration(seconds);
        QTEST(DailyReportCompiler::fmtDuration(duration, ReportMessageLang::en), "english");
        // Dutch is passed for the Ukrainian column, so these rows also check that it gets the
        // Ukrainian units.
        QTEST(DailyReportCompiler::fmtDuration(duration, ReportMessageLang::nl), "ukrainian");
    }

    void kilometres_data()
    {
        QTest::addColumn<double>("km");
        QTest::addColumn<QString>("text");
        // The number of decimals is chosen before rounding: 9.96 is below 10, so it keeps one
        // decimal and becomes 10,0, while an exact 10.0 below prints as 10.
        QTest::newRow("9.96 rounds up to 10,0") << 9.96 << u"10,0"_s;
        QTest::newRow("12.4") << 12.4 << u"12"_s;
        // A half is rounded up, not to the nearest even number, which would give 12.
        QTest::newRow("12.5") << 12.5 << u"13"_s;
        QTest::newRow("below one") << 0.44 << u"0,4"_s;
        QTest::newRow("ten") << 10.0 << u"10"_s;
    }
    void kilometres()
    {
        QFETCH(double, km);
        QTEST(DailyReportCompiler::fmtKm(km), "text");
    }

    void driverLine_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        // The spaces are taken out of the phone and the plus is kept; the name is trimmed.
        QTest::newRow("name and phone")
            << u"+31 6 1234"_s << u" Олег "_s << u"Driver: Олег (+3161234)"_s;
        QTest::newRow("phone only") << u"+31 6 1234"_s << u" "_s << u"Driver: +3161234"_s;
        // A phone without digits counts as none, so "n/a" is not printed and the dash stands for
        // the driver.
        QTest::newRow("neither") << u"n/a"_s << QString() << u"Driver: —"_s;
    }
    void driverLine()
    {
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, line);
        const QString report = DailyReportCompiler::compile(
            {}, day, {}, phone, name, ReportMessageLang::en, {}, {}, m_places);
        QVERIFY2(report.contains(u'\n' + line + u'\n'), qPrintable(report));
    }

    void eventTime_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QDateTime>("time");
        const QDateTime eight(day, QTime(8, 5));
        // The two columns differ by almost an hour, so the result shows which one was used. One is
        // written with a space between date and time and the other with a T.
        QTest::newRow("the report column first")
            << QJsonObject{{u"Час для Логіста"_s, u"2026-03-10 08:05:00"_s},
                           {u"event_time"_s, u"2026-03-10T09:00:00"_s}}
            << eight;
        QTest::newRow("the database column")
            << QJsonObject{{u"event_time"_s, timeText({8, 5})}} << eight;
        // A time that cannot be read gives an invalid QDateTime, not an error. The compiler has to
        // skip such rows, as the cases without a time in totals() check.
        QTest::newRow("unreadable") << QJsonObject{{u"event_time"_s, u"soon"_s}} << QDateTime();
        QTest::newRow("empty") << QJsonObject{{u"Час для Логіста"_s, QString()}} << QDateTime();
    }
    void eventTime()
    {
        QFETCH(QJsonObject, row);
        QTEST(DailyReportCompiler::eventTime(row), "time");
    }

    void digest()
    {
        QMap<QString, QList<QJsonObject>> rows{{u"rotterlog"_s, fullDay()},
                                               {u"brenmoor"_s, {}},
                                               {u"atlas"_s,
                                                {row(QTime(11, 0), u"GATE_IN"_s, euromax),
                                                 row(QTime(11, 30), u"GATE_OUT"_s, euromax)}}};
        // The names come out in the order of the QMap's keys, in capitals, and brenmoor is listed
        // although it has no rows. The totals add up the logistics: atlas has no shift rows, so
        // its 30 minutes at the terminal count as work time, and 4h 30min + 30 min = 5h 0min. The
        // terminal time is 2h 7min + 30 min = 2h 37min.
        QCOMPARE(DailyReportCompiler::compileCrossLogisticsDigest(allParts(), day, rows,
                                                                  driverPhone, u"Олег"_s,
                                                                  ReportMessageLang::en, m_places),
                 u"📅 DAILY REPORT — driver total\nDate: 10.03.2026\n"
                 "Driver: Олег (+31612345678)\nTrips (all logistics): 3\n"
                 "Containers (all logistics): 1\nWork time: 5h 0min\n"
                 "Terminal time (total): 2h 37min\n\nBy logistics:\n"
                 "• ATLAS: trips 0 · containers 0\n• BRENMOOR: trips 0 · containers 0\n"
                 "• ROTTERLOG: trips 3 · containers 1"_s);
        // The options remove the totals at the top only; the trips and containers of each
        // logistics company are still printed. Without a driver name the phone stands alone.
        QCOMPARE(DailyReportCompiler::compileCrossLogisticsDigest(
                     ReportContentOptions().copyWith({.includeTripCount = false,
                                                      .includeContainerCount = false,
                                                      .includeWorkTime = false,
                                                      .includeTerminalTimeTotal = false}),
                     day, {{u"brenmoor"_s, {}}}, driverPhone, QString(), ReportMessageLang::uk,
                     m_places),
                 u"📅 ДЕННИЙ ЗВІТ — зведення по водію\nДата: 10.03.2026\nВодій: +31612345678\n\n"
                 "По логістиках:\n• BRENMOOR: рейсів 0 · контейнерів 0"_s);
    }

    void pdfFile()
    {
        QTemporaryDir folder;
        // The fixed clock makes the file name predictable: the writer adds these milliseconds and
        // the extension to the given name.
        const VirtualClock clock(QDateTime::fromMSecsSinceEpoch(1773129600000));
        const QString text = compiled(fullDay(), ReportMessageLang::uk);
        const ReportFileOutcome outcome = DailyReportPdfService::buildFile(
            ReportFileWriter(folder.path(), clock), text, u"daily_brenmoor_316_Rotter"_s,
            u"Денний звіт · Rotter"_s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(outcome.filePath,
                 folder.filePath(u"daily_brenmoor_316_Rotter_1773129600000.pdf"_s));
        // The dash sends the extracted text to the standard output. The folder is deleted at the
        // end of the test, so the PDF has to be read before that.
        const QString printed = PdfTools::poppler(u"pdftotext"_s, {outcome.filePath, u"-"_s});
        for (const QString &expected :
             {u"Денний звіт · Rotter"_s, u"Дата: 10.03.2026"_s, u"Водій: Олег (+31612345678)"_s,
              u"Час на терміналі (загальний): 2 г 7 хв"_s,
              u"3. Euromax Terminal ПРИБУВ 06:45 – ВІДБУВ 07:52 · 1 г 7 хв · забрав MSKU1234565"_s,
              u"Заїзди понад 60 хв:"_s, u"Звіт зміни · 10.03.2026"_s}) {
            // Each expected text has to be found unbroken, so the long visit line must also fit on
            // one line of the page. On failure the whole extracted text is shown.
            QVERIFY2(printed.contains(expected), qPrintable(expected + u'\n' + printed));
        }
    }

    void aLongTextFlowsOverPages()
    {
        QStringList lines;
        // The numbers tell the lines apart, so the check of the last one shows that the text was
        // not cut off at a page end.
        for (int i = 1; i <= 120; ++i)
            lines.append(u"%1. Euromax Terminal IN 07:00 – OUT 07:45 · 45 min"_s.arg(i));
        const QByteArray pdf = DailyReportPdfService::document(lines.join(u'\n'), u"Daily"_s);
        QTemporaryDir folder;
        const VirtualClock clock;
        const ReportFileOutcome outcome
            = ReportFileWriter(folder.path(), clock).writePdf(u"long"_s, pdf);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        const QString info = PdfTools::poppler(u"pdfinfo"_s, {outcome.filePath});
        // Both 3 and 4 pages pass: 120 lines at 40 a page fill three, at 30 a page four. A single
        // page would mean that the text did not flow on.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+(3|4)\\n"_s)), qPrintable(info));
        const QString printed = PdfTools::poppler(u"pdftotext"_s, {outcome.filePath, u"-"_s});
        QVERIFY(printed.contains(u"1. Euromax"_s));
        QVERIFY(printed.contains(u"120. Euromax"_s));
    }
};

QTEST_MAIN(TestDailyReportCompiler)
#include "tst_daily_report_compiler.moc"
