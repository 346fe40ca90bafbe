/*
 * Builds the planning screens and the service bundles they share. routePanel() serves both the
 * route tab and the light mobile planner, and mapAdmin() the driver's map; both are public, so a
 * caller can build such a screen itself. The driver's map and the terminal tips get their back
 * button here, wired to the navigator's pop().
 */
#include "planning_screens.h"

#include "cmr_screens.h"
#include "core/app/app_root.h"
#include "core/app/planning_controller_services.h"
#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/planning/mobile_planner_lite_screen.h"
#include "screens/planning/planner_live_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// All three are kept by reference, and m_cmr is first used when the route panel asks for a note,
// so they must outlive the screens built here.
PlanningScreens::PlanningScreens(AppRoot &root, ScreenNavigator &navigator, const CmrScreens &cmr)
    : m_root(root)
    , m_navigator(navigator)
    , m_cmr(cmr)
{
}

PlannerRoutePanel::Services PlanningScreens::routePanel() const
{
    return {ControllerServices::plannerRoute(m_root), m_root.preferences(), m_root.driverSounds(),
            [this](const AuthSession &session, const QString &driverPhone) {
                // The session and phone arrive as references that need not outlast this call, so
                // the builder copies them and stays usable whenever push() runs it. The phone
                // becomes the request's driverPhone; the other fields keep their defaults.
                m_navigator.push([this, session, driverPhone] {
                    return m_cmr.capture(session, {.driverPhone = driverPhone});
                });
            }};
}

MapAdminScreen::Services PlanningScreens::mapAdmin() const
{
    return {ControllerServices::mapAdmin(m_root),
            {ControllerServices::terminalInstructions(m_root), m_root.clock()},
            m_root.mapTiles()};
}

std::unique_ptr<QWidget> PlanningScreens::routePanelTab(const AuthSession &session) const
{
    return std::make_unique<PlannerRoutePanel>(session, routePanel());
}

std::unique_ptr<QWidget> PlanningScreens::plannerLive(const AuthSession &session) const
{
    return std::make_unique<PlannerLivePanel>(
        session,
        PlannerLivePanel::Services{ControllerServices::plannerLivePanel(m_root), m_root.notices()});
}

std::unique_ptr<QWidget> PlanningScreens::mobilePlannerLite(const AuthSession &session) const
{
    return std::make_unique<MobilePlannerLiteScreen>(session, routePanel(), m_navigator);
}

std::unique_ptr<QWidget> PlanningScreens::driverMap(const QString &companyId,
                                                    const QString &driverId) const
{
    // One id fills two fields: the user the map is opened for and the phone filter that goes with
    // driver mode.
    auto screen = std::make_unique<MapAdminScreen>(MapAdminOpening{.companyId = companyId,
                                                                   .userPhone = driverId,
                                                                   .driverMode = true,
                                                                   .driverPhoneFilter = driverId},
                                                   mapAdmin());
    QObject::connect(screen->appBar()->addLeadingButton(u"←"_s, S::u(u"Назад"_s)),
                     &QToolButton::clicked, &m_navigator, &ScreenNavigator::pop);
    return screen;
}

std::unique_ptr<QWidget>
PlanningScreens::terminalInstructions(const TerminalInstructionsPlace &place) const
{
    // The unique_ptr owns the page while it is put together, and the bar and the tips are its
    // children, so an exception on the way frees them all.
    auto screen = std::make_unique<QWidget>();
    screen->setObjectName(u"driverTerminalInstructions"_s);
    auto *bar = new AppBar(place.locationName, screen.get());
    QObject::connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked,
                     &m_navigator, &ScreenNavigator::pop);
    auto *layout = new QVBoxLayout(screen.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(new TerminalInstructionsScreen(
        place, {ControllerServices::terminalInstructions(m_root), m_root.clock()}, screen.get()));
    return screen;
}
