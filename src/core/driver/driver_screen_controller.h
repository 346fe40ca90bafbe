#pragma once

#include "core/auth/auth_session.h"
#include "driver_chrome_prefs.h"
#include "driver_chrome_tiles.h"
#include "driver_context_map_view.h"
#include "driver_route_display.h"
#include "driver_screen_parts.h"
#include "driver_status_bar_view.h"
#include "shift_menu.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

struct LocationHubInput;

// What the driver's work screen binds to, for the whole signed-in session: the title, the busy
// flag of driver actions, the entries still waiting to be sent, the order of the control tiles,
// the shift tile's menu, and the values each panel shows, made from the screen's parts
// (DriverScreenParts), which it owns. Every change is told through changed().
class DriverScreenController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shiftActive READ shiftActive NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    using Services = DriverScreenParts::Services;

    DriverScreenController(AuthSession session, Services services, QObject *parent = nullptr);
    ~DriverScreenController() override;

    // The parts the screen's panels are wired to.
    [[nodiscard]] DriverScreenParts &parts() const { return *m_parts; }

    [[nodiscard]] const AuthSession &session() const { return m_parts->session(); }
    [[nodiscard]] const QString &driverId() const { return m_parts->driverId(); }
    [[nodiscard]] const QString &activeCompanyId() const { return m_parts->activeCompanyId(); }
    // The driver's name, or "+" and the driver id without one; shown as written.
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool shiftActive() const;
    // A driver action is being sent or the shift is being closed: the control tiles rest.
    [[nodiscard]] bool busy() const { return m_parts->busy(); }
    [[nodiscard]] int pendingCount() const;

    // The shift tile's menu: none while a driver action is sent or the shift is closed.
    [[nodiscard]] QList<ShiftMenu::Entry> shiftMenu() const;
    // The driver chose the entry of that value from the shift tile's menu.
    void chooseShiftMenuEntry(const QString &value);
    void startShift();
    void finishShift();
    void togglePause();
    // The app is back in the foreground: a stopped engine of an open shift starts again.
    void applicationActivated();
    // Reads the screen's data again; tells reloaded() when done, or reloadFailed().
    void softReload();

    [[nodiscard]] const DriverChromePrefs &chromePrefs() const { return m_chromePrefs; }
    // Takes and stores a new order of the control tiles; false when the store refused it.
    bool setChromePrefs(const DriverChromePrefs &prefs);

    // What the control rows and the status bar are given.
    [[nodiscard]] DriverChromeState chromeState() const;
    [[nodiscard]] DriverStatusBarInput statusBarInput() const;
    // What the context map is given: the truck at the position of its live status, else where
    // it entered the place it is inside; that place, else the destination, with the position of
    // a gate of it when one is known.
    [[nodiscard]] DriverContextMapInput contextMapInput() const;
    // What the location hub is given.
    [[nodiscard]] LocationHubInput locationHubInput() const;
    // The route as the hub's estimate and the navigation action read it.
    [[nodiscard]] DriverRouteDisplay routeDisplay() const;
    // Where the navigation action heads for; none without a place.
    [[nodiscard]] std::optional<NavigationTarget> navigationTarget() const;

    // The time at the terminal or on the road as the status bar shows it; none without one.
    [[nodiscard]] std::optional<QString> terminalElapsedLabel() const;
    [[nodiscard]] static QString formatElapsedDuration(std::chrono::milliseconds elapsed);

Q_SIGNALS:
    void changed();
    void reloaded();
    void reloadFailed();
    // Tracking started with a new shift (on) or stopped with its close (off): the screen says
    // so in its banner.
    void trackingAnnounced(bool on);

private:
    // The engine's entry position of a place key.
    [[nodiscard]] DriverRouteDisplay::EntryPosition entryPositions() const;
    std::unique_ptr<DriverScreenParts> m_parts;
    DriverChromePrefs m_chromePrefs;
};
