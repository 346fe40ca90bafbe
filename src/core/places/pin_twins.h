#pragma once

#include "deleted_pins_store.h"
#include "geo_point.h"
#include "stored_pin.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The pin a soft deletion is about, as far as it is known.
struct PinToDelete
{
    QString gateId{};
    QString locationId{}; // the place; empty when unknown
    QString role{}; // the role word in lower case; empty when unknown
    std::optional<GeoPoint> at{};

    // Only a pin whose place and position are known can have twins.
    [[nodiscard]] bool mayHaveTwins() const { return !locationId.isEmpty() && at.has_value(); }

    friend bool operator==(const PinToDelete &, const PinToDelete &) = default;
};

// What a soft deletion marks: the pins to delete, in order, and the positions to keep with
// their tombstones.
struct PinDeletionPlan
{
    QStringList gateIds{};
    QList<DeletedPinCoord> positions{};

    friend bool operator==(const PinDeletionPlan &, const PinDeletionPlan &) = default;
};

// A deleted pin takes its twins with it: the live pins of its place and role within 35 m,
// which the crowd set down for the same gate and which would otherwise take its place.
class PinTwins
{
public:
    // The pin from what the caller gave (a trimmed, non-empty id; a place and a position when
    // known) and its stored row: the row's place wins over the given one, and each coordinate
    // not given is taken from the row.
    [[nodiscard]] static PinToDelete pinToDelete(const QString &gateId, QStringView locationId,
                                                 std::optional<double> latitude,
                                                 std::optional<double> longitude,
                                                 const std::optional<StoredPin> &stored);
    // The pin and, among the stored pins of its place, its twins: live, of the same role (a
    // missing role matches any), within 35 m.
    [[nodiscard]] static PinDeletionPlan plan(const PinToDelete &pin,
                                              const QList<StoredPin> &placePins);
};
