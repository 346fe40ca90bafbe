/*
 * Counts trips and container units by replaying one driver's rows in time order through a small
 * state machine. Each journal row is first reduced to a CountedRow, then the rows are sorted and
 * applied one by one; gates, hand-overs, cargo work and shift rows move the open trip and the open
 * unit along, as far as the company's rules allow. Trip state is copied before each accepted gate
 * exit so that a later correction can restore it. Trip finish rows are counted separately and,
 * where the day has them, replace the trips worked out by the rules.
 */
#include "day_trip_counters.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/trips/day_event.h"
#include "day_log_row.h"
#include "day_place_keys.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Two gate rows of one direction within this many milliseconds are one crossing written twice.
constexpr qint64 duplicateGateRowMs = 15'000;

// One journal row reduced to what the count needs. The time is empty when it could not be read,
// and placeKey is "" when the named place is blank or cannot be a yard.
struct CountedRow
{
    std::optional<qint64> time;
    DayEvent event;
    QString placeKey;
    QString container;
    bool pinOnly = false;
};

CountedRow countedRow(const QJsonObject &row, DayEvents &events, DayPlaceKeys &keys,
                      EventTimes &times)
{
    QString container
        = DayLogRow::firstText(row, {u"Контейнер", u"container_no", u"containerNo"}).trimmed();
    // A dash stands for no container. Left in place, it would open a unit numbered "—".
    if (container == u"—" || container == u"-")
        container.clear();
    return {
        .time = times.msSinceEpoch(DayLogRow::firstText(row, {u"Час для Логіста", u"event_time"})),
        .event = events.of(row),
        .placeKey = keys.yardKey(DayLogRow::firstText(
            row, {u"terminal_name", u"Локація", u"location", u"location_name", u"gate_name"})),
        .container = container,
        .pinOnly = DayLogRow::isPinOnly(row),
    };
}

// What the rows counted tell of the journal they come from.
struct CountedJournal
{
    bool opensShiftsWithShiftRow = false;
    // The program finished trips that day, maybe outside the rows counted: their trips are the
    // finished ones, none when none is among the rows.
    bool dayHasTripFinishes = false;
};

// One pass over a driver's day in time order.
class DayTripCount
{
public:
    // The rules are kept by reference and must outlive the count; the journal facts are copied.
    DayTripCount(const TripCountRules &rules, CountedJournal journal)
        : m_rules(rules)
        , m_journal(journal)
    {
    }

    void apply(const CountedRow &row);
    [[nodiscard]] DayTripCounters result() const;

private:
    // What a corrected false exit takes back; the units and the last gate row stay.
    struct TripState
    {
        // The trip total belongs to the restorable state, so undoing an exit also takes back the
        // trip that exit had counted.
        int trips = 0;
        bool open = false;
        // True from an entry or shift start until the exit; it tells an exit after a recorded
        // entry from one without.
        bool inside = false;
        QString anchor; // where the open trip started or was last re-anchored
        QString home; // the first place of the day
        // The shift started where no place is named (on the road, or a row whose place is the
        // shift's label or the truck): every place the trip reaches is away from home.
        bool homeUnnamed = false;
        bool awayVisit = false; // the open trip reached a place other than home
        bool splitPending = false; // a drop or uncouple that a take or couple may split at
        QString splitPlace;
        // Remembers which kind of hand-over is pending, since an uncouple is answered by a couple
        // and a drop by a take.
        bool splitIsUncouple = false;
    };

    struct GateRow
    {
        bool exit = false;
        QString place;
        std::optional<qint64> time;
    };

    [[nodiscard]] bool duplicatesLastGateRow(const GateRow &row) const;
    void restartTripAt(const QString &place);
    void openUnit(const QString &number);
    void closeUnitCounted();

    void shiftStart(const CountedRow &row);
    void handOver(const DayEvent &event, const CountedRow &row);
    void takeOver(const DayEvent &event, const CountedRow &row);
    void cargoWorkEnd(const CountedRow &row);
    void gateExit(const CountedRow &row);
    void gateEntry(const CountedRow &row);

