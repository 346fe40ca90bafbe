/*
 * Turns one driver's journal rows of a day into report text. Each JSON row is first read into a
 * CompilerRow; the totals, the itinerary and the list of long visits then walk those rows in their
 * given order. The visit list and the itinerary each run a VisitTracker of their own, so entries,
 * exits and corrections are judged by the same rules in both. The rows must come in time order,
 * since an exit closes whatever entry was read before it. The digest repeats the totals and counts
 * per company and adds them up.
 */
#include "daily_report_compiler.h"

#include "core/models/trips/day_event.h"
#include "day_log_row.h"
#include "day_place_keys.h"
#include "day_trip_counters.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using std::chrono::seconds;

namespace {

// The road meta of a road-end row: "from=…; to=…; duration_min=…; km=…; started=…; ended=…".
struct RoadMeta
{
    // 0 means no usable duration; spanSeconds() then falls back to the two times.
    int minutes = 0;
    QDateTime started;
    QDateTime ended;
    QString from;
    QString to;
    // Empty when the meta has no readable number, which is kept apart from a distance of 0.
    std::optional<double> km;

    // The length of the leg in seconds: its duration, else the time from its start to its end.
    [[nodiscard]] std::optional<qint64> spanSeconds() const
    {
        // The stated duration wins over the two times: duration_min=45 gives 2700 seconds even
        // when started and ended lie 50 minutes apart.
        if (minutes >= 1)
            return qint64(minutes) * 60;
        // Negative when the end lies before the start; totalsOf() adds only positive minutes and
        // fmtDuration() writes such a span as zero.
        if (started.isValid() && ended.isValid())
            return started.secsTo(ended);
        return std::nullopt;
    }
};

// Returns the pattern's first capture group, trimmed. No match and a value of blanks both give an
// empty string, so callers test only isEmpty().
QString metaValue(const QString &meta, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(meta);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// Takes the two ends from the place text first and lets the meta override each on its own: the
// place "A → B" with the meta "to=C" gives a leg from A to C.
RoadMeta roadMetaOf(const QString &place, const QString &metaText, EventTimes &times)
{
    static const QRegularExpression from(u"from=([^;]+)"_s);
    static const QRegularExpression to(u"to=([^;]+)"_s);
    static const QRegularExpression minutes(u"duration_min\\s*=\\s*(\\d+)"_s);
    static const QRegularExpression km(u"(?:distance_km|km)\\s*=\\s*([\\d.,]+)"_s);
    static const QRegularExpression started(u"started=([^;]+)"_s);
    static const QRegularExpression ended(u"ended=([^;]+)"_s);
    RoadMeta meta;
    // Only the first arrow splits the place; a later one stays in the second part.
    const qsizetype arrow = place.indexOf(u'→');
    if (arrow >= 0) {
        meta.from = place.left(arrow).trimmed();
        meta.to = place.mid(arrow + 1).trimmed();
    }
    if (const QString value = metaValue(metaText, from); !value.isEmpty())
        meta.from = value;
    if (const QString value = metaValue(metaText, to); !value.isEmpty())
        meta.to = value;
    // A missing value arrives as an empty string, which toInt() turns into 0, the mark for no
    // duration.
    meta.minutes = metaValue(metaText, minutes).toInt();
    bool read = false;
    // A value such as "1.2.3" is no number: the leg then has no kilometres.
    const double kilometres = metaValue(metaText, km).replace(u',', u'.').toDouble(&read);
    // The comma was turned into a point before the conversion: "12,5" is read as 12.5, while
    // "1,234.5" becomes "1.234.5" and is dropped.
    if (read)
        meta.km = kilometres;
    meta.started = times.dateTime(metaValue(metaText, started));
    meta.ended = times.dateTime(metaValue(metaText, ended));
    return meta;
}

// What the daily report reads of one row: how it moves the truck and its cargo, its time,
// place, meta text and container.
struct CompilerRow
{
    enum class Cargo { none, chassisWork, containerTake, containerDrop };

    bool roadEnd = false;
    DayEvent::GateMove gate = DayEvent::GateMove::none;
    Cargo cargo = Cargo::none;
    // Tells the two kinds of chassisWork apart: true for uncoupling, false for coupling.
    bool uncouple = false;
    bool shiftStart = false;
    bool shiftEnd = false;
    QDateTime time; // invalid when the row has none
    QString place;
    QString meta;
    // In upper case; empty when neither the row's own fields nor its meta name one.
    QString container;
    RoadMeta road; // of a road-end row

    [[nodiscard]] QString hm() const
    {
        return time.isValid() ? time.toString(u"HH:mm"_s) : QString();
    }
};

// The first test that holds decides, so a row that counts as both chassis and container work is
// taken as chassis work.
CompilerRow::Cargo compilerCargo(const DayEvent &event)
{
    using Cargo = CompilerRow::Cargo;
    if (event.isChassisUncouple() || event.isChassisCouple())
        return Cargo::chassisWork;
    if (event.isContainerTake())
        return Cargo::containerTake;
    if (event.isContainerDrop())
        return Cargo::containerDrop;
    return Cargo::none;
}

// Strips the gate word and all that follows it from the place: "North Gate — Entry 2" becomes
// "North Gate".
QString compilerPlace(const QJsonObject &row)
{
    // The dot in "В.їзд" accepts whichever apostrophe character the row was written with.
    static const QRegularExpression gateSuffix(u"\\s*[—\\-]\\s*(В.їзд|Виїзд|Entry|Exit).*$"_s);
    return DayLogRow::firstText(row, {u"Локація (Термінал)", u"terminal_name"})
        .trimmed()
        .remove(gateSuffix)
        .trimmed();
}

// The row's own value wins and its form is not checked; only a blank one sends the search to the
// meta, where a number must be four letters and seven digits. Both results are upper-cased, so
// "container=abcd1234567" gives "ABCD1234567".
QString compilerContainer(const QString &value, const QString &meta)
{
    static const QRegularExpression inMeta(u"(?:container|контейнер)[=:\\s]+([A-Z]{4}\\d{7})"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        return trimmed.toUpper();
    const QRegularExpressionMatch match = inMeta.match(meta);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

// Reads one JSON row into plain fields for the visit, total and itinerary steps. Place and meta
// have to be read before the container and the road, which are derived from them.
CompilerRow compilerRow(const QJsonObject &row, DayEvents &events, EventTimes &times)
{
    const DayEvent &event = events.of(row);
    CompilerRow read;
    read.uncouple = event.isChassisUncouple();
    read.roadEnd = event.isRoadLegEnd();
    read.gate = event.gateMoveOrBareWord();
    read.cargo = compilerCargo(event);
    // The shift's own row, not a trip's start.
    read.shiftStart = event.opensShift(true);
    read.shiftEnd = event.isShiftEnd();
    read.time = times.dateTime(DayLogRow::firstText(row, {u"Час для Логіста", u"event_time"}));
    read.place = compilerPlace(row);
    read.meta = DayLogRow::firstText(row, {u"Адреса GPS", u"address_gps"});
    read.container
        = compilerContainer(DayLogRow::firstText(row, {u"container_no", u"Контейнер"}), read.meta);
    if (read.roadEnd)
        read.road = roadMetaOf(read.place, read.meta, times);
    return read;
}

// Keeps the order and the number of the rows, including those with no time; the trackers rely on
// that order. One DayEvents and one EventTimes serve the whole list.
QList<CompilerRow> compilerRows(const QList<QJsonObject> &rows)
{
    DayEvents events;
    EventTimes times;
    QList<CompilerRow> read;
    read.reserve(rows.size());
    for (const QJsonObject &row : rows)
        read.append(compilerRow(row, events, times));
    return read;
}

// Whole minutes, cut toward zero: 119 seconds give 1.
qint64 minutesBetween(const QDateTime &from, const QDateTime &to)
{
    return from.secsTo(to) / 60;
}

// km stays empty until a road row with a positive distance is met, which lets the report leave its
// line out instead of writing 0.
struct DayTotals
{
    qint64 terminalMinutes = 0;
    qint64 roadMinutes = 0;
    qint64 workMinutes = 0;
    std::optional<double> km;
};

// A terminal visit as the totals, the itinerary and the list of long visits see it.
struct ClosedVisit
{
    QString place; // the gate-out row's place, else the gate-in row's, else "Terminal"
    QDateTime start;
    // Equal to start when the exit row had no time.
    QDateTime end;
};

// The visit the rows are in: an entry opens it (a later entry opens it anew), an exit closes
// it, a cancelled entry drops it and the correction of a false exit opens the visit that exit
// closed again, so the truck's time inside runs on.
class VisitTracker
{
public:
    // What a row did to the visit.
    enum class Step { none, opened, closed, reopened, dropped };

    // Moves the tracker by one row and reports the change; pass each row once and in order.
    // Step::none means the visit did not change, which Itinerary::apply() takes as leave to handle
    // the row's cargo.
    Step apply(const CompilerRow &row)
    {
        using Move = DayEvent::GateMove;
        switch (row.gate) {
        case Move::entry:
            open(row);
            return Step::opened;
        case Move::exit:
            // An exit with no open visit changes nothing, so a repeated exit does not spoil the
            // visit kept for a correction.
            if (!m_open)
                return Step::none;
            // The exit's own place wins. An exit with no time ends the visit at its start, so an
            // entry at 09:10 then gives a visit of 0 minutes rather than an invalid end.
            m_closed = {row.place.isEmpty() ? m_open->place : row.place, m_open->start,
                        row.time.isValid() ? row.time : m_open->start};
            // Kept with the entry's place and start, so that taking the exit back restores the
            // visit as it was: in at 08:00, a false exit at 08:20 and a real one at 09:00 give one
            // visit of 60 minutes.
            m_reopenable = m_open;
            m_open.reset();
            return Step::closed;
        case Move::exitUndone:
            if (m_reopenable) {
                m_open = m_reopenable;
                m_reopenable.reset();
                return Step::reopened;
            }
            if (m_open)
                return Step::none;
            // Inside, with no exit to take back: the visit is known from here.
            open(row);
            return Step::opened;
        case Move::cancelledEntry:
            // Also forgets the last closed visit, so a later correction cannot bring back a visit
            // from before the cancelled entry.
            m_reopenable.reset();
            if (!m_open)
                return Step::none;
            m_open.reset();
            return Step::dropped;
        case Move::none:
            break;
        }
        return Step::none;
    }

    [[nodiscard]] bool isOpen() const { return m_open.has_value(); }
    // place() and start() read the optional without a test: call them only while a visit is open.
    [[nodiscard]] const QString &place() const { return m_open->place; }
    [[nodiscard]] const QDateTime &start() const { return m_open->start; }
    // The visit the last exit closed.
    [[nodiscard]] const ClosedVisit &closed() const { return m_closed; }

private:
    struct OpenVisit
    {
        QString place;
        QDateTime start; // invalid when the entry row had no time
    };

    // Starts a visit at this row and ends the chance to take the previous exit back. A row with no
    // place gets "Terminal", so an open visit's place is never empty.
    void open(const CompilerRow &row)
    {
        m_open = OpenVisit{row.place.isEmpty() ? u"Terminal"_s : row.place, row.time};
        m_reopenable.reset();
    }

    // At most one of m_open and m_reopenable is set: closing moves the visit from the first to the
    // second, reopening moves it back, and a new or cancelled entry clears the second.
    std::optional<OpenVisit> m_open;
    std::optional<OpenVisit> m_reopenable;
    // Filled when an exit closes a visit and kept until the next such exit, so it is read right
    // after Step::closed.
    ClosedVisit m_closed;
};

// The visits closed over the day; one whose entry had no time is left out.
QList<ClosedVisit> closedVisitsOf(const QList<CompilerRow> &rows)
{
    // Built in step with the tracker: a closed visit goes to the end of the list, a reopened one
    // comes off it.
    QList<ClosedVisit> visits;
    VisitTracker tracker;
    for (const CompilerRow &row : rows) {
        switch (tracker.apply(row)) {
        case VisitTracker::Step::closed:
            if (tracker.closed().start.isValid())
                visits.append(tracker.closed());
            break;
        case VisitTracker::Step::reopened:
            // A visit with no start was not added, so removing the last entry for it would lose an
            // earlier visit. With a valid start the last entry is the reopened visit itself, since
            // only the latest closed one can be reopened.
            if (!visits.isEmpty() && tracker.start().isValid())
                visits.removeLast();
            break;
        case VisitTracker::Step::none:
        case VisitTracker::Step::opened:
        case VisitTracker::Step::dropped:
            break;
        }
    }
    return visits;
}

// Each visit is cut to whole minutes before it is added: two visits of 90 seconds give 2 minutes,
// not 3.
qint64 terminalMinutesOf(const QList<CompilerRow> &rows)
{
    qint64 total = 0;
    for (const ClosedVisit &visit : closedVisitsOf(rows)) {
        const qint64 minutes = minutesBetween(visit.start, visit.end);
        if (minutes >= 1)
            total += minutes;
    }
    return total;
}

// Walks the rows once for road time, distance and the limits of the shift. Work time is the span
// of the shift when both limits are known, else the sum of terminal and road time.
DayTotals totalsOf(const QList<CompilerRow> &rows)
{
    DayTotals totals;
    totals.terminalMinutes = terminalMinutesOf(rows);
    QDateTime shiftStart;
    QDateTime shiftEnd;
    for (const CompilerRow &row : rows) {
        // Comes before the time test below, so a road row with no time of its own still adds its
        // minutes and kilometres.
        if (row.roadEnd) {
            const RoadMeta &meta = row.road;
            const qint64 minutes = meta.spanSeconds().value_or(0) / 60;
            if (minutes > 0)
                totals.roadMinutes += minutes;
            if (meta.km && *meta.km > 0)
                totals.km = totals.km.value_or(0) + *meta.km;
        }
        if (!row.time.isValid())
            continue;
        // The first start and the last end count, so a shift closed and started again is one span,
        // the break included: 08:00–12:00 and 13:00–17:00 give 540 minutes.
        if (row.shiftStart && !shiftStart.isValid())
            shiftStart = row.time;
        if (row.shiftEnd)
            shiftEnd = row.time;
    }
    // An end before the start makes no span: with an end at 02:00 and a start at 20:00 the sum
    // below is used instead.
    if (shiftStart.isValid() && shiftEnd.isValid() && shiftEnd >= shiftStart)
        totals.workMinutes = minutesBetween(shiftStart, shiftEnd);
    else
        totals.workMinutes = totals.terminalMinutes + totals.roadMinutes;
    return totals;
}

// The words of the report in its language.
struct CompilerWords
{
    bool english = true;

    [[nodiscard]] QString pick(const QString &en, const QString &uk) const
    {
        return english ? en : uk;
    }
    // fmtDuration() takes a language, so the flag is turned back into one of the two.
    [[nodiscard]] ReportMessageLang language() const
    {
        return english ? ReportMessageLang::en : ReportMessageLang::uk;
    }
    [[nodiscard]] QString duration(seconds span) const
    {
        return DailyReportCompiler::fmtDuration(span, language());
    }
    [[nodiscard]] QString minutes(qint64 count) const { return duration(seconds(count * 60)); }
    [[nodiscard]] QString emptyChassis() const
    {
        return pick(u"empty chassis"_s, u"порожнє шасі"_s);
    }
    [[nodiscard]] QString in() const { return pick(u" IN "_s, u" ПРИБУВ "_s); }
};

// The entries of the day's itinerary: visits, road legs and cargo work in the order of the rows.
class Itinerary
{
public:
    explicit Itinerary(CompilerWords words)
        : m_words(words)
    {
    }

    void apply(const CompilerRow &row);
    // Call it once, after the last row: each call would append the open visit again.
    [[nodiscard]] QStringList finish();

private:
    [[nodiscard]] QString workPlace(const CompilerRow &row) const;
    [[nodiscard]] QString legEnd(const QString &place, bool from) const;
    [[nodiscard]] static QString atTime(const CompilerRow &row);
    void addRoadLeg(const CompilerRow &row);
    void addClosedVisit();
    void applyCargo(const CompilerRow &row);

    CompilerWords m_words;
    QStringList m_entries;
    // What the road legs name as the load: a container number or the empty-chassis words; empty
    // while nothing is known.
    QString m_cargo;
    // The last container number met in a row of whatever kind, until a drop clears it.
    QString m_lastContainer;
    VisitTracker m_visit;
    // The entry of the visit the last exit closed, which the correction of a false exit takes
    // back.
    std::optional<qsizetype> m_closedEntry;
};

// The open visit's place wins over the row's own, so work inside a terminal carries the same name
// as the visit.
QString Itinerary::workPlace(const CompilerRow &row) const
{
    if (m_visit.isOpen())
        return m_visit.place();
    if (!row.place.isEmpty())
        return row.place;
    return m_words.pick(u"location"_s, u"локація"_s);
}

// Puts words in place of the journal's shift codes and labels. The from flag alone chooses between
// start and end, whichever of the two codes the place holds.
QString Itinerary::legEnd(const QString &place, bool from) const
{
    // A leg from the shift's start or to its end names no place: the journal writes the
    // shift rows' label or code there.
    if (place != u"SHIFT_START" && place != u"SHIFT_END" && !DayPlaceKeys::isShiftRowLabel(place))
        return place;
    return from ? m_words.pick(u"shift start"_s, u"старт зміни"_s)
                : m_words.pick(u"shift end"_s, u"кінець зміни"_s);
}

QString Itinerary::atTime(const CompilerRow &row)
{
    return row.time.isValid() ? u" · "_s + row.hm() : QString();
}

// Writes one entry such as "A → B 08:00–08:45 32 km, 45 min · ABCD1234567". A leg lacking its
// start or end time shows the row's own time there, and one with no distance goes straight from
// the times to the duration.
void Itinerary::addRoadLeg(const CompilerRow &row)
{
    const RoadMeta &meta = row.road;
    const QString from = meta.from.isEmpty() ? u"—"_s : legEnd(meta.from, true);
    QString to = legEnd(meta.to, false);
    if (to.isEmpty())
        to = row.place.contains(u'→') ? row.place : u"—"_s;
    const QString start = meta.started.isValid() ? meta.started.toString(u"HH:mm"_s) : row.hm();
    const QString end = meta.ended.isValid() ? meta.ended.toString(u"HH:mm"_s) : row.hm();
    const QString km = meta.km
        ? DailyReportCompiler::fmtKm(*meta.km) + m_words.pick(u" km, "_s, u" км, "_s)
        : QString();
    // The known load comes first, then the last container met, then the empty-chassis words. After
    // a take whose number is unknown m_cargo is empty and the choice moves on.
    const QString cargo = !m_cargo.isEmpty() ? m_cargo
        : !m_lastContainer.isEmpty()         ? m_lastContainer
                                             : m_words.emptyChassis();
    m_entries.append(from + u" → "_s + to + u' ' + start + u'–' + end + u' ' + km
                     + m_words.duration(seconds(meta.spanSeconds().value_or(0))) + u" · "_s
                     + cargo);
}

// Runs right after Step::closed, while closed() describes this visit, and notes the entry's index
// so that a reopened visit can have its line removed.
void Itinerary::addClosedVisit()
{
    const ClosedVisit &visit = m_visit.closed();
    QString entry = visit.place + m_words.in() + visit.start.toString(u"HH:mm"_s)
        + m_words.pick(u" – OUT "_s, u" – ВІДБУВ "_s) + visit.end.toString(u"HH:mm"_s) + u" · "_s
        + m_words.duration(seconds(visit.start.secsTo(visit.end)));
    if (!m_lastContainer.isEmpty())
        entry += u" · "_s + m_words.pick(u"pickup "_s, u"забрав "_s) + m_lastContainer;
    m_closedEntry = m_entries.size();
    m_entries.append(entry);
}

// A row is handled as a road leg, a change of the visit or cargo work, tested in that order. A row
// that opens or closes a visit therefore writes no cargo work.
void Itinerary::apply(const CompilerRow &row)
{
    // Done first, because the entries written below may name m_lastContainer and must show this
    // row's own number.
    if (!row.container.isEmpty())
        m_lastContainer = row.container;
    if (row.roadEnd) {
        addRoadLeg(row);
        return;
    }
    switch (m_visit.apply(row)) {
    case VisitTracker::Step::closed:
        addClosedVisit();
        return;
    case VisitTracker::Step::reopened:
        // The index still fits: since that exit, entries were only appended behind it.
        if (m_closedEntry)
            m_entries.removeAt(*m_closedEntry);
        m_closedEntry.reset();
        return;
    case VisitTracker::Step::opened:
    case VisitTracker::Step::dropped:
        // The tracker forgets the closed visit on these steps too, so its entry is now final.
        m_closedEntry.reset();
        return;
    case VisitTracker::Step::none:
        break;
    }
    applyCargo(row);
}

// Writes the row's work and updates the load that later road legs name.
void Itinerary::applyCargo(const CompilerRow &row)
{
    using Cargo = CompilerRow::Cargo;
    const QString container = m_words.pick(u"container"_s, u"контейнер"_s);
    switch (row.cargo) {
    case Cargo::chassisWork:
        m_entries.append(workPlace(row) + u": "_s
                         + (row.uncouple ? m_words.pick(u"uncouple chassis"_s, u"відчепив шасі"_s)
                                         : m_words.pick(u"couple chassis"_s, u"зачепив шасі"_s))
                         + (m_lastContainer.isEmpty() ? QString() : u" · "_s + m_lastContainer)
                         + atTime(row));
        // Coupling leaves the load as it was; only uncoupling turns it into an empty chassis.
        if (row.uncouple)
            m_cargo = m_words.emptyChassis();
        return;
    case Cargo::containerTake: {
        const QString taken = row.container.isEmpty() ? m_lastContainer : row.container;
        // Outside a visit the take writes no entry but still sets the load for the legs that
        // follow.
        if (m_visit.isOpen()) {
            const QString place = m_visit.place().isEmpty() ? row.place : m_visit.place();
            m_entries.append(place + u": "_s + m_words.pick(u"pickup"_s, u"забрав"_s) + u' '
                             + (taken.isEmpty() ? container : taken) + atTime(row));
        }
        m_cargo = taken;
        return;
    }
    case Cargo::containerDrop:
        m_entries.append(workPlace(row) + u": "_s + m_words.pick(u"drop"_s, u"здав"_s) + u' '
                         + (m_lastContainer.isEmpty() ? container : m_lastContainer) + atTime(row));
        // Comes after the entry above, which still needs the number; clearing it keeps later legs
        // and visits from naming a container that is gone.
        m_cargo = m_words.emptyChassis();
        m_lastContainer.clear();
        return;
    case Cargo::none:
        return;
    }
}

// A visit with no exit is shown with "…" for its end, as in "Terminal IN 08:10 – …". It appears in
// the itinerary only, as the totals count closed visits.
QStringList Itinerary::finish()
{
    if (m_visit.isOpen()) {
        QString entry
            = m_visit.place() + m_words.in() + m_visit.start().toString(u"HH:mm"_s) + u" – …"_s;
        if (!m_lastContainer.isEmpty())
            entry += u" · "_s + m_lastContainer;
        m_entries.append(entry);
    }
    return m_entries;
}

QStringList itineraryOf(const QList<CompilerRow> &rows, CompilerWords words)
{
    Itinerary itinerary(words);
    for (const CompilerRow &row : rows)
        itinerary.apply(row);
    return itinerary.finish();
}

// Lists visits of 61 whole minutes or more: 60 min 59 s is cut to 60 and stays out, 61 min 0 s is
// in.
QStringList over60Of(const QList<CompilerRow> &rows, CompilerWords words)
{
    QStringList visits;
    for (const ClosedVisit &visit : closedVisitsOf(rows)) {
        if (minutesBetween(visit.start, visit.end) < 61)
            continue;
        visits.append(visit.place + u" · "_s
                      + words.duration(seconds(visit.start.secsTo(visit.end))) + u" ("_s
                      + visit.start.toString(u"HH:mm"_s) + u'–' + visit.end.toString(u"HH:mm"_s)
                      + u')');
    }
    return visits;
}

// Keeps only the digits of the phone and puts one "+" in front, so spaces, brackets and a "+"
// already there make no difference. With neither a name nor digits the value is "—".
QString driverValue(const QString &phone, const QString &name)
{
    QString digits = phone;
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    if (!name.trimmed().isEmpty())
        return name.trimmed() + u" (+"_s + digits + u')';
    return digits.isEmpty() ? u"—"_s : u'+' + digits;
}

// Numbers from 1, one line per entry; an empty list adds nothing.
void appendNumbered(QString &text, const QStringList &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        text += QString::number(i + 1) + u". "_s + entries.at(i) + u'\n';
}

// Cuts blanks and line breaks at the very end only; blank lines inside the text stay.
QString trimmedAtEnd(QString text)
{
    static const QRegularExpression trailingSpace(u"\\s+$"_s);
    return text.remove(trailingSpace);
}

} // namespace

// Reads the same two fields in the same order as compilerRow(), so rows sorted by this time agree
// with the times the report shows.
QDateTime DailyReportCompiler::eventTime(const QJsonObject &row)
{
    EventTimes times;
    return times.dateTime(DayLogRow::firstText(row, {u"Час для Логіста", u"event_time"}));
}

QString DailyReportCompiler::fmtDate(QDate day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

// Seconds are shown only below 15 minutes and when they are not zero: 425 s gives "7min05sec", 930
// s gives "15 min" and 3660 s gives "1h 1min". Anything below one second, negative spans included,
// gives zero minutes.
QString DailyReportCompiler::fmtDuration(seconds duration, ReportMessageLang language)
{
    const bool english = language == ReportMessageLang::en;
    const qint64 total = duration.count();
    if (total < 1)
        return english ? u"0 min"_s : u"0 хв"_s;
    const qint64 hours = total / 3600;
    // The minutes within the hour: for 7500 s, 125 % 60 = 5.
    const qint64 minutes = total / 60 % 60;
    const qint64 secs = total % 60;
    if (hours >= 1)
        return english ? u"%1h %2min"_s.arg(hours).arg(minutes)
                       : u"%1 г %2 хв"_s.arg(hours).arg(minutes);
    // Reached only below one hour, so minutes holds the whole count here.
    if (secs == 0 || minutes >= 15)
        return english ? u"%1 min"_s.arg(minutes) : u"%1 хв"_s.arg(minutes);
    return english ? u"%1min%2sec"_s.arg(minutes).arg(secs, 2, 10, QChar(u'0'))
                   : u"%1 хв %2 с"_s.arg(minutes).arg(secs);
}

// Uses the same reading and visit rules as compile(), so both give the same terminal time for the
// same rows.
qint64 DailyReportCompiler::terminalMinutes(const QList<QJsonObject> &rows)
{
    return terminalMinutesOf(compilerRows(rows));
}

// 12.6 gives "13" and 7.5 gives "7,5".
QString DailyReportCompiler::fmtKm(double km)
{
    if (km >= 10)
        return QString::number(qRound64(km));
    return QString::number(km, 'f', 1).replace(u'.', u',');
}

// Reads the rows once and feeds the totals, the itinerary and the long visits from that list; only
// the trip counters take the raw rows. Optional lines keep a fixed order, and a blank name leaves
// its line out even when its option is set.
QString DailyReportCompiler::compile(const ReportContentOptions &options, QDate day,
                                     const QList<QJsonObject> &rows, const QString &driverPhone,
                                     const QString &driverName, ReportMessageLang language,
                                     const QString &logisticsName, const QString &transportCompany,
                                     const GateLoader &places)
{
    const CompilerWords words{.english = language == ReportMessageLang::en};
    const QList<CompilerRow> read = compilerRows(rows);
    const DayTotals totals = totalsOf(read);
    const DayTripCounters counters = DayTripCounters::fromOrderedDayLogs(rows, places);
    const QString date = fmtDate(day);

    QString text = words.pick(u"📅 DAILY REPORT\n"_s, u"📅 ДЕННИЙ ЗВІТ\n"_s);
    text += words.pick(u"Date: "_s, u"Дата: "_s) + date + u'\n';
    text += words.pick(u"Driver: "_s, u"Водій: "_s) + driverValue(driverPhone, driverName) + u'\n';
    if (options.includeLogisticsName && !logisticsName.trimmed().isEmpty())
        text += words.pick(u"Logistics: "_s, u"Логістика: "_s) + logisticsName.trimmed() + u'\n';
    if (options.includeTransportCompany && !transportCompany.trimmed().isEmpty())
        text += words.pick(u"Transport company: "_s, u"Перевізник: "_s) + transportCompany.trimmed()
            + u'\n';
    if (options.includeTripCount)
        text += words.pick(u"Trips: "_s, u"Рейсів: "_s) + QString::number(counters.trips) + u'\n';
    if (options.includeContainerCount)
        text += words.pick(u"Containers: "_s, u"Контейнерів: "_s)
            + QString::number(counters.containers) + u'\n';
    if (options.includeWorkTime)
        text += words.pick(u"Work time: "_s, u"Час роботи: "_s) + words.minutes(totals.workMinutes)
            + u'\n';
    if (options.includeTerminalTimeTotal)
        text += words.pick(u"Terminal time (total): "_s, u"Час на терміналі (загальний): "_s)
            + words.minutes(totals.terminalMinutes) + u'\n';
    if (options.includeShiftKm && totals.km)
        text += words.pick(u"Shift km: "_s, u"Км за зміну: "_s) + fmtKm(*totals.km) + u'\n';
    // This option brings the whole itinerary, road legs and cargo work too, not just the visits.
    if (options.includeTerminalTimePerVisit) {
        text += u'\n';
        const QStringList entries = itineraryOf(read, words);
        if (entries.isEmpty())
            text += words.pick(u"(no gate / road events today)\n"_s, u"(немає подій за день)\n"_s);
        appendNumbered(text, entries);
    }
    const QStringList over60 = over60Of(read, words);
    if (options.includeOver60List && !over60.isEmpty()) {
        text += words.pick(u"\n⚠ Visits over 60 min:\n"_s, u"\n⚠ Заїзди понад 60 хв:\n"_s);
        appendNumbered(text, over60);
    }
    text += u'\n' + words.pick(u"Shift report · "_s, u"Звіт зміни · "_s) + date + u'\n';
    // Drops the line break that the last line was given.
    return trimmedAtEnd(text);
}

// Each company's rows are totalled on their own, so a visit open in one is not closed by an exit
// in another. The sums stand above the company lines in the text, so those lines are gathered
// first and added at the end.
QString DailyReportCompiler::compileCrossLogisticsDigest(
    const ReportContentOptions &options, QDate day,
    const QMap<QString, QList<QJsonObject>> &rowsByCompany, const QString &driverPhone,
    const QString &driverName, ReportMessageLang language, const GateLoader &places)
{
    const CompilerWords words{.english = language == ReportMessageLang::en};
    int trips = 0;
    int containers = 0;
    qint64 workMinutes = 0;
    qint64 terminalMinutes = 0;
    QStringList companyLines;
    // QMap keeps the companies sorted by id.
    for (auto company = rowsByCompany.cbegin(); company != rowsByCompany.cend(); ++company) {
        const DayTripCounters counters = DayTripCounters::fromOrderedDayLogs(*company, places);
        const DayTotals totals = totalsOf(compilerRows(*company));
        trips += counters.trips;
        containers += counters.containers;
        workMinutes += totals.workMinutes;
        terminalMinutes += totals.terminalMinutes;
        companyLines.append(company.key().toUpper() + words.pick(u": trips "_s, u": рейсів "_s)
                            + QString::number(counters.trips)
                            + words.pick(u" · containers "_s, u" · контейнерів "_s)
                            + QString::number(counters.containers));
    }

    QString text = words.pick(u"📅 DAILY REPORT — driver total\n"_s,
                              u"📅 ДЕННИЙ ЗВІТ — зведення по водію\n"_s);
    text += words.pick(u"Date: "_s, u"Дата: "_s) + fmtDate(day) + u'\n';
    text += words.pick(u"Driver: "_s, u"Водій: "_s) + driverValue(driverPhone, driverName) + u'\n';
    if (options.includeTripCount)
        text += words.pick(u"Trips (all logistics): "_s, u"Рейсів (усі логістики): "_s)
            + QString::number(trips) + u'\n';
    if (options.includeContainerCount)
        text += words.pick(u"Containers (all logistics): "_s, u"Контейнерів (усі логістики): "_s)
            + QString::number(containers) + u'\n';
    if (options.includeWorkTime)
        text
            += words.pick(u"Work time: "_s, u"Час роботи: "_s) + words.minutes(workMinutes) + u'\n';
    if (options.includeTerminalTimeTotal)
        text += words.pick(u"Terminal time (total): "_s, u"Час на терміналі (загальний): "_s)
            + words.minutes(terminalMinutes) + u'\n';
    text += words.pick(u"\nBy logistics:\n"_s, u"\nПо логістиках:\n"_s);
    for (const QString &line : std::as_const(companyLines))
        text += u"• "_s + line + u'\n';
    return trimmedAtEnd(text);
}
