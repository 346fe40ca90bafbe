#pragma once

#include "core/auth/auth_session.h"
#include "core/platform/launched_task.h"
#include "core/session/home_route.h"
#include "desk_module_screens.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/logistics_switch_bar.h"
#include "screens/chrome/parallel_role_opener.h"

#include <QWidget>

#include <optional>

class DeskCount;
class DeskCounts;
class DesktopHomeGrid;
class LoadFailureNotice;
class ProcessControl;
class QStackedWidget;
class QVBoxLayout;
class ScreenNavigator;
class ShellTopBar;
class SupabaseEndpoint;

// The desktop shell: the home of the office roles, mechanics and location staff. Under its top
// bar and the company switch it shows either the grid of the session's apps or one app in
// place. A left click on an app that is a module opens it in a window of its own (a process of
// this program), a right click opens it here; apps that no window can show open here either
// way. Mechanics see the number of open maintenance reports on their tiles; when it cannot be
// read afresh they see the number read before, with a notice that offers to read it again.
class DesktopShellScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passesMenu(const AuthSession &session) = 0;
        // The super-administrator's hub, for a super-administrator who entered a role.
        [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                                        bool generateSecure = false)
            = 0;
    };

    struct Services // NOLINT(cppcoreguidelines-pro-type-member-init)
    {
        // Starts the module windows.
        ProcessControl &processes;
        // Holds the session token a module window is handed.
        SupabaseEndpoint &endpoint;
        // The screens of the apps, and the records they count with the mechanic's badge.
        DeskModuleScreens::Services modules;
        AppSideDrawer::Services drawer;
        LogisticsSwitchBar::Services companySwitch;
        ParallelRoleOpener::Services roles;
        // Where the password and passes screens open.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    DesktopShellScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const std::optional<QString> &selectedAppId() const { return m_selected; }
    [[nodiscard]] int mechanicBadge() const;
    // Shown while the latest read of the badge failed.
    [[nodiscard]] LoadFailureNotice *badgeLoadFailure() const { return m_badgeLoadFailure; }
    [[nodiscard]] ShellTopBar *topBar() const { return m_topBar; }
    [[nodiscard]] LogisticsSwitchBar *switchBar() const { return m_switchBar; }
    [[nodiscard]] DesktopHomeGrid *homeGrid() const { return m_grid; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }
    // The app shown in place; nullptr while the home grid shows.
    [[nodiscard]] QWidget *shownApp() const;

    // A left click: a window of the app's own, or the app here when none can be started.
    void openApp(const QString &appId);
    // A right click.
    void openAppHere(const QString &appId);
    void showHome();
    // The drawer's "home": the hub for a super-administrator who entered a role, else the grid.
    void goHome();

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QList<QWidget *> drawerItems();
    [[nodiscard]] LogisticsSwitchBar *buildSwitchBar();
    void switchedTo(const AuthSession &session);
    // Shows the state: the bar's title and button, the tiles, the app in place.
    void refresh();
    void showSelectedApp(const QString &appId);
    void showBadgeRead();

    AuthSession m_session;
    Services m_services;
    std::optional<QString> m_selected;
    // The open reports of the company the shell opened with: a logistics switch keeps it.
    DeskCount *m_mechanicBadge;
    bool m_badgeRequested = false;
    // "desk-" + company + "-" + app of the app in place, so that another company or app always
    // gets a freshly built screen.
    QString m_shownKey;
    QVBoxLayout *m_layout;
    ShellTopBar *m_topBar = nullptr;
    LogisticsSwitchBar *m_switchBar = nullptr;
    QStackedWidget *m_body;
    DesktopHomeGrid *m_grid;
    QWidget *m_app = nullptr;
    AppSideDrawer *m_drawer = nullptr;
    LoadFailureNotice *m_badgeLoadFailure;
};
