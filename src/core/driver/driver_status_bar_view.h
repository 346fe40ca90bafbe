#pragma once

#include "core/models/trips/trip_state.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// The rig actions of the status bar's tile menus, in the order the screen maps them.
enum class VehicleTileAction {
    swapTruck,
    coupleChassis,
    uncoupleChassis,
    swapChassis,
    pickupContainer,
    dropContainer
};

// The colours that carry meaning in the status bar.
enum class DriverStatusTone { red, teal, indigo, blue, orange, grey, amber, cyan, deepPurple };

// What the driver work screen shows in its status bar, worked out from its own state.
struct DriverStatusBarInput
{
    bool shiftOpen = false;
    bool tripActive = false;
    TripState tripState = TripState::idle;
    QString truckText{};
    QString chassisText{};
    QString containerText{};
    std::optional<QString> elapsedLabel{}; // time at the terminal or on the road
    bool onRoad = false;
    int pendingPosts = 0;
    std::optional<int> tripsCount{}; // the day's counts, only while the shift is open
    std::optional<int> containersCount{};
    bool rigMenus = false; // the screen takes the rig tile actions

    friend bool operator==(const DriverStatusBarInput &, const DriverStatusBarInput &) = default;
};

// The status bar as shown: the rig tiles with their menus, the trip, terminal and counter tiles
// and the chips of the entry queue and of the events still waiting to be sent.
class DriverStatusBarView
{
public:
    enum class RigTile { truck, chassis, container };
    enum class MenuIcon { swap, link, brokenLink, swapOpposite, trayIn, trayOut };

    struct RigTileView
    {
        RigTile tile = RigTile::truck;
        QString emoji{};
        QString caption{};
        QString value{};
        DriverStatusTone tone = DriverStatusTone::red;

        friend bool operator==(const RigTileView &, const RigTileView &) = default;
    };
    struct TextTile
    {
        QString text{};
        DriverStatusTone tone = DriverStatusTone::grey;

        friend bool operator==(const TextTile &, const TextTile &) = default;
    };
    struct MenuEntry
    {
        VehicleTileAction action = VehicleTileAction::swapTruck;
        MenuIcon icon = MenuIcon::swap;
        QString label{};

        friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
    };

    explicit DriverStatusBarView(DriverStatusBarInput input)
        : m_input(std::move(input))
    {
    }

    [[nodiscard]] const DriverStatusBarInput &input() const { return m_input; }

    [[nodiscard]] QList<RigTileView> rigTiles() const;
    // Whether a long press on a rig tile opens its menu.
    [[nodiscard]] bool rigMenusOn() const { return m_input.rigMenus; }
    [[nodiscard]] TextTile tripTile() const;
    [[nodiscard]] TextTile terminalTile() const;
    // Only while both counts are given.
    [[nodiscard]] std::optional<TextTile> countersTile() const;
    // The queue chip first, then the pending-posts chip.
    [[nodiscard]] QList<TextTile> chips() const;
    // The hint under the bar, or empty when the menus are off or the shift is closed.
    [[nodiscard]] QString hint() const;

    [[nodiscard]] static QList<MenuEntry> menu(RigTile tile);
    // A rig number as its tile shows it: trimmed, "—" for nothing.
    [[nodiscard]] static QString displayValue(const QString &text);
    // A container number shows its owner code over its serial ("MSCU\n1234567"); anything else
    // shows in upper case as it is.
    [[nodiscard]] static QString formatContainerTile(const QString &text);

private:
    DriverStatusBarInput m_input;
};

Q_DECLARE_METATYPE(VehicleTileAction)
