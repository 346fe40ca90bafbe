/*
 * Checks the owner's report of a driver's day in its three forms: plain text, CSV and PDF. A test
 * changes a few rows of a prepared day, packs them with the report options into an input, and lets
 * the fixture's report method join it with the gate places. Text and CSV are compared character by
 * character, whereas a PDF is written to a temporary folder and read back with outside tools for
 * its words, its page count and the colour of its pixels. A fixed clock makes the file names
 * predictable. The static helpers for durations and for the bounds of a shift are tested without
 * building a report.
 */
#include "core/places/gate_loader.h"
#include "core/reports/daily_report_compiler.h"
#include "core/reports/day_trip_counters.h"
#include "core/reports/owner_daily_report.h"
#include "day_log_rows.h"
#include "pdf_tools.h"
#include "virtual_clock.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DayLogRows;
using std::chrono::milliseconds;

namespace {

// The expected texts below repeat both names literally, so they have to change together.
const QString ownerYard = u"Brenmoor Yard Waalhaven"_s;
const QString ownerEuromax = u"Euromax Terminal"_s;

// Values given here win over those already in the row. The shift bound tests rely on that to
// replace a good event_time with an unreadable text or a JSON null.
QJsonObject withValues(QJsonObject row, const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The explained day, its arrival at the terminal logged for the logistics company Rotterlog.
QList<QJsonObject> rotterlogDay()
{
    // Tests below address this day by position: 0 is the shift start, 2 the arrival at the
    // terminal at 07:00, and 3 the exit at 08:15. A row added to the day in front of these would
    // shift their changes to the wrong event.
    QList<QJsonObject> rows = yardTerminalYard(true);
    rows[2].insert(u"company_id"_s, u"rotterlog"_s);
    return rows;
}

// The defaults describe the usual driver and company, so a test names just what it varies. The
// label table has the one company that rotterlogDay uses.
OwnerDailyReportInput input(const QList<QJsonObject> &rows,
                            const ReportContentOptions &options = {},
                            const QString &driverName = u"Олег Петренко"_s,
                            const QString &transportCompany = u"Brenmoor BV"_s)
{
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // field moved there has to be moved here too.
    return {.options = options,
            .date = day,
            .rows = rows,
            .driverName = driverName,
            .driverPhone = driverPhone,
            .logisticsLabels = {{u"rotterlog"_s, u"Rotter Logistics"_s}},
            .transportCompany = transportCompany};
}

// The heading of the prepared day when all options are on. The total is 09:30 less 06:00, and the
// wider gap after "Shift end:" lines its time up with the start above.
const QString fullHeading = u"DAILY REPORT (owner)\n"
                            "Date: 10.03.2026\n"
                            "Driver: Олег Петренко (+31612345678)\n"
                            "Transport company: Brenmoor BV\n"
                            "Shift start: 06:00  |  Brenmoor Yard Waalhaven\n"
                            "Shift end:   09:30  |  Brenmoor Yard Waalhaven\n"
                            "Total shift time: 03:30\n"_s;
// Has no line break at its end, because a report without drives stops right after it. Tests that
// expect drives add the break themselves.
const QString hopHeader
    = u"Log. | # | C# | Truck | Chassis | Container | From | To | Dep | Arr | Road | On loc"_s;

} // namespace

// The owner's daily report of a driver's day: its text, its CSV and its PDF.
class TestOwnerDailyReport : public QObject
{
    Q_OBJECT

    const GateLoader m_places{};
    // The clock's milliseconds become the last part of a file name, so a fixed moment lets csvFile
    // and pdfFile compare complete paths.
    VirtualClock m_clock{QDateTime::fromMSecsSinceEpoch(1773129600000)};
    // Shared by all tests of the class and removed with it. Since the time stamp does not tell
    // files apart, the tests pass different base names.
    QTemporaryDir m_folder;

