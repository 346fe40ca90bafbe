#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "crossing_hosts.h"
#include "crossing_services.h"
#include "crossing_undo_host.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class AutoCrossingHandler;
class CmrTerminalTimesStore;
class DriverPrompts;
class GatePinModeration;
class ManualGateActions;

// The driver's ways back from a wrong crossing: an entry that did not happen is cancelled and
// the truck is on the road again; an exit that did not happen is cancelled and the truck is
// inside again with its terminal clock resumed, after which the exit pin that fired may lose
// trust or a parking point be added; and the menu that reaches these and the manual
// corrections. No correction is recorded on the undo stack, and for 12 s after one no
// automatic crossing contradicts it.
class CrossingCorrections : public QObject
{
    Q_OBJECT
public:
    // Besides the crossing actions' services: the actions a correction takes back, the pins it
    // may fade and the CMR visit times it puts right.
    struct Services : CrossingServices
    {
        AutoCrossingHandler &autoCrossings;
        ManualGateActions &manualGates;
        GatePinModeration &pins;
        CmrTerminalTimesStore &cmrTimes;
    };

    static constexpr std::chrono::milliseconds undoPositionLimit = std::chrono::seconds(8);
    static constexpr std::chrono::milliseconds stillInsidePositionLimit = std::chrono::seconds(25);
    // Without a remembered pin, a false entry is put on the nearest pin this close to where the
    // truck entered.
    static constexpr double falseTriggerPinRadiusMeters = 120;

    CrossingCorrections(Services services, CrossingHosts hosts, QObject *parent = nullptr);

    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Cancels the last entry; false when there is none to cancel or it cannot be now. The undo
    // stack passes the crossing it undoes, whose on-road segment is restored with its first
    // start, and may act while a driver action runs.
    Guarded<bool> undoFalseAutoIn(bool fromStack = false,
                                  std::optional<AutoCrossingRecord> restoreFrom = std::nullopt);
    // Cancels the last exit, then asks about its pin unless told not to; false when the truck
    // could not be put back inside.
    Guarded<bool> restoreStillInsideCorrection(bool skipPinCleanupDialog = false);
    Guarded<> openLocationStatusCorrectionMenu();

Q_SIGNALS:
    // A false entry was cancelled and the route is as it was.
    void entryUndone();

private:
    // The gates read again and the fleet report of a still-inside correction, with the street
    // address of the position.
    LaunchedTask reportStillInside(QString name, GeoPoint at);
    Guarded<> offerFalseOutPinCleanup(QString coordinates, QString locationKey, QString name);
    // The last crossing as the false-trigger correction takes it.
    [[nodiscard]] GateCrossingUiEvent lastCrossing() const;
    [[nodiscard]] QString lastPlaceName() const;

    Services m_services;
    CrossingHosts m_hosts;
    QPointer<DriverPrompts> m_prompts;
};
