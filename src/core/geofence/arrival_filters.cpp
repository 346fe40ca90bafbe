/*
 * Holds the planned route and the chosen destination as place queries and tells whether a pin
 * matches them. The setters compare the trimmed input with what is held and return whether
 * anything changed, which the geofence service uses to decide if a running stop count must start
 * again. Answers for pins on the map are worked out on first demand and kept by pin index until a
 * filter changes or the map reaches a new generation.
 */
#include "arrival_filters.h"

#include "geofence_map.h"

#include <QSet>

namespace {

// The first occurrence keeps its position, and repeats are found after trimming: " A", "A" and a
// blank item leave just "A".
[[nodiscard]] QStringList cleaned(const QStringList &items)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &item : items) {
        const QString text = item.trimmed();
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            kept.append(text);
        }
    }
    return kept;
}

[[nodiscard]] bool sameMembers(const QStringList &a, const QStringList &b)
{
    // Order does not count, so the same stops in another order are no change. That is enough for
    // matchesAny(), which asks whether one of the places fits and not which.
    return QSet<QString>(a.cbegin(), a.cend()) == QSet<QString>(b.cbegin(), b.cend());
}

// A stop known by its key, and one known by its name (the name's key, the name to display).
[[nodiscard]] QList<PlaceQuery> placesOf(const QStringList &keys, const QStringList &names)
{
    QList<PlaceQuery> places;
    for (const QString &key : keys)
        places.append(PlaceQuery::of(key));
    for (const QString &name : names)
        places.append(PlaceQuery::ofName(name));
    return places;
}

} // namespace

ArrivalFilters::ArrivalFilters(const GeofenceMap &map)
    : m_map(map)
{
}

bool ArrivalFilters::setRouteAllowlist(const QStringList &routeNames, const QStringList &headNames,
                                       const QStringList &headKeys, const QStringList &routeKeys)
{
    const QStringList route = cleaned(routeNames);
    const QStringList head = cleaned(headNames);
    const QStringList headKeyList = cleaned(headKeys);
    const QStringList routeKeyList = cleaned(routeKeys);
    if (sameMembers(route, m_routeNames) && sameMembers(head, m_headNames)
        && sameMembers(headKeyList, m_headKeys) && sameMembers(routeKeyList, m_routeKeys))
        return false;
    m_routeNames = route;
    m_headNames = head;
    m_headKeys = headKeyList;
    m_routeKeys = routeKeyList;
    // The queries are built from the stored lists and the cached answers depend on the queries, so
    // all three have to change together. Without forgetAnswers() pins would go on being judged by
    // the old route.
    m_routePlaces = placesOf(m_routeKeys, m_routeNames);
    m_headPlaces = placesOf(m_headKeys, m_headNames);
    forgetAnswers();
    return true;
}

bool ArrivalFilters::clearRouteAllowlist()
{
    if (m_routeNames.isEmpty() && m_headNames.isEmpty() && m_headKeys.isEmpty()
        && m_routeKeys.isEmpty())
        return false;
    return setRouteAllowlist({}, {}, {}, {});
}

bool ArrivalFilters::setDestinationTarget(const QString &name, const QString &key)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedKey = key.trimmed();
    // A key that was never set differs from an empty one, so a first call with blanks still counts
    // as a change, although isDestinationActive() stays false.
    if (m_destinationKey == trimmedKey && m_destinationName == trimmedName)
        return false;
    m_destinationKey = trimmedKey;
    m_destinationName = trimmedName;
    m_destination = PlaceQuery::of(trimmedKey, trimmedName);
    forgetAnswers();
    return true;
}

bool ArrivalFilters::clearDestinationTarget()
{
    if (!m_destinationKey && m_destinationName.isEmpty())
        return false;
    m_destinationKey.reset();
    m_destinationName.clear();
    m_destination.reset();
    forgetAnswers();
    return true;
}

void ArrivalFilters::forgetAnswers() const
{
    m_filterAnswers.clear();
    m_headAnswers.clear();
}

bool ArrivalFilters::matchesAny(const KeyedGate &pin, const QList<PlaceQuery> &places)
{
    return std::any_of(places.cbegin(), places.cend(),
                       [&pin](const PlaceQuery &place) { return pin.matchesStrictly(place); });
}

bool ArrivalFilters::matchesRouteAllowlist(const KeyedGate &pin) const
{
    return matchesAny(pin, m_routePlaces);
}

bool ArrivalFilters::headMatches(const KeyedGate &pin) const
{
    // A next stop given by key or name shuts the destination out, even when the pin matches the
    // destination and not the stop.
    if (!m_headKeys.isEmpty() || !m_headNames.isEmpty())
        return matchesAny(pin, m_headPlaces);
    return isDestinationActive() && pin.matchesStrictly(*m_destination);
}

bool ArrivalFilters::activeFilterMatches(const KeyedGate &pin) const
{
    if (isRouteActive())
        return matchesRouteAllowlist(pin);
    // The query may be dereferenced here because the setter and the clearing method change it
    // together with the key that isDestinationActive() tests.
    if (isDestinationActive())
        return pin.matchesDestination(*m_destination, m_map.places());
    return true;
}

bool ArrivalFilters::matchesActiveFilter(const GeofencePin &pin) const
{
    return activeFilterMatches(pin.keyed);
}

bool ArrivalFilters::cached(std::vector<Answer> &answers, int pin,
                            bool (ArrivalFilters::*rule)(const KeyedGate &) const) const
{
    // A new load of the map can give an index to another pin, so answers of an older generation
    // are dropped before the index is used. The reference to the vector stays valid, since
    // clearing only empties it.
    if (m_answersGeneration != m_map.generation()) {
        forgetAnswers();
        m_answersGeneration = m_map.generation();
    }
    // An emptied vector is sized to the map's current pins, all unknown. The index is not checked
    // after that, so it must be one of this map's.
    if (answers.empty())
        answers.assign(m_map.pins().size(), Answer::unknown);
    Answer &answer = answers[pin];
    if (answer == Answer::unknown)
        answer = (this->*rule)(m_map.pin(pin).keyed) ? Answer::yes : Answer::no;
    return answer == Answer::yes;
}

bool ArrivalFilters::matchesActiveFilter(int pin) const
{
    return cached(m_filterAnswers, pin, &ArrivalFilters::activeFilterMatches);
}

bool ArrivalFilters::isRouteHead(int pin) const
{
    return cached(m_headAnswers, pin, &ArrivalFilters::headMatches);
}
