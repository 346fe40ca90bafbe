/*
 * Builds and wires the long-lived services of the process. The constructor takes what Setup gives,
 * puts a default in each gap, and hands the finished services by reference to those built later,
 * so the order of construction is the order of dependency. Data requests go through the queued
 * sender to either the backend given in Setup or the REST sender. Two links are made once
 * everything exists: place matching asks the alias registry, and a renewed token goes from the
 * REST client to the session keeper.
 */
#include "app_root.h"

#include "core/auth/auth_password_service.h"
#include "core/auth/initial_password_text.h"
#include "core/cargo/cargo_card_service.h"
#include "core/catalog/desk_counts.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/driver/driver_sound_service.h"
#include "core/l10n/language_gate.h"
#include "core/l10n/translation.h"
#include "core/messaging/clipboard_share_sheet.h"
#include "core/messaging/messenger_service.h"
#include "core/offline/board_journal_local_store.h"
#include "core/place_services/navigation_launcher.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_registry.h"
#include "core/places/rejected_pins_store.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/app_paths.h"
#include "core/platform/clipboard.h"
#include "core/platform/clock.h"
#include "core/platform/desktop_drag_bus.h"
#include "core/platform/installed_version_channel.h"
#include "core/platform/keychain_secret_store.h"
#include "core/platform/mail_composer.h"
#include "core/platform/map_tile_source.h"
#include "core/platform/map_tile_source_factory.h"
#include "core/platform/notices.h"
#include "core/platform/preference_store.h"
#include "core/platform/process_control.h"
#include "core/platform/sound_output.h"
#include "core/platform/url_launcher.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source.h"
#include "core/positioning/position_source_factory.h"
#include "core/recognition/cargo_card_scan_service.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "core/session/frame_logging.h"
#include "core/session/launch_switches.h"
#include "core/session/login_router.h"
#include "core/session/session_keeper.h"
#include "core/simulator/dev_scenario_simulator.h"
#include "core/update/app_version.h"
#include "core/update/update_service.h"
#include "core/update/windows_setup_updater.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/retention_purge_service.h"
#include "services/supabase/supabase_sender.h"
#include "text_recognizer_on_first_use.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// The default for Setup::windowsSetupSupported. A value given there wins, so a test can take
// either course on any platform.
constexpr bool updatesWindowsInstallation = true;
#else
constexpr bool updatesWindowsInstallation = false;
#endif

// Returns the given service, or builds the default when it is null. The default comes as a
// callable and not as a finished object, so that a test which gives its own double does not also
// construct the real service. The callable may return a pointer to a derived class, which the
// conditional converts to shared_ptr<T>.
template<typename T, typename Make> std::shared_ptr<T> givenOr(std::shared_ptr<T> given, Make make)
{
    // The condition is evaluated before the move, so the pointer is tested while it still holds
    // its object.
    return given ? std::move(given) : make();
}

QString programDocumentsFolder()
{
    // Builds the path and does not create the folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(u"Trabbet"_s);
}

// The backend a test gives, kept alive with the root's sender over it.
class SharedBackend final : public ForwardingDataSender
{
public:
    // The backend must not be null, as it is dereferenced for the base class. Bases are
    // initialised before members, so that happens before the pointer is moved into m_backend.
    explicit SharedBackend(std::shared_ptr<DataSender> backend)
        : ForwardingDataSender(*backend)
        , m_backend(std::move(backend))
    {
    }

private:
    // The base is handed the object and no share in its ownership, so this pointer keeps the
    // backend alive even when the test drops its own.
    std::shared_ptr<DataSender> m_backend;
};

// A root built without the window's launcher (a tool, a test of something else) opens no link.
class NoSoundOutput final : public SoundOutput
{
public:
    // Takes the place of a missing output, so that the driver sounds have an object to play
    // through and the root's reference is never null.
    void play(const QByteArray &) override { }
};

// The default launcher. It reports failure rather than ignoring the link, so a caller that looks
// at the result can tell that nothing opened.
class NoUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override
    {
        // Logs just the scheme, for example https, which keeps the address and anything it carries
        // out of the log.
        qCInfo(lcFrame).noquote() << u"[main] no URL launcher for a %1 link"_s.arg(url.scheme());
        return false;
    }
};

} // namespace

