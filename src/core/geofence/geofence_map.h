#pragma once

#include "core/models/places/location_boundary.h"
#include "geofence_pin.h"
#include "point_grid.h"
#include "yard_index.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class GateLoader;

// Where the places are, for the geofence engine: the gate pins with the tables derived from
// them, the places' drawn yards, and the measures of the engine's arrival, exit and resolving
// steps. A place is named by a location key; its pins are those whose key matches it loosely
// (GateLoader::locationKeysMatch), worked out once per key and load.
//
// Distances to pins are taken only for the pins of the grid cells around a position, so a
// fix costs the same with two thousand pins as with twenty thousand.
class GeofenceMap
{
public:
    using PinFilter = std::function<bool(int pin)>;

    explicit GeofenceMap(const GateLoader &places);

    // Replaces the pins and rebuilds the tables of their places; the compact places are known
    // again only after deriveClosePairs().
    void setGates(const QList<GateDefinition> &gates);
    // Exit pins less than 40 m from an entry pin of their place, and the compact places: those
    // without a usable separate exit pin.
    void deriveClosePairs();
    void setBoundaries(QList<LocationBoundary> boundaries);

    [[nodiscard]] const GateLoader &places() const { return m_places; }
    // Changes with every setGates(): what was worked out for the pins before is stale.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] const QList<GateDefinition> &gates() const { return m_gates; }
    [[nodiscard]] const QList<GeofencePin> &pins() const { return m_pins; }
    [[nodiscard]] const GeofencePin &pin(int index) const { return m_pins[index]; }
    [[nodiscard]] const YardIndex &yards() const { return m_yards; }
    // The first pin with the gate id; -1 for none or an empty id.
    [[nodiscard]] int indexOfGate(QStringView gateId) const;
    [[nodiscard]] int entryCount() const { return m_entryCount; }
    [[nodiscard]] int exitCount() const { return m_exitCount; }

    [[nodiscard]] bool isCompact(const QString &locationKey) const
    {
        return m_compactKeys.contains(locationKey);
    }
    [[nodiscard]] bool isClosePairExit(int pin) const { return m_closePairExits.contains(pin); }

    // The nearest pin (of the filter, else of any role) at most radius metres from the point;
    // ties keep the earlier pin. -1 when none.
    [[nodiscard]] int nearestPin(GeoPoint point, double radiusMeters,
                                 const PinFilter &filter = {}) const;
    // Calls visit(pin, meters) for every pin within the radius, in no particular order.
    void forPinsWithin(GeoPoint point, double radiusMeters,
                       const std::function<void(int pin, double meters)> &visit) const;

    // A pin that is not on the map (a yard's stand-in entry pin), with what the map would know
    // of it.
    [[nodiscard]] GeofencePin pinFor(const GateDefinition &gate) const;

    // The smallest confirmed yard at the point. The answer for the last point asked is kept
    // until the next fix (clearYardCache()), as every step of a fix asks about its position.
    [[nodiscard]] const std::optional<LocationBoundary> &confirmedYardAt(GeoPoint point) const;
    void clearYardCache() const { m_yardCache.reset(); }

    // The nearest entry pin of the filter whose own place's yard holds the point (its drawn yard,
    // or within 2500 m of its entry or inner pins, of their mean, or of insideAt). -1 when none.
    [[nodiscard]] int nearestEntryInOwnYard(GeoPoint point, std::optional<GeoPoint> insideAt,
                                            const PinFilter &filter) const;
    // The nearest entry pin within reach of the point that the place-name filter lets trigger,
    // whatever the route or the destination. -1 when none.
    [[nodiscard]] int nearestAutoInEntry(GeoPoint point) const;
    // The nearest entry pin of another place than the one the truck is in, within reach of the
    // point and nearer than that place's anchors, when the truck is clear of that place (outside
    // its drawn yard and farther than its anchor distance). -1 when none.
    [[nodiscard]] int nearestForeignEntryGate(const QString &locationKey, GeoPoint point,
                                              std::optional<GeoPoint> insideAt) const;

