/*
 * Rebuilds a driver's day as a list of hops, each a drive from one place to another with its
 * truck, chassis, container, road time and the stay at its end. Rows are first sorted by time and
 * then fed one by one to a walk that remembers the last departure, the last arrival and the box on
 * the chassis. An exit sets the departure, an entry elsewhere closes the hop, and the next exit
 * from there writes the stay into that hop. The count of taken containers is separate and needs no
 * order.
 */
#include "owner_daily_hops.h"

#include "core/models/trips/day_event.h"
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "day_log_row.h"
#include "day_place_keys.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Compared with "greater than" on whole minutes: a stay of 60 min 59 s is not flagged, one of 61
// min is.
constexpr int idleMinutes = 60;

// A plate written with a trailing "/" where an internal number was left out.
QString plateWithoutTrailingSlash(const QString &text)
{
    static const QRegularExpression trailingSlash(u"\\s*/\\s*$"_s);
    // "12-BXL-3 / " becomes "12-BXL-3". A lone "/" becomes empty, so apply keeps the plate it
    // already knows.
    QString cleaned = text.trimmed();
    if (cleaned.endsWith(u'/'))
        cleaned = cleaned.chopped(1).trimmed();
    return cleaned.remove(trailingSlash).trimmed();
}

bool looksLikeSlug(const QString &text)
{
    // "euromax-terminal" passes; a space or a capital letter makes the text a written name.
    return text.contains(u'-') && !text.contains(u' ') && text == text.toLower();
}

QString titleFromSlug(const QString &key)
{
    static const QRegularExpression separators(u"[-_]+"_s);
    static const QRegularExpression digitsOnly(u"^[0-9]+$"_s);
    // "ect-delta-2" becomes "ECT Delta 2": words of up to three characters go to capitals, longer
    // ones get a capital first letter, numbers stay.
    QStringList words = key.split(separators, Qt::SkipEmptyParts);
    for (QString &word : words) {
        if (digitsOnly.match(word).hasMatch())
            continue;
        if (word.size() <= 3)
            word = word.toUpper();
        else
            word[0] = word.at(0).toUpper();
    }
    return words.join(u' ');
}

// One pass over a driver's day in time order.
class HopWalk
{
public:
    // The labels, places and times are held by reference and have to outlive the walk.
    HopWalk(const QHash<QString, QString> &labels, const GateLoader &places, EventTimes &times,
            bool journalHasShiftRows)
        : m_labels(labels)
        , m_places(places)
        , m_keys(places)
        , m_times(times)
        , m_journalHasShiftRows(journalHasShiftRows)
    {
    }

    void apply(const QJsonObject &row, qint64 timeMs);
    [[nodiscard]] QList<OwnerDailyHop> hops() const;

private:
    // A place of a row: its key and the label it is shown with.
    struct Place
    {
        QString key;
        QString label;
    };

    // The label is tried in order: the loader's display name, the row's own text in normal form,
    // then a title made from the key. It can still be empty, so callers fall back to the key.
    [[nodiscard]] Place placeOf(const QJsonObject &row);
    [[nodiscard]] bool samePlace(const QString &a, const QString &b);
    void carry(const QString &container);
    void clearContainer();
    void depart(const Place &place, const QString &container, qint64 timeMs);
    void arrive(const Place &place, const QJsonObject &row, const QString &container,
                qint64 timeMs);
    void arriveWithoutHop(const QString &key, qint64 timeMs);
    void recordDwell(qint64 timeMs, const QString &key);

    const QHash<QString, QString> &m_labels;
    const GateLoader &m_places;
    DayPlaceKeys m_keys;
    EventTimes &m_times;
    // A trip's start is no shift start here: it must not take back the departure it follows.
    bool m_journalHasShiftRows = false;
    DayEvents m_events;
    QList<OwnerDailyHop> m_hops;
    QString m_container;
    // Tells a drop without a number whether it may mean a box taken during this stay; see apply.
    bool m_takenSinceArrival = false;
    int m_pendingDrops = 0; // boxes that leave at the next arrival
    // Stays set after an exit, so that a later exit from the same place can measure the stay
    // again.
    std::optional<qint64> m_arrivalMs;
    std::optional<QString> m_arrivalKey;
    // After an arrival this is the place just reached, which is where the next hop starts.
    std::optional<QString> m_departureKey;
    std::optional<QString> m_departureLabel;
    // Set only by an exit. Empty means the truck is known to be at a place but not to have left
    // it, and no hop can close.
    std::optional<qint64> m_departureMs;
    QString m_truck;
    QString m_chassis;

