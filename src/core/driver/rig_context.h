#pragma once

#include "container_plate_details.h"
#include "core/cargo/chassis_cargo_cache.h"
#include "core/models/fleet/vehicle_type.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/trips/trip_report.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "driver_action_stack.h"
#include "parked_chassis_rows.h"
#include "rig_dialog_prompts.h"
#include "rig_prompts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BusyFlag;
class Clock;
class DataSender;
class DriverEventLog;
class DriverSoundService;
class FleetReportSender;
class GateLoader;
class PositionSource;
class PreferenceStore;
class TripController;
struct CargoOcrMultiResult;
struct RigReportText;
struct ShiftScene;

// What the trip, chassis and container actions share: their services, the screen's situation
// and steps, its dialogs, the chassis memories, and the screen's rig numbers (ShiftScene).
//
// The rig numbers and the trip controller's live status shell are two copies: after every change
// made through the trip controller the numbers are taken again from the shell.
class RigContext : public QObject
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
        std::optional<GateDirection> lastGateAction{};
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

    RigContext(Services services, ShiftScene &scene, Host host, QObject *parent = nullptr);

    void setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions);
    // Whether the screen's dialogs are still there to ask.
    [[nodiscard]] bool mounted() const { return !m_dialogs.isNull() && !m_questions.isNull(); }
    [[nodiscard]] RigDialogPrompts &dialogs() const { return *m_dialogs; }
    [[nodiscard]] RigPrompts &questions() const { return *m_questions; }

    [[nodiscard]] const Services &services() const { return m_services; }
    [[nodiscard]] const Host &host() const { return m_host; }
    [[nodiscard]] Situation situation() const { return m_host.situation(); }
    [[nodiscard]] const ShiftScene &scene() const { return m_scene; }
    // What the device and the live table remember of the chassis the driver left.
    [[nodiscard]] ChassisCargoCache &cargo() { return m_cargo; }
    [[nodiscard]] ParkedChassisRows &parked() { return m_parked; }

    // The rig numbers the screen holds, upper case and trimmed.
    void setTruckField(const QString &internal, const QString &plate);
    void setChassisField(const QString &internal, const QString &plate);
    void setContainerField(const QString &container);
    void setSealField(const QString &seal);
    void clearContainerAndSealFields();
    // A photo's recognised numbers spread over the rig's: a truck or chassis plate (its board
    // number then completed from the vehicle registry when blank), the container and the seal.
    void applyCargoScan(const CargoOcrMultiResult &scan);
    // The number fields take the rig of the live status where it names one.
    void syncFieldsFromStatus();
    // Saved, counted again and repainted after a quiet change.
    void settleQuietChange(bool refreshCounts);
    [[nodiscard]] bool hasContainerInStatus() const;
    [[nodiscard]] ChassisCargoCache::Chassis chassisInField() const;
    // The data plate of the container on the rig: set by a pickup, completed by a coupling's
    // photo, emptied by a drop; kept in memory only.
    [[nodiscard]] const ContainerPlateDetails &containerDetails() const
    {
        return m_containerDetails;
    }
    void setContainerDetails(const ContainerPlateDetails &details) { m_containerDetails = details; }

    // The screen's busy flag of driver actions, held by the frame of an action until it hands
    // it back or ends.
    [[nodiscard]] BusyFlag holdSendingLog();
    [[nodiscard]] VehicleDialogArguments vehicleArguments(const QString &internal,
                                                          const QString &plate) const;
    // An undoable rig action succeeded.
    void recordRigChange(DriverActionKind kind, const ChassisCargoCache::Chassis &chassis,
                         const QString &container, const QString &seal);
    // The fleet report of a rig event, on the given cargo.
    Guarded<> sendReport(const RigReportText &text, const QString &containers = {},
                         const QString &seals = {}, const QStringList &photos = {});

Q_SIGNALS:
    // A scan filled more than one item: the screen tells the driver how many.
    void scanFilled(int count);

private:
    void applyScannedPlate(VehicleType type, const QString &plate);
    // A blank board number beside the plate taken from the registry's unit, and the pair
    // recorded there.
    LaunchedTask completeFromRegistry(VehicleType type, QString plate);

    Services m_services;
    ShiftScene &m_scene;
    Host m_host;
    ChassisCargoCache m_cargo;
    ParkedChassisRows m_parked;
    ContainerPlateDetails m_containerDetails;
    QPointer<RigDialogPrompts> m_dialogs;
    QPointer<RigPrompts> m_questions;
};
