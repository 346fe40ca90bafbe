#pragma once

#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "geofence_status_filter.h"
#include "shift_hooks.h"
#include "shift_records.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class CorvaneGeofenceService;
class DataSender;
class DriverEventLog;
class DriverSoundService;
class GateActionsController;
class GateLoader;
class GeocodingService;
class LiveStatusPusher;
class PositionSource;
class PreferenceStore;
class TripController;
struct ShiftScene;

// Who works the shift, as the shift's start, resume and close stamp it.
struct ShiftDriver
{
    QString driverId{};
    QString driverName{};
    // The company the driver works for now.
    QString companyId{};
    // The session's cargo card; empty without one.
    QString cardNumber{};
    // The session's other companies, marked unavailable at the close too.
    QStringList linkedGroups{};
};

// What the shift's start, resume and close work with: the screen's per-shift services and the
// root's shared ones.
struct ShiftServices
{
    CorvaneGeofenceService &engine;
    GateActionsController &gates;
    TripController &trip;
    LiveStatusPusher &liveStatus;
    DriverEventLog &log;
    DriverSoundService &sounds;
    DataSender &sender;
    PositionSource &positions;
    GeocodingService &geocoding;
    Clock &clock;
    PreferenceStore &preferences;
    const GateLoader &places;
};

// Opens the driver's shift and keeps it open through everything a phone's working day brings:
// the app closed and started again, the screen rebuilt, the app back from the background, no
// position for a while. One routine, resumeShift(), serves the opening and every resume: it
// decides whether the truck is still inside the place the stored state remembers (asking the
// geofence engine with a fresh position, and staying inside when no answer comes), starts the
// engine's tracking and, for a new shift, announces it once tracking runs.
class ShiftFlow : public QObject
{
    Q_OBJECT
public:
    using DriverSource = std::function<ShiftDriver()>;

    // How long the position of a shift start, of a resume's check and of a foreground return's
    // check may take before the last known one serves. The two checks take a last known position
    // only when it is no older than their limit; without one the truck stays inside.
    static constexpr std::chrono::milliseconds startPositionLimit = std::chrono::seconds(10);
    static constexpr std::chrono::milliseconds resumePositionLimit = std::chrono::seconds(12);
    static constexpr std::chrono::milliseconds syncPositionLimit = std::chrono::seconds(8);

    ShiftFlow(ShiftServices services, ShiftScene &scene, DriverSource driver, ShiftHooks hooks,
              QObject *parent = nullptr);

    // Opens a shift unless one is open or opening, or the engine tracks already.
    Guarded<> startShift();
    // Opens (logShiftStart) or resumes the shift. resumeInside: the place the stored driver
    // state remembers the truck inside, for when the gate state does not say so.
    Guarded<> resumeShift(bool logShiftStart = false,
                          std::optional<QString> resumeInside = std::nullopt);
    // At the screen's start: the stored gate and driver state, the rig from the live board, the
    // open trip, the route, and a resume of a shift the stored state says is open.
    Guarded<> bootstrap();
    // Back in the foreground, and from the ticker: a stopped engine of an open shift starts
    // again; a running one checks the remembered entry again.
    Guarded<> ensureGeofenceRunning();
    // Checks again whether the truck is still inside the remembered place.
    Guarded<> syncInsideFromPersistence();
    // The engine's status callback: repaints for the texts the filter lets through.
    void applyGeofenceStatus(const GeofenceStatus &status);

    // The stored driver and gate state, written from the screen's state now.
    void saveLocalState() const;
    void saveGateState() const;

Q_SIGNALS:
    void changed();
    // A new shift's tracking runs: the screen says so.
    void trackingStarted();

private:
    struct InsideDecision;
    void applyStoredGateState(const GatePersistedState &stored);
    Guarded<InsideDecision> reconcileOnResume(bool fromManualTap);
    Guarded<> announceShiftStart(GeoPoint at, QString placeLabel, bool inside);
    void applyDestinationFilter(bool inside);
    Guarded<> restoreRigFromLiveBoard(std::optional<DriverLocalState> saved);
    void setShiftActive(bool active);
    [[nodiscard]] bool gateWorkBusy() const;
    [[nodiscard]] bool remembersInside() const;
    [[nodiscard]] ShiftRecords::Sources recordSources() const;
    // A stored place name as the screen shows it; the name as stored when it has no usable
    // display form.
    [[nodiscard]] QString shownPlace(const QString &stored) const;

    ShiftServices m_services;
    ShiftScene &m_scene;
    DriverSource m_driver;
    ShiftHooks m_hooks;
    ShiftRecords m_records;
    GeofenceStatusFilter m_statusFilter;
    bool m_opening = false;
};
