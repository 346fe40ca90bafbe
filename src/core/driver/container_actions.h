#pragma once

#include "core/models/trips/live_driver_status.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/reports/rig_report_text.h"
#include "core/vehicles/rig_dialog_results.h"
#include "driver_action_stack.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class ChassisActions;
class RigCmrDrafts;
class RigContext;

// The driver's containers: picking one up (with the chassis seen on its photo), dropping it (its
// parked rows freed and its CMR note handed over), and the quiet take-back, drop and restore that
// undo and redo replay. A dropped container is locked for a while against coming back from stale
// numbers.
class ContainerActions : public QObject
{
    Q_OBJECT
public:
    // A dropped container does not come back from stale numbers for this long.
    static constexpr std::chrono::seconds dropLockSpan{43200};

    ContainerActions(RigContext &rig, RigCmrDrafts &drafts, ChassisActions &chassis,
                     QObject *parent = nullptr);

    Guarded<> pickup();
    Guarded<> drop();

    // The quiet forms: no question, sound, report or CMR hand-off.
    // asUndoTake: a pickup taken back (logged as such), else a drop done again.
    Guarded<> clearQuietly(bool asUndoTake);
    Guarded<> restoreQuietly(DriverActionRecord record);

    // Whether a dropped container must not be filled back from the screen's numbers.
    [[nodiscard]] bool containerResurrectBlocked() const;

private:
    struct DropReport
    {
        RigReportText text;
        QString containers;
        QString seals;
        QStringList photos;
    };
    // The office told of a drop behind the driver's screen: the live status, then the fleet
    // report.
    LaunchedTask announceDrop(std::optional<LiveDriverStatus> landed, DropReport report);
    // The container dialog with the first container and seal of the rig; none once the screen is
    // gone.
    Guarded<std::optional<ContainerPickupResult>> askContainer(bool isDrop);
    Guarded<> reportPickup(ContainerPickupResult result);
    // The place a pickup or drop is logged at; empty when none is known.
    [[nodiscard]] QString yardForCargoLog() const;
    void armDropLock();

    RigContext &m_rig;
    RigCmrDrafts &m_drafts;
    ChassisActions &m_chassis;
    std::optional<QDateTime> m_dropLockUntil;
};