    const TripCountRules &m_rules;
    CountedJournal m_journal;
    // The trips the program finished: once the day holds one, its trips are those.
    int m_finishedTrips = 0;
    // Set by a trip start and cleared by a finish; result() adds it as the open trip when finish
    // rows decide the count.
    bool m_tripOpenSinceFinish = false;
    TripState m_trip;
    // A stack with one state per accepted exit. Each correction pops the newest, so two
    // corrections in a row step back over two exits.
    QList<TripState> m_beforeExits;
    int m_containers = 0;
    bool m_unitOpen = false;
    QString m_unitNumber;
    std::optional<GateRow> m_lastGate;
};

// Runs one row through the first branch that fits, so the order of the tests decides for an event
// that answers to more than one. Pin rows change nothing, and finish rows touch only the finish
// counters. A trip start sets its flag and still goes on through the branches, as it may open the
// shift as well.
void DayTripCount::apply(const CountedRow &row)
{
    if (row.pinOnly)
        return;
    const DayEvent &event = row.event;
    if (event.isTripFinish()) {
        ++m_finishedTrips;
        m_tripOpenSinceFinish = false;
        return;
    }
    if (event.isTripStart())
        m_tripOpenSinceFinish = true;
    if (event.isExitUndone()) {
        // The whole trip state goes back to the moment before the exit, including changes made by
        // rows in between. With 1 trip before the exit and 2 after it, the total is 1 again.
        if (!m_beforeExits.isEmpty())
            m_trip = m_beforeExits.takeLast();
    } else if (event.isCancelledEntry()) {
        m_trip.inside = false;
    } else if (event.opensShift(m_journal.opensShiftsWithShiftRow)) {
        shiftStart(row);
    } else if (event.isShiftEnd()) {
        // Without this rule the trip stays open and shows up in tripsWithOpen only. An open
        // container unit is left open either way.
        if (m_rules.alwaysCountLastOpenTrip && m_trip.open) {
            ++m_trip.trips;
            m_trip.open = false;
            m_trip.inside = false;
            m_trip.anchor.clear();
        }
        m_trip.splitPending = false;
    } else if (event.isContainerDrop() || event.isChassisUncouple()) {
        handOver(event, row);
    } else if (event.isContainerTake() || event.isChassisCouple()) {
        takeOver(event, row);
    } else if (event.isCargoWorkEnd()) {
        cargoWorkEnd(row);
    } else if (event.isGateExit()) {
        gateExit(row);
    } else if (event.isGateEntry()) {
        gateEntry(row);
    }
}

DayTripCounters DayTripCount::result() const
{
    const int containersWithOpen = m_containers + (m_unitOpen ? 1 : 0);
    // The finish rows win as soon as the day has one. If the day's finishes all lie outside the
    // counted rows, trips is 0 here; the units still come from the rows.
    if (m_finishedTrips > 0 || m_journal.dayHasTripFinishes)
        return {.trips = m_finishedTrips,
                .containers = m_containers,
                .tripsWithOpen = m_finishedTrips + (m_tripOpenSinceFinish ? 1 : 0),
                .containersWithOpen = containersWithOpen};
    // Under this rule an arrival counts a trip and opens the next at once. While the truck is
    // still inside, that next trip is not added: with 1 trip counted, tripsWithOpen stays 1.
    const bool openTripIsCounted
        = m_trip.inside && m_trip.trips >= 1 && m_rules.completeTripOnGateIn;
    return {
        .trips = m_trip.trips,
        .containers = m_containers,
        .tripsWithOpen = m_trip.trips + (m_trip.open && !openTripIsCounted ? 1 : 0),
        .containersWithOpen = containersWithOpen,
    };
}

bool DayTripCount::duplicatesLastGateRow(const GateRow &row) const
{
    // Without both times nothing can be compared, so the row counts as a crossing of its own.
    if (!m_lastGate || !m_lastGate->time || !row.time || m_lastGate->exit != row.exit)
        return false;
    const bool samePlace
        = row.place.isEmpty() || m_lastGate->place.isEmpty() || row.place == m_lastGate->place;
    // The limit is inclusive, and a dropped duplicate does not become the last gate row. Rows at
    // 0, 10 and 20 seconds give two crossings: the second is dropped, the third is 20 seconds from
    // the first and counts.
    return samePlace && std::abs(*row.time - *m_lastGate->time) <= duplicateGateRowMs;
}