// C++ initialises members in the order the header declares them, whatever the order of this list,
// so a new service must be declared after all those it dereferences here. The preferences have no
// default and must not be null, since the translation already dereferences them. Settings are read
// from m_settings, because setup.settings has been moved from by then. Each service pointer in
// Setup is likewise moved out once and must not be read again further down.
AppRoot::AppRoot(Setup setup)
    : m_settings(std::move(setup.settings))
    , m_preferences(std::move(setup.preferences))
    , m_clock(setup.clock ? std::move(setup.clock) : std::make_shared<SystemClock>())
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_endpoint(std::make_unique<SupabaseEndpoint>(m_settings))
    , m_rest(std::make_unique<RestClient>(*m_network, *m_endpoint, *m_clock, setup.requestTimeout))
    , m_translation(std::make_unique<Translation>(
          *m_preferences, InitialPasswordText::mask(),
          setup.deviceLanguageCode.value_or(LocaleService::systemLanguageCode())))
    , m_locationAliases(std::make_unique<LocationAliasRegistry>(*m_preferences))
    , m_places(std::make_unique<GateLoader>())
    , m_placeSuggestions(std::make_unique<TerminalSuggestionsService>(*m_preferences))
    , m_deletedPins(std::make_unique<DeletedPinsStore>(*m_preferences))
    , m_rejectedPins(std::make_unique<RejectedPinsStore>(*m_preferences))
    , m_journalStore(std::make_unique<BoardJournalLocalStore>(*m_preferences, *m_clock))
    , m_dataSender(std::make_unique<QueuedDataSender>(backend(std::move(setup.dataSender)),
                                                      *m_preferences, *m_clock))
    , m_retentionPurge(std::make_unique<RetentionPurgeService>(*m_preferences, *m_clock, *m_rest))
    , m_positionSource(setup.positionSource
                           ? std::move(setup.positionSource)
                           : PositionSourceFactory::create(*m_clock, m_settings.positionReplayFile))
    , m_geocoding(std::make_unique<GeocodingService>(*m_network, QUrl(m_settings.geocoderUrl)))
    , m_devScenarios(std::make_unique<DevScenarioSimulator>(DevScenarioSimulator::Services{
          *m_network, m_settings, *m_clock, *m_preferences, *m_rejectedPins, *m_deletedPins}))
    , m_textRecognizer(std::make_unique<TextRecognizerOnFirstUse>(
          [] { return std::make_unique<TesseractTextRecognizer>(); }))
    , m_cargoCardScan(std::make_unique<CargoCardScanService>(*m_textRecognizer))
    , m_cargoOcr(std::make_unique<CargoOcrService>(*m_textRecognizer))
    , m_cargoCards(std::make_unique<CargoCardService>(*m_dataSender))
    , m_secrets(givenOr(std::move(setup.secrets),
                        [] {
                            // One keyring entry per profile, so that profiles side by side keep
                            // their own session.
                            return std::make_shared<KeychainSecretStore>(u"Trabbet "_s
                                                                         + AppPaths::dataDir());
                        }))
    , m_processes(givenOr(std::move(setup.processes),
                          [] { return std::make_shared<SystemProcessControl>(); }))
    , m_languageGate(
          givenOr(std::move(setup.languageGate),
                  [this] { return std::make_shared<LocaleLanguageGate>(m_translation->locale()); }))
    , m_installedVersion(givenOr(std::move(setup.installedVersion),
                                 [] {
                                     // The compiled name and build belong to the class, so they
                                     // can be read here although m_version, which reads this
                                     // channel, is built just after it.
                                     return std::make_shared<CompiledVersionChannel>(
                                         AppVersion::compiledName, AppVersion::compiledBuild);
                                 }))
    , m_version(std::make_unique<AppVersion>(*m_installedVersion))
    , m_setupUpdater(std::make_unique<WindowsSetupUpdater>(
          *m_network, *m_clock, *m_processes,
          setup.temporaryFolder.isEmpty() ? QDir::tempPath() : setup.temporaryFolder))
    , m_updates(std::make_unique<UpdateService>(
          UpdateService::Setup{.updateServer = QUrl(m_settings.updateServerUrl),
                               .windowsSetupSupported
                               = setup.windowsSetupSupported.value_or(updatesWindowsInstallation)},
          *m_version, *m_network, *m_clock, *m_setupUpdater))
    , m_launchSwitches(std::make_unique<LaunchSwitches>())
    , m_sessionKeeper(
          std::make_unique<SessionKeeper>(*m_preferences, *m_secrets, *m_endpoint, *m_clock))
    , m_loginRouter(std::make_unique<LoginRouter>(*m_launchSwitches, *m_sessionKeeper))
    , m_notices(std::make_unique<Notices>())
    , m_clipboard(
          givenOr(std::move(setup.clipboard), [] { return std::make_shared<SystemClipboard>(); }))
    , m_urlLauncher(
          givenOr(std::move(setup.urlLauncher), [] { return std::make_shared<NoUrlLauncher>(); }))
    , m_soundOutput(
          givenOr(std::move(setup.soundOutput), [] { return std::make_shared<NoSoundOutput>(); }))
    , m_shareSheet(givenOr(std::move(setup.shareSheet),
                           [this] {
                               // Runs at once inside givenOr, while the root is still under
                               // construction. The clipboard, the launcher and the notices are
                               // declared before m_shareSheet and so exist by now; declaring the
                               // share sheet ahead of one of them would dereference a pointer that
                               // is not yet built.
                               return std::make_shared<ClipboardShareSheet>(
                                   *m_clipboard, *m_urlLauncher, *m_notices);
                           }))
    , m_mail(givenOr(std::move(setup.mail), [] { return std::make_shared<XdgEmailComposer>(); }))
    , m_messenger(std::make_unique<MessengerService>(MessengerService::Services{
          *m_urlLauncher, *m_shareSheet, *m_clipboard, *m_mail, *m_notices,
          QDir(AppPaths::dataDir()).filePath(u"reports/to-send"_s)}))
    , m_navigation(std::make_unique<NavigationLauncher>(*m_urlLauncher, m_settings.osmandWebUrl,
                                                        m_settings.googleMapsUrl))
    , m_passwords(std::make_unique<AuthPasswordService>(*m_preferences, *m_clock))
    , m_driverSounds(std::make_unique<DriverSoundService>(*m_preferences, *m_soundOutput))
    , m_mapTiles(MapTileSourceFactory::create(m_settings, AppPaths::dataDir() + u"/cache/tiles"_s))
    , m_deskCounts(std::make_unique<DeskCounts>(dataSender()))
    , m_dragBus(std::make_unique<DesktopDragBus>(DesktopDragBus::userRuntimeFolder(), *m_clock))
    , m_cmrDrafts(std::make_unique<CmrDraftStore>(*m_preferences, *m_clock))
    , m_cmrTerminalTimes(std::make_unique<CmrTerminalTimesStore>(*m_preferences, *m_clock))
    , m_documentsFolder(setup.documentsFolder.isEmpty() ? programDocumentsFolder()
                                                        : setup.documentsFolder)
{
    // The hook captures the registry's plain pointer. That holds because m_locationAliases is
    // declared before m_places and so is destroyed after it. The registry is asked at each
    // comparison, so aliases that arrive later count without setting the hook again.
    m_places->setSamePlaceHook([aliases = m_locationAliases.get()](QStringView a, QStringView b) {
        return aliases->samePlace(a, b);
    });
    // Made in the body because the session keeper is built long after the REST client. Qt drops
    // the connection when either end is destroyed, so the keeper may go first, as the reverse
    // order of destruction has it.
    QObject::connect(m_rest.get(), &RestClient::sessionRefreshed, m_sessionKeeper.get(),
                     &SessionKeeper::onTokenRenewed);
}

