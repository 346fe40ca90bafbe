#pragma once

#include "core/places/keyed_gate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class GeofenceMap;
struct GeofencePin;

// Which entry pins may confirm an automatic arrival while the driver follows a planned route
// or heads for a chosen destination: only the places of the route (the next stop with a wider
// radius), else only the destination. The route takes precedence over the destination. A pin's
// answers are worked out once per pin, filter and load of the map.
class ArrivalFilters
{
public:
    explicit ArrivalFilters(const GeofenceMap &map);

    // The names and location keys of all planned stops and of the next one. Items are trimmed,
    // blanks and repeats dropped; false when the lists hold what they held.
    bool setRouteAllowlist(const QStringList &routeNames, const QStringList &headNames,
                           const QStringList &headKeys, const QStringList &routeKeys);
    // False when there was no route.
    bool clearRouteAllowlist();
    // False when the destination is the same.
    bool setDestinationTarget(const QString &name, const QString &key);
    bool clearDestinationTarget();

    [[nodiscard]] bool isRouteActive() const
    {
        return !m_routeNames.isEmpty() || !m_routeKeys.isEmpty();
    }
    [[nodiscard]] bool isDestinationActive() const
    {
        return m_destinationKey && !m_destinationKey->isEmpty();
    }
    [[nodiscard]] const QString &destinationName() const { return m_destinationName; }

    // Whether the pin of the map belongs to the route, else to the destination; every pin does
    // without either.
    [[nodiscard]] bool matchesActiveFilter(int pin) const;
    // The same for a pin that is not on the map.
    [[nodiscard]] bool matchesActiveFilter(const GeofencePin &pin) const;
    // Whether the pin belongs to the route's next stop (without one: to the destination).
    [[nodiscard]] bool isRouteHead(int pin) const;
    // Whether the pin belongs to a stop of the route.
    [[nodiscard]] bool matchesRouteAllowlist(const KeyedGate &pin) const;

private:
    enum class Answer : qint8 { unknown, no, yes };

    [[nodiscard]] static bool matchesAny(const KeyedGate &pin, const QList<PlaceQuery> &places);
    [[nodiscard]] bool headMatches(const KeyedGate &pin) const;
    [[nodiscard]] bool cached(std::vector<Answer> &answers, int pin,
                              bool (ArrivalFilters::*rule)(const KeyedGate &) const) const;
    [[nodiscard]] bool activeFilterMatches(const KeyedGate &pin) const;
    void forgetAnswers() const;

    const GeofenceMap &m_map;
    QStringList m_routeNames;
    QStringList m_headNames;
    QStringList m_headKeys;
    QStringList m_routeKeys;
    QList<PlaceQuery> m_routePlaces;
    QList<PlaceQuery> m_headPlaces;
    std::optional<QString> m_destinationKey;
    QString m_destinationName;
    std::optional<PlaceQuery> m_destination;
    mutable std::vector<Answer> m_filterAnswers;
    mutable std::vector<Answer> m_headAnswers;
    mutable quint64 m_answersGeneration = 0;
};
