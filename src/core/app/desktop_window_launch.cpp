/*
 * Starts this program's executable again as a detached process for one module, passing the module
 * in a switch and the session through the handover. The session is fixed at construction, so every
 * window opened through one object is handed the same bytes.
 */
#include "desktop_window_launch.h"

#include "core/platform/process_control.h"
#include "core/session/frame_logging.h"
#include "core/session/launch_switches.h"
#include "core/session/session_handover.h"

using namespace Qt::StringLiterals;

DesktopWindowLaunch::DesktopWindowLaunch(ProcessControl &processes, QByteArray handedSession)
    : m_processes(processes)
    , m_handedSession(std::move(handedSession))
{
}

bool DesktopWindowLaunch::openModuleWindow(const QString &id)
{
    // Surrounding spaces would become part of the switch: " cmr " is sent as "cmr". A blank id
    // returns false before anything is started or logged.
    const QString module = id.trimmed();
    if (module.isEmpty())
        return false;
    const QString executable = m_processes.executablePath();
    QString error;
    // One switch, never through a shell: the id reaches the new process as written.
    const ProcessControl::Start window = SessionHandover::windowStart(
        executable, LaunchSwitches::modulePrefix + module, m_handedSession);
    if (!m_processes.startDetached(window, &error)) {
        qCWarning(lcFrame).noquote() << u"[F47] spawn failed: "_s + error;
        return false;
    }
    qCInfo(lcFrame).noquote() << u"[F47] spawned window module=%1 via %2"_s.arg(module, executable);
    return true;
}
