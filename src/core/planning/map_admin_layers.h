#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/traffic_jam_alert.h"
#include "core/models/trips/live_driver_status.h"
#include "core/places/geo_point.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

enum class MapLayerMode { fleet, locations, both };
enum class FleetUnitFilter { all, trucks, chassis };

// What the map administration shows, as the last load left it, and how the user looks at it.
struct MapAdminScene
{
    QList<LiveDriverStatus> drivers{};
    QList<LiveDriverStatus> parkedChassis{};
    QList<GateDefinition> gates{};
    QList<TrafficJamAlert> trafficJams{};
    MapLayerMode layer = MapLayerMode::fleet;
    FleetUnitFilter fleetFilter = FleetUnitFilter::all;
    std::optional<QString> selectedGateId{};
};

// The small pictures of the map's fleet markers and of their hover cards; the screen draws
// each.
enum class MapGlyph { truck, trailerHitch, link, containerBox, hourglass, lock, person };

// One line of a fleet marker's hover card: a picture, a label and the value.
struct MapCardLine
{
    MapGlyph glyph = MapGlyph::truck;
    QString label{};
    QString value{};

    friend bool operator==(const MapCardLine &, const MapCardLine &) = default;
};

// What a driver's marker shows while the pointer is on it (or a tap opened it): the unit's
// kind as the title, in the marker's colour, and a line for each thing the unit has.
struct MapHoverCard
{
    QString title{};
    QColor colour{};
    QList<MapCardLine> lines{};

    friend bool operator==(const MapHoverCard &, const MapHoverCard &) = default;
};

// One marker of the map: where, what it stands for and how it looks.
struct MapMarkerSpec
{
    enum class Kind { pin, driver, parkedChassis, trafficJam };

    Kind kind = Kind::pin;
    GeoPoint point{};
    QString id{}; // the gate id of a pin, the driver id of a fleet row, the alert id of a jam
    QColor colour{};
    QString label{}; // the text in its box
    QString tooltip{};
    QSize box{};
    bool emphasised = false; // a selected pin, a driver awaiting a task
    FleetMapUnitKind unitKind = FleetMapUnitKind::singleTruck;
    // A driver's: the card and the row of pictures shown while the marker is open.
    std::optional<MapHoverCard> card{};
    QList<MapGlyph> iconsRow{};

    friend bool operator==(const MapMarkerSpec &, const MapMarkerSpec &) = default;
};

// One chip of the colour legend.
struct MapLegendChip
{
    QColor colour{};
    QString text{};
    bool waiting = false;

    friend bool operator==(const MapLegendChip &, const MapLegendChip &) = default;
};

// What the map administration draws from its scene: the markers in their stacking order (later
// ones on top), the legend and the counts line.
namespace MapAdminLayers {

inline const QColor waitingColour{0xFF, 0x6D, 0x00};
inline const QColor jamFill{0xB7, 0x1C, 0x1C};
inline const QColor jamBorder{0xFF, 0x52, 0x52};

[[nodiscard]] QColor unitColour(FleetMapUnitKind kind);
// Shown as written, in every language.
[[nodiscard]] QString unitLabel(FleetMapUnitKind kind);
[[nodiscard]] QColor roleColour(GateRole role);

[[nodiscard]] QString fleetTooltip(const LiveDriverStatus &status);
[[nodiscard]] QString parkedTooltip(const LiveDriverStatus &status);
// The parked chassis' box: chassis and container, the chassis, or "Причіп".
[[nodiscard]] QString parkedLabel(const LiveDriverStatus &status);
// The pin's box: its name and, when it has one, " · " and its label.
[[nodiscard]] QString pinLabel(const GateDefinition &pin);
[[nodiscard]] MapHoverCard hoverCard(const LiveDriverStatus &status);
// The pictures of what the unit is made of, joined by links.
[[nodiscard]] QList<MapGlyph> iconsRow(FleetMapUnitKind kind);

[[nodiscard]] QList<MapMarkerSpec> markers(const MapAdminScene &scene);
[[nodiscard]] QList<MapLegendChip> legend();
[[nodiscard]] QString countsLine(const MapAdminScene &scene, bool placementMode);
[[nodiscard]] QString title(bool driverMode);

// Where the map view opens: the first pin (or fleet marker) shown at zoom 11, else the default.
struct StartView
{
    GeoPoint centre{51.22, 4.4};
    int zoom = 10;
    friend bool operator==(const StartView &, const StartView &) = default;
};
[[nodiscard]] StartView startView(const MapAdminScene &scene);

} // namespace MapAdminLayers
