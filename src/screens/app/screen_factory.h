#pragma once

#include "auth_bootstrap_screen.h"
#include "brenmoor_role_pick_screen.h"
#include "cmr_screens.h"
#include "core/admin/admin_panel_layout.h"
#include "core/auth/auth_session.h"
#include "home_menu_screen.h"
#include "maintenance_screens.h"
#include "passes_menu_screen.h"
#include "planning_screens.h"
#include "reporting_screens.h"
#include "screens/admin/admin_panel_screen.h"
#include "screens/admin/admin_view.h"
#include "screens/admin/platform_screen_bar.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/password_migrate_gate.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/global_app_bar_actions.h"
#include "screens/chrome/logistics_switch_bar.h"
#include "screens/chrome/parallel_role_opener.h"
#include "screens/desktop/desk_module_screens.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/driver/driver_screen.h"
#include "screens/workspace/driver_workspace_section.h"

#include <QObject>
#include <QWidget>

#include <memory>

class AppRoot;
class AppShellController;
class ScreenNavigator;
struct HomeRoute;

// The one place that builds the screens of a window, each with the bundle of the services it
// uses, composed from the composition root; no screen sees the root. The screens of the CMR
// notes, maintenance, reporting and planning come from a factory of their area, which this one
// holds; it builds the homes, the sign-in, the driver's and the administration's screens, which
// open those of every area. A screen that opens another holds its own narrow opener, which this
// factory implements. The factory is a child of the root screen's controller, whose language
// switch and update passes it hands out, and goes with it.
class ScreenFactory final : public QObject,
                            public AuthBootstrapScreen::Opener,
                            public LoginScreen::Opener,
                            public PasswordMigrateGate::Opener,
                            public ParallelRoleOpener::Opener,
                            public HomeMenuScreen::Opener,
                            public PassesMenuScreen::Opener,
                            public BrenmoorRolePickScreen::Opener,
                            public DesktopShellScreen::Opener,
                            public DriverScreen::Opener,
                            public AdminView::Opener,
                            public AdminPanelScreen::Opener,
                            public SuperAdminHubScreen::Opener,
                            public PlatformScreenOpener
{
    Q_OBJECT

public:
    ScreenFactory(AppRoot &root, AppShellController &shell, ScreenNavigator &navigator);

    [[nodiscard]] const CmrScreens &cmr() const { return m_cmr; }
    [[nodiscard]] const MaintenanceScreens &maintenance() const { return m_maintenance; }
    [[nodiscard]] const ReportingScreens &reporting() const { return m_reporting; }
    [[nodiscard]] const PlanningScreens &planning() const { return m_planning; }

    // The bundles of the parts that several screens share.
    [[nodiscard]] AppSideDrawer::Services drawer() const;
    [[nodiscard]] GlobalAppBarActions::Services appBarActions() const;
    [[nodiscard]] ParallelRoleOpener::Services roleOpener();
    [[nodiscard]] LogisticsSwitchBar::Services companySwitch() const;
    [[nodiscard]] DriverWorkspaceSection::Services workspace() const;
    [[nodiscard]] DeskModuleScreens::Services deskModules();

    // The first screen after the language check: the sign-in form, and the stored session's
    // home once restored.
    [[nodiscard]] std::unique_ptr<QWidget> authBootstrap();
    [[nodiscard]] std::unique_ptr<QWidget> login() override;
    [[nodiscard]] std::unique_ptr<QWidget> forgotPassword(const QString &phone,
                                                          const QString &companyId) override;

    // The screen of each home the role router can choose.
    [[nodiscard]] std::unique_ptr<QWidget> home(const HomeRoute &route) override;
    // The home after a sign-in or a restore, with the password-migration prompt on it.
    [[nodiscard]] std::unique_ptr<QWidget> signedInHome(const HomeRoute &route) override;
    [[nodiscard]] std::unique_ptr<QWidget> driver(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> desktopShell(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> superAdminHub(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> homeMenu(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> moduleWindow(const AuthSession &session,
                                                        const QString &moduleId);
    [[nodiscard]] std::unique_ptr<QWidget> desktopDriverHint(const AuthSession &session);

    // The screens the homes open.
    [[nodiscard]] std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                            bool generateSecure = false) override;
    [[nodiscard]] std::unique_ptr<QWidget> passesMenu(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> cargoCardScan(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> brenmoorRolePick(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> devScenarios() override;
    [[nodiscard]] std::unique_ptr<QWidget> mobilePlannerLite(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> fleetChat(const AuthSession &session,
                                                     bool planningMode) override;
    [[nodiscard]] std::unique_ptr<QWidget> driverHelp() override;
    [[nodiscard]] std::unique_ptr<QWidget> userFeedback(const AuthSession &session) override;

    // The administration panel of the company, pushed over the screen that opens it.
    [[nodiscard]] std::unique_ptr<QWidget> adminPanel(const QString &companyId,
                                                      const AuthSession &session) override;
    // The home menu's way into it.
    [[nodiscard]] std::unique_ptr<QWidget> adminView(const AuthSession &session) override;
    // The panel of one of its tabs.
    [[nodiscard]] std::unique_ptr<QWidget> adminSection(const AdminPanelLayout::Tab &tab,
                                                        const QString &companyId,
                                                        const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> userManagement(const QString &companyId,
                                                          const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> plannerLive(const AuthSession &session) override;
    // The super-administrator's screens beside the hub.
    [[nodiscard]] std::unique_ptr<QWidget> platformAdmin(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget> clientOrgTest(const AuthSession &session) override;
    [[nodiscard]] std::unique_ptr<QWidget>
    cmrCapture(const AuthSession &session, const CmrCaptureRequest &request) const override;
    [[nodiscard]] std::unique_ptr<QWidget> cmrDocuments(const AuthSession &session) const override;
    [[nodiscard]] std::unique_ptr<QWidget>
    mechanicReport(const AuthSession &session, const QString &truckLine,
                   const QString &chassisLine) const override;
    [[nodiscard]] std::unique_ptr<QWidget> driverMap(const QString &companyId,
                                                     const QString &driverId) override;
    [[nodiscard]] std::unique_ptr<QWidget>
    terminalInstructions(const TerminalInstructionsPlace &place) override;

private:
    [[nodiscard]] std::unique_ptr<QWidget> adminPanelInPlace(const AuthSession &session);

    AppRoot &m_root;
    AppShellController &m_shell;
    ScreenNavigator &m_navigator;
    CmrScreens m_cmr;
    MaintenanceScreens m_maintenance;
    ReportingScreens m_reporting;
    PlanningScreens m_planning;
};