    // Where the walk stood before the last entry: a cancelled entry takes its arrival back.
    struct BeforeEntry
    {
        qsizetype hopCount = 0;
        QString container;
        bool takenSinceArrival = false;
        int pendingDrops = 0;
        std::optional<qint64> arrivalMs;
        std::optional<QString> arrivalKey;
        std::optional<QString> departureKey;
        std::optional<QString> departureLabel;
        std::optional<qint64> departureMs;
    };
    [[nodiscard]] BeforeEntry beforeEntry() const;
    void cancelLastEntry();
    std::optional<BeforeEntry> m_beforeEntry;
};

HopWalk::BeforeEntry HopWalk::beforeEntry() const
{
    // The values are matched to the fields by position, so their order must follow the struct; two
    // swapped fields of one type would still compile.
    return {m_hops.size(), m_container,    m_takenSinceArrival, m_pendingDrops, m_arrivalMs,
            m_arrivalKey,  m_departureKey, m_departureLabel,    m_departureMs};
}

void HopWalk::cancelLastEntry()
{
    if (!m_beforeEntry)
        return;
    const BeforeEntry &before = *m_beforeEntry;
    // Hops are only ever appended, so going back to the old count removes just what was added
    // since the entry. Takes and drops made after the entry are undone too, while truck and
    // chassis stay as last read.
    m_hops.resize(before.hopCount);
    m_container = before.container;
    m_takenSinceArrival = before.takenSinceArrival;
    m_pendingDrops = before.pendingDrops;
    m_arrivalMs = before.arrivalMs;
    m_arrivalKey = before.arrivalKey;
    m_departureKey = before.departureKey;
    m_departureLabel = before.departureLabel;
    m_departureMs = before.departureMs;
    // Only one entry can be taken back: a second cancellation with no new entry between them does
    // nothing.
    m_beforeEntry.reset();
}

HopWalk::Place HopWalk::placeOf(const QJsonObject &row)
{
    const QString raw
        = DayLogRow::firstText(
              row, {u"terminal_name", u"Назва терміналу", u"location_name", u"Локація (Термінал)"})
              .trimmed();
    Place place{.key = m_keys.key(raw), .label = {}};
    if (raw.isEmpty())
        return place;
    const QString display = m_places.displayLocationName(raw);
    if (!display.isEmpty() && !LocationNameFilter::isWeakLocationLabel(display)) {
        place.label = display;
        return place;
    }
    const QString normalized = LocationNameFilter::normalizeDisplay(raw);
    if (!normalized.isEmpty() && !LocationNameFilter::isWeakLocationLabel(normalized)
        && !looksLikeSlug(normalized))
        place.label = normalized;
    else
        place.label = titleFromSlug(place.key);
    return place;
}

bool HopWalk::samePlace(const QString &a, const QString &b)
{
    return m_keys.key(a) == m_keys.key(b);
}

void HopWalk::carry(const QString &container)
{
    // A new box replaces the old one and voids a drop still waiting, which would otherwise remove
    // the new box.
    m_container = container;
    m_takenSinceArrival = true;
    m_pendingDrops = 0;
}

void HopWalk::clearContainer()
{
    m_container.clear();
    m_takenSinceArrival = false;
    m_pendingDrops = 0;
}

