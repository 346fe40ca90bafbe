#pragma once

#include <QStringList>

// The apps of the desktop shell a session sees, by the session's effective roles, in the order
// the shell lists them. An app id is also the module id of a module window, so these are the
// only modules a module window may open for the session.
class DeskApps
{
public:
    [[nodiscard]] static QStringList idsFor(const QStringList &effectiveRoles);
};
