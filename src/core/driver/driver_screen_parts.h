#pragma once

#include "core/auth/auth_session.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/models/trips/trip_action.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "crossing_hosts.h"
#include "crossing_services.h"
#include "driver_event_log.h"
#include "driver_prompts.h"
#include "driver_screen_services.h"
#include "driver_status_bar_view.h"
#include "live_status_pusher.h"
#include "place_name_lists.h"
#include "shift_flow.h"
#include "shift_scene.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class AutoCrossingHandler;
class BreakController;
class CmrDraftStore;
class CmrTerminalTimesStore;
class CrossingCorrections;
class CrossingFollowUps;
class CrossingStepRunner;
class CrossingUndoSteps;
class DayCountersRefresher;
class DriverBusyState;
class DriverLogisticsSwitch;
class DriverReports;
class DriverSceneState;
class DriverSoundService;
class DriverTicker;
class DriverUndoRedo;
class FleetReportSender;
class FleetReportSink;
class GateActionsController;
class GateExtrasMenus;
class GateLoader;
class GatePinModeration;
class LocaleService;
class LocationAliasCloudSync;
class LocationAliasRegistry;
class LocationHubDispatcher;
class ManualGateActions;
class MessengerService;
class OwnerSwitchPoll;
class PendingPosts;
class PlannedRouteController;
class QueueArrival;
class QueuedDataSender;
class RigControls;
class RigDialogPrompts;
class RigPrompts;
class ShiftCloser;
class SupabaseEndpoint;
class TerminalDwellCheck;
class TerminalStageMarker;
class TerminalSuggestionsService;
class TrafficJamReporter;
class TripController;
struct CmrCaptureRequest;
struct FleetReportContext;

// The parts of the driver's work screen for the whole signed-in session, built and wired here:
// the shift's geofence engine, the gate actions controller over it, the trip, the route, the
// crossings' handlers and corrections, the fleet services and the rig actions, with the small
// objects that stand for the screen towards them (its state, its busy flag, the steps after a
// crossing and the undo stack). Only the screen's view-model (DriverScreenController) holds
// them: the screen sees its values, intents and signals, never the parts.
//
// At its start it takes the shift and gate state the screen stored last (DriverStateStorage), so
// an open shift is shown open after a restart, reads the place names offered and the aliases
// merged on other devices, and replays the offline post queue.
class DriverScreenParts : public QObject
{
    Q_OBJECT
public:
    using Services = DriverScreenServices;

    DriverScreenParts(AuthSession session, Services services, QObject *parent = nullptr);
    ~DriverScreenParts() override;

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const Services &services() const { return m_services; }
    // The driver id: the session's phone, the suffix of every stored key of the driver.
    [[nodiscard]] const QString &driverId() const { return m_session.phone(); }
    [[nodiscard]] const QString &activeCompanyId() const { return m_activeCompanyId; }
    // The companies worked for on this screen (trimmed, lower case): the one it opened with,
    // then each an owner's switch moved the driver to.
    [[nodiscard]] const QStringList &shiftCompanyIds() const { return m_shiftCompanyIds; }

    [[nodiscard]] ShiftScene &scene() { return m_scene; }
    [[nodiscard]] const ShiftScene &scene() const { return m_scene; }
    // The place the truck is in, the destination and the storing of the screen's state.
    [[nodiscard]] DriverSceneState &sceneState() const { return *m_sceneState; }
    // The entries of the offline post queue.
    [[nodiscard]] PendingPosts &pendingPosts() const { return *m_pendingPosts; }