void HopWalk::apply(const QJsonObject &row, qint64 timeMs)
{
    // Plates are read before any row is passed over, so even a pin-only row updates them. An empty
    // plate keeps the last one.
    const QString truck
        = plateWithoutTrailingSlash(DayLogRow::firstText(row, {u"truck_no", u"Тягач"}));
    if (!truck.isEmpty())
        m_truck = truck;
    const QString chassis
        = plateWithoutTrailingSlash(DayLogRow::firstText(row, {u"chassis_no", u"Шасі"}));
    if (!chassis.isEmpty())
        m_chassis = chassis;
    if (DayLogRow::isPinOnly(row))
        return;
    const DayEvent &event = m_events.of(row);
    const DayEvent::GateMove move = event.gateMove();
    if (move == DayEvent::GateMove::cancelledEntry) {
        cancelLastEntry();
        return;
    }
    if (move == DayEvent::GateMove::exitUndone)
        return;
    const QString container = DayLogRow::firstText(row, {u"container_no", u"Контейнер"}).trimmed();
    if (event.isHopTake()) {
        if (!container.isEmpty())
            carry(container);
    } else if (event.isHopDrop()) {
        // A drop that names its box clears the load only if that box is carried or none is known;
        // another number changes nothing.
        if (!container.isEmpty()) {
            if (m_container.isEmpty() || m_container.compare(container, Qt::CaseInsensitive) == 0)
                clearContainer();
        } else if (m_takenSinceArrival) {
            // The box taken in this stay still belongs on the next hop, so the drop waits. Take A,
            // drop without number, exit, entry elsewhere: the hop shows A, and only then is the
            // load cleared.
            m_pendingDrops = 1;
        } else {
            clearContainer();
        }
    } else if (event.isChassisCouple() && !container.isEmpty()) {
        carry(container);
    } else if (event.opensRealShift(m_journalHasShiftRows)) {
        const Place place = placeOf(row);
        const QString label = place.label.isEmpty() ? place.key : place.label;
        if (!place.key.isEmpty() && !DayPlaceKeys::isNonYard(label)) {
            // A shift start tells where the truck stands, not when it leaves. The time is emptied
            // so that road time runs from a real exit.
            m_departureKey = place.key;
            m_departureLabel = label;
            m_departureMs.reset();
        }
        if (!container.isEmpty())
            m_container = container;
    } else if (move == DayEvent::GateMove::exit) {
        const Place place = placeOf(row);
        // An exit that names no place is taken to leave the place of the last arrival.
        if (m_arrivalMs)
            recordDwell(timeMs, place.key.isEmpty() ? m_arrivalKey.value_or(QString()) : place.key);
        depart(place, container, timeMs);
    } else if (move == DayEvent::GateMove::entry) {
        const Place place = placeOf(row);
        if (!place.key.isEmpty()) {
            // Saved before arrive changes anything, so that a cancelled entry can return to this
            // point.
            m_beforeEntry = beforeEntry();
            arrive(place, row, container, timeMs);
        }
    }
}

void HopWalk::depart(const Place &place, const QString &container, qint64 timeMs)
{
    const QString key = place.key.isEmpty() ? m_departureKey.value_or(QString()) : place.key;
    QString label = place.label.isEmpty() ? m_departureLabel.value_or(QString()) : place.label;
    if (label.isEmpty())
        label = key;
    if (key.isEmpty() || DayPlaceKeys::isNonYard(label))
        return;
    m_departureKey = key;
    m_departureLabel = label;
    // The latest exit wins: after exits at 08:00 and 08:10 the road time counts from 08:10.
    m_departureMs = timeMs;
    if (!container.isEmpty())
        m_container = container;
}

void HopWalk::arriveWithoutHop(const QString &key, qint64 timeMs)
{
    // Every arrival that is accepted ends here, with a hop or without. Boxes taken earlier no
    // longer count as taken in this stay.
    m_arrivalMs = timeMs;
    m_arrivalKey = key;
    m_takenSinceArrival = false;
}

