#pragma once

#include "core/models/gates/gate_direction.h"
#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/rig_numbers.h"
#include "core/models/trips/trip_action_record.h"
#include "core/models/trips/trip_report.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "trip_session_storage.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class DataSender;
class PositionSource;
class PreferenceStore;
struct TerminalEvent;

// The rig a trip starts with.
struct TripStart
{
    QString companyId{};
    QString driverId{};
    RigNumbers rig{};
};

// A chassis coupled to the truck, with the cargo it carries.
struct ChassisCoupling
{
    QString companyId{};
    QString driverId{};
    RigUnit chassis{};
    RigCargoNumber container{};
    RigCargoNumber seal{};
};

// Another chassis in place of the coupled one; clearContainer: the container stays on the old.
struct ChassisSwap
{
    QString companyId{};
    QString driverId{};
    RigUnit chassis{};
    bool clearContainer = false;
};

struct TruckSwap
{
    QString companyId{};
    QString driverId{};
    RigUnit truck{};
};

// The driver's current trip and the live status the office sees of the driver. Every rig change,
// queue, gate crossing and the start and finish of a trip pass through it: it keeps the status
// shell, pushes it as the driver's live status, records each trip action with its time and
// position, logs it to the event journal, keeps the open trip on the device (TripSessionStorage)
// and, at the finish, submits the trip report with the billable waiting minutes.
//
// It shows and asks nothing: the driver screen asks, calls, and shows the properties. A trip is
// open while it has a start. Each operation takes the position first and works on the status
// held when the position arrives. Failed pushes and logs are the sender's to keep for later.
class TripController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool tripOpen READ isTripOpen NOTIFY tripChanged)
    Q_PROPERTY(QString tripId READ tripIdText NOTIFY tripChanged)
    Q_PROPERTY(QDateTime tripStartedAt READ tripStartedAtOrInvalid NOTIFY tripChanged)
    Q_PROPERTY(int actionCount READ actionCount NOTIFY tripChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
    Q_PROPERTY(TripStates::TripState tripState READ tripState NOTIFY statusChanged)
    Q_PROPERTY(QString locationLabel READ locationLabel NOTIFY statusChanged)
public:
    struct Services
    {
        DataSender &sender;
        PositionSource &positions;
        PreferenceStore &preferences;
        Clock &clock;
    };

    // How long an operation waits for the device's position before it goes on without one.
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(10);

    explicit TripController(Services services, QObject *parent = nullptr);
    ~TripController() override;

    [[nodiscard]] const std::optional<LiveDriverStatus> &status() const { return m_status; }
    // The screen's own changes of the shell (its pushes, breaks, jams, the shift's close).
    void setStatus(const std::optional<LiveDriverStatus> &status);
    [[nodiscard]] const std::optional<QString> &tripId() const { return m_tripId; }
    [[nodiscard]] const std::optional<QDateTime> &tripStartedAt() const { return m_tripStartedAt; }
    [[nodiscard]] const QList<TripActionRecord> &actions() const { return m_actions; }
    // The vehicle numbers the take-truck and coupling dialogs complete.
    [[nodiscard]] VehicleRegistryService &registry() { return m_registry; }

    [[nodiscard]] bool isTripOpen() const { return m_tripStartedAt.has_value(); }
    [[nodiscard]] QString tripIdText() const { return m_tripId.value_or(QString()); }
    [[nodiscard]] QDateTime tripStartedAtOrInvalid() const
    {
        return m_tripStartedAt.value_or(QDateTime());
    }
    [[nodiscard]] int actionCount() const { return int(m_actions.size()); }
    [[nodiscard]] bool hasStatus() const { return m_status.has_value(); }
    // idle without a status.
    [[nodiscard]] TripState tripState() const;
    [[nodiscard]] QString locationLabel() const;

    // A new trip with this rig, in place of any open one.
    Guarded<bool> startTrip(TripStart start);
    // couple, uncouple, pickupContainer, dropContainer or queue; false for any other action and
    // without a status. The override names the container of a pickup or drop, the label the
    // yard it happens at.
    Guarded<bool> performAction(TripAction action,
                                std::optional<QString> containerOverride = std::nullopt,
                                std::optional<QString> locationLabel = std::nullopt);
    // A gate crossing at the place: the status follows (no action is recorded).
    Guarded<> recordGateCrossing(QString coordinates, GateDirection direction,
                                 QString locationLabel);
    Guarded<> updateCargo(QString containerNo, QString sealNo);
    Guarded<bool> coupleChassis(ChassisCoupling coupling);
    Guarded<bool> swapChassis(ChassisSwap swap);
    Guarded<bool> swapTruck(TruckSwap swap);
    // Closes the open trip with its report once the backend has it or the offline queue keeps
    // it; the trip stays open, with the finish recorded, when neither. Nothing without an open
    // trip. The terminal clock start is the start of the current or last terminal visit.
    Guarded<std::optional<TripReport>> finishTrip(int pauseExcludedMinutes,
                                                  std::optional<QDateTime> terminalClockStart);

    // After a restart: the driver's own live status, with a trip made up for it when marked
    // active; then the trip saved on the device, whose id, start and actions win.
    void restoreFrom(const LiveDriverStatus &status, bool markTripActive = false);
    void restoreSession(const QString &driverId);

    // "plate / board number", or the plate alone without a board number.
    [[nodiscard]] static QString formatTruck(const LiveDriverStatus &status);
    [[nodiscard]] static QString formatChassis(const LiveDriverStatus &status);

    // Completes once the journal rows of the actions recorded so far are stored, queued or
    // refused.
    Guarded<> actionRowsWritten();

Q_SIGNALS:
    void statusChanged();
    // The trip's id, start or actions.
    void tripChanged();
    // No action's journal row is on its way any more.
    void actionRowsSettled();

private:
    Guarded<QString> currentCoordinates();
    Guarded<> pushStatus();
    LaunchedTask pushStatusBehind();
    LaunchedTask logBehind(TerminalEvent event);
    // Records the action and saves the trip; the status push and the action's row follow
    // behind, in the order of the actions.
    Guarded<> recordAction(TripAction action, QString coordinates,
                           std::optional<QString> containerOverride = std::nullopt,
                           QString previousValue = {}, QString newValue = {});
    void persistSession();
    void changeStatus(const LiveDriverStatus::Changes &changes);
    void openTrip();
    void closeTrip();
    Guarded<> registerVehicle(QString companyId, RigUnit unit, VehicleType type, QString driverId);
    // Registers the unit, then takes the position; nothing when its status is gone meanwhile.
    Guarded<std::optional<QString>> registerThenLocate(QString companyId, RigUnit unit,
                                                       VehicleType type, QString driverId);
    using UnitFormat = QString (*)(const LiveDriverStatus &);
    // Applies the changes with the action and its position to the status and records the
    // action; a swap notes the unit before and after in the form swappedUnit gives.
    Guarded<> applyAction(TripAction action, QString coordinates, LiveDriverStatus::Changes changes,
                          std::optional<QString> loggedContainer = std::nullopt,
                          UnitFormat swappedUnit = nullptr);

    Services m_services;
    VehicleRegistryService m_registry;
    TripSessionStorage m_storage;
    std::optional<LiveDriverStatus> m_status;
    std::optional<QDateTime> m_tripStartedAt;
    QList<TripActionRecord> m_actions;
    std::optional<QString> m_tripId;
    QString m_tripContainer; // the last box the open trip carried
    int m_rowsOnTheirWay = 0;
};
