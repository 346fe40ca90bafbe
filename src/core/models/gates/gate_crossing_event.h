#pragma once

#include "gate_event_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One gate crossing the geofence engine recorded, kept in the shift buffer and sent in the
// shift report.
struct GateCrossingEvent
{
    QString gateId{};
    QString gateName{};
    GateEventType type = GateEventType::entry;
    QDateTime timestamp{}; // local time of the crossing
    QString coordinates{}; // "latitude, longitude" of the truck
    double distanceMeters = 0; // from the truck to the gate point at the crossing
    QString locationId{}; // empty when the crossing has no place
    QString cardNumber{};
    QString companyId{};

    [[nodiscard]] QJsonObject toJson() const;
    // Missing fields take their defaults (an unknown type reads as entry, a missing time as
    // now). A distance that is present but not a number makes the event unreadable: the
    // stored buffer it came from cannot be trusted, so the caller gets nullopt.
    [[nodiscard]] static std::optional<GateCrossingEvent> fromJson(const QJsonObject &json,
                                                                   const QDateTime &now);

    friend bool operator==(const GateCrossingEvent &, const GateCrossingEvent &) = default;
};
