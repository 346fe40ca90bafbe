/*
 * Starts this program's executable again as a detached process with a role switch, and turns the
 * result into a log line and a bool.
 */
#include "role_window_launch.h"

#include "app_logging.h"
#include "core/auth/app_roles.h"
#include "core/platform/process_control.h"
#include "launch_switches.h"

#include <QDir>

using namespace Qt::StringLiterals;

RoleWindowLaunch::RoleWindowLaunch(ProcessControl &processes)
    : m_processes(processes)
{
}

bool RoleWindowLaunch::openRoleWindow(const QString &role)
{
    // A role of spaces only counts as empty and is turned away before a process is started or
    // anything is logged.
    if (role.trimmed().isEmpty())
        return false;
    const QString canonical = AppRoles::canonical(role);
    const QString executable = m_processes.executablePath();
    QString error;
    // One argument, never through a shell: the role reaches the new process as written.
    const QStringList arguments{LaunchSwitches::rolePrefix + canonical};
    // The new process gets the current working directory, so relative paths mean the same there.
    if (!m_processes.startDetached(executable, arguments, QDir::currentPath(), &error)) {
        qCWarning(lcFrame).noquote() << u"[F52] desktop spawn failed: "_s + error;
        return false;
    }
    qCInfo(lcFrame).noquote() << u"[F52] spawned role window role=%1 via %2"_s.arg(canonical,
                                                                                   executable);
    return true;
}
