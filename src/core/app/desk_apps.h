#pragma once

#include <QStringList>

// The apps of the desktop shell a session sees, by the session's effective roles, in the order
// the shell lists them. Eight of them are also modules, which a window of their own can show:
// the module id is the app id. The others open only inside the shell.
class DeskApps
{
public:
    [[nodiscard]] static QStringList idsFor(const QStringList &effectiveRoles);
    // Whether a module window knows the id.
    [[nodiscard]] static bool isModule(const QString &id);
    // The modules a window may open for these roles: the apps they list that are modules.
    [[nodiscard]] static bool isModuleFor(const QString &id, const QStringList &effectiveRoles);
};
