#include "role_window_launch.h"

#include "core/auth/app_roles.h"
#include "core/platform/process_control.h"
#include "frame_logging.h"
#include "launch_switches.h"
#include "session_handover.h"

using namespace Qt::StringLiterals;

RoleWindowLaunch::RoleWindowLaunch(ProcessControl &processes, QByteArray handedSession)
    : m_processes(processes)
    , m_handedSession(std::move(handedSession))
{
}

bool RoleWindowLaunch::openRoleWindow(const QString &role)
{
    if (role.trimmed().isEmpty())
        return false;
    const QString canonical = AppRoles::canonical(role);
    // Only one of the six roles reaches the switch: anything else is no window of ours.
    if (AppRoles::priorityRank(canonical) == 0) {
        qCWarning(lcFrame).noquote() << u"[F52] refused role window: not a role"_s;
        return false;
    }
    const QString executable = m_processes.executablePath();
    QString error;
    // One switch, never through a shell: the role reaches the new process as written.
    const ProcessControl::Start window = SessionHandover::windowStart(
        executable, LaunchSwitches::rolePrefix + canonical, m_handedSession);
    if (!m_processes.startDetached(window, &error)) {
        qCWarning(lcFrame).noquote() << u"[F52] desktop spawn failed: "_s + error;
        return false;
    }
    qCInfo(lcFrame).noquote() << u"[F52] spawned role window role=%1 via %2"_s.arg(canonical,
                                                                                   executable);
    return true;
}
