/*
 * Brings up a secret service on a session bus of its own and reports success only once the
 * service's name is registered there. The bus comes first, because the daemon is started with an
 * environment that points to it. Both processes and their temporary folder belong to the
 * PrivateKeyring object and go away with it, also when the start fails halfway.
 */
#include "private_keyring.h"

#include "stop_process.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString secretServiceName = u"org.freedesktop.secrets"_s;

// Callers may pass null when they do not want the reason.
void setReason(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
}

} // namespace

std::unique_ptr<PrivateKeyring> PrivateKeyring::start(QString *why)
{
    std::unique_ptr<PrivateKeyring> keyring(new PrivateKeyring);
    if (!keyring->m_folder.isValid()) {
        setReason(why, u"no temporary folder for the keyring"_s);
        return nullptr;
    }
    keyring->m_bus = PrivateSessionBus::start(why);
    if (!keyring->m_bus || !keyring->startSecretService(why))
        return nullptr;
    return keyring;
}

PrivateKeyring::~PrivateKeyring()
{
    // Stopped here, before the members are destroyed, so the daemon ends while its bus and its
    // folder still exist.
    stopProcess(m_secretService);
}

QProcessEnvironment PrivateKeyring::environment(QProcessEnvironment base) const
{
    return m_bus->environment(std::move(base));
}

void PrivateKeyring::useInThisProcess() const
{
    m_bus->useInThisProcess();
}

bool PrivateKeyring::startSecretService(QString *why)
{
    const QString runtime = m_folder.filePath(u"run"_s);
    QDir().mkpath(runtime);
    // The runtime folder is for its owner alone, as the XDG rules ask of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = this->environment(QProcessEnvironment::systemEnvironment());
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"XDG_DATA_HOME"_s, m_folder.filePath(u"data"_s));
    m_secretService.setProcessEnvironment(environment);
    // With --unlock the daemon reads the new keyring's password from its input, and makes it
    // the default keyring, unlocked.
    m_secretService.start(u"gnome-keyring-daemon"_s,
                          {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    if (!m_secretService.waitForStarted(5000)) {
        setReason(why, u"gnome-keyring-daemon did not start: "_s + m_secretService.errorString());
        return false;
    }
    m_secretService.write("test-keyring");
    // Closing the channel gives the daemon end of input, which marks the password as complete.
    m_secretService.closeWriteChannel();
    m_secretService.waitForBytesWritten(5000);

    // A named connection of its own, so that checking the private bus does not open this process's
    // shared session bus connection.
    const QString probe = u"private-keyring-probe"_s;
    bool registered = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(m_bus->address(), probe);
        const QDeadlineTimer deadline(10s);
        // Asks every 50 ms for up to 10 seconds. The assignment inside the condition keeps the
        // last answer for the code after the loop; with no connection it stays false.
        while (bus.isConnected() && !deadline.hasExpired()
               && !(registered = bus.interface()->isServiceRegistered(secretServiceName))) {
            QThread::msleep(50);
        }
    }
    // Called after the block, once the local connection object is gone, as Qt advises for closing
    // a named connection.
    QDBusConnection::disconnectFromBus(probe);
    if (!registered)
        setReason(why,
                  u"the secret service did not come up on the test's bus: "_s
                      + QString::fromUtf8(m_secretService.readAllStandardError()));
    return registered;
}
