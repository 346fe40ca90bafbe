#pragma once

#include "core/cargo/chassis_cargo_cache.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class Clock;
class EventLogBackend;
struct LiveDriverStatus;
class PositionSource;
class TripController;

// The chassis a driver left standing, as the office and the next driver see them: one live
// status row per parked chassis ("pc:" and its plate, else its board number) with where it
// stands and the container on it, and the same remembered on the device (ChassisCargoCache).
// Rows are written through the queued sender, which keeps what the backend does not take.
class ParkedChassisRows : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        EventLogBackend &sender;
        PositionSource &positions;
        TripController &trip;
        ChassisCargoCache &cargo;
        Clock &clock;
    };
    using CompanySource = std::function<QString()>;

    // How long the device's position is waited for.
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(8);
    // How far a chassis may stand from where it was left before the driver is asked.
    static constexpr double mismatchMetres = 200;

    ParkedChassisRows(Services services, CompanySource companyId, QObject *parent = nullptr);

    // Parks the chassis at the device's position (else the status's): its older rows blanked,
    // the cargo remembered and a new row written. Nothing without a number or a position.
    Guarded<> park(ChassisCargoCache::Chassis chassis, QString container, QString seal);
    // Blanks every row of the chassis: those its numbers name and those the live table shows
    // with them.
    Guarded<> clearMarker(ChassisCargoCache::Chassis chassis);
    // The parked rows that show exactly this container lose it.
    Guarded<> clearContainer(QString container);
    // clearMarker() and clearContainer(), not awaited: the rows are read and written behind the
    // driver's screen, one clearing after the other in the order asked, before a later park().
    void startClearMarker(const ChassisCargoCache::Chassis &chassis);
    void startClearContainer(const QString &container);
    // How far the device stands from where the chassis was left; none when either is unknown.
    Guarded<std::optional<double>> distanceFromParked(ChassisCargoCache::Chassis chassis);
    // The container and seal of the live row of this parked chassis; empty texts without one.
    Guarded<ChassisCargoCache::Cargo> parkedCargo(ChassisCargoCache::Chassis chassis);

    // The device's position as "lat, lng"; empty when it has none within the limit.
    Guarded<QString> currentCoordinates();

Q_SIGNALS:
    // The clearings started behind the screen are all done.
    void clearedBehind();

private:
    using Clearing = std::function<Guarded<>()>;
    void startBehind(Clearing clearing);
    LaunchedTask clearBehind();
    // Until the clearings started behind the screen are done.
    Guarded<> behindCleared();
    Guarded<QList<LiveDriverStatus>> parkedRows();
    Guarded<> pushBlank(QString driverId);

    Services m_services;
    CompanySource m_companyId;
    std::deque<Clearing> m_behind;
    bool m_clearingBehind = false;
};
