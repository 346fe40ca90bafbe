#pragma once

#include "arrival_detection.h"
#include "arrival_filters.h"
#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/gates/gate_definition.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/trips/shift_close_result.h"
#include "core/places/geo_point.h"
#include "core/places/shift_buffer.h"
#include "core/places/shift_buffer_storage.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/positioning/position_fix.h"
#include "crossing_log.h"
#include "crossing_recorder.h"
#include "exit_detection.h"
#include "fix_pipeline.h"
#include "geofence_map.h"
#include "geofence_state.h"
#include "place_resolver.h"
#include "shift_identity.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class DataSender;
class DeletedPinsStore;
class GateLoader;
class GeocodingService;
class PositionSource;
class PreferenceStore;
class RejectedPinsStore;

// The per-shift geofence engine: it turns the position fixes of the driver's device into
// confirmed gate crossings at terminals, yards and parkings. The driver work screen owns one for
// its lifetime; it starts tracking at the shift start and on every resume, and hears of the
// engine's status (a value the screen words through GeofenceStatusText) and of crossings through
// two callbacks.
//
// Fixes come from the position stream and from a 1700 ms tick while the stream is silent
// (FixPipeline), one at a time: a fix that arrives while another is processed is dropped, and a
// fix without finite coordinates, or not newer than the last processed one, is ignored (unless
// it is so much older that the device's clock was set back). Outside every place a fix runs the
// arrival steps (ArrivalDetection), inside one the exit steps (ExitDetection); a confirmed
// crossing is recorded in the shift buffer, told to the screen and logged to the event journal
// in the background (CrossingRecorder). Thirty hours after its start the engine closes the shift
// by itself, once.
class CorvaneGeofenceService : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DataSender &sender;
        PositionSource &positions;
        GeocodingService &geocoding;
        Clock &clock;
        PreferenceStore &preferences;
        const GateLoader &places;
        RejectedPinsStore &rejectedPins;
        DeletedPinsStore &deletedPins;
    };

    using StatusCallback = std::function<void(const GeofenceStatus &)>;
    using CrossingCallback = std::function<void(const GateCrossingUiEvent &)>;

    // What the screen knows when it starts tracking: whose shift, since when, and the place
    // it remembers the truck to be in (none when outside).
    struct TrackingStart
    {
        QString cardNumber{};
        QString companyId{};
        QString driverId{};
        StatusCallback onStatus{};
        std::optional<QString> insideName{};
        bool fromManualTap = false;
        std::optional<double> insideLat{};
        std::optional<double> insideLng{};
        std::optional<QString> insideKey{};
        std::optional<QDateTime> shiftStartedAt{};
    };

    // The gates stand until tracking starts, which loads them from the backend.
    explicit CorvaneGeofenceService(Services services, const QList<GateDefinition> &gates = {},
                                    QObject *parent = nullptr);
    ~CorvaneGeofenceService() override;

    // Starts the shift's tracking: asks for the location permission, loads the pins and
    // yards, restores the shift buffer saved for the same shift and starts the fixes. Changes
    // nothing while tracking runs. A shift that started more than 30 hours ago is refused: it
    // is to be closed, not tracked again.
    Guarded<> startTracking(TrackingStart start);
    // Stops the fixes; the inside anchor, the shift and its buffer stay.
    Guarded<> stopTracking();
    // Restarts the fixes when tracking runs but the stream or the tick is gone.
    void ensureGpsTickerAlive();
    // Loads the pins again, leaving out those deleted or rejected on this device; an empty
    // answer keeps the pins held.
    Guarded<> reloadGates();
    // The last reload could not read the pins: the ones held are older.
    [[nodiscard]] bool lastGatesReadFailed() const { return m_gatesReadFailed; }
    // Asks for the location permission, in the background too when the platform allows; true
    // when positions may be used at all.
    Guarded<bool> requestBackgroundPermission();
    [[nodiscard]] bool hasAlwaysLocationPermission() const;

    [[nodiscard]] bool isTracking() const;
    // The position of the last processed fix.
    [[nodiscard]] std::optional<GeoPoint> lastFix() const { return m_lastFix; }
    [[nodiscard]] QList<GateDefinition> gates() const { return m_map.gates(); }
    [[nodiscard]] std::optional<GateDefinition> gateById(QStringView gateId) const;
    // The nearest pin of any role at most radius metres away; ties keep the earlier pin.
    [[nodiscard]] std::optional<GateDefinition> nearestGateAt(double lat, double lng,
                                                              double radiusMeters) const;

    // Pauses automatic crossings for 12 s after a manual gate action: both directions, or
    // only the one named.
    void suppressAutoCrossingsFor(std::optional<GateDirection> onlyDirection = std::nullopt);
    // Whether the screen is asking the driver whether a stop is an entry or an exit.
    [[nodiscard]] bool awaitingRoleChoice();
    // A manual entry or exit the screen recorded at the place of the key: moves the inside anchor
    // and pauses automatic crossings of that direction. The engine neither records nor logs it.
    void applyManualGateCrossing(GateDirection direction, const QString &locationKey,
                                 const QString &locationName, double lat, double lng);
    // A manual crossing the screen applied, for the shift report (while a shift is open), at
    // the time the driver tapped it.
    void bufferManualCrossing(GateDirection direction, const QString &locationKey,
                              const QString &locationName, double lat, double lng,
                              const QDateTime &tappedAt);
    // The screen took the last entry back: the shift report leaves it out.
    void forgetUndoneEntry();
    // Sets the inside anchor the screen restored on resume (while tracking only).
    void restoreInsideAnchor(const QString &name, bool fromManualTap, std::optional<double> lat,
                             std::optional<double> lng, const QString &key);
    // Forgets the inside anchor: the screen's state says the truck is outside.
    void resetOutsideState();
    // The shift goes on for another company: its crossings are logged there from now on.
    void continueShiftFor(const QString &companyId);
    [[nodiscard]] bool hasInsideAnchor() const { return m_state.hasInsideAnchor(); }
    [[nodiscard]] QString insideDisplayName() const { return m_state.insideName.trimmed(); }
    [[nodiscard]] bool insideFromManualTap() const { return m_state.insideFromManualTap; }

    // The entry pin a stopped truck at the fix may be arriving at.
    [[nodiscard]] std::optional<ArrivalCandidate> arrivalCandidate(const PositionFix &fix);
    // Automatic entries only at the places of the planned route: the names and location ids of
    // all stops (the destination included) and of the next stop, which gets a wider radius.
    void setRouteAllowlist(const QStringList &routeNames, const QStringList &headNames,
                           const QStringList &headKeys, const QStringList &routeKeys);
    void clearRouteAllowlist();
    // Without a route, automatic entries only at the destination the driver chose.
    void setDestinationTarget(const QString &name, const QString &key);
    void clearDestinationTarget();
    // The driver's answer to the question whether a stop is an entry or an exit, none when the
    // driver cancelled. The engine moves its inside anchor, buffers and logs the crossing as an
    // automatic one, and hands it to the screen, which applies it so.
    struct RoleAnswer
    {
        std::optional<GateDirection> direction{};
        QString locationName{};
        double lat = 0;
        double lng = 0;
        QString gateId{};
        QString gateRole{};
        QString locationId{};
        double speedMps = 0;
    };
    void commitAskedGateRole(const RoleAnswer &answer);

    // Whether the position is in the place's yard: its drawn yard, or within 2500 m of its
    // entry and inner pins, their mean or the inside anchor.
    [[nodiscard]] bool isWithinLocationYard(const QString &locationKey, double lat,
                                            double lng) const;
    // Whether the position is in a confirmed yard polygon of the place (of any place for an
    // empty key).
    [[nodiscard]] bool isInsideConfirmedYardBoundary(const QString &locationKey, double lat,
                                                     double lng) const;
    // Whether a pin of the place may stand at the position: the place has no pin that anchors it
    // yet and the truck is not inside it, or the position is in its confirmed yard or within an
    // exit's reach of its anchors (where the truck entered it among them). Farther away a pin
    // would belong to another place.
    [[nodiscard]] bool isNearPlacePins(const QString &locationKey, GeoPoint point) const;
    // The metres to the place's nearest entry pin; none without one.
    [[nodiscard]] std::optional<double> distanceToNearestEntryGate(const QString &locationKey,
                                                                   GeoPoint point) const
    {
        return m_map.distanceToNearestEntryGate(locationKey, point);
    }
    // The mean position of the place's entry pins.
    [[nodiscard]] std::optional<GeoPoint>
    entryCoordsForLocationKey(const QString &locationKey) const;

    // Receives every crossing the engine confirms (and its questions to the driver).
    void setOnGateCrossing(CrossingCallback handler) { m_callbacks.crossing = std::move(handler); }
    // The gate id of the last exit through an exit pin; none after an exit by distance.
    [[nodiscard]] std::optional<QString> lastExitGateId() const { return m_state.lastExitGateId; }

    // Closes the shift: its crossings go to the backend as the shift report.
    Guarded<ShiftCloseResult> finishShiftManually();
    // Whether the truck is still at the place the screen remembers (insideLat and insideLng:
    // where the screen stored its IN state), by a fresh fix after a restart or resume.
    [[nodiscard]] InsideResumeResult
    reconcileInsideOnResume(std::optional<double> insideLat, std::optional<double> insideLng,
                            const PositionFix &fix, const QString &insideName, bool fromManualTap,
                            const QString &insideKey) const;
    [[nodiscard]] std::optional<ResolvedTerminal> resolveTerminalAtPosition(double lat,
                                                                            double lng) const;
    [[nodiscard]] std::optional<ResolvedTerminal> resolveOccupiedYardAtPosition(double lat,
                                                                                double lng) const;

    enum class ShiftCloseTrigger { manual, safetyCap };
    Q_ENUM(ShiftCloseTrigger)