    [[nodiscard]] CorvaneGeofenceService &geofence() const { return *m_geofence; }
    [[nodiscard]] GateActionsController &gates() const { return *m_gates; }
    [[nodiscard]] TripController &trip() const { return *m_trip; }
    // The planned route and the destination the screen follows.
    [[nodiscard]] PlannedRouteController &route() const { return *m_route; }
    // Where the location hub's actions go.
    [[nodiscard]] LocationHubDispatcher &hubActions() const { return *m_hubActions; }
    // The engine's crossings: their notices and the question at a gate for both ways.
    [[nodiscard]] AutoCrossingHandler &autoCrossings() const { return *m_autoCrossings; }
    // What follows a crossing: the on-road log, the CMR visit times, the place questions.
    [[nodiscard]] CrossingFollowUps &followUps() const { return *m_followUps; }
    // The corrections of wrong crossings.
    [[nodiscard]] CrossingCorrections &corrections() const { return *m_corrections; }
    // Marks the stage of the terminal visit the truck is in.
    [[nodiscard]] TerminalStageMarker &terminalStage() const { return *m_terminalStage; }
    // Shares the alias names the driver merges with the other devices.
    [[nodiscard]] LocationAliasCloudSync &aliasSync() const { return *m_aliasSync; }

    // The shift's start and resume, its breaks and its close.
    [[nodiscard]] ShiftFlow &shiftFlow() const { return *m_shift; }
    [[nodiscard]] BreakController &breaks() const { return *m_breaks; }
    [[nodiscard]] ShiftCloser &shiftCloser() const { return *m_closer; }

    // The "jam" control tile and the question about jams that ran out.
    [[nodiscard]] TrafficJamReporter &trafficJams() const { return *m_trafficJams; }
    // Today's counts and the company's day timers.
    [[nodiscard]] DayCountersRefresher &dayCounters() const { return *m_dayCounters; }
    // The screen's ten-second heartbeat, running from the start to the end of the parts.
    [[nodiscard]] DriverTicker &ticker() const { return *m_ticker; }
    // The dialogs of the screen: the jam question and the company switch notice.
    void setPrompts(DriverPrompts *prompts);

    // The rig: its dialogs and questions, the trip control and the rig tiles' actions, and the
    // undo and redo of the driver's last crossings and rig changes.
    void setRigPrompts(RigDialogPrompts *dialogs, RigPrompts *questions);
    [[nodiscard]] RigControls &rig() const { return *m_rig; }
    [[nodiscard]] DriverUndoRedo &undoRedo() const { return *m_undoRedo; }
    void startTripAction(TripAction action);
    void startVehicleTileAction(VehicleTileAction action);
    void undoLastAction();
    void redoLastAction();

    // "plate / internal number" of the truck and of the chassis, as reports and log rows name
    // the rig.
    [[nodiscard]] QString truckReportLine() const;
    [[nodiscard]] QString chassisReportLine() const;
    // The CMR note of the current rig: the numbers the screen holds, the live status shell,
    // the trip and what the container's data plate said at its pickup or coupling.
    [[nodiscard]] CmrCaptureRequest cmrCaptureRequest() const;
    // The last crossing was an entry: the truck is inside a place.
    [[nodiscard]] bool inside() const;
    // A driver action is being sent: the control tiles rest.
    [[nodiscard]] bool busy() const;
    // The break time of the current terminal visit, taken off its dwell and its clock.
    [[nodiscard]] std::chrono::milliseconds terminalBreakTime() const;

    // Reads the screen's data again (the engine's gate pins, the planned route, today's counts,
    // the place aliases), copies the live status's rig into the number fields, pushes the live
    // status while the shift is open, and tells reloaded() when done, or reloadFailed(). The
    // shift stays as it is.
    void softReload();

Q_SIGNALS:
    void changed();
    void reloaded();
    void reloadFailed();
    // Tracking started with a new shift (on) or stopped with its close (off).
    void trackingAnnounced(bool on);

private:
    // What a live status push takes from the screen now.
    [[nodiscard]] LiveStatusInputs liveStatusInputs() const;
    // Reads the place names offered to the driver again.
    void startRefreshLocationSuggestions();
    [[nodiscard]] ShiftDriver shiftDriver() const;
    [[nodiscard]] DriverLogStamp logStamp() const;
    [[nodiscard]] FleetReportContext fleetReportContext() const;
    // Where the shift hands over to the parts of the screen that come later.
    [[nodiscard]] ShiftHooks shiftHooks();
    // The firms and the place names' refresh, for the dialogs that ask for a place.
    [[nodiscard]] PlaceNameLists placeNameLists();
    // A visit inside a place without a clock start gets one after the current frame, when it is
    // still so: the frame shows no time, the next one the clock.
    void startTerminalClockSoon();
    void startTerminalClockIfMissing();
    LaunchedTask reload();
    LaunchedTask reloadGatePins();
    // The place names merged on the other devices, into the registry.
    LaunchedTask pullAliases();
    // Whether a place just named is a known one written otherwise.
    LaunchedTask askAliasMerge(QString name);
    LaunchedTask refreshLocationSuggestions();
    // The shift goes on in the company the owner moved the driver to.
    void continueInCompany(const QString &companyId);

