#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/places/location_type.h"
#include "core/places/transit_segment.h"
#include "core/platform/guarded.h"
#include "driver_place.h"
#include "driver_sound_service.h"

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

// The fleet report of a crossing.
struct AutoCrossingReport
{
    bool entry = false;
    QString titleUk{};
    QString titleEn{};
    QString locationName{};
    // A manual crossing names the containers on board and the address the position has.
    QString containers{};
    QString extraUk{};
    QString extraEn{};

    friend bool operator==(const AutoCrossingReport &, const AutoCrossingReport &) = default;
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

// What the handler of automatic crossings (AutoCrossingHandler) reads of the driver work screen
// and the screen's steps it starts after a crossing. The screen's controller implements it.
class AutoCrossingHost
{
public:
    virtual ~AutoCrossingHost() = default;

    [[nodiscard]] virtual bool isShiftOpen() const = 0;
    // An undo or redo is being applied: its crossings are not recorded again.
    [[nodiscard]] virtual bool isApplyingStackAction() const = 0;
    [[nodiscard]] virtual LocationType destinationType() const = 0;
    [[nodiscard]] virtual DriverPlace place() const = 0;
    virtual void setPlace(const DriverPlace &place) = 0;
    virtual void persistGateState() = 0;
    virtual void persistLocalState() = 0;
    virtual void refreshScreen() = 0;
    virtual void playSound(DriverSound sound) = 0;

    // After an entry.
    virtual void clearDestinationForArrival() = 0;
    virtual void resetBreakTracker() = 0;
    virtual void markRouteHeadVisited(const QString &placeName) = 0;
    virtual void promptAliasMerge(const QString &placeName) = 0;
    // After every crossing.
    virtual void recordUndoableCrossing(const AutoCrossingRecord &record) = 0;
    virtual void logTransitEffect(const TransitGateEffect &effect, const QString &coordinates) = 0;
    virtual void sendFleetReport(const AutoCrossingReport &report) = 0;
    virtual void stampCmrTerminalTime(const QString &direction, const QString &locationId,
                                      const QString &placeName)
        = 0;
    virtual void refinePlaceAfterCrossing(const GateCrossingUiEvent &event) = 0;
    // After an exit.
    virtual void advanceRouteAfterDeparture() = 0;

    // The corrections of a crossing the driver marks as false. The route first: every stop
    // the crossing completed or marked visited is put back as it was.
    virtual Guarded<> undoRouteOfFalseCrossing() = 0;
    virtual Guarded<> undoFalseAutoIn() = 0;
    virtual Guarded<> restoreStillInsideCorrection(bool skipPinCleanupDialog) = 0;
    virtual Guarded<> fadePinRelevance(PinRelevanceFade fade) = 0;
};
