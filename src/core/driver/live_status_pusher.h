#pragma once

#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/rig_numbers.h"
#include "core/places/geo_point.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class EventLogBackend;
class GateLoader;
class GeocodingService;
class PositionSource;
class TripController;

// What the driver screen knows of the driver's situation at the moment of a push.
struct LiveStatusInputs
{
    bool shiftOpen = false;
    QString companyId{};
    QString driverId{};
    QString driverName{};
    RigNumbers rig{};
    // A container was dropped lately: an empty container of the shell is not filled again from
    // a number left in the section.
    bool containerDropLock = false;
    bool breakRunning = false;
    bool inside = false;
    QString lastGateLocation{};
};

// Keeps the driver's row on the planners' live board current. The row in memory is the live
// status shell, TripController::status(): this makes it when it is missing, and a push merges
// what the screen knows now (the rig, the break, the place, a fresh position and its street
// address) into a copy of it, makes the copy the shell and sends it. A failed send is the
// queued sender's to replay; the shell keeps the new values regardless.
class LiveStatusPusher : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TripController &trip;
        EventLogBackend &sender;
        GeocodingService &geocoding;
        PositionSource &positions;
        Clock &clock;
        const GateLoader &places;
    };
    // Read at every push, after the position has come.
    using InputsSource = std::function<LiveStatusInputs()>;

    // How long a push waits for the device's position, and for a street address.
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(8);
    static constexpr std::chrono::milliseconds addressLimit = std::chrono::milliseconds(1500);

    LiveStatusPusher(Services services, InputsSource inputs, QObject *parent = nullptr);

    // The shell, made from the screen's rig when there is none yet.
    LiveDriverStatus ensureShell();
    // Pushes the shell with the position given, else the device's current one (within
    // positionLimit, else the last known one), else the shell's own coordinates; nothing
    // without any of them, and nothing without an open shift or a shell. The street address is
    // looked up unless skipGeocodeIfMoving (the ticker's pushes, every 10 s while driving).
    Guarded<> push(std::optional<GeoPoint> at = std::nullopt, bool skipGeocodeIfMoving = false);
    // push(), not awaited: it ends with the pusher at the latest.
    void startPush(std::optional<GeoPoint> at = std::nullopt, bool skipGeocodeIfMoving = false);
    // Makes the status the shell and sends it as it is: the single events (a break, the
    // shift's close) that say themselves what changed.
    Guarded<> send(LiveDriverStatus status);
    void startSend(LiveDriverStatus status);

    // A new shell for the screen's state, at the start of the shift.
    [[nodiscard]] static LiveDriverStatus shellFor(const LiveStatusInputs &inputs,
                                                   const QDateTime &now);
    // The shell's copy that a push sends: the screen's rig where it has one, the break as the
    // last action, the place the truck is at as label, and the coordinates and address given.
    [[nodiscard]] static LiveDriverStatus
    merged(const LiveDriverStatus &shell, const LiveStatusInputs &inputs, const GateLoader &places,
           const QString &coordinates, const QString &address, const QDateTime &now);

private:
    Guarded<QString> coordinatesFor(std::optional<GeoPoint> at, QString fallback);
    Guarded<QString> addressAt(QString coordinates, QString fallback);

    Services m_services;
    InputsSource m_inputs;
};
