#pragma once

#include "core/auth/auth_session.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/models/trips/trip_action.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "driver_chrome_prefs.h"
#include "driver_chrome_tiles.h"
#include "driver_context_map_view.h"
#include "driver_event_log.h"
#include "driver_prompts.h"
#include "driver_route_display.h"
#include "driver_state_storage.h"
#include "driver_status_bar_view.h"
#include "live_status_pusher.h"
#include "manual_gate_host.h"
#include "shift_flow.h"
#include "shift_menu.h"
#include "shift_scene.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class AutoCrossingHandler;
class BreakController;
class ClockTimer;
class CmrDraftStore;
class CmrTerminalTimesStore;
class CrossingCorrections;
class CrossingFollowUps;
class DayCountersRefresher;
class DriverEventLog;
class DriverLogisticsSwitch;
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
class PlannedRouteController;
class QueueArrival;
class QueuedDataSender;
class ReportDispatchService;
class RigControls;
class RigDialogPrompts;
class RigPrompts;
struct ReportAuthor;
struct TripReport;
class ShiftCloser;
class ShiftFlow;
class SupabaseEndpoint;
class TerminalSuggestionsService;
class TerminalDwellCheck;
class TerminalStageMarker;
class TrafficJamReporter;
class TripController;
struct FleetReportContext;
struct LocationHubInput;

