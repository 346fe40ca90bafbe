/*
 * Works out the figures of one driver's day from the journal rows and writes them three ways:
 * message text, PDF and CSV. The constructor does all the reading: it takes the hops, the trip and
 * container counts and the shift bounds from m_input.rows, and the const writers afterwards only
 * format those members, so the three papers agree. The helpers in the unnamed namespace choose a
 * usable address for a shift row and shape single cells. The contents options are applied while
 * writing and never change the figures themselves.
 */
#include "owner_daily_report.h"

#include "core/models/trips/day_event_text.h"
#include "csv_text.h"
#include "daily_report_compiler.h"
#include "day_log_row.h"
#include "day_trip_counters.h"
#include "report_pdf_document.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString noTime = u"—"_s;

// Both the English field and the Ukrainian column name are asked for. The caller passes one
// EventTimes for the whole pass over the rows.
QDateTime ownerRowTime(const QJsonObject &row, EventTimes &times)
{
    return times.dateTime(DayLogRow::firstText(row, {u"event_time", u"Час для Логіста"}));
}

// Tells a real place from other text that turns up in address fields: raw JSON, trip action notes,
// captions of shift rows and number plates. The text is upper-cased before the plate test, so
// "12-abc-3" is refused just as "12-ABC-3" is, while "12 Harbour Street" passes.
bool isUsableShiftAddress(const QString &text)
{
    static const QRegularExpression plate(u"^\\d{2}-[A-Z]{2,3}-\\d$"_s);
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    return !trimmed.isEmpty() && !trimmed.startsWith(u'{') && !lower.contains(u"trip action")
        && !DayEventText::isShiftRowCaption(trimmed) && !plate.match(trimmed.toUpper()).hasMatch();
}

// Looks for an address from the most to the least exact source: GPS address, then the plain
// address, then the name of the terminal or location. Each key is read on its own, so an unusable
// value under one key does not hide a good one under the next. Empty when no key gives a usable
// text.
QString addressFromEvent(const QJsonObject &row)
{
    for (const QStringView key : {u"address_gps", u"Адреса GPS", u"address", u"Адреса"}) {
        const QString value = DayLogRow::firstText(row, {key}).trimmed();
        if (isUsableShiftAddress(value))
            return value;
    }
    for (const QStringView key :
         {u"terminal_name", u"Назва терміналу", u"location_name", u"Локація (Термінал)"}) {
        const QString value = DayLogRow::firstText(row, {key}).trimmed();
        if (!isUsableShiftAddress(value))
            continue;
        // A terminal name may carry a role after a spaced long dash: "Quay 5 — Unloading" gives
        // "Quay 5". A name without that separator stays whole.
        const QString beforeRole = value.section(u" — "_s, 0, 0).trimmed();
        return beforeRole.isEmpty() ? value : beforeRole;
    }
    return QString();
}

QString withAddress(const QString &text, const QString &address)
{
    return address.isEmpty() ? text : text + u"  |  "_s + address;
}

// An invalid time would format as an empty string, which would leave a shift caption with nothing
// after it; hence the dash.
QString hmOrDash(const QDateTime &time)
{
    return time.isValid() ? OwnerDailyReport::fmtHm(time) : noTime;
}

// A sequence of 0 means the hop carries no container, so the cell stays blank instead of showing a
// zero.
QString containerSeqCell(const OwnerDailyHop &hop)
{
    return hop.containerSeq == 0 ? QString() : QString::number(hop.containerSeq);
}

// The yellow that the note above the PDF table refers to; change both together.
const QColor idleShade{0xFF, 0xEC, 0xB3};

// The cells of a row are matched to the columns by position alone, so a column added, removed or
// moved here needs the same change in the row below. A default QColor is invalid and stands for a
// row without shading.
ReportPdfTable hopTable(const QList<OwnerDailyHop> &hops)
{
    ReportPdfTable table;
    table.columns
        = {{u"#"_s, 16, 0},     {u"Log"_s, 0, 1.1},  {u"Truck"_s, 0, 1.2}, {u"Chas"_s, 0, 1.2},
           {u"Cont"_s, 0, 1.6}, {u"From"_s, 0, 2.2}, {u"To"_s, 0, 2.2},    {u"Dep"_s, 24, 0},
           {u"Arr"_s, 24, 0},   {u"Road"_s, 24, 0},  {u"Loc"_s, 24, 0},    {u"C#"_s, 16, 0}};
    table.rows.reserve(hops.size());
    for (const OwnerDailyHop &hop : hops) {
        table.rows.append(
            {{QString::number(hop.index), hop.logisticsLabel, hop.truck, hop.chassis, hop.container,
              hop.fromLabel, hop.toLabel, OwnerDailyReport::fmtHm(hop.departAt),
              OwnerDailyReport::fmtHm(hop.arriveAt), OwnerDailyReport::fmtDur(hop.road),
              OwnerDailyReport::fmtDur(hop.dwell), containerSeqCell(hop)},
             hop.idleOver60 ? idleShade : QColor()});
    }
    return table;
}

} // namespace