    // What the crossing actions work with and what they reach of the screen.
    [[nodiscard]] CrossingServices crossingServices() const;
    [[nodiscard]] CrossingHosts crossingHosts() const;
    void buildRoute();
    void buildShift();
    // The steps after a crossing and its undo steps, and over them the crossing actions and
    // their corrections.
    void buildCrossings();
    // The crossing follow-ups, the driver's changes of the gate pins and the terminal stage.
    void buildCrossingWork();
    // The fleet reports, the jams, the company switch poll, the dwell check, the day counts and
    // the ticker that drives them.
    void buildFleetServices();
    // The queue report and the long presses' extras, over the crossing work.
    void buildGateExtras();
    // The rig actions and the undo and redo over them.
    void buildRigServices();

    AuthSession m_session;
    Services m_services;
    QString m_activeCompanyId;
    QStringList m_shiftCompanyIds;
    // Before the services that work on it, so that it outlives them.
    ShiftScene m_scene;
    std::unique_ptr<CorvaneGeofenceService> m_geofence;
    std::unique_ptr<GateActionsController> m_gates;
    std::unique_ptr<TripController> m_trip;
    std::unique_ptr<LiveStatusPusher> m_liveStatus;
    std::unique_ptr<DriverEventLog> m_eventLog;
    std::unique_ptr<DriverLogisticsSwitch> m_logistics;
    std::unique_ptr<BreakController> m_breaks;
    std::unique_ptr<DriverSceneState> m_sceneState;
    std::unique_ptr<DriverBusyState> m_busy;
    std::unique_ptr<CrossingStepRunner> m_crossingSteps;
    std::unique_ptr<CrossingUndoSteps> m_crossingUndo;
    std::unique_ptr<PendingPosts> m_pendingPosts;
    std::unique_ptr<PlannedRouteController> m_route;
    std::unique_ptr<ShiftFlow> m_shift;
    std::unique_ptr<ShiftCloser> m_closer;
    std::unique_ptr<AutoCrossingHandler> m_autoCrossings;
    std::unique_ptr<ManualGateActions> m_manualGates;
    std::unique_ptr<DriverReports> m_reports;
    std::unique_ptr<FleetReportSender> m_fleetReports;
    std::unique_ptr<TerminalDwellCheck> m_dwellCheck;
    std::unique_ptr<DayCountersRefresher> m_dayCounters;
    std::unique_ptr<TrafficJamReporter> m_trafficJams;
    std::unique_ptr<OwnerSwitchPoll> m_ownerSwitch;
    std::unique_ptr<DriverTicker> m_ticker;
    std::unique_ptr<LocationAliasCloudSync> m_aliasSync;
    std::unique_ptr<CrossingFollowUps> m_followUps;
    std::unique_ptr<GatePinModeration> m_pinModeration;
    std::unique_ptr<CrossingCorrections> m_corrections;
    std::unique_ptr<TerminalStageMarker> m_terminalStage;
    std::unique_ptr<QueueArrival> m_queueArrival;
    std::unique_ptr<GateExtrasMenus> m_gateExtras;
    std::unique_ptr<LocationHubDispatcher> m_hubActions;
    std::unique_ptr<RigControls> m_rig;
    std::unique_ptr<DriverUndoRedo> m_undoRedo;
};
