#pragma once

#include "core/platform/build_settings.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QObject>

#include <functional>
#include <memory>

class AppVersion;
class AuthPasswordService;
class BoardJournalLocalStore;
class CargoCardScanService;
class CargoOcrService;
class CargoCardService;
class CmrDraftStore;
class CmrTerminalTimesStore;
class Clipboard;
class DataSender;
class DeletedPinsStore;
class DeskCounts;
class DesktopDragBus;
class DevScenarioSimulator;
class DriverSoundService;
class GateLoader;
class GeocodingService;
class LocationAliasRegistry;
class TerminalSuggestionsService;
class InstalledVersionChannel;
class LanguageGate;
class LaunchSwitches;
class LoginRouter;
class MapTileSource;
class MessengerService;
class Notices;
class PositionSource;
class ProcessControl;
class QNetworkAccessManager;
class QueuedDataSender;
class RejectedPinsStore;
class RestClient;
class RetentionPurgeService;
class SecretStore;
class SessionKeeper;
class ShareSheet;
class SoundOutput;
class SupabaseEndpoint;
class TextRecognizer;
class Translation;
class UpdateService;
class MailComposer;
class UrlLauncher;
class NavigationLauncher;
class WindowsSetupUpdater;

// The composition root: every long-lived service of one process, built once (by main, and by
// tests with doubles). Nothing takes the root itself: each controller and screen gets the bundle
// of services it uses, composed from these accessors in one place per layer
// (ControllerServices for the core's controllers, the window's ScreenFactory for its screens).
// Members are built in dependency order and destroyed in reverse, so nothing outlives what it
// holds; the root itself lives inside the application object's lifetime.
class AppRoot
{
public:
    // What the root is built from: the settings, and the platform services that tests replace.
    // Several roots may share one store and clock, as the windows of one user share them.
    struct Setup
    {
        BuildSettings settings;
        std::shared_ptr<PreferenceStore> preferences{};
        // The system clock when null.
        std::shared_ptr<Clock> clock{};
        // The device's positions, or the replay the settings name, when null.
        std::shared_ptr<PositionSource> positionSource{};
        // The device's language code; the system's when null.
        std::optional<QString> deviceLanguageCode{};
        // How long a backend request may take.
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
        // Where the session token is kept between starts; the desktop's keyring when null.
        std::shared_ptr<SecretStore> secrets{};
        // The operating system's process control when null.
        std::shared_ptr<ProcessControl> processes{};
        // The native side's installed version; the compiled version when null.
        std::shared_ptr<InstalledVersionChannel> installedVersion{};
        // The language steps of a start; over the locale service when null.
        std::shared_ptr<LanguageGate> languageGate{};
        // Whether this build keeps a Windows installation up to date; the Windows build's
        // choice when not given.
        std::optional<bool> windowsSetupSupported{};
        // Where installer downloads go; the system's temporary folder when empty.
        QString temporaryFolder{};
        // Where the files the program makes for the user are kept; the program's folder in the
        // user's documents when empty.
        QString documentsFolder{};
        // Opens messenger, navigation and web links; the desktop's lives with the widgets, so
        // main gives it. Without one no link opens.
        std::shared_ptr<UrlLauncher> urlLauncher{};
        // Plays the driver's event sounds; the desktop's lives with the widgets, so main gives
        // it. Without one nothing sounds.
        std::shared_ptr<SoundOutput> soundOutput{};
        // The system's clipboard when null.
        std::shared_ptr<Clipboard> clipboard{};
        // The desktop's when null: texts go to the clipboard, with a notice saying so.
        std::shared_ptr<ShareSheet> shareSheet{};
        // The desktop's mail client (xdg-email) when null.
        std::shared_ptr<MailComposer> mail{};
        // The backend every data request goes to, behind the offline post queue; the REST
        // sender over the hosted service when null. A screen test gives a scripted one.
        std::shared_ptr<DataSender> dataSender{};
    };

    explicit AppRoot(Setup setup);
    ~AppRoot();
    Q_DISABLE_COPY_MOVE(AppRoot)