// The members are initialised in the order of their declaration, so m_input must stay declared
// before m_hops and m_bounds, which read it. After the move the rows are to be taken from m_input,
// not from the parameter.
OwnerDailyReport::OwnerDailyReport(OwnerDailyReportInput input, const GateLoader &places)
    : m_input(std::move(input))
    , m_hops(OwnerDailyHops::fromLogs(m_input.rows, m_input.logisticsLabels, places))
    , m_bounds(shiftBoundsOf(m_input.rows))
{
    const DayTripCounters counters = DayTripCounters::fromOrderedDayLogs(m_input.rows, places);
    // The trips of the day as every paper counts them; a hop is a drive from place to place.
    m_trips = counters.trips;
    const auto hopsWithContainer
        = std::count_if(m_hops.cbegin(), m_hops.cend(), [](const OwnerDailyHop &hop) {
              return !hop.container.trimmed().isEmpty();
          });
    // Three counts of the same thing, taken from different evidence, and the largest wins: with 2
    // from the counters, 3 distinct numbers taken and 1 hop with a container, the report says 3.
    // The cast is needed because std::max over a list wants one type.
    m_containers
        = std::max({counters.containers, OwnerDailyHops::uniqueTakenContainers(m_input.rows),
                    int(hopsWithContainer)});
}

QString OwnerDailyReport::fmtHm(const QDateTime &time)
{
    return time.time().toString(u"HH:mm"_s);
}

