#pragma once

#include "private_session_bus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A keyring of the test's own, for tests of the built program that keep a session between its
// starts: a session bus of the test's own (PrivateSessionBus) with gnome-keyring's secret
// service on it, unlocked, its files in a temporary folder. The machine's own keyring is never
// touched. Needs dbus-daemon and gnome-keyring (scripts/deps installs them).
class PrivateKeyring
{
public:
    // Null, with the reason in *why, when the bus or the secret service did not start.
    static std::unique_ptr<PrivateKeyring> start(QString *why = nullptr);
    ~PrivateKeyring();
    Q_DISABLE_COPY_MOVE(PrivateKeyring)

    // The environment given, with the keyring's bus as the session bus.
    [[nodiscard]] QProcessEnvironment environment(QProcessEnvironment base) const;
    // Makes the keyring's bus this process's session bus; to be called before this process
    // first talks to a session bus, which it then keeps.
    void useInThisProcess() const;

private:
    PrivateKeyring() = default;

    bool startSecretService(QString *why);

    QTemporaryDir m_folder;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_secretService;
};
