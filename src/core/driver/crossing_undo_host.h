#pragma once

#include "core/platform/guarded.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A crossing as the driver's undo stack records it.
struct AutoCrossingRecord
{
    bool entry = false;
    QString locationName{};
    QString gateId{};
    QString gateRole{};
    double lat = 0;
    double lng = 0;
    // The on-road segment an entry closed: its start and origin ("" without one).
    std::optional<QDateTime> onRoadStartedAt{};
    QString onRoadFrom{};

    friend bool operator==(const AutoCrossingRecord &, const AutoCrossingRecord &) = default;
};

// A pin whose trust is to be lowered, and why.
struct PinRelevanceFade
{
    QString gateId{};
    QString gateRole{};
    QString locationId{};
    QString trigger{};
    double lat = 0;
    double lng = 0;
    QString defaultAction{};

    friend bool operator==(const PinRelevanceFade &, const PinRelevanceFade &) = default;
};

// The driver's undo stack as the crossings reach it, and the corrections of a crossing the
// driver marks as false.
class CrossingUndoHost
{
public:
    virtual ~CrossingUndoHost() = default;

    // An undo or redo is being applied: its crossings are not recorded again.
    [[nodiscard]] virtual bool isApplyingStackAction() const = 0;
    virtual void recordUndoableCrossing(const AutoCrossingRecord &record) = 0;
    // Once the crossing itself is taken back: every stop it completed or marked visited is put
    // back as it was.
    virtual Guarded<> undoRouteOfFalseCrossing() = 0;
    // Each true when the crossing was taken back, false when the correction was refused.
    virtual Guarded<bool> undoFalseAutoIn() = 0;
    virtual Guarded<bool> restoreStillInsideCorrection(bool skipPinCleanupDialog) = 0;
    virtual Guarded<> fadePinRelevance(PinRelevanceFade fade) = 0;
};
