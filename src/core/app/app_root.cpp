#include "app_root.h"

#include "core/cargo/cargo_card_service.h"
#include "core/cargo/chassis_cargo_cache.h"
#include "core/l10n/translation.h"
#include "core/offline/board_journal_local_store.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_registry.h"
#include "core/places/rejected_pins_store.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source.h"
#include "core/positioning/position_source_factory.h"
#include "core/recognition/cargo_card_scan_service.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "services/backend/data_sender_provider.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/retention_purge_service.h"

#include <QNetworkAccessManager>

AppRoot::AppRoot(Setup setup)
    : m_settings(std::move(setup.settings))
    , m_preferences(std::move(setup.preferences))
    , m_clock(setup.clock ? std::move(setup.clock) : std::make_shared<SystemClock>())
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_endpoint(std::make_unique<SupabaseEndpoint>(m_settings))
    , m_rest(std::make_unique<RestClient>(*m_network, *m_endpoint, *m_clock, setup.requestTimeout))
    , m_translation(std::make_unique<Translation>(
          *m_preferences, m_settings.initialAccountPassword,
          setup.deviceLanguageCode.value_or(LocaleService::systemLanguageCode())))
    , m_locationAliases(std::make_unique<LocationAliasRegistry>(*m_preferences))
    , m_places(std::make_unique<GateLoader>())
    , m_placeSuggestions(std::make_unique<TerminalSuggestionsService>(*m_preferences))
    , m_deletedPins(std::make_unique<DeletedPinsStore>(*m_preferences))
    , m_rejectedPins(std::make_unique<RejectedPinsStore>(*m_preferences))
    , m_journalStore(std::make_unique<BoardJournalLocalStore>(*m_preferences, *m_clock))
    , m_dataSenders(std::make_unique<DataSenderProvider>(
          SupabaseSender::Services{*m_rest, *m_clock, *m_deletedPins, *m_rejectedPins, *m_places,
                                   *m_journalStore, m_translation->locale(),
                                   m_settings.initialAccountPassword},
          *m_preferences, *m_clock))
    , m_retentionPurge(std::make_unique<RetentionPurgeService>(*m_preferences, *m_clock, *m_rest))
    , m_positionSource(setup.positionSource
                           ? std::move(setup.positionSource)
                           : PositionSourceFactory::create(*m_clock, m_settings.positionReplayFile))
    , m_geocoding(std::make_unique<GeocodingService>(*m_network, QUrl(m_settings.geocoderUrl)))
    , m_textRecognizer(std::make_unique<TesseractTextRecognizer>())
    , m_cargoOcr(std::make_unique<CargoOcrService>(*m_textRecognizer))
    , m_cargoCardScan(std::make_unique<CargoCardScanService>(*m_textRecognizer))
    , m_cargoCards(std::make_unique<CargoCardService>(dataSender()))
    , m_vehicleRegistry(
          std::make_unique<VehicleRegistryService>(*m_preferences, dataSender(), *m_clock))
    , m_chassisCargo(std::make_unique<ChassisCargoCache>(*m_preferences, *m_clock))
{
    m_places->setSamePlaceHook([aliases = m_locationAliases.get()](QStringView a, QStringView b) {
        return aliases->samePlace(a, b);
    });
}

AppRoot::~AppRoot() = default;

QueuedDataSender &AppRoot::dataSender()
{
    return m_dataSenders->dataSender();
}