Q_SIGNALS:
    // The engine closed the shift by itself, 30 hours after its start; emitted once per close.
    void shiftClosedBySafetyCap(const ShiftCloseResult &result);

private:
    void onStreamFix(const PositionFix &fix);
    void onTickDue();
    LaunchedTask runTick();
    LaunchedTask closeBySafetyCap();
    LaunchedTask reloadInBackground();
    // Whether the shift has run past the safety cap, by its start.
    [[nodiscard]] bool isPastSafetyCap(const std::optional<QDateTime> &shiftStartedAt) const;
    void processPosition(const PositionFix &fix);
    // Whether the fix is to be processed: one without finite numbers, or not newer than the last
    // one, is not; one after the device's clock was set back is.
    [[nodiscard]] bool isUsable(const PositionFix &fix) const;
    [[nodiscard]] FixContext contextOf(const PositionFix &fix) const;
    void startPipeline();
    Guarded<> loadBoundaries();
    // The pins read from the backend less those deleted or rejected on this device: whichever
    // load puts pins on the map, a pin the driver threw out stays out.
    [[nodiscard]] QList<GateDefinition> pinsKeptHere(const QList<GateDefinition> &fetched) const;
    void restoreBuffer();
    void markPlaceTriggered(const QString &key, const QString &name, bool anyRole);
    void status(const GeofenceStatus &status) const;
    Guarded<ShiftCloseResult> closeShiftAndSubmitReport(ShiftCloseTrigger trigger);

    Services m_services;
    ShiftBufferStorage m_bufferStorage;
    GeofenceMap m_map;
    ArrivalFilters m_filters;
    GeofenceState m_state;
    ShiftIdentity m_shift;
    ShiftBuffer m_buffer;
    GeofenceCallbacks m_callbacks;
    CrossingLog m_log;
    CrossingRecorder m_recorder;
    ArrivalDetection m_arrival;
    ExitDetection m_exit;
    PlaceResolver m_resolver;
    FixPipeline m_pipeline;
    bool m_tracking = false;
    bool m_gatesReadFailed = false;
    bool m_processing = false;
    bool m_closingShift = false;
    // The previous processed fix: where, its own time, and when it was processed.
    std::optional<GeoPoint> m_lastFix;
    QDateTime m_lastFixTime;
    QDateTime m_lastFixProcessedAt;
};
