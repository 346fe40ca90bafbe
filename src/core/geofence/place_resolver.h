#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/places/geo_point.h"
#include "core/positioning/position_fix.h"

#include <QMetaType>
#include <QString>

#include <optional>

class GeofenceMap;
struct GeofenceState;

// The terminal or yard found at a position.
struct ResolvedTerminal
{
    QString locationKey{};
    QString displayName{};
    // The entry pin that decided it, when one did.
    std::optional<GateDefinition> gate{};
    double distanceMeters = 0;

    friend bool operator==(const ResolvedTerminal &, const ResolvedTerminal &) = default;
};

// Whether the truck is still at the place the screen remembers after a restart or resume.
struct InsideResumeResult
{
    bool stillInside = false;
    std::optional<QString> locationKey{};
    std::optional<QString> displayName{};
    // A message for the driver.
    std::optional<QString> note{};

    friend bool operator==(const InsideResumeResult &, const InsideResumeResult &) = default;
};

// Names the place at a position, for the screen's manual gate and queue actions and for the
// resume of a shift, from the engine's map; while the truck is inside a place, only that place
// is considered.
class PlaceResolver
{
public:
    PlaceResolver(const GeofenceMap &map, const GeofenceState &state);

    // The terminal at the position: an entry pin within 18 m, else an entry pin (or, inside, an
    // inner point) within 80 m, else the nearest place whose yard holds the position (outside:
    // only places with an entry pin within 80 m). Places without a usable name are passed over.
    [[nodiscard]] std::optional<ResolvedTerminal> resolveTerminalAtPosition(GeoPoint at) const;
    // The place of the confirmed yard polygon at the position, else of an entry or inner pin
    // within 80 m, else the terminal at the position.
    [[nodiscard]] std::optional<ResolvedTerminal> resolveOccupiedYardAtPosition(GeoPoint at) const;
    // Whether the remembered place (where the screen stored its IN state, whether that IN was
    // manual) still holds the truck at the fresh fix, or which place does now.
    [[nodiscard]] InsideResumeResult reconcileInsideOnResume(std::optional<GeoPoint> insideAt,
                                                             const PositionFix &fix,
                                                             const QString &insideName,
                                                             bool fromManualTap,
                                                             const QString &insideKey) const;

private:
    // The display name of the pin's place, else of its key, unless it is only a generic depot.
    [[nodiscard]] std::optional<QString> usableNameOf(int pin) const;
    [[nodiscard]] bool isFarFromAllTerminals(GeoPoint at) const;
    [[nodiscard]] bool considers(int pin) const;

    const GeofenceMap &m_map;
    const GeofenceState &m_state;
};

Q_DECLARE_METATYPE(InsideResumeResult)
