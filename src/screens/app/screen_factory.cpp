/*
 * Builds the window's screens and gives them services drawn from the application root, the shell
 * controller and the navigator. Many screens receive *this as the opener through which they ask
 * for further screens, so control comes back here and the factory has to outlive them. Small
 * helpers such as drawer() and deskModules() put together the bundles that several screens share;
 * maintenance, reporting, planning and CMR screens are left to four member factories. The results
 * are made without a parent and belong to the caller.
 */
#include "screen_factory.h"

#include "auth_bootstrap_screen.h"
#include "brenmoor_role_pick_screen.h"
#include "core/app/admin_controller_services.h"
#include "core/app/app_root.h"
#include "core/app/app_shell_controller.h"
#include "core/app/controller_services.h"
#include "core/app/driver_controller_services.h"
#include "core/app/planning_controller_services.h"
#include "core/app/workspace_controller_services.h"
#include "core/help/driver_help_items.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/session/home_route.h"
#include "desktop_driver_hint.h"
#include "home_menu_screen.h"
#include "passes_menu_screen.h"
#include "screens/admin/admin_panel_screen.h"
#include "screens/admin/admin_view.h"
#include "screens/admin/client_org_test_screen.h"
#include "screens/admin/company_profile_panel.h"
#include "screens/admin/platform_admin_screen.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/admin/user_management_panel.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/password_migrate_gate.h"
#include "screens/auth/password_settings_screen.h"
#include "screens/cargo/cargo_card_scan_screen.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desktop_module_window.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/dev/dev_scenario_sim_screen.h"
#include "screens/driver/driver_screen.h"
#include "screens/help/driver_help_screen.h"
#include "screens/help/help_faq_chat_screen.h"
#include "screens/help/user_feedback_screen.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// As a QObject child of the shell the factory is deleted with it, so it must be created with new
// or be destroyed first. m_planning keeps a reference to m_cmr, so the two have to live and die
// together.
ScreenFactory::ScreenFactory(AppRoot &root, AppShellController &shell, ScreenNavigator &navigator)
    : QObject(&shell)
    , m_root(root)
    , m_shell(shell)
    , m_navigator(navigator)
    , m_cmr(root, shell.languageSwitch(), navigator)
    , m_maintenance(root, navigator)
    , m_reporting(root, navigator)
    , m_planning(root, navigator, m_cmr)
{
}

AppSideDrawer::Services ScreenFactory::drawer() const
{
    return {m_root.translation().locale(), m_shell.languageSwitch(), m_navigator};
}

GlobalAppBarActions::Services ScreenFactory::appBarActions() const
{
    return {m_shell.languageSwitch(), m_navigator};
}

// Not const, unlike its neighbours, because the opener receives the factory itself, whose home()
// is not const.
ParallelRoleOpener::Services ScreenFactory::roleOpener()
{
    return {m_root.processes(), m_root.endpoint(), m_root.notices(), m_navigator, *this};
}

LogisticsSwitchBar::Services ScreenFactory::companySwitch() const
{
    return {m_root.endpoint(), m_root.sessionKeeper()};
}

DriverWorkspaceSection::Services ScreenFactory::workspace() const
{
    return {m_root.preferences(), m_root.clock()};
}

// Used by both the shell and the module window, so a module is built the same way in either. The
// entries are matched to the struct's fields by position, and the callbacks have like signatures:
// two of them swapped could still compile and open the wrong module.
DeskModuleScreens::Services ScreenFactory::deskModules()
{
    const MaintenanceScreens *const maintenance = &m_maintenance;
    return {
        m_root.deskCounts(),
        m_planning.routePanel(),
        ControllerServices::routeProgress(m_root),
        {ControllerServices::plannerBoard(m_root), m_root.version()},
        [this](const AuthSession &session) { return cmrDocuments(session); },
        [this](const AuthSession &session) { return cmrCapture(session, {}); },
        m_planning.mapAdmin(),
        [maintenance](const AuthSession &session) { return maintenance->queue(session); },
        [maintenance](const AuthSession &session) { return maintenance->fleet(session); },
        [maintenance](const AuthSession &session) { return maintenance->repairHistory(session); },
        [this](const AuthSession &session) { return adminPanelInPlace(session); },
        [this](const AuthSession &session) { return superAdminHub(session); }};
}