// The state of the driver's work screen, for the whole signed-in session: the shift, the busy
// flag of driver actions, the entries still waiting to be sent, the order of the control tiles,
// and the per-shift services it owns (the geofence engine, the gate actions controller over it
// and the trip controller). The screen shows what it holds and forwards the driver's input;
// every change is told through changed().
//
// At its start it takes the shift and gate state the screen stored last (DriverStateStorage), so
// an open shift is shown open after a restart, and it replays the offline post queue.
class DriverScreenController : public QObject, private ManualGateHost
{
    Q_OBJECT
    Q_PROPERTY(bool shiftActive READ shiftActive NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    struct Services
    {
        // The shift's geofence engine is built over these; the gate actions controller and the
        // trip controller take theirs from them too.
        CorvaneGeofenceService::Services engine;
        // The offline post queue: its length is shown, and it is replayed at the start.
        QueuedDataSender &queue;
        // The shift's start and end sound, and the sounds of the crossings.
        DriverSoundService &sounds;
        // Which companies the session acts for: the close marks the driver unavailable there.
        const SupabaseEndpoint &endpoint;
        // The outside channels of the fleet reports, and the language they are written in.
        MessengerService &messenger;
        const LocaleService &locale;
        // The place names offered and remembered for the manual entries and exits.
        TerminalSuggestionsService &suggestions;
        // The place names a rename in the gate point question changes.
        GateLoader &places;
        // The names known as one place, which a crossing may ask the driver to extend.
        LocationAliasRegistry &aliases;
        // A sink in place of the company's report dispatch (tests record the reports).
        FleetReportSink *reportDispatch = nullptr;
    };

    // A driver action left busy for this long is released by force.
    static constexpr std::chrono::milliseconds sendingLogWatchdog = std::chrono::seconds(20);

    DriverScreenController(AuthSession session, Services services, QObject *parent = nullptr);
    ~DriverScreenController() override;

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    // The driver id: the session's phone, the suffix of every stored key of the driver.
    [[nodiscard]] const QString &driverId() const { return m_session.phone(); }
    [[nodiscard]] const QString &activeCompanyId() const { return m_activeCompanyId; }
    // The companies worked for on this screen (trimmed, lower case): the one it opened with,
    // then each an owner's switch moved the driver to.
    [[nodiscard]] const QStringList &shiftCompanyIds() const { return m_shiftCompanyIds; }
    // The driver's name, or "+" and the driver id without one; shown as written.
    [[nodiscard]] QString title() const;

    [[nodiscard]] CorvaneGeofenceService &geofence() const { return *m_geofence; }
    [[nodiscard]] GateActionsController &gates() const { return *m_gates; }
    [[nodiscard]] TripController &trip() const { return *m_trip; }
    // The planned route and the destination the screen follows.
    [[nodiscard]] PlannedRouteController &route() const { return *m_route; }
    // Where the location hub's actions go.
    [[nodiscard]] LocationHubDispatcher &hubActions() const { return *m_hubActions; }
    // The driver's row on the planners' live board.
    [[nodiscard]] LiveStatusPusher &liveStatus() const { return *m_liveStatus; }
    // What a live status push takes from the screen now.
    [[nodiscard]] LiveStatusInputs liveStatusInputs() const;
    // The engine's crossings: their notices and the question at a gate for both ways.
    [[nodiscard]] AutoCrossingHandler &autoCrossings() const { return *m_autoCrossings; }
    // What follows a crossing: the on-road log, the CMR visit times, the place questions.
    [[nodiscard]] CrossingFollowUps &followUps() const { return *m_followUps; }
    // The driver's changes of the shared gate pins.
    [[nodiscard]] GatePinModeration &pinModeration() const { return *m_pinModeration; }
    // The corrections of wrong crossings.
    [[nodiscard]] CrossingCorrections &corrections() const { return *m_corrections; }
    // Marks the stage of the terminal visit the truck is in.
    [[nodiscard]] TerminalStageMarker &terminalStage() const { return *m_terminalStage; }
    // Shares the alias names the driver merges with the other devices.
    [[nodiscard]] LocationAliasCloudSync &aliasSync() const { return *m_aliasSync; }
    // The driver's place visits for the CMR notes.
    [[nodiscard]] CmrTerminalTimesStore &cmrTerminalTimes() const { return *m_cmrTimes; }

    // The shift's start and resume, its breaks and its close.
    [[nodiscard]] ShiftFlow &shiftFlow() const { return *m_shift; }
    [[nodiscard]] BreakController &breaks() const { return *m_breaks; }
    [[nodiscard]] ShiftCloser &shiftCloser() const { return *m_closer; }

    [[nodiscard]] const ShiftScene &scene() const { return m_scene; }
    // "plate / internal number" of the truck and of the chassis, as reports and log rows name
    // the rig.
    [[nodiscard]] QString truckReportLine() const;
    [[nodiscard]] QString chassisReportLine() const;
    [[nodiscard]] bool shiftActive() const { return m_scene.shiftActive; }

    // The fleet reports of the driver's events, to the company's report dispatch.
    [[nodiscard]] FleetReportSender &fleetReports() const { return *m_fleetReports; }
    // The "jam" control tile and the question about jams that ran out.
    [[nodiscard]] TrafficJamReporter &trafficJams() const { return *m_trafficJams; }
    // Today's counts and the company's day timers.
    [[nodiscard]] DayCountersRefresher &dayCounters() const { return *m_dayCounters; }
    // The screen's ten-second heartbeat, running from the start to the end of the controller.
    [[nodiscard]] DriverTicker &ticker() const { return *m_ticker; }
    // The dialogs of the screen: the jam question and the company switch notice.
    void setPrompts(DriverPrompts *prompts);
    // The rig's dialogs and questions.
    void setRigPrompts(RigDialogPrompts *dialogs, RigPrompts *questions);
    // Undo and redo of the driver's last crossings and rig changes.
    [[nodiscard]] DriverUndoRedo &undoRedo() const { return *m_undoRedo; }
    // The trip control and the rig tiles' actions.
    void startTripAction(TripAction action);
    void startVehicleTileAction(VehicleTileAction action);
    void undoLastAction();
    void redoLastAction();
    [[nodiscard]] const std::optional<QDateTime> &shiftStartedAt() const
    {
        return m_scene.shiftStartedAt;
    }
    // The place the truck is in.
    [[nodiscard]] DriverPlace place() const override;

    // The driver and gate records of the screen as it stands now, stored for a restart.
    void persistLocalState() override;
    void persistGateState() override;

    // The shift tile's menu: none while a driver action is sent or the shift is closed.
    [[nodiscard]] QList<ShiftMenu::Entry> shiftMenu() const;
    // The driver chose the entry of that value from the shift tile's menu.
    void chooseShiftMenuEntry(const QString &value);
    void startShift();
    void finishShift();
    void togglePause();
    // The app is back in the foreground: a stopped engine of an open shift starts again.
    void applicationActivated();

    // A driver action is being sent or the shift is being closed: the control tiles rest.
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool isSendingLog() const override { return m_sendingLog; }
    // Setting it (re)arms a watchdog that releases it after sendingLogWatchdog.
    void setSendingLog(bool sending) override;
    void setFinishingShift(bool finishing);

    [[nodiscard]] int pendingCount() const { return m_pendingCount; }
    // Reads the length of the offline post queue again.
    void refreshPendingCount();
    // Reads the length again and, while entries wait, replays the queue: the screen shows what
    // waits and sends it once the backend is back, not only at its next start.
    void replayPendingPosts();

    // Reads the screen's data again (the engine's gate pins, the planned route, today's counts,
    // the place aliases), copies the live status's rig into the number fields, pushes the live
    // status while the shift is open, and tells reloaded() when done, or reloadFailed(). The
    // shift stays as it is.
    void softReload();

    [[nodiscard]] const DriverChromePrefs &chromePrefs() const { return m_chromePrefs; }
    // Takes and stores a new order of the control tiles.
    void setChromePrefs(const DriverChromePrefs &prefs);

    // What the control rows and the status bar are given.
    [[nodiscard]] DriverChromeState chromeState() const;
    [[nodiscard]] DriverStatusBarInput statusBarInput() const;
    // What the context map is given: the truck at the position of its live status, else where
    // it entered the place it is inside; that place, else the destination, with the position of
    // a gate of it when one is known.
    [[nodiscard]] DriverContextMapInput contextMapInput() const;
    // What the location hub is given.
    [[nodiscard]] LocationHubInput locationHubInput() const;
    // The route as the hub's estimate and the navigation action read it.
    [[nodiscard]] DriverRouteDisplay routeDisplay() const;
    // Where the navigation action heads for; none without a place.
    [[nodiscard]] std::optional<NavigationTarget> navigationTarget() const;

    // The time at the terminal or on the road as the status bar shows it; none without one.
    [[nodiscard]] std::optional<QString> terminalElapsedLabel() const;
    [[nodiscard]] static QString formatElapsedDuration(std::chrono::milliseconds elapsed);

Q_SIGNALS:
    void changed();
    void reloaded();
    void reloadFailed();
    // Tracking started with a new shift (on) or stopped with its close (off): the screen says
    // so in its banner.
    void trackingAnnounced(bool on);

private:
    [[nodiscard]] ShiftDriver shiftDriver() const;
    [[nodiscard]] DriverLogStamp logStamp() const override;
    // Where the shift hands over to the parts of the screen that come later; empty until then.
    // Whose reports the screen sends: the company acted for and the driver.
    [[nodiscard]] ReportAuthor reportAuthor() const;
    [[nodiscard]] ShiftHooks shiftHooks();
    // A closed trip's report, to the company's channels.
    Guarded<> sendTripReport(TripReport report);
    // The shift report, then the day's reports over every company worked for.
    Guarded<> sendShiftAndDailyReports(ShiftCloseResult closed) const;
    // A visit inside a place without a clock start gets one after the current frame, when it is
    // still so: the frame shows no time, the next one the clock.
    void startTerminalClockSoon();
    void startTerminalClockIfMissing();
    LaunchedTask replayQueue();
    LaunchedTask reload();
    LaunchedTask reloadGatePins();
    // The place names merged on the other devices, into the registry.
    LaunchedTask pullAliases();
    // The fleet reports, the jams, the company switch poll, the dwell check, the day counts and
    // the ticker that drives them.
    void buildFleetServices();
    void buildRoute();
    [[nodiscard]] FleetReportContext fleetReportContext() const;
    // The break time of the current terminal visit, taken off its dwell and its clock.
    [[nodiscard]] std::chrono::milliseconds terminalBreakTime() const;
    // The shift goes on in the company the owner moved the driver to.
    void continueInCompany(const QString &companyId);
    // The rig actions and the undo and redo over them.
    void buildRigServices();

    bool isShiftOpen() const override { return m_scene.shiftActive; }
    void setPlace(const DriverPlace &place) override;
    void refreshScreen() override { Q_EMIT changed(); }
    void playSound(DriverSound sound) override;
    void resetBreakTracker() override;
    void sendFleetReport(const AutoCrossingReport &report) override;
    QString destinationName() const override { return m_scene.destinationName; }
    QString containerText() const override { return m_scene.containerNo; }
    void refreshDayCounters(bool force) override;
    // Leaves the crossing's sample and, at an entry now and then, asks about the gate point.
    void refinePlaceAfterCrossing(const GateCrossingUiEvent &event) override;
    Guarded<> refinePlace(GateCrossingUiEvent event);
    // The crossing follow-ups and the corrections, over the services above.
    void buildCrossingWork();
    // The queue report and the long presses' extras, over the crossing work.
    void buildGateExtras();
    bool isApplyingStackAction() const override;
    LocationType destinationType() const override;
    void clearDestinationForArrival() override;
    void markRouteHeadVisited(const QString &placeName) override;
    void promptAliasMerge(const QString &placeName) override;
    LaunchedTask refreshLocationSuggestions();
    void recordUndoableCrossing(const AutoCrossingRecord &record) override;
    void logTransitEffect(const TransitGateEffect &effect, const QString &coordinates) override;
    void stampCmrTerminalTime(const QString &direction, const QString &locationId,
                              const QString &placeName) override;
    void advanceRouteAfterDeparture() override;
    Guarded<> undoRouteOfFalseCrossing() override;
    Guarded<> undoFalseAutoIn() override;
    Guarded<> restoreStillInsideCorrection(bool skipPinCleanupDialog) override;
    Guarded<> fadePinRelevance(PinRelevanceFade fade) override;

    AuthSession m_session;
    Services m_services;
    QString m_activeCompanyId;
    QStringList m_shiftCompanyIds;
    // Before the services that work on it, so that it outlives them.
    ShiftScene m_scene;
    std::unique_ptr<CorvaneGeofenceService> m_geofence;
    std::unique_ptr<GateActionsController> m_gates;
    std::unique_ptr<TripController> m_trip;
    std::unique_ptr<ManualGateActions> m_manualGates;
    std::unique_ptr<PlannedRouteController> m_route;
    std::unique_ptr<LocationHubDispatcher> m_hubActions;
    std::unique_ptr<LiveStatusPusher> m_liveStatus;
    std::unique_ptr<AutoCrossingHandler> m_autoCrossings;
    std::unique_ptr<DriverEventLog> m_eventLog;
    std::unique_ptr<DriverLogisticsSwitch> m_logistics;
    std::unique_ptr<BreakController> m_breaks;
    std::unique_ptr<ShiftFlow> m_shift;
    std::unique_ptr<ShiftCloser> m_closer;
    std::unique_ptr<ClockTimer> m_sendingLogWatchdog;
    // The company's report dispatch; the fleet reports go to the services' sink instead when one is
    // named.
    std::unique_ptr<ReportDispatchService> m_reportDispatch;
    std::unique_ptr<FleetReportSender> m_fleetReports;
    std::unique_ptr<TerminalDwellCheck> m_dwellCheck;
    std::unique_ptr<DayCountersRefresher> m_dayCounters;
    std::unique_ptr<TrafficJamReporter> m_trafficJams;
    std::unique_ptr<OwnerSwitchPoll> m_ownerSwitch;
    std::unique_ptr<DriverTicker> m_ticker;
    std::unique_ptr<RigControls> m_rig;
    std::unique_ptr<DriverUndoRedo> m_undoRedo;
    std::unique_ptr<CmrTerminalTimesStore> m_cmrTimes;
    std::unique_ptr<CmrDraftStore> m_cmrDrafts;
    std::unique_ptr<LocationAliasCloudSync> m_aliasSync;
    std::unique_ptr<CrossingFollowUps> m_followUps;
    std::unique_ptr<GatePinModeration> m_pinModeration;
    std::unique_ptr<CrossingCorrections> m_corrections;
    std::unique_ptr<TerminalStageMarker> m_terminalStage;
    std::unique_ptr<QueueArrival> m_queueArrival;
    std::unique_ptr<GateExtrasMenus> m_gateExtras;

    QPointer<DriverPrompts> m_prompts;
    bool m_sendingLog = false;
    int m_pendingCount = 0;
    // The kind of the place the truck entered last.
    LocationType m_currentPlaceType = LocationType::terminal;
    DriverChromePrefs m_chromePrefs;
};
