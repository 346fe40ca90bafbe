/*
 * Carries out what the driver picks for the route, reading from DriverRouteModel and opening the
 * matching dialog, sheet or screen. handle is the single entry: it launches a coroutine for the
 * steps that wait for the driver and calls openInstructions directly. The screen is both this
 * object's parent and the parent widget of what opens. Notices raised by the model are posted to
 * the same notice bar.
 */
#include "driver_route_actions.h"

#include "core/driver/driver_route_model.h"
#include "core/places/gate_loader.h"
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
    connect(&services.model, &DriverRouteModel::noticeRaised, this,
            [this](const RouteNotice &notice) { m_services.notices.post(notice.text()); });
}

void DriverRouteActions::handle(LocationHubAction action)
{
    // Navigation and instructions come before the shift check, so they work without an open shift;
    // the remaining actions are dropped silently then.
    if (action == LocationHubAction::navigate) {
        launch(openNavigation());
        return;
    }
    if (action == LocationHubAction::openInstructions) {
        openInstructions();
        return;
    }
    if (!m_services.model.shiftActive())
        return;
    if (action == LocationHubAction::addRouteStop)
        launch(addStopAhead());
    else
        launch(openSheet());
}

LaunchedTask DriverRouteActions::addStopAhead()
{
    DriverRouteModel *const model = &m_services.model;
    auto listing = model->stopPickLists();
    const PlacePickLists offered = co_await listing;
    auto picking = ManualGateDialog::askRouteStop(m_screen, m_services.suggestions,
                                                  m_services.places, offered);
    const std::optional<LocationPickResult> picked = co_await picking;
    // No pick means the driver backed out, and the route stays as it was.
    if (!picked)
        co_return;
    // The model gets the same lists the picker offered, so the pick is judged against what the
    // driver saw.
    auto adding = model->addStopAhead(*picked, offered);
    co_await adding;
}

LaunchedTask DriverRouteActions::openSheet()
{
    const PlannedRouteSheetModel::Services services{m_services.sender, m_services.places,
                                                    m_services.clock, m_services.sounds,
                                                    m_services.suggestions};
    auto showing
        = PlannedRouteSheet::showSheet(m_screen, services, m_services.model.sheetArguments());
    co_await showing;
}

LaunchedTask DriverRouteActions::openNavigation()
{
    // Without a place to head for there is nothing to offer.
    std::optional<NavigationTarget> target = m_services.model.navigationTarget();
    if (!target)
        co_return;
    // The callback holds the notices by reference, not this object; they have to outlive the
    // sheet.
    Notices &notices = m_services.notices;
    auto showing
        = NavigationPickerSheet::show(m_screen, m_services.navigation, std::move(*target),
                                      [&notices](const QString &text) { notices.post(text); });
    co_await showing;
}

void DriverRouteActions::openInstructions()
{
    const std::optional<DriverRouteModel::InstructionsPlace> place
        = m_services.model.instructionsPlace();
    if (!place)
        return;
    // The location id is derived from the place's name, so places with the same name share one id.
    const TerminalInstructionsPlace opening{
        .locationId = GateLoader::slug(place->name),
        .locationName = place->name,
        .authorPhone = place->driverId,
        .companyId = place->companyId,
        .inside = place->inside,
    };
    DriverRouteActions::Opener *const screens = &m_services.screens;
    // The instructions screen may outlive the model, so the model is held through a QPointer,
    // which turns null when it is deleted.
    const QPointer<DriverRouteModel> model(&m_services.model);
    m_services.navigator.push([screens, opening, model] {
        std::unique_ptr<QWidget> screen = screens->terminalInstructions(opening);
        // Tied to the screen's destruction, the reload happens however the instructions are
        // closed.
        QObject::connect(screen.get(), &QObject::destroyed, model, [model] {
            if (model)
                model->reloadGatesAfterInstructions();
        });
        return screen;
    });
}