// Seconds are cut off, not rounded, and hours do not wrap at a day: 125 minutes give "02:05", 59
// seconds "00:00" and 1500 minutes "25:00".
QString OwnerDailyReport::fmtDur(milliseconds duration)
{
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    if (minutes < 0)
        return u"00:00"_s;
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

// Finds the shift bounds in one pass, preferring rows that explicitly open or close a shift and
// falling back on the first and last times of the day. Among opening rows the first in list order
// sets the start; among closing rows the last sets the end, so the rows must come in ascending
// time.
OwnerDailyReport::ShiftBounds OwnerDailyReport::shiftBoundsOf(const QList<QJsonObject> &rows)
{
    ShiftBounds bounds;
    QDateTime earliest;
    QDateTime latest;
    QString lastGateAddress;
    DayEvents events;
    EventTimes times;
    // Needs the whole list, so it is settled before the loop: whether a single row opens the shift
    // depends on what other rows the journal has.
    const bool journalHasShiftRows = DayLogRow::opensShiftsWithShiftRow(rows);
    for (const QJsonObject &row : rows) {
        const QDateTime time = ownerRowTime(row, times);
        // A row without a readable time is passed over entirely; its address does not count
        // either.
        if (!time.isValid())
            continue;
        if (!earliest.isValid() || time < earliest)
            earliest = time;
        if (!latest.isValid() || time > latest)
            latest = time;
        const DayEvent &event = events.of(row);
        const bool gateRow = event.isGateRow();
        // Only gate and shift rows give an address: the others are not read for one.
        const bool shiftStart = event.opensRealShift(journalHasShiftRows);
        const QString address
            = gateRow || shiftStart || event.isRealShiftEnd() ? addressFromEvent(row) : QString();
        if (gateRow && !address.isEmpty())
            lastGateAddress = address;
        // Time and address are filled separately. With an opening row at 06:00 without an address
        // and another at 06:10 at "Quay 5", the shift starts at 06:00 at "Quay 5".
        if (shiftStart) {
            if (!bounds.start.isValid())
                bounds.start = time;
            if (bounds.startAddress.isEmpty())
                bounds.startAddress = address;
        }
        // A real shift end overwrites whatever stands there, while a shift report only fills a
        // gap. A report at 17:00 followed by a real end at 17:05 gives 17:05; a real end at 17:00
        // followed by a report at 17:05 stays 17:00. An end row without an address keeps the
        // address of an earlier one.
        if (event.isRealShiftEnd()) {
            bounds.end = time;
            if (!address.isEmpty())
                bounds.endAddress = address;
        } else if (event.isShiftReport() && !bounds.end.isValid()) {
            bounds.end = time;
        }
    }
    // The last gate visited is the best remaining guess for where the day ended.
    if (bounds.endAddress.isEmpty())
        bounds.endAddress = lastGateAddress;
    // After these fallbacks both bounds are valid as soon as one row had a valid time; with no
    // such row both stay invalid and complete() is false.
    if (!bounds.start.isValid())
        bounds.start = earliest;
    if (!bounds.end.isValid())
        bounds.end = latest;
    return bounds;
}

// A name of blanks only counts as missing, and the phone stands in for it.
QString OwnerDailyReport::driverLabel() const
{
    return m_input.driverName.trimmed().isEmpty() ? m_input.driverPhone : m_input.driverName;
}

QString OwnerDailyReport::shiftLine(const QString &caption, const QDateTime &time,
                                    const QString &address) const
{
    return withAddress(caption + hmOrDash(time), address);
}

// Meant to be called once complete() holds. An end before the start comes out as "00:00" through
// fmtDur.
QString OwnerDailyReport::shiftDuration() const
{
    return fmtDur(milliseconds(m_bounds.start.msecsTo(m_bounds.end)));
}

// Switched off, the name leaves an empty cell and not a missing one, so the other cells stay under
// their headings.
QString OwnerDailyReport::logisticsCell(const OwnerDailyHop &hop) const
{
    return m_input.options.includeLogisticsName ? hop.logisticsLabel : QString();
}

// The one test behind the *IDLE* mark, its explanation under the text table and the CSV's idle
// column.
bool OwnerDailyReport::markedIdle(const OwnerDailyHop &hop) const
{
    return m_input.options.includeOver60List && hop.idleOver60;
}

QString OwnerDailyReport::compileText() const
{
    const ReportContentOptions &options = m_input.options;
    QStringList lines{u"DAILY REPORT (owner)"_s,
                      u"Date: "_s + DailyReportCompiler::fmtDate(m_input.date)};
    QString driver = u"Driver: "_s + driverLabel();
    if (!m_input.driverPhone.isEmpty())
        driver += u" (+"_s + m_input.driverPhone + u')';
    lines.append(driver);
    const QString company = m_input.transportCompany.trimmed();
    if (options.includeTransportCompany && !company.isEmpty())
        lines.append(u"Transport company: "_s + company);
    if (options.includeWorkTime) {
        // The extra blanks after "Shift end:" bring both captions to 13 characters, so the times
        // line up in a fixed-width font.
        lines.append(shiftLine(u"Shift start: "_s, m_bounds.start, m_bounds.startAddress));
        lines.append(shiftLine(u"Shift end:   "_s, m_bounds.end, m_bounds.endAddress));
        if (m_bounds.complete())
            lines.append(u"Total shift time: "_s + shiftDuration());
    }
    QStringList counts;
    if (options.includeTripCount)
        counts.append(u"Trips: "_s + QString::number(m_trips));
    if (options.includeContainerCount)
        counts.append(u"Containers: "_s + QString::number(m_containers));
    if (!counts.isEmpty())
        lines.append(counts.join(u"    "_s));
    if (options.includeHopTable) {
        lines.append(QString());
        lines.append(
            u"Log. | # | C# | Truck | Chassis | Container | From | To | Dep | Arr | Road | "
            "On loc"_s);
        for (const OwnerDailyHop &hop : m_hops) {
            const QStringList cells{logisticsCell(hop),    QString::number(hop.index),
                                    containerSeqCell(hop), hop.truck,
                                    hop.chassis,           hop.container,
                                    hop.fromLabel,         hop.toLabel,
                                    fmtHm(hop.departAt),   fmtHm(hop.arriveAt),
                                    fmtDur(hop.road),      fmtDur(hop.dwell)};
            lines.append(cells.join(u" | "_s) + (markedIdle(hop) ? u" *IDLE*"_s : QString()));
        }
        // The explanation is added only if at least one line above carries the mark.
        if (std::any_of(m_hops.cbegin(), m_hops.cend(),
                        [this](const OwnerDailyHop &hop) { return markedIdle(hop); })) {
            lines.append(QString());
            lines.append(u"*IDLE = time on location > 60 min (owner downtime)."_s);
        }
    }
    // Without the multiline option "$" stands for the end of the whole text, so only the tail is
    // trimmed and the empty lines between the parts survive.
    static const QRegularExpression trailingSpace(u"\\s+$"_s);
    return lines.join(u'\n').remove(trailingSpace);
}

QByteArray OwnerDailyReport::pdfDocument() const
{
    using Style = ReportPdfDocument::TextStyle;
    const Style small{.points = 9};
    ReportPdfDocument document(u"DAILY REPORT (owner)"_s,
                               {.left = 18, .top = 20, .right = 18, .bottom = 20});
    document.addParagraph(u"DAILY REPORT (owner)"_s, {.points = 14, .bold = true}, 6);
    QString heading = u"Date: "_s + DailyReportCompiler::fmtDate(m_input.date) + u"   Driver: "_s
        + driverLabel();
    const QString company = m_input.transportCompany.trimmed();
    if (!company.isEmpty())
        heading += u"   Company: "_s + company;
    document.addParagraph(heading, small);
    document.addParagraph(shiftLine(u"Shift start: "_s, m_bounds.start, m_bounds.startAddress),
                          small);
    document.addParagraph(shiftLine(u"Shift end: "_s, m_bounds.end, m_bounds.endAddress), small);
    // Total, trips and containers share one paragraph, which is written only for a shift with both
    // bounds.
    if (m_bounds.complete()) {
        document.addParagraph(
            u"Total: %1   Trips: %2   Containers: %3"_s.arg(
                shiftDuration(), QString::number(m_trips), QString::number(m_containers)),
            small);
    }
    if (m_input.options.includeHopTable) {
        document.addGap(8);
        document.addParagraph(u"Yellow = on location > 60 min (idle). Times to the minute."_s,
                              {.points = 8, .italic = true, .colour = QColor(0xEF, 0x6C, 0x00)}, 6);
        document.addTable(hopTable(m_hops));
    }
    return document.finish();
}

// The summary rows come first, with empty cells holding the columns in place, and the hop table
// follows if the route wants it. An unknown time is an empty cell here, not the dash of the other
// two papers.
QString OwnerDailyReport::csvText() const
{
    const QString start = m_bounds.start.isValid() ? fmtHm(m_bounds.start) : QString();
    const QString end = m_bounds.end.isValid() ? fmtHm(m_bounds.end) : QString();
    QString text = CsvText::row({u"daily report"_s, DailyReportCompiler::fmtDate(m_input.date),
                                 QString(), driverLabel(), QString(), u"transport company"_s,
                                 QString(), QString(), m_input.transportCompany});
    text += CsvText::row({u"shift start"_s, QString(), QString(), start, m_bounds.startAddress,
                          u"trips"_s, QString::number(m_trips)});
    text += CsvText::row({u"shift end"_s, QString(), QString(), end, m_bounds.endAddress,
                          u"containers"_s, QString::number(m_containers)});
    if (m_bounds.complete())
        text += CsvText::row({u"total shift time"_s, QString(), QString(), shiftDuration()});
    if (!m_input.options.includeHopTable)
        return text;
    text += CsvText::row({u"logistics"_s, u"trip #"_s, u"container #"_s, u"truck"_s, u"chassis"_s,
                          u"container"_s, u"from"_s, u"to"_s, u"depart"_s, u"arrive"_s, u"road"_s,
                          u"on location"_s, u"idle>60"_s, u"km"_s});
    // The fourteen cells must follow the order of the heading row. The last one, under "km", is
    // written empty for every hop and keeps the row as long as its heading.
    for (const OwnerDailyHop &hop : m_hops) {
        text
            += CsvText::row({logisticsCell(hop), QString::number(hop.index), containerSeqCell(hop),
                             hop.truck, hop.chassis, hop.container, hop.fromLabel, hop.toLabel,
                             fmtHm(hop.departAt), fmtHm(hop.arriveAt), fmtDur(hop.road),
                             fmtDur(hop.dwell), markedIdle(hop) ? u"YES"_s : QString(), QString()});
    }
    return text;
}

ReportFileOutcome OwnerDailyReport::buildPdfFile(const ReportFileWriter &writer,
                                                 const QString &fileBase) const
{
    return writer.writePdf(fileBase, pdfDocument());
}

ReportFileOutcome OwnerDailyReport::buildArchiveCsvFile(const ReportFileWriter &writer,
                                                        const QString &fileBase) const
{
    return writer.write(fileBase, u"csv", CsvText::fileContent(csvText()));
}
