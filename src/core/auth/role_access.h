#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

struct ChatConfig;

// The questions every screen asks of a role list. Each entry is made canonical first, so raw
// role texts may be passed; an empty list allows nothing.
class RoleAccess
{
public:
    [[nodiscard]] static bool hasDriver(const QStringList &roles);
    [[nodiscard]] static bool hasMechanic(const QStringList &roles);
    [[nodiscard]] static bool hasLocationStaff(const QStringList &roles);
    [[nodiscard]] static bool hasPlanner(const QStringList &roles);
    [[nodiscard]] static bool hasGroupAdmin(const QStringList &roles);
    [[nodiscard]] static bool hasSuperAdmin(const QStringList &roles);

    [[nodiscard]] static bool canManageUsers(const QStringList &roles);
    [[nodiscard]] static bool canOpenAdminPanel(const QStringList &roles);
    [[nodiscard]] static bool canAccessDesktopShell(const QStringList &roles);
    // Planner, group admin or super-admin.
    [[nodiscard]] static bool isOfficeOrganizer(const QStringList &roles);
    [[nodiscard]] static bool canReadBoardJournal(const QStringList &roles);
    // Pins are moved from where they are seen: only the driver's being inside the gate
    // counts, whatever the roles.
    [[nodiscard]] static bool canDriverMutateMapPins(bool insideGate, const QStringList &roles);

    // A driver follows the driver switch and an owner the owner switch of the company's chat;
    // a planner may post when the planner phones are empty or hold his phone; nobody else
    // posts, and nobody at all while the group chat is off.
    [[nodiscard]] static bool canPostInFleetChat(const ChatConfig &chat, QStringView phone,
                                                 const QStringList &roles);
    // The decimal digits only, so that "+31 6 12" and "31612" are one phone.
    [[nodiscard]] static QString normalizeChatPhone(QStringView text);
};
