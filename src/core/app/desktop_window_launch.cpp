#include "desktop_window_launch.h"

#include "app_logging.h"
#include "core/platform/process_control.h"
#include "launch_switches.h"

#include <QDir>

using namespace Qt::StringLiterals;

DesktopWindowLaunch::DesktopWindowLaunch(ProcessControl &processes)
    : m_processes(processes)
{
}

bool DesktopWindowLaunch::openModuleWindow(const QString &id)
{
    const QString module = id.trimmed();
    if (module.isEmpty())
        return false;
    const QString executable = m_processes.executablePath();
    QString error;
    // One argument, never through a shell: the id reaches the new process as written.
    const QStringList arguments{LaunchSwitches::modulePrefix + module};
    if (!m_processes.startDetached(executable, arguments, QDir::currentPath(), &error)) {
        qCWarning(lcFrame).noquote() << u"[F47] spawn failed: "_s + error;
        return false;
    }
    qCInfo(lcFrame).noquote() << u"[F47] spawned window module=%1 via %2"_s.arg(module, executable);
    return true;
}
