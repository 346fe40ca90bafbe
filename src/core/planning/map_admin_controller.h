#pragma once

#include "core/models/places/location_firm.h"
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/platform/read_result.h"
#include "map_admin_layers.h"
#include "map_admin_points.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DataSender;
class GeocodingService;
class LocationAliasRegistry;

// Who opened the map and for whom.
struct MapAdminOpening
{
    QString companyId{}; // whose fleet, stops and alerts are read; owner of new pins and firms
    QString userPhone{}; // recorded as the creator of pins and firms
    bool driverMode = false; // a driver looks at his own unit: nothing is administered
    QString driverPhoneFilter{}; // its digits keep one driver's rows; "" for all
};

// A pin as the add and edit dialogs give it.
struct PinDraft
{
    QString name{};
    QString label{};
    QString roleWord = QStringLiteral("entry");
};

// How a write of a pin or firm ended, for the screen to say.
enum class PinWriteOutcome {
    noName, // nothing sent
    saved,
    failed,
    refused, // the backend keeps the pin as it was: another company's
};
// How a removal ended.
enum class PinRemovalOutcome {
    removed, // deleted for everyone
    removedOnThisDevice, // the backend kept it: only this device hides it
    failed,
};

// The map administration's state: the fleet, parked chassis, pins and jam alerts of the last
// load, the layer, fleet filter, points table, placement mode and the selected pin. It loads at
// its start, then silently every 30 s; the first load and a refresh ask the camera to fit what
// was loaded, while the reload after a pin was written leaves the camera where the user has it. A
// failed read of the statuses or pins keeps what was shown and, unless silent, says so. The pins
// are administered here: added at a point, changed in place, removed one at a time (never their
// neighbours), and firms put at their place.
class MapAdminController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        GeocodingService &geocoding;
        LocationAliasRegistry &aliases;
        Clock &clock;
    };

    static constexpr std::chrono::seconds refreshInterval{30};

    MapAdminController(MapAdminOpening opening, Services services, QObject *parent = nullptr);
    ~MapAdminController() override;

    // The first load, then the silent ones on the timer.
    void start();
    // A load the user sees: the progress, the error line and the camera fit.
    void refresh();

    [[nodiscard]] const MapAdminOpening &opening() const { return m_opening; }
    [[nodiscard]] const MapAdminScene &scene() const { return m_scene; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QString &errorText() const { return m_error; }
    [[nodiscard]] bool placementMode() const { return m_placementMode; }
    [[nodiscard]] bool showPointsTable() const { return m_showPointsTable; }
    [[nodiscard]] const QString &pointsQuery() const { return m_pointsQuery; }
    [[nodiscard]] QList<GateDefinition> listedPins() const;
    [[nodiscard]] std::optional<GateDefinition> pin(const QString &gateId) const;
    // Every loaded point, whatever the layer or filter: what the camera fits.
    [[nodiscard]] QList<GeoPoint> allPoints() const;

    void setLayerMode(MapLayerMode layer);
    void setFleetFilter(FleetUnitFilter filter);
    void setShowPointsTable(bool shown);
    void setPlacementMode(bool on);
    void setPointsQuery(const QString &query);
    // Selects the pin and asks the camera to move to it at zoom 16.
    void focusPin(const QString &gateId);

    // A new pin is asked for at the point: placement mode goes on and the map's name for the
    // point is looked up, then newPinAsked() tells the screen to show the dialog. Nothing in
    // driver mode.
    void askNewPin(GeoPoint point);
    // Saves the pin the dialog gave for the point (the hint is the map's name found there):
    // reloads as the user sees, records the names as aliases, then offers the instructions.
    void addPin(GeoPoint point, PinDraft draft, const QString &mapHint);
    // Changes the pin to what the dialog gave, in place: same gate id and point; its neighbours
    // stay, and a refused save changes nothing.
    void editPin(GateDefinition pin, PinDraft draft);
    // Removes that one pin.
    void removePin(GateDefinition pin);
    // Reads the firms at the pin's place, then firmsAsked() lets the screen ask for the name.
    void askFirm(GateDefinition pin);
    void addFirm(QString locationId, const QString &firmName);

    // What one load reads: the fleet split and filtered, the pins and the active alerts; a
    // failed read of the statuses or pins is the failure. The services are the composition
    // root's, so the read may outlive its caller.
    struct Loaded
    {
        QList<LiveDriverStatus> drivers{};
        QList<LiveDriverStatus> parkedChassis{};
        QList<GateDefinition> gates{};
        QList<TrafficJamAlert> trafficJams{};
    };
    static QCoro::Task<ReadResult<Loaded>> read(Services services, MapAdminOpening opening);

    // The location id the instructions of the pin are kept under.
    [[nodiscard]] static QString instructionsLocationOf(const GateDefinition &pin);

Q_SIGNALS:
    void changed();
    void cameraFitRequested(const MapCamera::Target &target);
    void focusRequested(GeoPoint point, int zoom);
    void newPinAsked(GeoPoint point, const QString &mapHint);
    void pinAdded(PinWriteOutcome outcome, const QString &name, const QString &roleWord);
    void pinEdited(PinWriteOutcome outcome);
    void pinRemoved(PinRemovalOutcome outcome);
    void instructionsOffered(const QString &locationId, const QString &name);
    void firmsAsked(const GateDefinition &pin, const QString &locationId,
                    const QList<LocationFirm> &firms);
    void firmAdded(PinWriteOutcome outcome, const QString &firmName);

private:
    LaunchedTask load(bool silent);
    LaunchedTask loadAndFit();
    // One load; whether it read everything.
    Guarded<bool> reload(bool silent);
    void beginLoad(bool silent);
    void applyLoad(const ReadResult<Loaded> &loaded, bool silent);
    LaunchedTask lookUpHint(GeoPoint point);
    LaunchedTask savePin(GeoPoint point, PinDraft draft, QString mapHint);
    LaunchedTask replacePin(GateDefinition pin, PinDraft draft);
    LaunchedTask deletePin(GateDefinition pin);
    LaunchedTask readFirms(GateDefinition pin, QString locationId);
    LaunchedTask saveFirm(QString locationId, QString firmName);
    void applySelectionTo(const QList<GateDefinition> &gates);

    MapAdminOpening m_opening;
    Services m_services;
    LocationAliasCloudSync m_aliasSync;
    std::unique_ptr<ClockTimer> m_timer;
    MapAdminScene m_scene;
    bool m_loading = true;
    QString m_error;
    bool m_placementMode = true;
    bool m_showPointsTable = true;
    QString m_pointsQuery;
};
