#pragma once

#include "core/auth/auth_session.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_side_menu.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/parallel_role_opener.h"
#include "screens/driver/driver_route_actions.h"
#include "screens/driver_widgets/driver_chrome_layout_dialog.h"
#include "screens/driver_widgets/gate_role_dialog.h"
#include "screens/workspace/driver_workspace_section.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppBar;
class CargoOcrService;
class CrossingNoticeBar;
class HeldInView;
class Clock;
struct CmrCaptureRequest;
class DrawerTile;
class DriverChromeOpsRow;
class DriverChromeTopRow;
class DriverContextMapPanel;
class DriverGateModule;
class DriverSoundService;
class DriverStatusBar;
struct HomeRoute;
class ImagePicker;
class NavigationLauncher;
class MapTileSource;
class Notices;
class QPushButton;
class QScrollArea;
class QToolButton;
class ScreenNavigator;
class SnackBar;

// The driver's work screen, the home of the driver role for the whole session: the control
// tiles, the status bar, the workspace tiles in a scrolling column and, on a wide window with the
// shift open, the context map beside it; the side menu and the chat button. It shows
// what its controller (DriverScreenController) holds and hands it the driver's input; a control
// whose screen is still to come says so in a notice.
class DriverScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens, its route actions' screens among them; the window's screen factory
    // is the one.
    class Opener : public DriverRouteActions::Opener
    {
    public:
        [[nodiscard]] virtual std::unique_ptr<QWidget> adminPanel(const QString &companyId,
                                                                  const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget>
        cmrCapture(const AuthSession &session, const CmrCaptureRequest &request) const = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> driverHelp() = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> driverMap(const QString &companyId,
                                                                 const QString &driverId)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> fleetChat(const AuthSession &session,
                                                                 bool planningMode)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget>
        mechanicReport(const AuthSession &session, const QString &truckLine,
                       const QString &chassisLine) const = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> mobilePlannerLite(const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passesMenu(const AuthSession &session) = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                                        bool generateSecure = false)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> superAdminHub(const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> userFeedback(const AuthSession &session) = 0;
    };

    // Only references, all given where it is made; clang-tidy 14 takes the drawer's and the
    // roles' references for fields left uninitialised.
    struct Services // NOLINT(cppcoreguidelines-pro-type-member-init)
    {
        DriverScreenController::Services controller;
        DriverSoundService &sounds;
        Notices &notices;
        DriverWorkspaceSection::Services workspace;
        AppSideDrawer::Services drawer;
        // Opens the session's other roles.
        ParallelRoleOpener::Services roles;
        // Where the screens the driver opens are pushed.
        ScreenNavigator &navigator;
        Opener &screens;
        // The tiles of the context map.
        MapTileSource &mapTiles;
        // The outside navigation applications the route's navigation action opens.
        NavigationLauncher &navigation;
        // The photo scans of the rig dialogs.
        CargoOcrService &cargoOcr;
    };

    // The shorter side of a window from which the screen splits in two halves.
    static constexpr int tabletShortSide = 600;

    DriverScreen(AuthSession session, Services services, QWidget *parent = nullptr);
    ~DriverScreen() override;

    [[nodiscard]] const AuthSession &session() const { return m_controller->session(); }
    [[nodiscard]] DriverScreenController &controller() const { return *m_controller; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] QToolButton *menuButton() const { return m_menuButton; }
    [[nodiscard]] QToolButton *reloadButton() const { return m_reloadButton; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }
    [[nodiscard]] QScrollArea *column() const { return m_column; }
    [[nodiscard]] DriverChromeTopRow *topRow() const { return m_topRow; }
    [[nodiscard]] DriverChromeOpsRow *opsRow() const { return m_opsRow; }
    [[nodiscard]] DriverGateModule *gateModule() const { return m_gateModule; }
    [[nodiscard]] DriverStatusBar *statusBar() const { return m_statusBar; }
    [[nodiscard]] DriverWorkspaceSection *workspace() const { return m_workspace; }
    // Where the context map panel goes: beside the column on a wide window with the shift open.
    [[nodiscard]] QWidget *mapSlot() const { return m_mapSlot; }
    [[nodiscard]] DriverContextMapPanel *contextMap() const { return m_contextMap; }
    [[nodiscard]] QPushButton *chatButton() const { return m_chatButton; }
    // The button layout editor, while it is open.
    [[nodiscard]] DriverChromeLayoutDialog *layoutEditor() const { return m_layoutEditor; }
    [[nodiscard]] CrossingNoticeBar *crossingNotice() const { return m_crossingNotice; }
    // The question at a gate for both ways, while it is open.
    [[nodiscard]] GateRoleDialog *gateRoleDialog() const { return m_gateRoleDialog; }
    // The shift tile's menu, while it is open.
    [[nodiscard]] QMenu *shiftMenu() const { return m_shiftMenu; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBar();
    // The column, the map slot beside it, the crossing notice and the chat button.
    void buildBody(const Services &services);
    [[nodiscard]] QWidget *buildColumn(const Services &services);
    // The driver's input: to the screen's own actions, or as intents to the controller.
    void connectInput();
    // What the controller tells: its changes, notices and questions.
    void connectController();
    // The route's actions and the dialogs the controller's work asks through.
    void hostCoreDialogs(const Services &services);
    [[nodiscard]] QList<QWidget *> drawerItems(const Services &services);
    void showState();
    void placeMapSlot();
    void placeCrossingNotice(bool split);
    void placeChatButton();
    void controlActivated(DriverChromeId id);
    void showShiftMenu();
    void workspaceTileTapped(const QString &id);
    void openAdmin();
    void openSuperAdminHub();
    void openLayoutEditor();
    void toggleSounds();
    void showSoundsSwitch(bool enabled);
    // What a control or tile says until its own screen arrives.
    void showCrossingNotice(const CrossingNotice &notice);
    void askGateRole(const GateRoleQuestion &question);

    DriverScreenController *m_controller;
    DriverSoundService &m_sounds;
    Notices &m_notices;
    ParallelRoleOpener::Services m_roles;
    ScreenNavigator &m_navigator;
    Opener &m_screens;
    AppBar *m_bar;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_reloadButton = nullptr;
    DriverChromeTopRow *m_topRow = nullptr;
    DriverStatusBar *m_statusBar = nullptr;
    DriverChromeOpsRow *m_opsRow = nullptr;
    DriverGateModule *m_gateModule = nullptr;
    DriverWorkspaceSection *m_workspace = nullptr;
    QScrollArea *m_column = nullptr;
    QWidget *m_mapSlot = nullptr;
    DriverContextMapPanel *m_contextMap = nullptr;
    QPushButton *m_chatButton = nullptr;
    HeldInView *m_heldGateButton = nullptr;
    DrawerTile *m_soundsEntry = nullptr;
    DrawerTile *m_finishShiftEntry = nullptr;
    // The reload's failure, on its own dark red bar.
    SnackBar *m_reloadFailure = nullptr;
    AppSideDrawer *m_drawer = nullptr;
    QPointer<DriverChromeLayoutDialog> m_layoutEditor;
    CrossingNoticeBar *m_crossingNotice = nullptr;
    QPointer<GateRoleDialog> m_gateRoleDialog;
    QPointer<QMenu> m_shiftMenu;
    Clock &m_clock;
    // The desktop's photos for the rig dialogs.
    std::unique_ptr<ImagePicker> m_rigPhotos;
};
