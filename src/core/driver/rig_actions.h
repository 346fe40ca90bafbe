#pragma once

#include "core/cargo/chassis_cargo_cache.h"
#include "core/models/trips/trip_action.h"
#include "core/models/trips/trip_report.h"
#include "core/platform/guarded.h"
#include "core/vehicles/rig_dialog_results.h"
#include "driver_action_stack.h"
#include "driver_status_bar_view.h"
#include "parked_chassis_rows.h"
#include "rig_dialog_prompts.h"
#include "rig_prompts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BusyFlag;
class Clock;
class CmrDraftStore;
class DataSender;
class DriverEventLog;
class DriverSoundService;
class FleetReportSender;
class GateLoader;
class PositionSource;
class PreferenceStore;
class TripController;
struct FleetReportRequest;
struct ShiftScene;

// The container details of the last pickup (type code, tare, CSC maximum gross, payload, cubic
// capacity), kept in memory for the CMR note; empty when not given.
struct ContainerDetails
{
    QString type{};
    QString tareKg{};
    QString maxGrossKg{};
    QString payloadKg{};
    QString volumeM3{};

    friend bool operator==(const ContainerDetails &, const ContainerDetails &) = default;
};

// The driver's rig and trip actions: the start and finish of a trip, the truck and chassis
// swaps, coupling and uncoupling a chassis, picking up and dropping a container, and the quiet
// forms of the last four that undo and redo replay. Each asks the driver through the screen's
// dialogs, lets the trip controller change the live status shell, keeps the screen's rig
// numbers (ShiftScene) in step with it, records the undoable actions, and reports to the fleet.
//
// The rig numbers and the status shell are two copies: after every change made through the trip
// controller the numbers are taken again from the shell.
class RigActions : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TripController &trip;
        DataSender &sender;
        PositionSource &positions;
        PreferenceStore &preferences;
        Clock &clock;
        const GateLoader &places;
        DriverSoundService &sounds;
        FleetReportSender &reports;
        // The screen's journal entries, stamped with the driver and the rig.
        DriverEventLog &eventLog;
    };

    // What the screen knows when an action runs.
    struct Situation
    {
        bool shiftOpen = false;
        QString companyId{};
        QString driverId{};
        QString lastGateAction{}; // "IN", "OUT" or empty
        QString lastGateLocation{};
        bool engineInside = false; // the geofence engine holds a place it is inside
        QString engineInsideName{};
        std::optional<QDateTime> terminalStartedAt{};
        int pausedMinutes = 0; // the break time of the terminal visit, taken off the trip
    };

    // What the actions start in the rest of the screen.
    struct Host
    {
        std::function<Situation()> situation;
        std::function<void(bool)> setSendingLog;
        // The rig numbers changed: save the screen's state and repaint.
        std::function<void()> persistLocalState;
        std::function<void()> pushLiveStatus;
        std::function<void()> startTerminalClock;
        std::function<void(bool force)> refreshDayCounters;
        // An undoable action succeeded, at the place of that name (the last gate's when none).
        std::function<void(DriverActionRecord, std::optional<QString> placeName)> recordAction;
        std::function<Guarded<>(TripReport)> sendTripReport;
        std::function<void()> refresh;
    };

    // A dropped container does not come back from stale numbers for this long.
    static constexpr std::chrono::seconds dropLockSpan{43200};

    RigActions(Services services, ShiftScene &scene, Host host, QObject *parent = nullptr);
    ~RigActions() override;

    void setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions);

    // The trip control and the rig tiles' menus.
    Guarded<> handleTripAction(TripAction action);
    Guarded<> handleVehicleTileAction(VehicleTileAction action);
    [[nodiscard]] static TripAction tripActionFor(VehicleTileAction action);

    // The quiet forms that undo and redo run: no question, sound, report or CMR hand-off.
    // asUndoTake: a pickup taken back (logged as such), else a drop done again.
    Guarded<> silentClearContainer(bool asUndoTake);
    Guarded<> silentRestoreContainer(DriverActionRecord record);
    Guarded<> silentUncoupleChassis(bool keepContainer);
    Guarded<> silentCoupleChassis(DriverActionRecord record);

    // Whether a dropped container must not be filled back from the screen's numbers.
    [[nodiscard]] bool containerResurrectBlocked() const;
    [[nodiscard]] const ContainerDetails &containerDetails() const { return m_details; }
    // The number fields take the rig of the live status where it names one.
    void syncFieldsFromStatus();

Q_SIGNALS:
    void changed();

private:
    Guarded<> confirmTripStart();
    Guarded<> finishTrip();
    Guarded<> swapTruck();
    Guarded<> swapChassis();
    Guarded<> uncouple();
    Guarded<> uncoupleWithContainer();
    Guarded<> uncoupleEmpty();
    Guarded<> couple();
    // The container dialog with the first container and seal of the rig; none once the screen is
    // gone.
    Guarded<std::optional<ContainerPickupResult>> askContainer(bool isDrop);
    Guarded<> pickupContainer();
    Guarded<> dropContainer();
    Guarded<bool> ensureTripForVehicleOps();
    // Which container and seal a coupling takes; none when the driver cancelled it.
    struct CoupledCargo
    {
        QString container{};
        QString seal{};
    };
    Guarded<std::optional<CoupledCargo>> chooseCoupledCargo(CoupleChassisResult chosen);
    Guarded<> promptCmrContainerHandoff(QString container, bool stampDropHandover,
                                        bool stampUncoupled);
    Guarded<> sendReport(FleetReportRequest request);
    [[nodiscard]] VehicleDialogArguments vehicleArguments(const QString &internal,
                                                          const QString &plate) const;
    Guarded<bool> coupleOnTrip(ChassisCargoCache::Chassis chassis, QString container, QString seal);
    // An undoable rig action succeeded.
    void recordRigChange(DriverActionKind kind, const ChassisCargoCache::Chassis &chassis,
                         const QString &container, const QString &seal);

    // The rig numbers the screen holds.
    void setTruckField(const QString &internal, const QString &plate);
    void setChassisField(const QString &internal, const QString &plate);
    void setContainerField(const QString &container);
    void setSealField(const QString &seal);
    void clearContainerAndSealFields();
    [[nodiscard]] bool hasContainerInStatus() const;
    [[nodiscard]] ChassisCargoCache::Chassis chassisInField() const;
    [[nodiscard]] QString yardForCargoLog() const;
    void armContainerDropLock();
    void clearContainerDropLock();
    // Saved, counted again and repainted after a quiet change.
    void settleQuietChange(bool refreshCounts);
    [[nodiscard]] bool mounted() const { return !m_dialogs.isNull() && !m_questions.isNull(); }
    // The screen's busy flag of driver actions, held by the frame of an action until it hands
    // it back or ends.
    [[nodiscard]] BusyFlag holdSendingLog();

    Services m_services;
    ShiftScene &m_scene;
    Host m_host;
    ChassisCargoCache m_cargo;
    ParkedChassisRows m_parked;
    std::unique_ptr<CmrDraftStore> m_drafts;
    QPointer<RigDialogPrompts> m_dialogs;
    QPointer<RigPrompts> m_questions;
    ContainerDetails m_details;
    std::optional<QDateTime> m_dropLockUntil;
};
