#pragma once

#include "core/app/app_root.h"
#include "memory_clipboard.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "recording_mail_composer.h"
#include "recording_process_control.h"
#include "recording_url_launcher.h"
#include "services/rest/supabase_endpoint.h"

#include <QDir>
#include <QUrl>

#include <memory>

// The program's composition root for a test: the backend at the given root address with its
// anonymous key, the test's own preference store and clock (an in-memory store and the system
// clock unless given) and the Ukrainian interface. The keyring is in memory and process control
// only records, so no test touches the machine's keyring or starts a process. Roots sharing one
// store stand for windows of one user. Links only get recorded, the clipboard is the test's
// own, and the share sheet is the desktop's over that clipboard unless a test gives another.
// A test that gives a data sender (a scripted one) has every data request go there instead of the
// backend.
struct TestRoot
{
    QUrl backend{};
    QString anonKey{};
    // The reverse geocoder; none when empty.
    QUrl geocoder{};
    std::shared_ptr<PreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<Clock> clock = nullptr;
    // The device's positions; the platform's when null.
    std::shared_ptr<PositionSource> positionSource = nullptr;
    QString initialAccountPassword{};
    QString deviceLanguage = QStringLiteral("uk");
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
    // Requests carry it from the start, as after a sign-in.
    QString sessionToken{};
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<RecordingProcessControl> processes
        = std::make_shared<RecordingProcessControl>();
    std::shared_ptr<InstalledVersionChannel> installedVersion = nullptr;
    std::shared_ptr<LanguageGate> languageGate = nullptr;
    QString updateServerUrl{};
    bool windowsSetupSupported = false;
    QString temporaryFolder{};
    // The system's temporary folder when empty: a test writes nothing into the user's documents.
    QString documentsFolder{};
    std::shared_ptr<RecordingUrlLauncher> urlLauncher = std::make_shared<RecordingUrlLauncher>();
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    std::shared_ptr<ShareSheet> shareSheet = nullptr;
    std::shared_ptr<RecordingMailComposer> mail = std::make_shared<RecordingMailComposer>();
    std::shared_ptr<DataSender> dataSender = nullptr;
    // Nothing sounds when null.
    std::shared_ptr<SoundOutput> soundOutput = nullptr;

    [[nodiscard]] std::unique_ptr<AppRoot> build() const
    {
        BuildSettings settings;
        settings.supabaseUrl = backend.toString();
        settings.supabaseAnonKey = anonKey;
        settings.geocoderUrl = geocoder.toString();
        settings.initialAccountPassword = initialAccountPassword;
        settings.updateServerUrl = updateServerUrl;
        const QString documents = documentsFolder.isEmpty() ? QDir::tempPath() : documentsFolder;
        auto root = std::make_unique<AppRoot>(
            AppRoot::Setup{.settings = settings,
                           .preferences = preferences,
                           .clock = clock,
                           .positionSource = positionSource,
                           .deviceLanguageCode = deviceLanguage,
                           .requestTimeout = requestTimeout,
                           .secrets = secrets,
                           .processes = processes,
                           .installedVersion = installedVersion,
                           .languageGate = languageGate,
                           .windowsSetupSupported = windowsSetupSupported,
                           .temporaryFolder = temporaryFolder,
                           .documentsFolder = documents,
                           .urlLauncher = urlLauncher,
                           .soundOutput = soundOutput,
                           .clipboard = clipboard,
                           .shareSheet = shareSheet,
                           .mail = mail,
                           .dataSender = dataSender});
        if (!sessionToken.isEmpty())
            root->endpoint().setSessionToken(sessionToken);
        return root;
    }
};
