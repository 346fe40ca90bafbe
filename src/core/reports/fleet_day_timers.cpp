/*
 * Works out how long trucks spent on the road and at places during one day. Rows of that day
 * either end a road leg, whose minutes are read from the row's meta text and summed at once, or
 * are stored as timed events per driver. When the totals are asked for, each driver's events are
 * sorted and walked in order, pairing entries with exits, deducting breaks and holding back each
 * closed visit until the next event shows that its exit was not undone. The remaining functions
 * turn the totals into means and look up the mean for a leg or place, first by exact key and then
 * by a looser one.
 */
#include "fleet_day_timers.h"

#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/trips/day_event_text.h"
#include "core/places/gate_loader.h"
#include "day_log_row.h"
#include "day_place_keys.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A leg that took longer is no road time (a night, a forgotten shift).
constexpr int longestRoadLegMinutes = 240;
// A closed visit this long is a forgotten exit; an open one, a forgotten shift.
constexpr int longestVisitMinutes = 480;
constexpr int longestOpenVisitMinutes = 1439;

constexpr qint64 msPerMinute = 60'000;

// Part minutes are cut off, not rounded: 119,999 ms is 1 minute.
int wholeMinutes(qint64 fromMs, qint64 toMs)
{
    return int((toMs - fromMs) / msPerMinute);
}

// The list must not be empty, since its size is the divisor. Halves round up for these sums: 1 and
// 2 give 1.5 and so 2.
int roundedMean(const QList<int> &values)
{
    qint64 sum = 0;
    for (const int value : values)
        sum += value;
    return int(std::lround(double(sum) / double(values.size())));
}

// Builds a pattern that captures all text after "name =" up to the next semicolon: for "from", the
// text "from = Alpha; to = Beta" yields "Alpha". The name is escaped so that special characters in
// it match literally.
QRegularExpression metaFieldPattern(const QString &name)
{
    return QRegularExpression(QRegularExpression::escape(name) + u"\\s*=\\s*([^;]+)"_s,
                              QRegularExpression::CaseInsensitiveOption);
}

