#include "driver_route_actions.h"

#include "core/driver/crossing_follow_ups.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/planned_route_controller.h"
#include "core/driver/terminal_stage_marker.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/planning/terminal_instructions_controller.h"
#include "core/platform/notices.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/places/navigation_picker_sheet.h"

#include <QWidget>

DriverRouteActions::DriverRouteActions(Services services, QWidget *screen)
    : QObject(screen)
    , m_services(services)
    , m_screen(screen)
{
    connect(&services.route, &PlannedRouteController::noticeRaised, this,
            [this](const RouteNotice &notice) { m_services.notices.post(notice.text()); });
}

void DriverRouteActions::handle(LocationHubAction action)
{
    if (action == LocationHubAction::navigate) {
        launch(openNavigation());
        return;
    }
    if (action == LocationHubAction::openInstructions) {
        openInstructions();
        return;
    }
    if (!m_services.view.shiftActive())
        return;
    if (action == LocationHubAction::addRouteStop)
        launch(addStopAhead());
    else
        launch(openSheet());
}

LaunchedTask DriverRouteActions::addStopAhead()
{
    // A failed read leaves the names read before.
    auto refreshing = m_services.followUps.refreshLocationSuggestions();
    const QStringList suggested = co_await refreshing;
    const QStringList remembered = m_services.suggestions.memoryNames();
    const PlacePickLists offered{
        .visitedNames = remembered.isEmpty() ? suggested : remembered,
        .knownNames = m_services.suggestions.knownDbNames(),
        .firms = m_services.followUps.locationFirms(),
        .gates = m_services.engine.gates(),
    };
    auto picking = ManualGateDialog::askRouteStop(m_screen, m_services.suggestions,
                                                  m_services.places, offered);
    const std::optional<LocationPickResult> picked = co_await picking;
    if (!picked)
        co_return;
    auto adding = m_services.route.addStopAhead(*picked, offered);
    co_await adding;
}

LaunchedTask DriverRouteActions::openSheet()
{
    const DriverScreenController &view = m_services.view;
    const GateActionsController &gates = m_services.gates;
    PlannedRouteController *const route = &m_services.route;
    const bool inside = gates.lastDirection() == GateDirection::in;
    PlannedRouteSheetModel::Arguments arguments{
        .companyId = view.activeCompanyId(),
        .actingPhone = view.driverId(),
        .driverPhone = view.driverId(),
        .onRouteChanged = [route] { route->startLoad(); },
        .stops = route->stops(),
        .currentLocationName = gates.lastGateLocation(),
        .currentPhase = gates.terminalPhase(),
        .isInsideTerminal = inside,
    };
    if (inside) {
        TerminalStageMarker *const stage = &m_services.stage;
        arguments.onMarkTerminalStage = [stage](TerminalPhase phase) { return stage->mark(phase); };
    }
    const PlannedRouteSheetModel::Services services{m_services.sender, m_services.places,
                                                    m_services.clock, m_services.sounds,
                                                    m_services.suggestions};
    auto showing = PlannedRouteSheet::showSheet(m_screen, services, std::move(arguments));
    co_await showing;
}

LaunchedTask DriverRouteActions::openNavigation()
{
    // Without a place to head for there is nothing to offer.
    std::optional<NavigationTarget> target = m_services.view.navigationTarget();
    if (!target)
        co_return;
    Notices &notices = m_services.notices;
    auto showing
        = NavigationPickerSheet::show(m_screen, m_services.navigation, std::move(*target),
                                      [&notices](const QString &text) { notices.post(text); });
    co_await showing;
}

void DriverRouteActions::openInstructions()
{
    const DriverScreenController &view = m_services.view;
    const bool inside = m_services.gates.lastDirection() == GateDirection::in;
    const QString current = m_services.gates.lastGateLocation();
    const QString place
        = inside && !current.isEmpty() ? current : view.routeDisplay().destinationName.trimmed();
    if (place.isEmpty())
        return;
    const TerminalInstructionsPlace opening{
        .locationId = GateLoader::slug(place),
        .locationName = place,
        .authorPhone = view.driverId(),
        .companyId = view.activeCompanyId(),
        .inside = inside,
    };
    DriverRouteActions::Opener *const screens = &m_services.screens;
    const QPointer<DriverRouteActions> self(this);
    m_services.navigator.push([screens, opening, self] {
        std::unique_ptr<QWidget> screen = screens->terminalInstructions(opening);
        QObject::connect(screen.get(), &QObject::destroyed, self, [self] {
            if (self && self->m_services.view.shiftActive())
                launch(self->reloadGatesAfterInstructions());
        });
        return screen;
    });
}

LaunchedTask DriverRouteActions::reloadGatesAfterInstructions()
{
    auto reloading = m_services.engine.reloadGates();
    co_await reloading;
}