// Defined here and not in the header, where most services are only forward declared: unique_ptr
// needs the complete type to delete its object.
AppRoot::~AppRoot() = default;

// Runs in the initialiser list, while m_dataSender is being built, so it may use only members
// declared before that one. All those passed below are; a further dependency must be declared
// there too.
std::unique_ptr<DataSender> AppRoot::backend(std::shared_ptr<DataSender> given)
{
    // SharedBackend dereferences its pointer in the constructor, so null has to be sorted out
    // before it.
    if (given)
        return std::make_unique<SharedBackend>(std::move(given));
    // The sender gets the root's own pin stores, places and journal store, not fresh ones, so it
    // works on the same objects the accessors hand to the rest of the program.
    return std::make_unique<SupabaseSender>(
        SupabaseSender::Services{*m_rest, *m_clock, *m_deletedPins, *m_rejectedPins, *m_places,
                                 *m_journalStore, m_translation->locale()});
}

// The returned connection lets the caller stop listening before the receiver is destroyed. The
// receiver must not be null, or Qt makes no connection.
QMetaObject::Connection AppRoot::onSessionRefused(QObject *receiver, std::function<void()> slot)
{
    // The receiver is the context object: Qt removes the connection with it and runs the slot in
    // its thread. Each call adds a connection, so registering twice runs the slot twice for one
    // refusal.
    return QObject::connect(m_rest.get(), &RestClient::sessionRefused, receiver, std::move(slot));
}