// Completes the open trip, if there is one, and opens the next at the place. The flags inside and
// awayVisit are left alone, so the caller must set them.
void DayTripCount::restartTripAt(const QString &place)
{
    if (m_trip.open)
        ++m_trip.trips;
    m_trip.open = true;
    m_trip.anchor = place;
}

void DayTripCount::openUnit(const QString &number)
{
    const QString trimmed = number.trimmed();
    // A repeated number is the same unit going on. A different one counts the open unit as
    // completed: with A open, opening B adds 1 and leaves B open.
    if (trimmed.isEmpty() || (m_unitOpen && m_unitNumber == trimmed))
        return;
    if (m_unitOpen)
        ++m_containers;
    m_unitOpen = true;
    m_unitNumber = trimmed;
}

// Counts without checking, so callers test m_unitOpen first. The number is cleared as well;
// whoever still needs it must copy it beforehand.
void DayTripCount::closeUnitCounted()
{
    ++m_containers;
    m_unitOpen = false;
    m_unitNumber.clear();
}

// Makes the row's place the day's home and the trip's anchor. A trip already open is carried on
// without being counted, and the totals so far are kept.
void DayTripCount::shiftStart(const CountedRow &row)
{
    m_trip.open = true;
    m_trip.anchor = row.placeKey;
    m_trip.inside = true;
    m_trip.home = row.placeKey;
    m_trip.homeUnnamed = row.placeKey.isEmpty();
    m_trip.awayVisit = false;
    openUnit(row.container);
}

void DayTripCount::handOver(const DayEvent &event, const CountedRow &row)
{
    // A drop completes the open unit whatever number the row carries; an uncouple alone leaves the
    // unit open.
    if (event.isContainerDrop() && m_unitOpen)
        closeUnitCounted();
    // Nothing is counted yet. The split takes effect only if the matching take or couple follows
    // at the same place.
    if (m_rules.countDropPickAsTripSplit) {
        m_trip.splitPending = true;
        m_trip.splitPlace = row.placeKey;
        m_trip.splitIsUncouple = event.isChassisUncouple();
    }
}

void DayTripCount::takeOver(const DayEvent &event, const CountedRow &row)
{
    const bool couple = event.isChassisCouple();
    const bool take = event.isContainerTake();
    // After a drop, a take that also couples a chassis does not match; after an uncouple, any
    // couple does.
    const bool matchesSplit = m_trip.splitIsUncouple ? couple : take && !couple;
    if (m_rules.countDropPickAsTripSplit && m_trip.splitPending && matchesSplit
        && m_trip.splitPlace == row.placeKey) {
        // With 0 trips, a drop at A and then a take at A give 1 trip, and the next one is open
        // from A. Clearing the pending split keeps a second take from counting again.
        restartTripAt(row.placeKey);
        m_trip.inside = true;
        m_trip.splitPending = false;
        m_trip.splitPlace.clear();
        m_trip.awayVisit = false;
    }
    // A take without a number changes no unit: an open unit keeps its number, and with none open
    // the number is empty and openUnit ignores it.
    if (take)
        openUnit(row.container.isEmpty() ? m_unitNumber : row.container);
}

void DayTripCount::cargoWorkEnd(const CountedRow &row)
{
    // A load or unload completes the unit and starts a new one for the same box.
    if (m_rules.countLoadUnloadAsContainer && (m_unitOpen || !row.container.isEmpty())) {
        // The number must be copied before closeUnitCounted clears it. With X open and no number
        // on the row, X is counted and opened again; with no unit open, the row's own number is
        // opened and nothing is counted.
        const QString number = row.container.isEmpty() ? m_unitNumber : row.container;
        if (m_unitOpen)
            closeUnitCounted();
        openUnit(number);
    }
    // With no open trip and no place there is nothing to count and nothing to anchor a new trip
    // at.
    if (!m_rules.countLoadUnloadAsTripSplit || (!m_trip.open && row.placeKey.isEmpty()))
        return;
    if (m_trip.open) {
        restartTripAt(row.placeKey);
    } else {
        m_trip.open = true;
        m_trip.anchor = row.placeKey;
    }
    m_trip.inside = true;
    m_trip.awayVisit = false;
}

