#pragma once

#include "core/models/fleet/fleet_map_unit_kind.h"
#include "rig_numbers.h"
#include "trip_action.h"
#include "trip_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct PlannerMapPartition;

// Where a driver is and what rig he has: the driver screen pushes it after every change and
// the office reads every driver's back. The same record carries two kinds of pseudo rows: a
// chassis left parked somewhere ("pc:" id), so that planners see it on the map, and a stub
// that marks a driver unavailable for work in a company ("off:" id).
struct LiveDriverStatus
{
    QString driverId{}; // phone digits, or a parked-chassis or unavailable-stub id
    QString companyId{};
    QString driverName{};
    RigNumbers rig{};
    TripState tripState = TripState::idle;
    TripAction lastAction = TripAction::shiftStart;
    QString locationLabel{}; // place of the last action
    QString coordinates{}; // "latitude, longitude"
    QString addressGps{};
    bool awaitingAssignmentHint = false; // worked out on the planner side; never stored
    QDateTime updatedAt{}; // stamped by whoever makes or changes the status, from its clock

    // The fields copyWith may change; driverId and companyId stay, updatedAt becomes the time
    // of the change.
    struct Changes
    {
        std::optional<QString> driverName{};
        std::optional<RigUnit> truck{};
        std::optional<RigUnit> chassis{};
        std::optional<RigCargoNumber> container{};
        std::optional<RigCargoNumber> seal{};
        std::optional<TripState> tripState{};
        std::optional<TripAction> lastAction{};
        std::optional<QString> locationLabel{};
        std::optional<QString> coordinates{};
        std::optional<QString> addressGps{};
        std::optional<bool> awaitingAssignmentHint{};
    };

    // The last action and its place, which travel together as one stored text.
    struct LastAction
    {
        TripAction action = TripAction::shiftStart;
        QString locationLabel{};

        friend bool operator==(const LastAction &, const LastAction &) = default;
    };

    // Every copy bears the time of the change, also when nothing else changes.
    [[nodiscard]] LiveDriverStatus copyWith(const QDateTime &changedAt) const;
    [[nodiscard]] LiveDriverStatus copyWith(const Changes &changes,
                                            const QDateTime &changedAt) const;

    // The camelCase map of a queued push and of the spreadsheet's live_status sheet.
    [[nodiscard]] QJsonObject toSheetRow() const;
    // Never fails: a missing field is empty, an unknown trip state reads as shiftActive and a
    // missing or unreadable time as now.
    [[nodiscard]] static LiveDriverStatus fromSheetRow(const QJsonObject &row,
                                                       const QDateTime &now);

    // The row of the live_status table. The table keeps the time of sending, not the time of
    // the change, and a parked chassis is stored without a driver name.
    [[nodiscard]] QJsonObject toRow(const QDateTime &sentAt) const;
    // Never fails: an unknown trip state reads as idle, the place comes from the stored last
    // action and a missing or unreadable time reads as now.
    [[nodiscard]] static LiveDriverStatus fromRow(const QJsonObject &row, const QDateTime &now);

    // Ids.
    [[nodiscard]] static QString parkedDriverId(const QString &plate, const QString &internal);
    // Every id under which a parked chassis may have been pushed, in a stable order.
    [[nodiscard]] static QStringList parkedIdsForChassis(const QString &plate,
                                                         const QString &internal);
    [[nodiscard]] static QString unavailableDriverId(const QString &companyId,
                                                     const QString &phone);
    [[nodiscard]] static bool isUnavailableStubId(const QString &id);
    // The phone digits behind a plain or an unavailable-stub id.
    [[nodiscard]] static QString realPhoneFromDriverId(const QString &id);
    // Two statuses whose keys are equal show the same chassis; empty without any number.
    [[nodiscard]] static QString chassisIdentityKey(const QString &plate, const QString &internal);

    // Last action.
    [[nodiscard]] QString lastActionStorage() const;
    [[nodiscard]] static LastAction parseLastActionStorage(const QString &text);

    // The statuses the planner map shows: drivers at work with a position, and parked chassis
    // that no driver carries, the newest row of each chassis only.
    [[nodiscard]] static PlannerMapPartition
    partitionForPlannerMap(const QList<LiveDriverStatus> &statuses);

    [[nodiscard]] bool isParkedChassis() const;
    [[nodiscard]] bool isUnavailableStub() const;
    [[nodiscard]] bool isShiftOpenForAssignment() const;
    [[nodiscard]] bool isAwaitingAssignment() const;
    [[nodiscard]] bool isClosedShiftOnMap() const;
    [[nodiscard]] bool hasTruck() const;
    [[nodiscard]] bool hasChassis() const;
    [[nodiscard]] bool hasContainer() const;
    [[nodiscard]] bool matchesChassis(const QString &plate, const QString &internal) const;

    [[nodiscard]] QString displayTruck() const;
    [[nodiscard]] QString displayChassis() const;
    [[nodiscard]] QString mapBadgeLabel() const;
    [[nodiscard]] QString plannerDriverLabel() const;
    [[nodiscard]] QString plannerLastActionLabel() const;
    [[nodiscard]] QString plannerStatusLabel() const;
    // Where the board's status puts the driver: at a place after an arrival or in a queue, on
    // the road after an exit or a trip's start; unsaid otherwise. The board's day band counts
    // by it, so its counts agree with the statuses shown.
    enum class PlannerWhereabouts { unsaid, atPlace, onRoad };
    [[nodiscard]] PlannerWhereabouts plannerWhereabouts() const;
    [[nodiscard]] FleetMapUnitKind mapUnitKind() const;

    // This status with the planner's hint set from the route: a driver with an open shift is
    // awaiting a task when none of the planned stops still open is his. The hint is the office's
    // reading, not a change of the driver's: the time of his last update stays, so that an
    // awaiting driver shows since when he is free.
    [[nodiscard]] LiveDriverStatus
    withAwaitingFromRoute(const QSet<QString> &phonesWithOpenStops) const;

    friend bool operator==(const LiveDriverStatus &, const LiveDriverStatus &) = default;
};

struct PlannerMapPartition
{
    QList<LiveDriverStatus> drivers{}; // in the input order
    QList<LiveDriverStatus> parkedChassis{}; // newest first
};

Q_DECLARE_METATYPE(LiveDriverStatus)