std::unique_ptr<QWidget> ScreenFactory::authBootstrap()
{
    return std::make_unique<AuthBootstrapScreen>(AuthBootstrapScreen::Services{
        ControllerServices::sessionBootstrap(m_root), m_shell, *this});
}

std::unique_ptr<QWidget> ScreenFactory::login()
{
    return std::make_unique<LoginScreen>(
        LoginScreen::Services{ControllerServices::signIn(m_root), m_shell, m_root.version(),
                              m_root.notices(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::forgotPassword(const QString &phone,
                                                       const QString &companyId)
{
    return std::make_unique<ForgotPasswordScreen>(
        ForgotPasswordScreen::Services{ControllerServices::passwordResetRequest(m_root),
                                       m_navigator},
        phone, companyId);
}

// Every branch calls the screen's own method, so the hub reached by a route and the one opened
// from the desk modules, which call superAdminHub() directly, are built alike. Only moduleWindow()
// needs the route's module id.
std::unique_ptr<QWidget> ScreenFactory::home(const HomeRoute &route)
{
    using Screen = HomeRoute::Screen;
    switch (route.screen) {
    case Screen::DriverWork:
        return driver(route.session);
    case Screen::DesktopShell:
        return desktopShell(route.session);
    case Screen::SuperAdminHub:
        return superAdminHub(route.session);
    case Screen::HomeMenu:
        return homeMenu(route.session);
    case Screen::ModuleWindow:
        return moduleWindow(route.session, route.moduleId);
    case Screen::DesktopDriverHint:
        return desktopDriverHint(route.session);
    }
    Q_UNREACHABLE();
    return nullptr;
}

std::unique_ptr<QWidget> ScreenFactory::signedInHome(const HomeRoute &route)
{
    // The home is built first because the gate attaches to an existing widget. The reference given
    // to it is to the widget itself, which stays put when the unique_ptr is returned.
    std::unique_ptr<QWidget> shown = home(route);
    PasswordMigrateGate::attach(*shown, route.session, route.passwordPrompt,
                                {m_root.passwords(), m_navigator, *this});
    return shown;
}

std::unique_ptr<QWidget> ScreenFactory::driver(const AuthSession &session)
{
    return std::make_unique<DriverScreen>(
        session,
        DriverScreen::Services{ControllerServices::driverScreen(m_root), m_root.driverSounds(),
                               m_root.notices(), workspace(), drawer(), roleOpener(), m_navigator,
                               *this, m_root.mapTiles(), m_root.navigation(), m_root.cargoOcr()});
}

std::unique_ptr<QWidget> ScreenFactory::desktopShell(const AuthSession &session)
{
    return std::make_unique<DesktopShellScreen>(
        session,
        DesktopShellScreen::Services{m_root.processes(), m_root.endpoint(), deskModules(), drawer(),
                                     companySwitch(), roleOpener(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::superAdminHub(const AuthSession &session)
{
    return std::make_unique<SuperAdminHubScreen>(
        session,
        SuperAdminHubScreen::Services{ControllerServices::platformModeExit(m_root), appBarActions(),
                                      m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::homeMenu(const AuthSession &session)
{
    // The same factory arrives twice: inside roleOpener() for opening other roles, and as the
    // opener of the password screen and the administration block.
    return std::make_unique<HomeMenuScreen>(
        session, HomeMenuScreen::Services{drawer(), roleOpener(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::moduleWindow(const AuthSession &session,
                                                     const QString &moduleId)
{
    // The id is handed on as it is, with the full set of desk modules, not only the one the id
    // names.
    return std::make_unique<DesktopModuleWindow>(session, moduleId, deskModules());
}

std::unique_ptr<QWidget> ScreenFactory::desktopDriverHint(const AuthSession &session)
{
    return std::make_unique<DesktopDriverHint>(session, m_navigator);
}

std::unique_ptr<QWidget> ScreenFactory::passwordSettings(const AuthSession &session,
                                                         bool generateSecure)
{
    // generateSecure is false when the caller is the home menu, which leaves it at the default of
    // its Opener interface.
    return std::make_unique<PasswordSettingsScreen>(
        PasswordSettingsScreen::Services{ControllerServices::passwordSettings(m_root), m_navigator},
        session, generateSecure);
}

std::unique_ptr<QWidget> ScreenFactory::passesMenu(const AuthSession &session)
{
    // *this serves as the menu's opener, so a press on its cargo card comes back to
    // cargoCardScan() with the menu's current session.
    return std::make_unique<PassesMenuScreen>(
        session, PassesMenuScreen::Services{m_root.notices(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::cargoCardScan(const AuthSession &session)
{
    // PassesMenuScreen casts the navigator's top screen to CargoCardScanScreen to connect to its
    // finished signal. Wrapping the scan in another widget here would make that cast give null,
    // and a linked card would no longer show in the menu.
    return std::make_unique<CargoCardScanScreen>(
        session,
        CargoCardScanScreen::WindowServices{m_root.cargoCards(), m_root.cargoCardScan(),
                                            m_root.notices(), m_navigator});
}

std::unique_ptr<QWidget> ScreenFactory::brenmoorRolePick(const AuthSession &session)
{
    return std::make_unique<BrenmoorRolePickScreen>(
        session, BrenmoorRolePickScreen::Services{appBarActions(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::devScenarios()
{
    return std::make_unique<DevScenarioSimScreen>(
        DevScenarioSimScreen::Services{m_root.devScenarios(), m_root.clock(), m_navigator});
}

std::unique_ptr<QWidget> ScreenFactory::driverMap(const QString &companyId, const QString &driverId)
{
    return m_planning.driverMap(companyId, driverId);
}

std::unique_ptr<QWidget> ScreenFactory::mobilePlannerLite(const AuthSession &session)
{
    return m_planning.mobilePlannerLite(session);
}

std::unique_ptr<QWidget> ScreenFactory::fleetChat(const AuthSession &session, bool planningMode)
{
    return m_reporting.fleetChat(session, planningMode);
}

std::unique_ptr<QWidget> ScreenFactory::driverHelp()
{
    // The callback holds a copy of the guide's address and a pointer to the navigator instead of
    // this, so it does not depend on the factory. The questions are put together only when the
    // chat is opened, from the address as it was when the help screen was built.
    const QString guideUrl = m_root.settings().driverGuideUrl;
    ScreenNavigator *const navigator = &m_navigator;
    return std::make_unique<DriverHelpScreen>(guideUrl, m_navigator, [navigator, guideUrl] {
        navigator->push([navigator, guideUrl] {
            return std::make_unique<HelpFaqChatScreen>(DriverHelpItems::all(guideUrl), *navigator);
        });
    });
}

std::unique_ptr<QWidget> ScreenFactory::userFeedback(const AuthSession &session)
{
    return std::make_unique<UserFeedbackScreen>(
        session.phone(), session.companyId(),
        UserFeedbackScreen::Services{ControllerServices::userFeedback(m_root), m_root.notices()},
        m_navigator);
}

std::unique_ptr<QWidget> ScreenFactory::cmrCapture(const AuthSession &session,
                                                   const CmrCaptureRequest &request) const
{
    // The desk modules come through here, but the planners' route panel goes to m_cmr directly, so
    // anything added in this method would not reach a note opened from there.
    return m_cmr.capture(session, request);
}

std::unique_ptr<QWidget> ScreenFactory::cmrDocuments(const AuthSession &session) const
{
    return m_cmr.documents(session);
}

std::unique_ptr<QWidget> ScreenFactory::mechanicReport(const AuthSession &session,
                                                       const QString &truckLine,
                                                       const QString &chassisLine) const
{
    return m_maintenance.report(session, truckLine, chassisLine);
}

// For a panel shown as a desk module: the company is the session's own, and no back button is
// added, as the panel is not a page pushed for itself.
std::unique_ptr<QWidget> ScreenFactory::adminPanelInPlace(const AuthSession &session)
{
    return std::make_unique<AdminPanelScreen>(
        session.companyId(), session,
        AdminPanelScreen::Services{drawer(), companySwitch(), m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::adminPanel(const QString &companyId,
                                                   const AuthSession &session)
{
    auto screen = std::make_unique<AdminPanelScreen>(
        companyId, session,
        AdminPanelScreen::Services{drawer(), companySwitch(), m_navigator, *this});
    // The button is a child of the bar and is deleted with it. Besides the company, which the
    // caller chooses here, it is what sets this panel apart from the one of adminPanelInPlace().
    auto *back = new QToolButton(screen->appBar());
    back->setText(u"←"_s);
    back->setToolTip(S::u(u"Назад"_s));
    connect(back, &QToolButton::clicked, &m_navigator, &ScreenNavigator::pop);
    screen->appBar()->addAction(back);
    return screen;
}

// Builds the content of one tab of the administration panel. The company panels follow companyId,
// which may be another company than the session's, while the fleet chat, the live panel and the
// route panel get only the session and so do not see companyId.
std::unique_ptr<QWidget> ScreenFactory::adminSection(const AdminPanelLayout::Tab &tab,
                                                     const QString &companyId,
                                                     const AuthSession &session)
{
    using Panel = AdminPanelLayout::Panel;
    switch (tab.panel) {
    case Panel::users:
        return userManagement(companyId, session);
    case Panel::carrier:
        return std::make_unique<CompanyProfilePanel>(
            companyId,
            CompanyProfilePanel::Services{ControllerServices::companyProfile(m_root),
                                          m_root.notices()});
    case Panel::groupChat:
        return m_reporting.chatSettings(companyId);
    case Panel::reporting:
        return m_reporting.reportSettings(session, companyId);
    case Panel::messengers:
        return m_reporting.messengerSettings(companyId);
    // The tab's planning flag is read for this panel alone; the tab form of the chat is used
    // because the section already sits in a page.
    case Panel::fleetChat:
        return m_reporting.fleetChatTab(session, tab.planning);
    case Panel::live:
        return m_planning.plannerLive(session);
    case Panel::route:
        return m_planning.routePanelTab(session);
    }
    // A new Panel value needs a branch above: falling through to this point is undefined
    // behaviour, not a null result.
    Q_UNREACHABLE();
    return nullptr;
}

std::unique_ptr<QWidget> ScreenFactory::userManagement(const QString &companyId,
                                                       const AuthSession &session)
{
    return std::make_unique<UserManagementPanel>(companyId, session,
                                                 ControllerServices::userManagement(m_root));
}

std::unique_ptr<QWidget> ScreenFactory::plannerLive(const AuthSession &session)
{
    // The same widget as the live tab of adminSection(), which calls m_planning itself; changes
    // for both belong in PlanningScreens::plannerLive().
    return m_planning.plannerLive(session);
}

std::unique_ptr<QWidget> ScreenFactory::platformAdmin(const AuthSession &session)
{
    return std::make_unique<PlatformAdminScreen>(
        session,
        PlatformAdminScreen::Services{ControllerServices::organisations(m_root), appBarActions(),
                                      m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::clientOrgTest(const AuthSession &session)
{
    return std::make_unique<ClientOrgTestScreen>(
        session,
        ClientOrgTestScreen::Services{ControllerServices::organisations(m_root), appBarActions(),
                                      m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::adminView(const AuthSession &session)
{
    // HomeMenuScreen puts the result into its own body and gives up the unique_ptr to the layout,
    // so there this is a block inside a page, not a page to push.
    return std::make_unique<AdminView>(
        session,
        AdminView::Services{ControllerServices::adminPresence(m_root), m_root.notices(),
                            m_navigator, *this});
}

std::unique_ptr<QWidget> ScreenFactory::terminalInstructions(const TerminalInstructionsPlace &place)
{
    return m_planning.terminalInstructions(place);
}
