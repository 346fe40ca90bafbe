#pragma once

#include "core/geofence/location_hub_action.h"
#include "core/models/places/location_pick_result.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "driver_route_display.h"
#include "planned_route_sheet_model.h"
#include "planned_route_types.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CorvaneGeofenceService;
class CrossingFollowUps;
class GateActionsController;
class LocationHubDispatcher;
class PlannedRouteController;
class TerminalStageMarker;
class TerminalSuggestionsService;

// The driver screen's route actions as the core does them: the planned-route sheet's arguments,
// the lists a stop added ahead is picked from and its adding, the place the navigation heads for
// and the place whose instructions are opened. The screen's sheets and pickers show them.
class DriverRouteModel final : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        PlannedRouteController &route;
        const GateActionsController &gates;
        TerminalStageMarker &stage;
        CorvaneGeofenceService &engine;
        CrossingFollowUps &followUps;
        TerminalSuggestionsService &suggestions;
        // The location hub's actions, of which the route's ones come here.
        LocationHubDispatcher &hubActions;
    };

    // What the screen shows when an action runs.
    struct Situation
    {
        bool shiftActive = false;
        QString companyId{};
        QString driverId{};
        // The destination as the route shows it; empty without one.
        QString destinationName{};
        // Where the navigation heads for; none without a place.
        std::optional<NavigationTarget> navigationTarget{};
    };
    using SituationSource = std::function<Situation()>;

    // The place whose drivers' instructions are opened: where the truck is, else where it heads;
    // the driver writes there for the company worked for.
    struct InstructionsPlace
    {
        QString name;
        bool inside = false;
        QString driverId;
        QString companyId;
    };

    DriverRouteModel(Parts parts, SituationSource situation, QObject *parent = nullptr);

    [[nodiscard]] bool shiftActive() const;
    [[nodiscard]] PlannedRouteSheetModel::Arguments sheetArguments() const;
    // The place names read again (a failed read leaves the names read before), the firms and
    // the engine's pins, as the picker of a stop added ahead offers them.
    Guarded<PlacePickLists> stopPickLists();
    Guarded<bool> addStopAhead(LocationPickResult pick, PlacePickLists offered);
    [[nodiscard]] std::optional<NavigationTarget> navigationTarget() const;
    [[nodiscard]] std::optional<InstructionsPlace> instructionsPlace() const;
    // Pins changed on the instructions' screen take effect while the shift is open.
    void reloadGatesAfterInstructions();

Q_SIGNALS:
    // A route action the driver chose on the location hub.
    void actionChosen(LocationHubAction action);
    void noticeRaised(const RouteNotice &notice);

private:
    LaunchedTask reloadGates();

    Parts m_parts;
    SituationSource m_situation;
};