void HopWalk::arrive(const Place &place, const QJsonObject &row, const QString &container,
                     qint64 timeMs)
{
    const QString label = place.label.isEmpty() ? place.key : place.label;
    if (DayPlaceKeys::isNonYard(label))
        return;
    if (!container.isEmpty())
        m_container = container;
    const bool fromHere = m_departureKey && samePlace(*m_departureKey, place.key);
    // A repeated entry, or the first one after a shift start here. The arrival moves to this later
    // time.
    if (fromHere && !m_departureMs) {
        arriveWithoutHop(place.key, timeMs);
        return;
    }
    // The time of leaving is unknown, so no hop can be measured; this place becomes the start of
    // the next one.
    if (!m_departureKey || !m_departureMs) {
        arriveWithoutHop(place.key, timeMs);
        m_departureKey = place.key;
        m_departureLabel = label;
        m_departureMs.reset();
        return;
    }
    if (fromHere) {
        // Back where it left without driving anywhere.
        arriveWithoutHop(place.key, timeMs);
        // The short outing is forgotten. Exit A 08:00, entry A 08:20, exit A 09:00, entry B 09:30
        // gives one hop of 30 minutes.
        m_departureMs.reset();
        return;
    }
    const QString company = DayLogRow::firstText(row, {u"company_id", u"companyId"}).trimmed();
    OwnerDailyHop hop;
    hop.index = int(m_hops.size()) + 1;
    // The labels are looked up by company id in lower case; an unknown id gives an empty label.
    hop.logisticsLabel = m_labels.value(company.toLower()).trimmed();
    hop.truck = m_truck;
    hop.chassis = m_chassis;
    hop.container = m_container;
    hop.fromLabel = m_departureLabel.value_or(QString());
    if (hop.fromLabel.isEmpty())
        hop.fromLabel = *m_departureKey;
    hop.toLabel = label;
    hop.departAt = m_times.localDateTime(*m_departureMs);
    hop.arriveAt = m_times.localDateTime(timeMs);
    hop.road = milliseconds(std::max<qint64>(timeMs - *m_departureMs, 0));
    m_hops.append(hop);
    // Done after the hop is appended, so the hop keeps its container and the next one starts
    // without it.
    if (m_pendingDrops > 0 && !m_container.trimmed().isEmpty() && --m_pendingDrops == 0)
        m_container.clear();
    arriveWithoutHop(place.key, timeMs);
    m_departureKey = place.key;
    m_departureLabel = label;
    m_departureMs.reset();
}

// A later exit from the same place records the dwell again, longer.
void HopWalk::recordDwell(qint64 timeMs, const QString &key)
{
    // The stay belongs to the last hop's destination, so before the first hop there is nowhere to
    // write it, and an exit from a different place is ignored.
    if (m_hops.isEmpty() || !m_arrivalMs || !m_arrivalKey || !samePlace(*m_arrivalKey, key)
        || timeMs < *m_arrivalMs)
        return;
    OwnerDailyHop &last = m_hops.last();
    // Arrival 10:00 and exit 10:45 give 45 minutes; another exit at 11:05 overwrites them with 65
    // and sets the flag.
    last.dwell = milliseconds(timeMs - *m_arrivalMs);
    last.idleOver60
        = std::chrono::duration_cast<std::chrono::minutes>(last.dwell).count() > idleMinutes;
}

QList<OwnerDailyHop> HopWalk::hops() const
{
    QList<OwnerDailyHop> numbered = m_hops;
    int carried = 0;
    // Numbers the loaded hops only: containers A, none, B get 1, 0, 2. A box carried over two hops
    // is counted on both.
    for (OwnerDailyHop &hop : numbered)
        hop.containerSeq = hop.container.trimmed().isEmpty() ? 0 : ++carried;
    return numbered;
}

} // namespace

QList<OwnerDailyHop> OwnerDailyHops::fromLogs(const QList<QJsonObject> &rows,
                                              const QHash<QString, QString> &labels,
                                              const GateLoader &places)
{
    // Points into the caller's rows, which stay in place for the whole call, so no JSON object is
    // copied for sorting.
    QList<std::pair<qint64, const QJsonObject *>> timed;
    timed.reserve(rows.size());
    EventTimes times;
    for (const QJsonObject &row : rows) {
        const QString time
            = DayLogRow::firstText(row, {u"event_time", u"Час для Логіста", u"timestamp"});
        // A row whose time can't be read has no place in the order and is left out.
        if (const std::optional<qint64> at = times.msSinceEpoch(time))
            timed.append({*at, &row});
    }
    // Stable, so rows with the same time keep their journal order; a take and an exit in one
    // minute could otherwise swap.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    HopWalk walk(labels, places, times, DayLogRow::opensShiftsWithShiftRow(rows));
    for (const auto &[at, row] : std::as_const(timed))
        walk.apply(*row, at);
    return walk.hops();
}

int OwnerDailyHops::uniqueTakenContainers(const QList<QJsonObject> &rows)
{
    QSet<QString> containers;
    DayEvents events;
    for (const QJsonObject &row : rows) {
        const DayEvent &event = events.of(row);
        // Upper case makes one box written in two ways count once.
        const QString container
            = DayLogRow::firstText(row, {u"container_no", u"Контейнер"}).trimmed().toUpper();
        // Reads rows without a valid time too, as order plays no part. A take without a container
        // number is not counted.
        const bool taken = event.isHopTake() || (event.isChassisCouple() && !container.isEmpty());
        if (taken && !container.isEmpty())
            containers.insert(container);
    }
    return int(containers.size());
}