    // The pins of the place: those whose key matches the place's key loosely.
    [[nodiscard]] const QList<int> &placePins(const QString &locationKey) const;
    [[nodiscard]] bool isOfPlace(int pin, const QString &locationKey) const;
    // The distinct location keys of the pins, in pin order.
    [[nodiscard]] const QStringList &locationKeys() const { return m_locationKeys; }

    // The place measures. insideAt is the position where the engine set its inside anchor,
    // which counts as one more anchor of the place the truck is in.
    [[nodiscard]] std::optional<double>
    minDistanceToAnyYardAnchor(const QString &locationKey, GeoPoint point,
                               std::optional<GeoPoint> insideAt) const;
    [[nodiscard]] std::optional<double> distanceToNearestEntryGate(const QString &locationKey,
                                                                   GeoPoint point) const;
    [[nodiscard]] std::optional<double>
    minExitSeparationFromEntries(int exitPin, const QString &locationKey) const;
    [[nodiscard]] bool isNearInteriorOutBlock(const QString &locationKey, GeoPoint point) const;
    // The place has no exit pin, or only exit pins right next to its entries.
    [[nodiscard]] bool locationUsesAnchorOutOnly(const QString &locationKey) const;
    // In the place's confirmed yard polygon, else within 2500 m of its entry or inner pins, of
    // the mean of its entry pins, or of insideAt.
    [[nodiscard]] bool isWithinLocationYard(const QString &locationKey, GeoPoint point,
                                            std::optional<GeoPoint> insideAt) const;
    // The mean position of the place's entry pins.
    [[nodiscard]] std::optional<GeoPoint>
    entryCoordsForLocationKey(const QString &locationKey) const;
    // The nearest exit pin of the place within reach of the point that may take the truck out:
    // not next to an entry pin, at least 180 m from the place's entry pins, within 600 m of its
    // anchors, and clearly nearer to the truck than any entry pin of the place. -1 when none.
    [[nodiscard]] int nearestTrustedExitGate(const QString &locationKey, GeoPoint point,
                                             std::optional<GeoPoint> insideAt) const;
    // How long stopped fixes must last to confirm a crossing at the place: shorter when two of
    // its entry pins are near the truck.
    [[nodiscard]] std::chrono::milliseconds confirmTimeAt(const QString &locationKey,
                                                          GeoPoint point) const;
    // The display name of the first pin of the place, else the display name of the key.
    [[nodiscard]] QString displayNameForLocationKey(const QString &locationKey) const;

private:
    struct Place
    {
        QList<int> pins;
        std::optional<GeoPoint> entryMean;
    };

    // The place of pins matching the key loosely, and the place of the pins stored under
    // exactly the key when there are any.
    [[nodiscard]] const Place &placeOf(const QString &locationKey) const;
    [[nodiscard]] const Place &yardOf(const QString &locationKey) const;
    [[nodiscard]] Place placeWith(QList<int> pins) const;
    // The nearest allowed entry pin of the places whose yard reaches the point through what is
    // not an allowed entry pin.
    [[nodiscard]] int nearestOfPlacesReaching(GeoPoint point, std::optional<GeoPoint> insideAt,
                                              const PinFilter &allowedEntry) const;

    const GateLoader &m_places;
    QList<GateDefinition> m_gates;
    QList<GeofencePin> m_pins;
    PointGrid m_grid;
    QHash<QString, int> m_indexById;
    QHash<QString, Place> m_exactPlaces; // by the key the pins are stored under
    // The means of the places' entry pins, and the keys of those places.
    PointGrid m_entryMeanGrid;
    QList<GeoPoint> m_entryMeans;
    QStringList m_entryMeanKeys;
    quint64 m_generation = 0;
    QStringList m_locationKeys;
    int m_entryCount = 0;
    int m_exitCount = 0;
    QSet<int> m_closePairExits;
    QSet<QString> m_compactKeys;
    YardIndex m_yards;
    // Places by any key asked for: their pins and the mean of their entry pins.
    mutable QHash<QString, Place> m_placesByKey;
    struct YardAt
    {
        GeoPoint point;
        std::optional<LocationBoundary> yard;
    };
    mutable std::optional<YardAt> m_yardCache;
};