std::optional<QString> metaField(const QString &meta, const QRegularExpression &pattern)
{
    // Without a match the captured text is empty, so a missing field and a blank one both give
    // nothing.
    const QString value = pattern.match(meta).captured(1).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<int> metaMinutes(const QString &meta, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(meta);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int minutes = match.captured(1).toInt(&ok);
    // Digits too large for an int fail the conversion and give nothing.
    return ok ? std::optional<int>(minutes) : std::nullopt;
}

enum class TimedKind {
    breakStart,
    breakEnd,
    shiftEnd,
    shiftStart,
    gateIn,
    gateOut,
    falseEntry,
    exitUndone
};

// An event kept for the walk. pauseExcludedMinutes is the pause the row itself states, deducted
// when the row is an exit that closes a visit.
struct TimedEvent
{
    qint64 timeMs = 0;
    TimedKind kind = TimedKind::gateIn;
    QString placeKey;
    int pauseExcludedMinutes = 0;
};

// The first matching kind wins, so breaks and shift rows are recognised before gate moves. Events
// the timers have no use for give nothing.
std::optional<TimedKind> timedKind(const DayEvent &event, bool journalHasShiftRows)
{
    if (event.isBreakStart())
        return TimedKind::breakStart;
    if (event.isBreakEnd())
        return TimedKind::breakEnd;
    if (event.isShiftEnd())
        return TimedKind::shiftEnd;
    if (event.opensShift(journalHasShiftRows))
        return TimedKind::shiftStart;
    switch (event.gateMove()) {
    case DayEvent::GateMove::entry:
        return TimedKind::gateIn;
    case DayEvent::GateMove::exit:
        return TimedKind::gateOut;
    case DayEvent::GateMove::cancelledEntry:
        return TimedKind::falseEntry;
    case DayEvent::GateMove::exitUndone:
        return TimedKind::exitUndone;
    case DayEvent::GateMove::none:
        break;
    }
    return std::nullopt;
}

// What the timers make of a row's event.
struct TimerEvent
{
    bool roadLegEnd = false;
    std::optional<TimedKind> kind;
    // In a journal that opens its shifts with SHIFT_START, where a trip's start is no shift's.
    std::optional<TimedKind> kindAmongShiftRows;
};

// Prepares both readings, because this function sees the event but not the journal it came from;
// add() picks the one that fits.
TimerEvent timerEvent(const DayEvent &event)
{
    return {.roadLegEnd = event.isRoadLegEnd(),
            .kind = timedKind(event, false),
            .kindAmongShiftRows = timedKind(event, true)};
}

// Sums and samples of the rows, with the lists the means are made of.
class TimerSums
{
public:
    TimerSums(const GateLoader &places, qint64 nowMs, bool journalHasShiftRows)
        : m_keys(places)
        , m_nowMs(nowMs)
        , m_journalHasShiftRows(journalHasShiftRows)
    {
    }

    void add(const QJsonObject &row, qint64 timeMs);
    [[nodiscard]] FleetDayTimerTotals totals();

private:
    // One driver's visits in time order.
    class VisitWalk;

    void addRoadLeg(const QString &meta);
    void addVisit(int minutes, const QString &placeKey);
    void addOpenVisit(int minutes);

    DayPlaceKeys m_keys;
    DayEventReadings<TimerEvent> m_events{timerEvent};
    qint64 m_nowMs;
    bool m_journalHasShiftRows = false;
    FleetDayTimerTotals m_totals;
    // Lists rather than hashes, so legs and places keep the order in which they were first
    // counted.
    QList<std::pair<QString, QList<int>>> m_legs;
    QList<std::pair<QString, QList<int>>> m_places;
    QHash<QString, QList<TimedEvent>> m_eventsByDriver;
    QStringList m_drivers; // in the order first seen
};

// Follows one driver through the day with at most one running visit, one running break and one
// closed visit awaiting confirmation. Events must arrive in time order, and finish() must come
// last, or the final visit is lost.
class TimerSums::VisitWalk
{
public:
    explicit VisitWalk(TimerSums &sums)
        : m_sums(sums)
    {
    }

    void apply(const TimedEvent &event)
    {
        // Handled before countClosed(), which would hand the closed visit to the sums and leave
        // nothing to take back.
        if (event.kind == TimedKind::exitUndone) {
            undoExit(event);
            return;
        }
        // Only the correction that follows an exit takes it back.
        countClosed();
        switch (event.kind) {
        case TimedKind::breakStart:
            // A repeated start is ignored, so the break runs from the first one.
            if (!m_breakStartMs)
                m_breakStartMs = event.timeMs;
            break;
        case TimedKind::breakEnd:
            if (m_breakStartMs) {
                m_pausedMinutes += wholeMinutes(*m_breakStartMs, event.timeMs);
                m_breakStartMs.reset();
            }
            break;
        case TimedKind::shiftEnd:
            if (m_visitStartMs) {
                // Counted right away, so a correction after the shift's end can no longer reopen
                // this visit.
                close(event.timeMs, 0);
                countClosed();
            }
            resetPauses();
            break;
        case TimedKind::shiftStart:
        case TimedKind::falseEntry:
            // A visit running then is not counted.
            m_visitStartMs.reset();
            m_placeKey.clear();
            resetPauses();
            break;
        case TimedKind::gateIn:
            m_visitStartMs = event.timeMs;
            m_placeKey = event.placeKey;
            // Breaks taken before the entry are not deducted from the visit.
            resetPauses();
            break;
        case TimedKind::gateOut:
            if (m_visitStartMs)
                close(event.timeMs, event.pauseExcludedMinutes);
            break;
        case TimedKind::exitUndone:
            // Already dealt with at the top; the case is listed so that the switch names each
            // kind.
            break;
        }
    }

    // The visit still running counts up to now.
    void finish(qint64 nowMs)
    {
        countClosed();
        if (!m_visitStartMs)
            return;
        // Entry at 08:00, a break running since 09:00 and now 10:00 give 120 - 0 - 60 = 60
        // minutes.
        const int open
            = wholeMinutes(*m_visitStartMs, nowMs) - m_pausedMinutes - runningBreakMinutes(nowMs);
        m_sums.addOpenVisit(std::max(open, 0));
    }

private:
    [[nodiscard]] int runningBreakMinutes(qint64 atMs) const
    {
        return m_breakStartMs ? wholeMinutes(*m_breakStartMs, atMs) : 0;
    }

    void resetPauses()
    {
        m_breakStartMs.reset();
        m_pausedMinutes = 0;
    }

    // Ends the visit; it is counted once the next event shows that its exit stands.
    void close(qint64 atMs, int extraPauseMinutes)
    {
        // A break still running at the exit is deducted up to that moment. Entry 08:00, break
        // 08:30 to 08:45 and exit 10:00 give 120 - 15 = 105 minutes, or 100 if the exit row states
        // 5 more. That stated pause is left out of pausedMinutes, so it does not carry over if the
        // exit is undone. The visit start must be set when this is called.
        const int paused = m_pausedMinutes + runningBreakMinutes(atMs);
        m_closed = ClosedVisit{
            .startMs = *m_visitStartMs,
            .placeKey = m_placeKey,
            .pausedMinutes = paused,
            .minutes
            = std::max(wholeMinutes(*m_visitStartMs, atMs) - extraPauseMinutes - paused, 0),
        };
        m_visitStartMs.reset();
        m_placeKey.clear();
        resetPauses();
    }

    void countClosed()
    {
        if (m_closed)
            m_sums.addVisit(m_closed->minutes, m_closed->placeKey);
        m_closed.reset();
    }

    // The correction of a false exit: the visit that exit ended goes on. Without one to take
    // back, the truck is inside from the correction on, unless a visit runs already.
    void undoExit(const TimedEvent &event)
    {
        if (m_closed) {
            // The original start returns, so the time between the false exit and its correction
            // counts as time inside.
            m_visitStartMs = m_closed->startMs;
            m_placeKey = m_closed->placeKey;
            // A break that was running at the exit is already part of pausedMinutes; restoring it
            // as running would deduct it twice.
            m_breakStartMs.reset();
            m_pausedMinutes = m_closed->pausedMinutes;
            m_closed.reset();
        } else if (!m_visitStartMs) {
            m_visitStartMs = event.timeMs;
            m_placeKey = event.placeKey;
            resetPauses();
        }
    }

    struct ClosedVisit
    {
        qint64 startMs = 0;
        QString placeKey;
        int pausedMinutes = 0;
        int minutes = 0;
    };

    TimerSums &m_sums;
    std::optional<qint64> m_visitStartMs;
    QString m_placeKey;
    std::optional<qint64> m_breakStartMs;
    int m_pausedMinutes = 0;
    std::optional<ClosedVisit> m_closed;
};

// Creates a key's list together with its first value, so no list is ever empty and roundedMean can
// divide by its size.
void appendTo(QList<std::pair<QString, QList<int>>> &lists, const QString &key, int value)
{
    const auto found = std::find_if(lists.begin(), lists.end(),
                                    [&key](const auto &list) { return list.first == key; });
    if (found != lists.end())
        found->second.append(value);
    else
        lists.append({key, {value}});
}

KeyedMinutes means(const QList<std::pair<QString, QList<int>>> &lists)
{
    KeyedMinutes result;
    result.reserve(lists.size());
    for (const auto &[key, values] : lists)
        result.append({key, roundedMean(values)});
    return result;
}

void TimerSums::add(const QJsonObject &row, qint64 timeMs)
{
    const TimerEvent &event = m_events.of(row);
    const QString meta = DayLogRow::firstText(row, {u"Адреса GPS", u"address_gps"});
    // Road legs are taken before the driver is looked at, so a leg counts even on a row without a
    // phone.
    if (event.roadLegEnd) {
        addRoadLeg(meta);
        return;
    }
    const QString driver
        = InputNormalizer::cleanPhone(DayLogRow::firstText(row, {u"Водій", u"driver_phone"}));
    if (driver.isEmpty())
        return;
    const std::optional<TimedKind> &kind
        = m_journalHasShiftRows ? event.kindAmongShiftRows : event.kind;
    if (!kind)
        return;
    static const QRegularExpression pausePattern(u"pause_excl_min\\s*=\\s*(\\d+)"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    // An identifier is preferred over a name; a blank one falls through to the name columns.
    QString place = DayLogRow::firstText(row, {u"location_id", u"locationId"});
    if (place.trimmed().isEmpty())
        place = DayLogRow::firstText(row, {u"terminal_name", u"Terminal", u"location_name"});
    const TimedEvent timed{
        .timeMs = timeMs,
        .kind = *kind,
        .placeKey = m_keys.key(place),
        .pauseExcludedMinutes = metaMinutes(meta, pausePattern).value_or(0),
    };
    auto events = m_eventsByDriver.find(driver);
    if (events == m_eventsByDriver.end()) {
        // The hash has no fixed order, so the drivers are listed apart to make the walk, and with
        // it the order of places, repeatable.
        m_drivers.append(driver);
        events = m_eventsByDriver.insert(driver, {});
    }
    events->append(timed);
}

void TimerSums::addRoadLeg(const QString &meta)
{
    static const QRegularExpression durationPattern(u"duration_min\\s*=\\s*(\\d+)"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fromPattern = metaFieldPattern(u"from"_s);
    static const QRegularExpression toPattern = metaFieldPattern(u"to"_s);
    const std::optional<QString> to = metaField(meta, toPattern);
    // The leg that ends the shift leads to no place.
    if (to && DayEventText::isShiftEndTarget(*to))
        return;
    const std::optional<int> minutes = metaMinutes(meta, durationPattern);
    // A leg of 240 minutes still counts, one of 241 does not. A leg without a readable duration is
    // left out as well.
    if (!minutes || *minutes > longestRoadLegMinutes)
        return;
    m_totals.roadMinutes += *minutes;
    ++m_totals.roadSamples;
    const std::optional<QString> from = metaField(meta, fromPattern);
    // A leg missing one of its ends still counts in the road totals, but gets no mean of its own.
    if (from && to) {
        // The ends are slugs of their display names, keyed as every place of the day is.
        const QString leg = m_keys.key(m_keys.key(*from)) + u'→' + m_keys.key(m_keys.key(*to));
        appendTo(m_legs, leg, *minutes);
    }
}

void TimerSums::addVisit(int minutes, const QString &placeKey)
{
    // A visit of exactly 480 minutes is kept. One without a place key counts in the totals but not
    // by place.
    if (minutes > longestVisitMinutes)
        return;
    m_totals.dwellMinutes += minutes;
    ++m_totals.dwellSamples;
    if (!placeKey.isEmpty())
        appendTo(m_places, placeKey, minutes);
}

void TimerSums::addOpenVisit(int minutes)
{
    if (minutes > longestOpenVisitMinutes)
        return;
    m_totals.dwellMinutes += minutes;
    // Open minutes go into both sums, which lets avgTerminalMinutes subtract them again. They add
    // no dwell sample, since the visit is not over.
    m_totals.openDwellMinutes += minutes;
    ++m_totals.openDwellCount;
}

// To be called once, after the last add(): the walk adds visits to the running totals, and a
// second call would add them again.
FleetDayTimerTotals TimerSums::totals()
{
    for (const QString &driver : std::as_const(m_drivers)) {
        QList<TimedEvent> &events = m_eventsByDriver[driver];
        // Rows may come in any order, but the walk needs them by time. The stable sort keeps
        // events of the same moment in the order they were added.
        std::stable_sort(
            events.begin(), events.end(),
            [](const TimedEvent &a, const TimedEvent &b) { return a.timeMs < b.timeMs; });
        VisitWalk walk(*this);
        for (const TimedEvent &event : std::as_const(events))
            walk.apply(event);
        walk.finish(m_nowMs);
    }
    // The means come after the loop, because the walks are what fill the lists of places.
    m_totals.dwellByPlace = means(m_places);
    m_totals.roadByLeg = means(m_legs);
    return m_totals;
}

// The loose comparison form of a place: its day key without separators.
QString looseKey(DayPlaceKeys &keys, const QString &place)
{
    return GateLoader::normalizeLocationKey(keys.key(place));
}

bool looselySame(const QString &a, const QString &b)
{
    // One key within the other is enough: "alpha" and "alphanorth" count as the same. An empty key
    // is contained in any other, so callers sort out empty input first.
    return a == b || a.contains(b) || b.contains(a);
}

} // namespace

std::optional<int> FleetDayTimerTotals::avgRoadMinutes() const
{
    if (roadSamples < 1)
        return std::nullopt;
    return int(std::lround(double(roadMinutes) / roadSamples));
}

std::optional<int> FleetDayTimerTotals::avgTerminalMinutes() const
{
    // Only closed visits are averaged: 300 minutes in all, 60 of them open, over 2 samples give
    // 120.
    const int closedMinutes = dwellMinutes - openDwellMinutes;
    if (dwellSamples <= 0 || closedMinutes < 0)
        return std::nullopt;
    return int(std::lround(double(closedMinutes) / dwellSamples));
}

// Picks one of three forms: under an hour minutes only, on a full hour hours only, otherwise both.
// So 45 stays 45 minutes, 120 becomes 2 hours and 135 becomes 2 hours and 15 minutes.
QString FleetDayTimerTotals::minutesLabel(int minutes)
{
    if (minutes < 60)
        return S::fmt(u"elapsed_m"_s, {{u"m"_s, minutes}}, u"{m} хв"_s);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (rest == 0)
        return S::fmt(u"elapsed_h"_s, {{u"h"_s, hours}}, u"{h}г"_s);
    return S::fmt(u"elapsed_hm"_s, {{u"h"_s, hours}, {u"m"_s, rest}}, u"{h}г {m}хв"_s);
}

QString FleetDayTimerTotals::legKey(const QString &from, const QString &to,
                                    const GateLoader &places)
{
    DayPlaceKeys keys(places);
    return keys.key(from) + u'→' + keys.key(to);
}

std::optional<int> FleetDayTimerTotals::roadFor(const QString &from, const QString &to,
                                                const GateLoader &places) const
{
    DayPlaceKeys keys(places);
    const QString exact = keys.key(from) + u'→' + keys.key(to);
    // All legs are tried for an exact match before any loose one, so a similar leg earlier in the
    // list cannot win over the right one.
    for (const auto &[leg, minutes] : roadByLeg) {
        if (leg == exact)
            return minutes;
    }
    const QString looseFrom = looseKey(keys, from);
    const QString looseTo = looseKey(keys, to);
    if (looseFrom.isEmpty() || looseTo.isEmpty())
        return std::nullopt;
    // The first leg whose two ends both match loosely is returned. Direction matters: from is
    // compared with the first end, to with the second.
    for (const auto &[leg, minutes] : roadByLeg) {
        const QStringList ends = leg.split(u'→');
        if (ends.size() == 2 && looselySame(looseKey(keys, ends.at(0)), looseFrom)
            && looselySame(looseKey(keys, ends.at(1)), looseTo))
            return minutes;
    }
    return std::nullopt;
}

std::optional<int> FleetDayTimerTotals::dwellFor(const QString &place,
                                                 const GateLoader &places) const
{
    DayPlaceKeys keys(places);
    const QString key = keys.key(place);
    if (key.isEmpty())
        return std::nullopt;
    for (const auto &[placeKey, minutes] : dwellByPlace) {
        if (placeKey == key)
            return minutes;
    }
    const QString loose = GateLoader::normalizeLocationKey(key);
    // Stored places whose loose form is empty are skipped, as they would match any place asked
    // for.
    for (const auto &[placeKey, minutes] : dwellByPlace) {
        const QString looseStored = looseKey(keys, placeKey);
        if (!looseStored.isEmpty() && looselySame(looseStored, loose))
            return minutes;
    }
    return std::nullopt;
}

FleetDayTimerTotals FleetDayTimers::fromLogs(const QList<QJsonObject> &rows, const QDateTime &now,
                                             const GateLoader &places)
{
    const DaySpan today = DaySpan::of(now);
    // The journal's way of opening shifts is read from all the rows, including those outside the
    // day.
    TimerSums sums(places, now.toMSecsSinceEpoch(), DayLogRow::opensShiftsWithShiftRow(rows));
    EventTimes times;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> time
            = times.msSinceEpoch(DayLogRow::firstText(row, {u"Час для Логіста", u"event_time"}));
        // contains() is false for an empty time, so the time can be dereferenced afterwards.
        if (today.contains(time))
            sums.add(row, *time);
    }
    return sums.totals();
}

std::optional<QString> FleetDayTimers::parseMetaField(const QString &meta, const QString &name)
{
    return metaField(meta, metaFieldPattern(name));
}