    // The places are a member of the fixture and so outlive the reports that the tests build from
    // them.
    [[nodiscard]] OwnerDailyReport report(const OwnerDailyReportInput &in) const
    {
        return OwnerDailyReport(in, m_places);
    }

private Q_SLOTS:
    // The whole text is compared, so blank lines and the missing line break at the end count as
    // well.
    void text_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<ReportContentOptions>("options");
        QTest::addColumn<QString>("driverName");
        QTest::addColumn<QString>("text");

        // At the terminal 07:00 to 08:15 makes 01:15, over the limit, so the mark and the note
        // appear. The second drive has no later exit and shows 00:00, and its first cell is empty
        // because just the first arrival carries a company id.
        QTest::newRow("all parts") << rotterlogDay() << ReportContentOptions() << u"Олег Петренко"_s
                                   << fullHeading + u"Trips: 2    Containers: 0\n\n"_s + hopHeader
                + u"\nRotter Logistics | 1 |  |  |  |  | Brenmoor Yard Waalhaven | Euromax "
                  u"Terminal "
                  "| 06:10 | 07:00 | 00:50 | 01:15 *IDLE*\n"
                  " | 2 |  |  |  |  | Euromax Terminal | Brenmoor Yard Waalhaven | 08:15 | 09:00 "
                  "| 00:45 | 00:00\n\n"
                  "*IDLE = time on location > 60 min (owner downtime)."_s;
        // Turning the logistics name off empties its cell but keeps the column, so the header
        // stays the same. Turning the idle list off removes both the mark and the closing note.
        QTest::newRow("no logistics name, no idle marks")
            << rotterlogDay()
            << ReportContentOptions().copyWith(
                   {.includeOver60List = false, .includeLogisticsName = false})
            << u"Олег Петренко"_s
            << fullHeading + u"Trips: 2    Containers: 0\n\n"_s + hopHeader
                + u"\n | 1 |  |  |  |  | Brenmoor Yard Waalhaven | Euromax Terminal | 06:10 | "
                  u"07:00 "
                  "| 00:50 | 01:15\n"
                  " | 2 |  |  |  |  | Euromax Terminal | Brenmoor Yard Waalhaven | 08:15 | 09:00 "
                  "| 00:45 | 00:00"_s;
        // A shift with a start and an end counts as one trip even without a drive. The idle note
        // is absent although its option is on, since there is no idle drive to explain.
        QTest::newRow("no gate rows: trips from the day counters, the header, no hop lines")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s, ownerYard),
                                  row(QTime(7, 0), u"SHIFT_END"_s, ownerYard)}
            << ReportContentOptions() << u"Олег Петренко"_s
            << u"DAILY REPORT (owner)\nDate: 10.03.2026\nDriver: Олег Петренко (+31612345678)\n"
               "Transport company: Brenmoor BV\n"
               "Shift start: 06:00  |  Brenmoor Yard Waalhaven\n"
               "Shift end:   07:00  |  Brenmoor Yard Waalhaven\n"
               "Total shift time: 01:00\nTrips: 1    Containers: 0\n\n"_s
                + hopHeader;
        // Without the work time the start, end and total lines all go, and without the trip count
        // the containers stand alone on their line. A name of blanks counts as empty, so the phone
        // takes its place, without the plus.
        QTest::newRow("counts only, a blank name shows the phone")
            << rotterlogDay()
            << ReportContentOptions().copyWith({.includeTripCount = false,
                                                .includeWorkTime = false,
                                                .includeTransportCompany = false,
                                                .includeHopTable = false})
            << u"  "_s
            << u"DAILY REPORT (owner)\nDate: 10.03.2026\nDriver: 31612345678 (+31612345678)\n"
               "Containers: 0"_s;
        // With no bounds the start and end show a dash, and the total line is left out instead of
        // showing zero.
        QTest::newRow("no rows: no times")
            << QList<QJsonObject>() << ReportContentOptions().copyWith({.includeHopTable = false})
            << u"Олег"_s
            << u"DAILY REPORT (owner)\nDate: 10.03.2026\nDriver: Олег (+31612345678)\n"
               "Transport company: Brenmoor BV\nShift start: —\nShift end:   —\n"
               "Trips: 0    Containers: 0"_s;
    }
    void text()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(ReportContentOptions, options);
        QFETCH(QString, driverName);
        QFETCH(QString, text);
        QCOMPARE(report(input(rows, options, driverName)).compileText(), text);
    }

    // The take at 08:00 and the exit at 08:15 name the same box, which must count once and ride on
    // the second drive.
    void containersAndTrips()
    {
        QList<QJsonObject> rows = yardTerminalYard(true);
        // The number goes on the exit before the take is inserted at the same index. Done the
        // other way round, index 3 would be the take and the exit would stay without a number.
        rows[3].insert(u"container_no"_s, u"MSKU1234565"_s);
        rows.insert(3,
                    withValues(row(QTime(8, 0), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, ownerEuromax),
                               {{u"container_no"_s, u"MSKU1234565"_s}}));
        const OwnerDailyReport withBox = report(input(rows));
        QCOMPARE(withBox.trips(), 2);
        QCOMPARE(withBox.containers(), 1);
        QCOMPARE(withBox.hops().at(1).container, u"MSKU1234565"_s);
    }

    // Every paper of a day names the trips the program finished (its "✅ ЗАВЕРШЕННЯ РЕЙСУ"
    // rows), and has a table row per drive with its time at the place: the undone entry, the
    // trip's own start and the exit from the yard the shift began at change none of it.
    void everyPaperNamesTheTripsTheProgramFinished()
    {
        // A day as the program itself logs it, with entries and starts that must not be mistaken
        // for trips.
        const QList<QJsonObject> rows = programTripsDay();
        // The expected count is taken from the rows, so the papers are measured against the log
        // and not against each other.
        const auto finished = std::count_if(rows.cbegin(), rows.cend(), [](const QJsonObject &row) {
            return row.value(u"event_type"_s).toString() == u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s;
        });
        // Pins the prepared day: should its finished trips change, this line fails first and
        // explains why the literal texts below no longer fit.
        QCOMPARE(finished, 2);
        const OwnerDailyReport owner = report(input(rows));
        QCOMPARE(owner.trips(), finished);
        const QString text = owner.compileText();
        QVERIFY2(text.contains(u"\nTrips: 2    Containers: 1\n"_s), qPrintable(text));
        // Takes everything after the header line. With stays of 25 and 40 minutes no idle note
        // follows, so the split must give exactly the two drives.
        const QStringList table = text.section(hopHeader + u'\n', 1).split(u'\n');
        // The second drive shows 2 as its trip number but 1 as its container number, because the
        // first drive was empty. The stay at the first stop is 06:40 to 07:05, thus 25 minutes.
        QCOMPARE(table,
                 (QStringList{u" | 1 |  |  |  |  | Yangtzehaven Terminal | Delta Terminal "
                              u"Maasvlakte | 06:10 | 06:40 | 00:30 | 00:25"_s,
                              u" | 2 | 1 |  |  | MSKU1234565 | Delta Terminal Maasvlakte | "
                              u"Koelhuis Noord | 07:05 | 07:50 | 00:45 | 00:40"_s}));
        const QString csv = owner.csvText();
        // The trip count closes its line in the CSV, and the line break in the pattern stops 2
        // from matching the start of a longer number.
        QVERIFY2(csv.contains(u",trips,2\n"_s), qPrintable(csv));
        QVERIFY2(
            csv.contains(u"Delta Terminal Maasvlakte,Koelhuis Noord,07:05,07:50,00:45,00:40"_s),
            qPrintable(csv));
        // The driver's daily report is built by other code than the owner's, so both of its
        // languages are held to the same count.
        for (const ReportMessageLang language : {ReportMessageLang::en, ReportMessageLang::uk}) {
            const QString daily = DailyReportCompiler::compile(
                ReportContentOptions(), day, rows, driverPhone, {}, language, {}, {}, m_places);
            const QString trips
                = language == ReportMessageLang::en ? u"\nTrips: 2\n"_s : u"\nРейсів: 2\n"_s;
            QVERIFY2(daily.contains(trips), qPrintable(daily));
        }
        // The shift is the whole day here: its report names the same trips.
        QCOMPARE(DayTripCounters::fromSpan(rows, driverPhone, {}, QDateTime(day, QTime(6, 0)),
                                           QDateTime(day, QTime(9, 0)), m_places)
                     .trips,
                 finished);
    }

    // Lengths are given in seconds so that parts of a minute can be tested. For example 125
    // minutes and 30 seconds is cut, not rounded, to 02:05, and 6005 minutes gives 100:05, as
    // hours neither wrap at a day nor stop at two digits.
    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("below zero") << qint64(-5 * 60) << u"00:00"_s;
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        QTest::newRow("a part minute is cut") << qint64(59) << u"00:00"_s;
        QTest::newRow("125 minutes") << qint64(125 * 60 + 30) << u"02:05"_s;
        QTest::newRow("over 99 hours") << qint64(6005 * 60) << u"100:05"_s;
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(OwnerDailyReport::fmtDur(milliseconds(seconds * 1000)), text);
    }

    // An empty string in an address column means that no address may be found, which is a result
    // to check and not a gap in the table.
    void shiftBounds_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startAddress");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("endAddress");

        // The two starts before 06:00 speak of a trip (РЕЙС) and are passed over, while
        // SHIFT_START counts despite the truck sign. Without an end row the last row, at 07:00,
        // closes the shift, and as no gate row exists the end has no address.
        QTest::newRow("a trip's start is no shift start; SHIFT_START always is")
            << QList<QJsonObject>{row(QTime(5, 50), u"🚛 СТАРТ РЕЙСУ ЗМІНИ"_s, ownerEuromax),
                                  row(QTime(5, 55), u"СТАРТ РЕЙС ЗМІНА"_s, ownerEuromax),
                                  row(QTime(6, 0), u"🚛 SHIFT_START"_s, ownerYard),
                                  row(QTime(7, 0), u"🚀 СТАРТ ЗМІНИ"_s, ownerEuromax)}
            << u"06:00"_s << ownerYard << u"07:00"_s << QString();
        // The start skips the JSON text and falls back to the terminal, cut at the dash to "APM
        // 2". At the end both fields hold words of the shift itself, in different letter case, so
        // nothing is left.
        QTest::newRow("JSON meta and the shift's own words are no address")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s, u"APM 2 — entry"_s,
                                      {{u"address_gps"_s, u"{\"lat\": 51.9}"_s}}),
                                  row(QTime(9, 0), u"SHIFT_END"_s, u"старт зміни"_s,
                                      {{u"address_gps"_s, u"Кінець зміни"_s}})}
            << u"06:00"_s << u"APM 2"_s << u"09:00"_s << QString();
        // The GPS address wins over the terminal when both are usable. For the end neither is: one
        // is a plate in lower case, the other a fixed phrase.
        QTest::newRow("an address before the terminal; plates and trip actions are none")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s, ownerYard,
                                      {{u"address_gps"_s, u"Rotterdam, NL"_s}}),
                                  row(QTime(9, 0), u"SHIFT_END"_s, u"12-bxl-3"_s,
                                      {{u"address_gps"_s, u"Trip action"_s}})}
            << u"06:00"_s << u"Rotterdam, NL"_s << u"09:00"_s << QString();
        // The end row names no place, so the entry at 07:00 supplies it. The second letter of its
        // event is a Latin I, unlike the Cyrillic one in the next case, and both spellings have to
        // be recognised.
        QTest::newRow("the end address falls back to the last gate")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s, ownerYard),
                                  row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, ownerEuromax),
                                  row(QTime(9, 0), u"🛑 КIНЕЦЬ ЗМІНИ"_s)}
            << u"06:00"_s << ownerYard << u"09:00"_s << ownerEuromax;
        // The end at 09:30 replaces the one at 08:00 but has no address, so the yard from the
        // earlier end stands. The trip's end between them gives neither its time nor its terminal.
        QTest::newRow("a trip's end is no shift end; the last end wins")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s),
                                  row(QTime(8, 0), u"SHIFT_END"_s, ownerYard),
                                  row(QTime(9, 0), u"🚛 КІНЕЦЬ РЕЙСУ ЗМІНИ"_s, ownerEuromax),
                                  row(QTime(9, 30), u"КІНЕЦЬ ЗМІНИ"_s)}
            << u"06:00"_s << QString() << u"09:30"_s << ownerYard;
        // The first of the two shift reports gives the end, 09:00, ahead of the repeated report
        // and of the later entry at 09:20.
        QTest::newRow("no end row: the shift report")
            << QList<QJsonObject>{row(QTime(6, 0), u"SHIFT_START"_s),
                                  row(QTime(9, 0), u"📝 SHIFT_REPORT"_s),
                                  row(QTime(9, 10), u"📝 SHIFT_REPORT"_s),
                                  row(QTime(9, 20), u"📥 АВТО В'ЇЗД"_s)}
            << u"06:00"_s << QString() << u"09:00"_s << QString();
        // The rows are out of order on purpose: the start is the smallest time, 06:30, not the
        // first in the list. The SHIFT_START with an unreadable time is dropped completely and
        // does not hold back the fallback.
        QTest::newRow("neither: the earliest and the latest row; unreadable times skipped")
            << QList<QJsonObject>{row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s),
                                  row(QTime(6, 30), u"📤 АВТО ВИЇЗД"_s),
                                  withValues(row(QTime(5, 0), u"SHIFT_START"_s),
                                             {{u"event_time"_s, u"yesterday"_s}}),
                                  row(QTime(8, 0), u"📤 АВТО ВИЇЗД"_s)}
            << u"06:30"_s << QString() << u"08:00"_s << QString();
        // The hour and minute are taken from the text, so +05:00 and Z change nothing. In the
        // second row event_time is a JSON null, and the time comes from the other column after
        // trimming its blanks.
        QTest::newRow("times as written, not converted; a blank for the T")
            << QList<QJsonObject>{withValues(row({}, u"SHIFT_START"_s),
                                             {{u"event_time"_s, u"2026-03-10 08:05:00+05:00"_s}}),
                                  withValues(row({}, u"SHIFT_END"_s),
                                             {{u"event_time"_s, QJsonValue::Null},
                                              {u"Час для Логіста"_s, u" 2026-03-10T17:45:00Z "_s}})}
            << u"08:05"_s << QString() << u"17:45"_s << QString();
    }
    // The bounds come from a static method, so no options, driver or places play a part. QTEST
    // compares with the column named in its second argument.
    void shiftBounds()
    {
        QFETCH(QList<QJsonObject>, rows);
        const OwnerDailyReport::ShiftBounds bounds = OwnerDailyReport::shiftBoundsOf(rows);
        QTEST(OwnerDailyReport::fmtHm(bounds.start), "start");
        QTEST(bounds.startAddress, "startAddress");
        QTEST(OwnerDailyReport::fmtHm(bounds.end), "end");
        QTEST(bounds.endAddress, "endAddress");
    }

    // Reads the file back as bytes, which covers the name, the encoding and the quoting together.
    void csvFile()
    {
        QList<QJsonObject> rows = rotterlogDay();
        rows[0].insert(u"address_gps"_s, u"Rotterdam, NL"_s);
        // A spreadsheet would take a cell that begins with an equals sign for a formula, so the
        // file must show this name behind an apostrophe. The quotes in the company name have to be
        // doubled and the field enclosed, and the blank in the base name becomes an underscore.
        const OwnerDailyReport owner = report(input(
            rows, ReportContentOptions(), u"=cmd|' /C calc'!A0"_s, u"Brenmoor \"Zuid\" BV"_s));
        const ReportFileOutcome outcome = owner.buildArchiveCsvFile(
            ReportFileWriter(m_folder.path(), m_clock), u"owner_daily_brenmoor_316_Rotter Log"_s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(outcome.filePath,
                 m_folder.filePath(u"owner_daily_brenmoor_316_Rotter_Log_1773129600000.csv"_s));
        QFile file(outcome.filePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding. They are skipped before the text is compared.
        QVERIFY(content.startsWith("\xEF\xBB\xBF"));
        // The address is quoted because of its comma. A drive line has as many cells as the
        // header: idle is YES or empty, and the km cell stays empty, which is why the first drive
        // ends in a comma.
        QCOMPARE(QString::fromUtf8(content.mid(3)),
                 u"daily report,10.03.2026,,'=cmd|' /C calc'!A0,,transport company,,,"
                 "\"Brenmoor \"\"Zuid\"\" BV\"\n"
                 "shift start,,,06:00,\"Rotterdam, NL\",trips,2\n"
                 "shift end,,,09:30,Brenmoor Yard Waalhaven,containers,0\n"
                 "total shift time,,,03:30\n"
                 "logistics,trip #,container #,truck,chassis,container,from,to,depart,arrive,"
                 "road,on location,idle>60,km\n"
                 "Rotter Logistics,1,,,,,Brenmoor Yard Waalhaven,Euromax Terminal,06:10,07:00,"
                 "00:50,01:15,YES,\n"
                 ",2,,,,,Euromax Terminal,Brenmoor Yard Waalhaven,08:15,09:00,00:45,00:00,,\n"_s);
    }

    // Without rows the cells for times and addresses stay empty but keep their commas, so the
    // counts remain in their columns. The total line and the drive table disappear. The text
    // starts without a byte order mark, so the one in csvFile belongs to the written file.
    void csvWithoutHopsOrTimes()
    {
        const QString csv
            = report(input({},
                           ReportContentOptions().copyWith(
                               {.includeOver60List = false, .includeHopTable = false})))
                  .csvText();
        QCOMPARE(csv,
                 u"daily report,10.03.2026,,Олег Петренко,,transport company,,,Brenmoor BV\n"
                 "shift start,,,,,trips,0\nshift end,,,,,containers,0\n"_s);
    }

    // A container number on the exit row is enough for the count of 1, with no take logged. The
    // address added to the shift start has to replace the yard's name in the heading.
    void pdfFile()
    {
        QList<QJsonObject> rows = rotterlogDay();
        rows[3].insert(u"container_no"_s, u"MSKU1234565"_s);
        rows[0].insert(u"address_gps"_s, u"Waalhavenweg 50, Rotterdam"_s);
        const OwnerDailyReport owner = report(input(rows));
        const ReportFileOutcome outcome
            = owner.buildPdfFile(ReportFileWriter(m_folder.path(), m_clock), u"owner_daily"_s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(outcome.filePath, m_folder.filePath(u"owner_daily_1773129600000.pdf"_s));
        // The dash as output name makes pdftotext print the text instead of writing a file next to
        // the PDF.
        const QString text = PdfTools::poppler(u"pdftotext"_s, {outcome.filePath, u"-"_s});
        for (const QString &expected :
             {u"DAILY REPORT (owner)"_s,
              u"Date: 10.03.2026 Driver: Олег Петренко Company: Brenmoor BV"_s,
              u"Shift start: 06:00 | Waalhavenweg 50, Rotterdam"_s,
              u"Shift end: 09:30 | Brenmoor Yard Waalhaven"_s,
              u"Total: 03:30 Trips: 2 Containers: 1"_s,
              u"Yellow = on location > 60 min (idle). Times to the minute."_s, u"Chas"_s, u"Cont"_s,
              u"Rotter"_s, u"MSKU1234565"_s, u"Euromax"_s, u"06:10"_s, u"07:00"_s, u"00:50"_s,
              u"01:15"_s, u"08:15"_s, u"00:45"_s}) {
            // Runs of blanks and line breaks are folded first, since the extracted text follows
            // the page layout. Table cells may wrap, so short pieces such as "Chas" and "Rotter"
            // are searched for instead of whole cells.
            QVERIFY2(text.simplified().contains(expected), qPrintable(expected + u"\n"_s + text));
        }
        // The page size is read from the tool's own description of the finished file.
        const QString info = PdfTools::poppler(u"pdfinfo"_s, {outcome.filePath});
        QVERIFY2(info.contains(u"A4"_s), qPrintable(info));
    }

    // The PDF shades the idle hop whether or not the text marks it.
    void pdfShadesIdleHops_data()
    {
        // Both rows expect the same picture, so the test has no column for the result.
        QTest::addColumn<bool>("marked");
        QTest::newRow("marked in the text") << true;
        QTest::newRow("not marked in the text") << false;
    }
    void pdfShadesIdleHops()
    {
        QFETCH(bool, marked);
        const ReportContentOptions options
            = ReportContentOptions().copyWith({.includeOver60List = marked});
        const ReportFileOutcome idle
            = report(input(rotterlogDay(), options))
                  .buildPdfFile(ReportFileWriter(m_folder.path(), m_clock), u"idle"_s);
        QVERIFY2(idle.ok(), qPrintable(idle.error));
        const QColor shade(0xFF, 0xEC, 0xB3);
        // Asks for a filled area and not an exact count, which would depend on how the page is
        // rendered.
        QVERIFY(PdfTools::pixelsOf(PdfTools::renderedPage(idle.filePath, 1, m_folder.path()), shade)
                > 50);

        QList<QJsonObject> brief = rotterlogDay();
        // An exit at 07:30 shortens the stay to 30 minutes. The count of zero below also shows
        // that the page uses this colour for nothing but idle drives, without which the first
        // check would prove little.
        brief[3] = row(QTime(7, 30), u"📤 РУЧНИЙ ВИЇЗД"_s, ownerEuromax);
        const ReportFileOutcome busy
            = report(input(brief, options))
                  .buildPdfFile(ReportFileWriter(m_folder.path(), m_clock), u"busy"_s);
        QVERIFY2(busy.ok(), qPrintable(busy.error));
        QCOMPARE(
            PdfTools::pixelsOf(PdfTools::renderedPage(busy.filePath, 1, m_folder.path()), shade),
            0);
    }

    // Builds a chain in which the place reached in one step is the place left in the next, so 240
    // gate rows give 120 drives between terminals 0 and 120.
    void aLongDayFlowsOverPages()
    {
        QList<QJsonObject> rows{row(QTime(0, 0), u"SHIFT_START"_s, ownerYard)};
        for (int i = 0; i < 120; ++i) {
            // A step of 11 minutes keeps the chain within one day: the last exit is at 21:59 and
            // its arrival at 22:04. QTime wraps at midnight, so a longer step or more drives would
            // put rows out of order.
            const QTime at = QTime(0, 10).addSecs(i * 11 * 60);
            rows.append(row(at, u"📤 АВТО ВИЇЗД"_s, u"Terminal %1"_s.arg(i)));
            rows.append(row(at.addSecs(5 * 60), u"📥 АВТО В'ЇЗД"_s, u"Terminal %1"_s.arg(i + 1)));
        }
        const OwnerDailyReport owner = report(input(rows));
        QCOMPARE(owner.hops().size(), 120);
        const ReportFileOutcome outcome
            = owner.buildPdfFile(ReportFileWriter(m_folder.path(), m_clock), u"long"_s);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        const QString text = PdfTools::poppler(u"pdftotext"_s, {outcome.filePath, u"-"_s});
        // The last drive goes from 119 to 120, so finding both names shows that the end of the
        // table was not cut off.
        QVERIFY(text.contains(u"Terminal 119"_s));
        QVERIFY(text.contains(u"Terminal 120"_s));
        const QString info = PdfTools::poppler(u"pdfinfo"_s, {outcome.filePath});
        // The line break in the pattern matters: without it a count such as 12 would also match as
        // a single page.
        QVERIFY2(!info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
    }
};

// Unlike a test of plain values, this one draws PDF pages with text, and Qt needs a GUI
// application for its fonts.
QTEST_MAIN(TestOwnerDailyReport)
#include "tst_owner_daily_report.moc"
