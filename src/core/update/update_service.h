#pragma once

#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "windows_update_offer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class AppVersion;
class Clock;
class QNetworkAccessManager;
class UpdatePrompts;
class WindowsSetupUpdater;

// Keeps a Windows installation up to date: reads the update server's manifest, compares build
// numbers, publishes a pending offer (the red banner follows it), shows one install dialog at a
// time and runs the installation. Manifests are read only from a trusted update server (HTTPS,
// or plain HTTP on a loopback address) and an offer is made only with the installer's SHA-256
// digest, which the installer must match before it is started.
//
// Phone over-the-air updates do not exist on the desktop; the Windows check runs only where
// Windows installations are updated (the Windows build, and tests).
class UpdateService : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        QUrl updateServer;
        // Whether this build updates a Windows installation; elsewhere every check returns at
        // once.
        bool windowsSetupSupported = false;
    };

    UpdateService(Setup setup, AppVersion &version, QNetworkAccessManager &network, Clock &clock,
                  WindowsSetupUpdater &updater, QObject *parent = nullptr);

    static constexpr std::chrono::seconds manifestLimit{12};

    // The pending offer; none while the installation is up to date or no check found one.
    [[nodiscard]] const std::optional<WindowsUpdateOffer> &windowsUpdateOffer() const
    {
        return m_offer;
    }
    [[nodiscard]] bool isInstallDialogOpen() const { return m_installDialogOpen; }

    // The Windows check: reads the manifest, publishes or withdraws the offer and, with an
    // offer, shows the install dialog through the prompts unless one is already open.
    Guarded<> checkWindowsSetupUpdate(QPointer<UpdatePrompts> prompts);
    // The banner's install button: runs the installation of the pending offer, if any.
    Guarded<> installPendingWindowsUpdate(QPointer<UpdatePrompts> prompts);

Q_SIGNALS:
    void windowsUpdateOfferChanged();

private:
    void setOffer(std::optional<WindowsUpdateOffer> offer);
    Guarded<> showWindowsInstallDialog(QPointer<UpdatePrompts> prompts, WindowsUpdateOffer offer);
    Guarded<> runWindowsInstallFlow(QPointer<UpdatePrompts> prompts, WindowsUpdateOffer offer);
    LaunchedTask startWindowsInstallFlow(QPointer<UpdatePrompts> prompts, WindowsUpdateOffer offer);
    LaunchedTask checkAgain(QPointer<UpdatePrompts> prompts);

    Setup m_setup;
    AppVersion &m_version;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    WindowsSetupUpdater &m_updater;
    std::optional<WindowsUpdateOffer> m_offer;
    bool m_installDialogOpen = false;
};
