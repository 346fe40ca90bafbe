#pragma once

#include "app_side_drawer.h"
#include "core/auth/auth_session.h"
#include "core/cmr/cmr_capture_request.h"
#include "global_app_bar_actions.h"
#include "logistics_switch_bar.h"
#include "parallel_role_opener.h"
#include "screens/desktop/desk_module_screens.h"
#include "screens/workspace/driver_workspace_section.h"

#include <QObject>
#include <QWidget>

#include <memory>

class AppRoot;
class AppShellController;
class ScreenNavigator;
struct HomeRoute;

// The one place that builds the screens of a window, each with the bundle of the services it
// uses, composed from the composition root; no screen sees the root. A screen that opens another
// asks the factory for it. The factory is a child of the root screen's controller, whose
// language switch and update passes it hands out, and goes with it.
class ScreenFactory final : public QObject
{
    Q_OBJECT

public:
    ScreenFactory(AppRoot &root, AppShellController &shell, ScreenNavigator &navigator);

    // The bundles of the parts that several screens share.
    [[nodiscard]] AppSideDrawer::Services drawer() const;
    [[nodiscard]] GlobalAppBarActions::Services appBarActions() const;
    [[nodiscard]] ParallelRoleOpener::Services roleOpener();
    [[nodiscard]] LogisticsSwitchBar::Services companySwitch() const;
    [[nodiscard]] DriverWorkspaceSection::Services workspace() const;
    [[nodiscard]] DeskModuleScreens::Services deskModules() const;
    [[nodiscard]] MapAdminScreen::Services mapAdmin() const;

    // The first screen after the language check: the sign-in form, and the stored session's
    // home once restored.
    [[nodiscard]] std::unique_ptr<QWidget> authBootstrap();
    [[nodiscard]] std::unique_ptr<QWidget> login();
    [[nodiscard]] std::unique_ptr<QWidget> forgotPassword(const QString &phone,
                                                          const QString &companyId);

    // The screen of each home the role router can choose.
    [[nodiscard]] std::unique_ptr<QWidget> home(const HomeRoute &route);
    // The home after a sign-in or a restore, with the password-migration prompt on it.
    [[nodiscard]] std::unique_ptr<QWidget> signedInHome(const HomeRoute &route);
    [[nodiscard]] std::unique_ptr<QWidget> driver(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> desktopShell(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> superAdminHub(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> homeMenu(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> moduleWindow(const AuthSession &session,
                                                        const QString &moduleId);
    [[nodiscard]] std::unique_ptr<QWidget> desktopDriverHint(const AuthSession &session);

    // The screens the homes open.
    [[nodiscard]] std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                            bool generateSecure = false);
    [[nodiscard]] std::unique_ptr<QWidget> passesMenu(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> cargoCardScan(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> brenmoorRolePick(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> devScenarios();
    [[nodiscard]] std::unique_ptr<QWidget> upcoming(const QString &title);
    [[nodiscard]] std::unique_ptr<QWidget> mobilePlannerLite(const AuthSession &session);
    [[nodiscard]] std::unique_ptr<QWidget> fleetChat(const AuthSession &session,
                                                     bool planningMode);
    [[nodiscard]] std::unique_ptr<QWidget> driverHelp();
    [[nodiscard]] std::unique_ptr<QWidget> userFeedback(const AuthSession &session);
    // The administration's section of the company's fleet chat settings.
    [[nodiscard]] std::unique_ptr<QWidget> chatSettings(const QString &companyId);

    // The administration panel's sections of one company.
    [[nodiscard]] std::unique_ptr<QWidget> reportSettings(const AuthSession &session,
                                                          const QString &companyId);
    [[nodiscard]] std::unique_ptr<QWidget> messengerSettings(const QString &companyId);
    [[nodiscard]] std::unique_ptr<QWidget> cmrCapture(const AuthSession &session,
                                                      const CmrCaptureRequest &request) const;
    [[nodiscard]] std::unique_ptr<QWidget> cmrDocuments(const AuthSession &session) const;
    // The driver's map of his own unit in the company he works for.
    [[nodiscard]] std::unique_ptr<QWidget> driverMap(const QString &companyId,
                                                     const QString &driverId);
    // The drivers' tips for one place, opened from the driver screen, with the way back.
    [[nodiscard]] std::unique_ptr<QWidget>
    terminalInstructions(const TerminalInstructionsPlace &place);

private:
    [[nodiscard]] PlannerRoutePanel::Services plannerRoutePanel() const;

    AppRoot &m_root;
    AppShellController &m_shell;
    ScreenNavigator &m_navigator;
};