void DayTripCount::gateExit(const CountedRow &row)
{
    // An exit that names no place is taken to leave from where the trip is anchored.
    const QString place = row.placeKey.isEmpty() ? m_trip.anchor : row.placeKey;
    const GateRow gate{.exit = true, .place = place, .time = row.time};
    if (duplicatesLastGateRow(gate))
        return;
    // Recorded ahead of the rules, so duplicates are caught even where exits bound no trip.
    m_lastGate = gate;
    // The copy must be taken before the changes below. A duplicate row returns earlier and adds no
    // copy, so one correction undoes one crossing.
    m_beforeExits.append(m_trip);
    if (!m_rules.countGateOutAsTripBoundary) {
        // The exit bounds no trip.
    } else if (!m_trip.open) {
        if (!gate.place.isEmpty()) {
            m_trip.open = true;
            m_trip.anchor = gate.place;
            m_trip.inside = false;
        }
    } else if (!m_trip.inside) {
        // An exit without a recorded entry: from a place the trip did not start at.
        const QString &key = row.placeKey;
        // The row's own key is used here, not the fallback, which would equal the anchor. With
        // home and anchor at A, an exit from B without an entry counts the trip and opens the next
        // from B.
        if (!key.isEmpty() && key != m_trip.anchor && key != m_trip.home) {
            restartTripAt(key);
            m_trip.inside = false;
            m_trip.awayVisit = false;
        }
    } else if (m_trip.awayVisit) {
        // Leaving a place away from home completes the trip. Shift start at A, exit A, entry B,
        // exit B: the first exit only moves the truck out, the entry marks the away visit, and the
        // last exit makes trips 1 with the next trip open from B.
        ++m_trip.trips;
        m_trip.open = true;
        m_trip.anchor = gate.place;
        m_trip.inside = false;
        m_trip.awayVisit = false;
    } else {
        m_trip.inside = false;
        if (!gate.place.isEmpty())
            m_trip.anchor = gate.place;
    }
    if (!row.container.isEmpty() && !m_unitOpen)
        openUnit(row.container);
    // A split has to happen within one stay, so leaving ends it. The copy taken above still holds
    // it in case the exit is undone.
    m_trip.splitPending = false;
    m_trip.splitPlace.clear();
}

void DayTripCount::gateEntry(const CountedRow &row)
{
    const QString &key = row.placeKey;
    const GateRow gate{.exit = false, .place = key, .time = row.time};
    if (duplicatesLastGateRow(gate))
        return;
    m_lastGate = gate;
    // Covers an arrival elsewhere when the exit between the two places was not recorded.
    if (m_trip.splitPending && m_trip.splitPlace != key)
        m_trip.splitPending = false;
    if (!m_trip.open) {
        if (!key.isEmpty()) {
            m_trip.open = true;
            m_trip.anchor = key;
            m_trip.inside = true;
            // The first named place becomes home if no shift start has set one.
            if (m_trip.home.isEmpty()) {
                m_trip.home = key;
                m_trip.homeUnnamed = false;
            }
        }
    } else {
        m_trip.inside = true;
        if (!key.isEmpty()) {
            if (m_trip.homeUnnamed || (!m_trip.home.isEmpty() && m_trip.home != key))
                m_trip.awayVisit = true;
            // With firstTripCompletesOnExitOnly, an arrival cannot complete the day's first trip;
            // from the second on it can.
            const bool mayCompleteHere = m_trip.trips != 0 || !m_rules.firstTripCompletesOnExitOnly;
            if (m_rules.completeTripOnGateIn && mayCompleteHere && !m_trip.anchor.isEmpty()
                && m_trip.anchor != key) {
                // With the anchor at A, an entry at B counts the trip and anchors the next at B.
                // An entry at A again, or one with no anchor yet, only sets the anchor.
                restartTripAt(key);
                m_trip.inside = true;
                m_trip.awayVisit = true;
            } else {
                m_trip.anchor = key;
            }
        }
    }
    if (!row.container.isEmpty() && !m_unitOpen)
        openUnit(row.container);
}

