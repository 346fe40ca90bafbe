#pragma once

#include "auto_crossing_prompts.h"
#include "core/auth/auth_session.h"
#include "core/geofence/location_hub_action.h"
#include "core/models/places/location_firm.h"
#include "core/models/trips/live_driver_status.h"
#include "driver_chrome_prefs.h"
#include "driver_chrome_tiles.h"
#include "driver_context_map_view.h"
#include "driver_route_display.h"
#include "driver_route_model.h"
#include "driver_screen_services.h"
#include "driver_status_bar_view.h"
#include "shift_menu.h"
#include "shift_scene.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class DriverGateModel;
class DriverPrompts;
class DriverScreenParts;
class LocationAliasCloudSync;
class RigDialogPrompts;
class RigPrompts;
struct CargoOcrMultiResult;
struct CmrCaptureRequest;
struct LocationHubInput;

// What the driver's work screen binds to, for the whole signed-in session: the title, the busy
// flag of driver actions, the entries still waiting to be sent, the order of the control tiles,
// the shift tile's menu, and the values each panel shows; the driver's intents (the shift, the
// trip and rig actions, the undo, the jam report, the location hub's actions, the answers to the
// crossings' questions) and the notices and questions the screen shows. It owns the screen's
// parts (DriverScreenParts), which do the work. Every change is told through changed().
class DriverScreenController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shiftActive READ shiftActive NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    using Services = DriverScreenServices;

    DriverScreenController(AuthSession session, Services services, QObject *parent = nullptr);
    ~DriverScreenController() override;

    [[nodiscard]] const AuthSession &session() const;
    [[nodiscard]] const QString &driverId() const;
    [[nodiscard]] const QString &activeCompanyId() const;
    // The companies worked for on this screen (trimmed, lower case): the one it opened with,
    // then each an owner's switch moved the driver to; the day's report covers them all.
    [[nodiscard]] const QStringList &shiftCompanyIds() const;
    // The driver's name, or "+" and the driver id without one; shown as written.
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool shiftActive() const;
    // The shift's own state as the screen keeps it: its start, the place the truck is inside,
    // the destination, the stop being visited and the rig.
    [[nodiscard]] const ShiftScene &scene() const;
    // The geofence engine follows the truck's positions.
    [[nodiscard]] bool trackingActive() const;
    // The live status the trip keeps and pushes; none before the first.
    [[nodiscard]] std::optional<LiveDriverStatus> tripStatus() const;
    // A driver action is being sent or the shift is being closed: the control tiles rest.
    [[nodiscard]] bool busy() const;
    [[nodiscard]] int pendingCount() const;

    // The shift tile's menu: none while a driver action is sent or the shift is closed.
    [[nodiscard]] QList<ShiftMenu::Entry> shiftMenu() const;
    // The driver chose the entry of that value from the shift tile's menu.
    void chooseShiftMenuEntry(const QString &value);
    void startShift();
    void finishShift();
    void togglePause();
    // The app is back in the foreground: a stopped engine of an open shift starts again.
    void applicationActivated();
    // Reads the screen's data again; tells reloaded() when done, or reloadFailed().
    void softReload();

    // The trip tile: finishes the open trip, else starts one.
    void toggleTrip();
    void startVehicleTileAction(VehicleTileAction action);
    // A photo's numbers go into the rig's; scanFilled() tells when more than one item took one.
    void applyCargoScan(const CargoOcrMultiResult &scan);
    // The undo and redo of the driver's last crossings and rig changes.
    void undoLastAction();
    void redoLastAction();
    // The "jam" control tile.
    void reportTrafficJam();
    // An action chosen on the location hub; the route's ones go on to routeModel().
    void chooseHubAction(LocationHubAction action);
    // The driver reports the crossing of the notice as a mistake.
    void reportCrossingMistake(const CrossingNotice &notice);
    // The answer to the question at a gate for both ways: the direction, or none to cancel.
    void answerGateRole(std::optional<GateDirection> answer);
    // A crossing's question (the gate point or the place merge) stands open: the next one
    // gives way.
    [[nodiscard]] bool crossingQuestionOpen() const;
    // The firms at the places as last read, which the dialogs that ask for a place offer.
    [[nodiscard]] QList<LocationFirm> placeFirms() const;

    // The screen's dialogs: the place and crossing questions, the rig's dialogs and questions.
    void setPrompts(DriverPrompts *prompts, RigDialogPrompts *rigDialogs, RigPrompts *rigQuestions);
    // Shares the alias names the driver merges in the dialogs with the other devices.
    [[nodiscard]] LocationAliasCloudSync &aliasSync() const;

    // The view-models of the route actions and of the location hub's gate state.
    [[nodiscard]] DriverRouteModel &routeModel() const { return *m_routeModel; }
    [[nodiscard]] DriverGateModel &gateModel() const { return *m_gateModel; }

    // "plate / internal number" of the truck and of the chassis, as the mechanic's report names
    // the rig.
    [[nodiscard]] QString truckReportLine() const;
    [[nodiscard]] QString chassisReportLine() const;
    // The CMR note of the current rig.
    [[nodiscard]] CmrCaptureRequest cmrCaptureRequest() const;

    [[nodiscard]] const DriverChromePrefs &chromePrefs() const { return m_chromePrefs; }
    // Takes and stores a new order of the control tiles; false when the store refused it.
    bool setChromePrefs(const DriverChromePrefs &prefs);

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

    // The place the engine holds the truck inside, by its shown name; none while outside.
    [[nodiscard]] std::optional<QString> engineInsidePlace() const;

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
    // The screen's ten-second heartbeat: the terminal and on-road clocks move on.
    void ticked();
    // A rig menu entry was chosen before a trip started and changed nothing.
    void tripNeeded();
    // A scan filled more than one rig item.
    void scanFilled(int count);
    // A false entry was cancelled and the route is as it was.
    void entryUndone();
    // An automatic crossing's notice, replacing the one before.
    void crossingNoticeShown(const CrossingNotice &notice);
    // The question whether a stop at a gate for both ways is an entry or an exit.
    void gateRoleAsked(const GateRoleQuestion &question);

private:
    // The engine's entry position of a place key.
    [[nodiscard]] DriverRouteDisplay::EntryPosition entryPositions() const;
    void connectParts();
    // What the route's actions read of the screen.
    [[nodiscard]] DriverRouteModel::Situation routeSituation() const;

    std::unique_ptr<DriverScreenParts> m_parts;
    std::unique_ptr<DriverRouteModel> m_routeModel;
    std::unique_ptr<DriverGateModel> m_gateModel;
    DriverChromePrefs m_chromePrefs;
};
