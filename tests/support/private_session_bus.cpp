/*
 * Starts a dbus-daemon with a configuration written to a temporary folder and learns its address
 * from its output. That address is then passed on through DBUS_SESSION_BUS_ADDRESS, either in an
 * environment for child processes or in this process. The object owns the daemon and stops it when
 * destroyed.
 */
#include "private_session_bus.h"

#include "stop_process.h"

#include <QDeadlineTimer>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The session bus of a desktop without its service folders: nothing is started on demand.
const char *const configuration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(QString *why)
{
    // From here on, each early return destroys this object, which stops the daemon if it was
    // already running.
    std::unique_ptr<PrivateSessionBus> bus(new PrivateSessionBus);
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (!bus->m_folder.isValid())
        return fail(u"no temporary folder for the session bus"_s);
    QFile config(bus->m_folder.filePath(u"session.conf"_s));
    // The folder's path replaces %1 in the configuration, so the bus creates its socket inside the
    // temporary folder.
    if (!config.open(QIODevice::WriteOnly)
        || config.write(QString::fromLatin1(configuration).arg(bus->m_folder.path()).toUtf8()) < 0)
        return fail(u"the session bus's configuration could not be written"_s);
    // Closing flushes the text to disk; the daemon reads the file as soon as it starts.
    config.close();

    // With --nofork the daemon stays the very process that QProcess holds, so stopping that
    // process stops the bus.
    bus->m_daemon.start(
        u"dbus-daemon"_s,
        {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    // The address is the bus's first line on its output.
    const QDeadlineTimer deadline(10s);
    QProcess &daemon = bus->m_daemon;
    // Waits in steps of 100 ms for a whole line, and gives up early when the daemon has ended or
    // never ran.
    while (!daemon.canReadLine() && !deadline.hasExpired()
           && daemon.state() != QProcess::NotRunning)
        daemon.waitForReadyRead(100);
    bus->m_address = QString::fromUtf8(daemon.readLine()).trimmed();
    // No address is the one sign of failure, covering a daemon that failed to start, ended early
    // or stayed silent.
    if (bus->m_address.isEmpty())
        return fail(u"dbus-daemon did not start: "_s + daemon.errorString()
                    + QString::fromUtf8(daemon.readAllStandardError()));
    return bus;
}

PrivateSessionBus::~PrivateSessionBus()
{
    stopProcess(m_daemon);
}

QProcessEnvironment PrivateSessionBus::environment(QProcessEnvironment base) const
{
    base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    return base;
}

void PrivateSessionBus::useInThisProcess() const
{
    // Changes only the environment variable; a session bus connection that is already open stays
    // where it is.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}
