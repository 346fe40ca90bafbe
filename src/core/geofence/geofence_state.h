#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/gates/gate_direction.h"
#include "core/places/geo_point.h"
#include "core/places/pin_trust.h"
#include "fix_context.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

// An arrival or an exit being confirmed at one pin: how many stopped fixes it has seen since
// when, and where the first of them was.
struct PinConfirmation
{
    GateDefinition gate{};
    int count = 0;
    QDateTime startedAt{};
    GeoPoint at{};
};

// What the geofence engine remembers between fixes of a shift: the place the truck is in (the
// inside anchor), the pins that already triggered, the confirmation under way and the pauses of
// automatic crossings. Times are the caller's "now".
struct GeofenceState
{
    // The location key of the place the truck is in; set (even to an empty key) exactly while
    // the truck counts as inside.
    std::optional<QString> insideKey{};
    QString insideName{};
    // Where the inside anchor was set.
    std::optional<GeoPoint> insideAt{};
    bool insideFromManualTap = false;
    // Pins that triggered and count again only once the truck has moved away from them.
    QSet<QString> triggeredGateIds{};
    int exitChecks = 0;
    int anchorExitChecks = 0;

    std::optional<PinConfirmation> confirmation{};

    // The pause of automatic crossings after a manual action: for both directions, or only for
    // suppressOnly.
    std::optional<QDateTime> suppressUntil{};
    std::optional<GateDirection> suppressOnly{};
    // The entry-or-exit question to the driver, open until answered or until its deadline.
    bool awaitingRole = false;
    std::optional<QDateTime> roleChoiceUntil{};

    // The gate id of the last exit through an exit pin (or of an answer naming one).
    std::optional<QString> lastExitGateId{};

    // The place the truck last left, and when: no yard arrival there for a while
    // (GeofenceLimits::yardArrivalPauseAfterExit).
    struct PlaceLeft
    {
        QString key;
        QDateTime at;
    };
    std::optional<PlaceLeft> placeLeft{};

    [[nodiscard]] bool isInside() const { return insideKey.has_value(); }
    [[nodiscard]] bool hasInsideAnchor() const { return insideKey && !insideKey->isEmpty(); }

    void setInsideAnchor(const QString &name, std::optional<GeoPoint> at, const QString &key,
                         bool fromManualTap = false);
    void clearInsideAnchor();
    // The truck has left the place of the key (the place it was in, or the one a manual or
    // answered exit names): the inside anchor is cleared and the place remembered as left.
    void leavePlace(const QString &key, const QDateTime &now);
    void resetCheckCounts();
    void resetConfirmation() { confirmation.reset(); }

    // Pauses automatic crossings for the suppression window: both directions, or only the one
    // named.
    void suppress(const QDateTime &now, std::optional<GateDirection> onlyDirection);
    // Whether automatic crossings of this direction are paused; a passed window is forgotten.
    [[nodiscard]] bool isAutoActionSuppressed(GateDirection direction, const QDateTime &now);
    // Whether every automatic crossing is paused: by an open question, or by a window for both
    // directions.
    [[nodiscard]] bool autoCrossingsSuppressed(const QDateTime &now);

    // The stop test of a fix (MotionTests::isClearlyStopped), at a pin of the trust given or at
    // none: the drift counts from the first fix of the confirmation under way, else it is the
    // drift given.
    [[nodiscard]] bool isClearlyStopped(const FixContext &context,
                                        std::optional<PinTrustLevel> pinTrust,
                                        std::optional<double> driftMeters) const;

    void armRoleChoiceWait(const QDateTime &now);
    void clearRoleChoiceWait();
    // Whether the question is open; one past its deadline is closed.
    [[nodiscard]] bool awaitingRoleChoice(const QDateTime &now);
};
