#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A D-Bus session bus of the test's own, as a desktop session has one, but on which no service
// is started on demand: nothing answers on it but what the test starts there. Without more, it
// stands for a machine on which no keyring runs. Needs dbus-daemon (scripts/deps installs it).
class PrivateSessionBus
{
public:
    // Null, with the reason in *why, when the bus did not start.
    static std::unique_ptr<PrivateSessionBus> start(QString *why = nullptr);
    ~PrivateSessionBus();
    Q_DISABLE_COPY_MOVE(PrivateSessionBus)

    [[nodiscard]] const QString &address() const { return m_address; }
    // The environment given, with this bus as the session bus.
    [[nodiscard]] QProcessEnvironment environment(QProcessEnvironment base) const;
    // Makes this bus this process's session bus; to be called before this process first talks
    // to a session bus, which it then keeps.
    void useInThisProcess() const;

private:
    PrivateSessionBus() = default;

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};
