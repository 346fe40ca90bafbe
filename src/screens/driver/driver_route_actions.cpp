#include "driver_route_actions.h"

#include "core/driver/driver_screen_controller.h"
#include "core/driver/planned_route_controller.h"
#include "core/driver/terminal_stage_marker.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "core/planning/terminal_instructions_controller.h"
#include "core/platform/notices.h"
#include "screens/app/screen_navigator.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/places/navigation_picker_sheet.h"

#include <QWidget>

DriverRouteActions::DriverRouteActions(Services services, QWidget *screen)
    : QObject(screen)
    , m_services(services)
    , m_screen(screen)
    , m_suggestions(services.preferences)
    , m_pickPlace([this] {
        return ManualGateDialog::askRouteStop(m_screen, m_suggestions, m_services.places,
                                              m_services.controller.geofence().gates());
    })
{
    connect(&services.controller.route(), &PlannedRouteController::noticeRaised, this,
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
    if (!m_services.controller.shiftActive())
        return;
    if (action == LocationHubAction::addRouteStop)
        launch(addStopAhead());
    else
        launch(openSheet());
}

LaunchedTask DriverRouteActions::addStopAhead()
{
    auto picking = m_pickPlace();
    const std::optional<LocationPickResult> picked = co_await picking;
    if (!picked)
        co_return;
    auto adding = m_services.controller.route().addStopAhead(*picked);
    co_await adding;
}

LaunchedTask DriverRouteActions::openSheet()
{
    DriverScreenController &controller = m_services.controller;
    PlannedRouteController *const route = &controller.route();
    const bool inside = controller.gates().lastGateAction() == u"IN";
    PlannedRouteSheetModel::Arguments arguments{
        .companyId = controller.activeCompanyId(),
        .actingPhone = controller.driverId(),
        .driverPhone = controller.driverId(),
        .onRouteChanged = [route] { route->startLoad(); },
        .stops = route->stops(),
        .currentLocationName = controller.gates().lastGateLocation(),
        .currentPhase = controller.gates().terminalPhase(),
        .isInsideTerminal = inside,
    };
    if (inside) {
        TerminalStageMarker *const stage = &controller.terminalStage();
        arguments.onMarkTerminalStage = [stage](TerminalPhase phase) { return stage->mark(phase); };
    }
    const PlannedRouteSheetModel::Services services{m_services.sender, m_services.places,
                                                    m_services.clock, m_services.sounds};
    auto showing
        = PlannedRouteSheet::showSheet(m_screen, services, std::move(arguments), m_pickPlace);
    co_await showing;
}

LaunchedTask DriverRouteActions::openNavigation()
{
    // Without a place to head for there is nothing to offer.
    std::optional<NavigationTarget> target = m_services.controller.navigationTarget();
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
    const DriverScreenController &controller = m_services.controller;
    const bool inside = controller.gates().lastGateAction() == u"IN";
    const QString current = controller.gates().lastGateLocation();
    const QString place
        = inside && !current.isEmpty() ? current : controller.scene().destinationName.trimmed();
    if (place.isEmpty())
        return;
    const TerminalInstructionsPlace opening{
        .locationId = GateLoader::slug(place),
        .locationName = place,
        .authorPhone = controller.driverId(),
        .companyId = controller.activeCompanyId(),
        .inside = inside,
    };
    DriverRouteActions::Opener *const screens = &m_services.screens;
    const QPointer<DriverRouteActions> self(this);
    m_services.navigator.push([screens, opening, self] {
        std::unique_ptr<QWidget> screen = screens->terminalInstructions(opening);
        QObject::connect(screen.get(), &QObject::destroyed, self, [self] {
            if (self && self->m_services.controller.shiftActive())
                launch(self->reloadGatesAfterInstructions());
        });
        return screen;
    });
}

LaunchedTask DriverRouteActions::reloadGatesAfterInstructions()
{
    auto reloading = m_services.controller.geofence().reloadGates();
    co_await reloading;
}
