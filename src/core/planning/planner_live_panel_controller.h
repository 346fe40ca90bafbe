#pragma once

#include "core/auth/auth_session.h"
#include "core/company/logistics_companies.h"
#include "core/models/trips/live_driver_status.h"
#include "core/platform/launched_task.h"
#include "fleet_scope.h"
#include "live_fleet_reader.h"

#include <QObject>

// The office's list of drivers as they are now (the admin panel's live tab): the rows of the
// user's fleet scope, drivers awaiting a task first, read when asked (no timer). A group or
// super-administrator with more than one company moves a driver to another of them; a driver
// moved mid-shift gets the end of his shift logged for the company he leaves.
class PlannerLivePanelController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        LiveFleetReader::Services fleet;
        // The companies the user acts for, which a driver may be moved between.
        LogisticsCompanies companies;
    };

    PlannerLivePanelController(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const FleetScope &scope() const { return m_scope; }
    [[nodiscard]] const QList<LiveDriverStatus> &rows() const { return m_rows; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // The latest read of the rows failed; the rows shown are those read before.
    [[nodiscard]] bool failed() const { return m_failed; }
    // The latest read could not tell who awaits a task.
    [[nodiscard]] bool awaitingUnknown() const { return m_awaitingUnknown; }

    void refresh();

    // Whether the row's driver may be moved: a driver's own row (not a parked chassis, not a
    // stub) while the user may switch logistics.
    [[nodiscard]] bool canSwitch(const LiveDriverStatus &row) const;
    // The companies the row's driver may be moved to.
    [[nodiscard]] QStringList switchTargets(const LiveDriverStatus &row) const;
    // Whether a move now ends a shift: the row's trip is running.
    [[nodiscard]] static bool isMidShift(const LiveDriverStatus &row);
    // Moves the row's driver to the company: the end of his shift logged first when mid-shift,
    // then his live rows; switched() tells how it went, and the rows are read again after a move.
    void switchDriver(const LiveDriverStatus &row, const QString &toCompany);

    // The event type of the shift end a mid-shift move logs, as stored.
    static constexpr QStringView shiftEndEvent
        = u"🛑 КІНЕЦЬ ЗМІНИ (логістика)";

Q_SIGNALS:
    void changed();
    void switched(bool moved, const QString &toCompany);

private:
    LaunchedTask load();
    LaunchedTask move(LiveDriverStatus row, QString toCompany);

    AuthSession m_session;
    Services m_services;
    FleetScope m_scope;
    QList<LiveDriverStatus> m_rows;
    bool m_loading = false;
    bool m_failed = false;
    bool m_awaitingUnknown = false;
};
