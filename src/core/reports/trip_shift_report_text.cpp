/*
 * Writes the trip report and the shift report as plain text, one fact per line. The fixed lines
 * are first built in both languages as ReportLine pairs, and joinedLines then keeps one side. The
 * shift report goes on with a line for each gate crossing, already in the chosen language, whose
 * name comes from gateLabel. Trip times are printed as recorded, while shift times are converted
 * to this machine's local zone.
 */
#include "trip_shift_report_text.h"

#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "core/places/location_name_filter.h"
#include "fleet_event_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// One line in Ukrainian and in English.
struct ReportLine
{
    QString ukrainian;
    QString english;
};

// Every line gets a break, the last one too, so shift() can append its gate lines directly.
QString joinedLines(const QList<ReportLine> &lines, bool english)
{
    QString text;
    for (const ReportLine &line : lines)
        text += (english ? line.english : line.ukrainian) + u'\n';
    return text;
}

// Keeps both numbers on one line, as in "AB1234 / 17", because each report line here carries its
// own label.
QString plateWithInternal(const QString &plate, const QString &internal)
{
    return internal.isEmpty() ? plate : plate + u" / "_s + internal;
}

// As recorded: the trip's times are shown in the zone they were taken in.
QString dayAndTime(const QDateTime &at)
{
    return at.toString(u"dd.MM.yyyy HH:mm"_s);
}

ReportLine shiftDuration(qint64 minutes)
{
    // Below an hour only minutes are shown: 59 gives "59 min". From 60 on the hours come first and
    // the minutes are not padded: 60 gives "1h 0m" and 125 gives "2h 5m".
    const QString m = QString::number(minutes % 60);
    if (minutes < 60)
        return {m + u" хв"_s, m + u" min"_s};
    const QString h = QString::number(minutes / 60);
    return {h + u"г "_s + m + u"хв"_s, h + u"h "_s + m + u"m"_s};
}

// Translates in two passes: a name that is exactly one gate word is answered from a table, and any
// other name has the gate words inside it replaced while the rest stays as written. The entry word
// is listed in three spellings, which differ in the character after its first letter.
QString englishGateWords(QString name)
{
    static const std::array<std::pair<QStringView, QStringView>, 5> wholeNames{{
        {u"Виїзд з локації", u"Left location"},
        {u"В'їзд", u"Entry"},
        {u"Вʼїзд", u"Entry"},
        {u"В.їзд", u"Entry"},
        {u"Виїзд", u"Exit"},
    }};
    // This comparison is exact and case-sensitive; a name in other letter case falls through to
    // the patterns below, which ignore case.
    for (const auto &[ukrainian, english] : wholeNames) {
        if (name == ukrainian)
            return english.toString();
    }
    const auto words = [](const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    };
    // Order matters: the long phrase must come before the bare "Виїзд", or "Виїзд з локації" would
    // turn into "Exit з локації". The patterns are static, so they are built once, on the first
    // call that gets this far.
    static const std::array<std::pair<QRegularExpression, QString>, 7> replacements{{
        {words(u"Виїзд\\s+з\\s+локації"_s), u"Left location"_s},
        {words(u"В'їзд"_s), u"Entry"_s},
        {words(u"Вʼїзд"_s), u"Entry"_s},
        {words(u"В\\.їзд"_s), u"Entry"_s},
        {words(u"Виїзд"_s), u"Exit"_s},
        {words(u"Прибув"_s), u"Arrived"_s},
        {words(u"Відбув"_s), u"Departed"_s},
    }};
    // Each pattern works on the result of the one before; name is the function's own copy, so the
    // caller's text is untouched.
    for (const auto &[pattern, english] : replacements)
        name.replace(pattern, english);
    return name;
}

} // namespace