// Takes the rows by value because it sorts them. The order matters, as each row is judged by the
// state the earlier ones left.
DayTripCounters countDay(QList<CountedRow> rows, const TripCountRules &rules,
                         CountedJournal journal)
{
    // Rows without a time come first; rows of one time keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const CountedRow &a, const CountedRow &b) {
        return a.time.value_or(0) < b.time.value_or(0);
    });
    DayTripCount run(rules, journal);
    for (const CountedRow &row : std::as_const(rows))
        run.apply(row);
    return run.result();
}

// The rows of one driver within the span, counted under the rules.
DayTripCounters countDriverRows(const QList<QJsonObject> &rows, QStringView driverPhone,
                                const TripCountRules &rules, const DaySpan &span,
                                const GateLoader &places)
{
    // Both phone numbers pass through the same cleaning, so different spellings of one number can
    // meet.
    const QString driver = InputNormalizer::cleanPhone(driverPhone);
    if (driver.isEmpty())
        return {};
    DayPlaceKeys keys(places);
    EventTimes times;
    DayEvents events;
    // Judged over all the rows handed in, other drivers' included, before any filter.
    CountedJournal journal{.opensShiftsWithShiftRow = DayLogRow::opensShiftsWithShiftRow(rows)};
    // Widens the span to whole days, so that finishes outside a shift are still noticed. The end
    // is excluded, hence the - 1: a span ending at midnight would otherwise pull in the following
    // day.
    const DaySpan days{.startMs = DaySpan::of(QDateTime::fromMSecsSinceEpoch(span.startMs)).startMs,
                       .endMs = DaySpan::of(QDateTime::fromMSecsSinceEpoch(span.endMs - 1)).endMs};
    QList<CountedRow> counted;
    counted.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const QString phone = DayLogRow::firstText(row, {u"Водій", u"driver_phone"});
        if (InputNormalizer::cleanPhone(phone) != driver)
            continue;
        CountedRow read = countedRow(row, events, keys, times);
        // A later shift of the day counts its own finished trips, none when it finished none.
        if (!read.pinOnly && days.contains(read.time) && read.event.isTripFinish())
            journal.dayHasTripFinishes = true;
        // This comes after the finish test because the move leaves the row's contents unspecified.
        if (span.contains(read.time))
            counted.append(std::move(read));
    }
    return countDay(std::move(counted), rules, journal);
}

} // namespace

DayTripCounters DayTripCounters::fromLogs(const QList<QJsonObject> &rows, QStringView driverPhone,
                                          const TripCountRules &rules, const QDateTime &now,
                                          const GateLoader &places)
{
    return countDriverRows(rows, driverPhone, rules, DaySpan::of(now), places);
}

DayTripCounters DayTripCounters::fromSpan(const QList<QJsonObject> &rows, QStringView driverPhone,
                                          const TripCountRules &rules, const QDateTime &from,
                                          const QDateTime &to, const GateLoader &places)
{
    return countDriverRows(
        rows, driverPhone, rules,
        {.startMs = from.toMSecsSinceEpoch(), .endMs = to.toMSecsSinceEpoch() + 1}, places);
}

// Filters by neither driver nor day, so the caller must pass the rows of one driver's day. Finish
// rows among them still replace the trips counted by the rules.
DayTripCounters DayTripCounters::fromOrderedDayLogs(const QList<QJsonObject> &rows,
                                                    const GateLoader &places,
                                                    const TripCountRules &rules)
{
    DayEvents events;
    DayPlaceKeys keys(places);
    EventTimes times;
    QList<CountedRow> counted;
    counted.reserve(rows.size());
    for (const QJsonObject &row : rows)
        counted.append(countedRow(row, events, keys, times));
    return countDay(std::move(counted), rules,
                    {.opensShiftsWithShiftRow = DayLogRow::opensShiftsWithShiftRow(rows)});
}
