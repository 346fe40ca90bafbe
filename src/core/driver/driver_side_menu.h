#pragma once

#include <QList>
#include <QString>

class AuthSession;

// The side menu of the driver work screen: its entries in their order, which of them the
// session and the shift offer, and the line under the user's name.
namespace DriverSideMenu {

// By their number in the menu.
enum class Entry {
    map = 1,
    workspace,
    reload,
    password,
    sounds,
    passes,
    cmr,
    mechanic,
    buttonLayout,
    help,
    feedback,
    finishShift,
    chatHint,
    otherRoles,
    backToHub,
    superAdminHub,
    plannerLite,
    admin,
};

struct Item
{
    Entry entry = Entry::map;
    QString icon{};
    QString label{}; // in the user's language; the other roles' section has none
    // The workspace tile whose action the entry runs; empty for an entry of its own.
    QString tileId{};

    friend bool operator==(const Item &, const Item &) = default;
};

// The entries offered, in order. The sound entry's label is that of the sounds switched on.
[[nodiscard]] QList<Item> items(const AuthSession &session, bool shiftOpen);
// The sound entry's label for the switch as it stands.
[[nodiscard]] QString soundsLabel(bool on);
// The session's cargo card number, else the hint where the password is changed.
[[nodiscard]] QString subtitle(const AuthSession &session);

} // namespace DriverSideMenu