    [[nodiscard]] const BuildSettings &settings() const { return m_settings; }
    [[nodiscard]] PreferenceStore &preferences() { return *m_preferences; }
    [[nodiscard]] Clock &clock() { return *m_clock; }
    // The one network access manager: a test waits on its replies to see the program settle.
    [[nodiscard]] QNetworkAccessManager &network() { return *m_network; }
    // Where the backend lives, and the session token requests carry once signed in.
    [[nodiscard]] SupabaseEndpoint &endpoint() { return *m_endpoint; }
    [[nodiscard]] RestClient &rest() { return *m_rest; }
    // Calls the slot, in the receiver's life, whenever the backend refuses to renew the session
    // token of the signed-in user.
    QMetaObject::Connection onSessionRefused(QObject *receiver, std::function<void()> slot);
    [[nodiscard]] Translation &translation() { return *m_translation; }
    // The names and same-place knowledge of places in this process.
    [[nodiscard]] GateLoader &places() { return *m_places; }
    // The alias groups of place names; its same-place test is the hook of places(), so what
    // fills it (a pull of the backend's aliases) reaches this process's place matching.
    [[nodiscard]] LocationAliasRegistry &locationAliases() { return *m_locationAliases; }
    // The place names offered to whoever types one: remembered on the device and the backend's.
    [[nodiscard]] TerminalSuggestionsService &placeSuggestions() { return *m_placeSuggestions; }
    [[nodiscard]] DeletedPinsStore &deletedPins() { return *m_deletedPins; }
    [[nodiscard]] RejectedPinsStore &rejectedPins() { return *m_rejectedPins; }
    // The one data sender that screens and services use.
    [[nodiscard]] QueuedDataSender &dataSender() { return *m_dataSender; }
    [[nodiscard]] RetentionPurgeService &retentionPurge() { return *m_retentionPurge; }
    // The device's positions, or the replay of a recorded drive.
    [[nodiscard]] PositionSource &positionSource() { return *m_positionSource; }
    [[nodiscard]] GeocodingService &geocoding() { return *m_geocoding; }
    // The developer's built-in scenarios of the place rules.
    [[nodiscard]] DevScenarioSimulator &devScenarios() { return *m_devScenarios; }
    [[nodiscard]] CargoCardScanService &cargoCardScan() { return *m_cargoCardScan; }
    // The rig dialogs' photo scans.
    [[nodiscard]] CargoOcrService &cargoOcr() { return *m_cargoOcr; }
    [[nodiscard]] CargoCardService &cargoCards() { return *m_cargoCards; }
    [[nodiscard]] ProcessControl &processes() { return *m_processes; }
    [[nodiscard]] LanguageGate &languageGate() { return *m_languageGate; }
    [[nodiscard]] AppVersion &version() { return *m_version; }
    [[nodiscard]] UpdateService &updates() { return *m_updates; }
    // The command-line switches of this process, taken by the first home it builds.
    [[nodiscard]] LaunchSwitches &launchSwitches() { return *m_launchSwitches; }
    // The stored session and its kept token.
    [[nodiscard]] SessionKeeper &sessionKeeper() { return *m_sessionKeeper; }
    [[nodiscard]] LoginRouter &loginRouter() { return *m_loginRouter; }
    // The short notices the window shows at its bottom.
    [[nodiscard]] Notices &notices() { return *m_notices; }
    [[nodiscard]] Clipboard &clipboard() { return *m_clipboard; }
    [[nodiscard]] MessengerService &messenger() { return *m_messenger; }
    // Hands web and messenger addresses to the platform.
    [[nodiscard]] UrlLauncher &urlLauncher() { return *m_urlLauncher; }
    // Hands a destination to an outside navigation or map application.
    [[nodiscard]] NavigationLauncher &navigation() { return *m_navigation; }
    // The password flags of this device and the reset cool-down.
    [[nodiscard]] AuthPasswordService &passwords() { return *m_passwords; }
    // The driver's event sounds and their switch, shared by every driver screen of the process.
    [[nodiscard]] DriverSoundService &driverSounds() { return *m_driverSounds; }
    // The raster tiles of the program's maps.
    [[nodiscard]] MapTileSource &mapTiles() { return *m_mapTiles; }
    // The record counts of the desktop apps and the mechanic's badge, kept per company.
    [[nodiscard]] DeskCounts &deskCounts() { return *m_deskCounts; }
    // The place dragged between the user's windows, in the user's runtime folder.
    [[nodiscard]] const DesktopDragBus &dragBus() const { return *m_dragBus; }
    // On-device text recognition, set up at the first reading.
    [[nodiscard]] TextRecognizer &textRecognizer() { return *m_textRecognizer; }
    [[nodiscard]] ShareSheet &shareSheet() { return *m_shareSheet; }
    // The unfinished CMR notes kept on the device.
    [[nodiscard]] CmrDraftStore &cmrDrafts() { return *m_cmrDrafts; }
    // The driver's visits of places for the CMR notes: one store in the process, which the
    // driver screen feeds and an open capture screen listens to.
    [[nodiscard]] CmrTerminalTimesStore &cmrTerminalTimes() { return *m_cmrTerminalTimes; }
    // Where the program keeps the files it makes for the user (the CMR PDFs), for the user to
    // find again.
    [[nodiscard]] QString documentsFolder() const { return m_documentsFolder; }

private:
    // The backend behind the queued sender: the given one, else the REST sender.
    [[nodiscard]] std::unique_ptr<DataSender> backend(std::shared_ptr<DataSender> given);