QString TripShiftReportText::trip(const TripReport &report, ReportMessageLang language)
{
    const RigNumbers &rig = report.rig;
    const QString truck = plateWithInternal(rig.truck.plate, rig.truck.internal);
    const QString chassis = plateWithInternal(rig.chassis.plate, rig.chassis.internal);
    const QString terminal = QString::number(report.terminalMinutes);
    const QString paused = QString::number(report.pauseExcludedMinutes);
    const QString wait = QString::number(report.billableWaitMinutes);
    QList<ReportLine> lines{
        {u"🚛 ЗВІТ РЕЙСУ"_s, u"🚛 TRIP REPORT"_s},
        {u"Водій: +"_s + report.driverId, u"Driver: +"_s + report.driverId},
        {u"Трак: "_s + truck, u"Truck: "_s + truck},
        {u"Шасі: "_s + chassis, u"Chassis: "_s + chassis},
        {u"Контейнер: "_s + rig.container.number, u"Container: "_s + rig.container.number},
        {u"Час на терміналі: "_s + terminal + u" хв"_s,
         u"Terminal time: "_s + terminal + u" min"_s},
    };
    // Pauses get a line only when there were some; terminal time and billable wait are printed
    // even when 0.
    if (report.pauseExcludedMinutes > 0)
        lines.append({u"Паузи (не в рахунок): "_s + paused + u" хв"_s,
                      u"Pauses (excluded): "_s + paused + u" min"_s});
    lines.append({u"Час очікування (до рахунку): "_s + wait + u" хв"_s,
                  u"Billable wait: "_s + wait + u" min"_s});
    // The flag comes from the report as it is; it is not worked out here from the minutes printed
    // above.
    if (report.over60Min)
        lines.append({u"🔴 ПОНАД 60 ХВ — простій для рахунку клієнту"_s,
                      u"🔴 OVER 60 MIN — idle for client billing"_s});
    lines.append({u"Початок: "_s + dayAndTime(report.startedAt),
                  u"Start: "_s + dayAndTime(report.startedAt)});
    lines.append(
        {u"Кінець: "_s + dayAndTime(report.endedAt), u"End: "_s + dayAndTime(report.endedAt)});
    return joinedLines(lines, language == ReportMessageLang::en);
}

QString TripShiftReportText::shift(const ShiftReport &report, ReportMessageLang language,
                                   const QString &driverName, std::optional<ShiftTally> tally)
{
    const bool english = language == ReportMessageLang::en;
    // The heading takes the day the shift ended, so a shift that runs past midnight is dated by
    // its second day.
    const QString date = report.shiftEndedAt.toLocalTime().toString(u"dd.MM.yyyy"_s);
    const QString driver = FleetEventText::driverLabel(driverName, report.driverId);
    const ReportLine duration = shiftDuration(report.durationMinutes());
    // A dash stands for a journal that could not be read, which keeps it apart from a true count
    // of 0.
    const QString tripCount = tally ? QString::number(tally->trips) : u"—"_s;
    const ReportLine terminalTime = tally
        ? ReportLine{u"Час на терміналі: "_s + QString::number(tally->terminalMinutes) + u" хв"_s,
                     u"Terminal time: "_s + QString::number(tally->terminalMinutes) + u" min"_s}
        : ReportLine{u"Час на терміналі: —"_s, u"Terminal time: —"_s};
    QList<ReportLine> lines{
        {u"📋 ЗВІТ ЗМІНИ · "_s + date, u"📋 SHIFT REPORT · "_s + date},
        {u"Водій: "_s + driver, u"Driver: "_s + driver},
        {u"Час зміни: "_s + duration.ukrainian, u"Duration: "_s + duration.english},
        {u"Рейсів: "_s + tripCount, u"Trips: "_s + tripCount},
        terminalTime,
    };
    QString text = joinedLines(lines, english);
    // Crossings keep the report's order. An entry at 08:15 through a gate named "Вʼїзд" can read
    // "📥 Entry — 08:15" in English; a type other than entry gets the outgoing arrow.
    for (const GateCrossingEvent &event : report.events) {
        const QString arrow = event.type == GateEventType::entry ? u"📥"_s : u"📤"_s;
        text += arrow + u' ' + gateLabel(event.gateName, english) + u" — "_s
            + event.timestamp.toLocalTime().toString(u"HH:mm"_s) + u'\n';
    }
    return text;
}

QString TripShiftReportText::gateLabel(const QString &gateName, bool english)
{
    // A bare gate word ("Вʼїзд") has no display form of a place: it is shown as written.
    QString name = LocationNameFilter::normalizeDisplay(gateName).trimmed();
    if (name.isEmpty())
        name = gateName.trimmed();
    // Reached with an empty name only when the gate name itself was blank, so the line still names
    // something.
    if (name.isEmpty())
        return english ? u"Location"_s : u"Локація"_s;
    return english ? englishGateWords(name) : name;
}