    BuildSettings m_settings;
    std::shared_ptr<PreferenceStore> m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SupabaseEndpoint> m_endpoint;
    std::unique_ptr<RestClient> m_rest;
    std::unique_ptr<Translation> m_translation;
    std::unique_ptr<LocationAliasRegistry> m_locationAliases;
    std::unique_ptr<GateLoader> m_places;
    std::unique_ptr<TerminalSuggestionsService> m_placeSuggestions;
    std::unique_ptr<DeletedPinsStore> m_deletedPins;
    std::unique_ptr<RejectedPinsStore> m_rejectedPins;
    std::unique_ptr<BoardJournalLocalStore> m_journalStore;
    std::unique_ptr<QueuedDataSender> m_dataSender;
    std::unique_ptr<RetentionPurgeService> m_retentionPurge;
    std::shared_ptr<PositionSource> m_positionSource;
    std::unique_ptr<GeocodingService> m_geocoding;
    std::unique_ptr<DevScenarioSimulator> m_devScenarios;
    // Tesseract, set up at the first reading.
    std::unique_ptr<TextRecognizer> m_textRecognizer;
    std::unique_ptr<CargoCardScanService> m_cargoCardScan;
    std::unique_ptr<CargoOcrService> m_cargoOcr;
    std::unique_ptr<CargoCardService> m_cargoCards;
    std::shared_ptr<SecretStore> m_secrets;
    std::shared_ptr<ProcessControl> m_processes;
    std::shared_ptr<LanguageGate> m_languageGate;
    std::shared_ptr<InstalledVersionChannel> m_installedVersion;
    std::unique_ptr<AppVersion> m_version;
    std::unique_ptr<WindowsSetupUpdater> m_setupUpdater;
    std::unique_ptr<UpdateService> m_updates;
    std::unique_ptr<LaunchSwitches> m_launchSwitches;
    std::unique_ptr<SessionKeeper> m_sessionKeeper;
    std::unique_ptr<LoginRouter> m_loginRouter;
    std::unique_ptr<Notices> m_notices;
    std::shared_ptr<Clipboard> m_clipboard;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    std::shared_ptr<SoundOutput> m_soundOutput;
    std::shared_ptr<ShareSheet> m_shareSheet;
    std::shared_ptr<MailComposer> m_mail;
    std::unique_ptr<MessengerService> m_messenger;
    std::unique_ptr<NavigationLauncher> m_navigation;
    std::unique_ptr<AuthPasswordService> m_passwords;
    std::unique_ptr<DriverSoundService> m_driverSounds;
    std::unique_ptr<MapTileSource> m_mapTiles;
    std::unique_ptr<DeskCounts> m_deskCounts;
    std::unique_ptr<DesktopDragBus> m_dragBus;
    std::unique_ptr<CmrDraftStore> m_cmrDrafts;
    std::unique_ptr<CmrTerminalTimesStore> m_cmrTerminalTimes;
    QString m_documentsFolder;
};
