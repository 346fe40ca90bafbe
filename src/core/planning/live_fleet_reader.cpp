/*
 * Reads the live statuses of a scope, then the open planned stops, and joins them into one ordered
 * list. The reads run one after another: failed statuses end the work before any stops are asked
 * for, while failed stops only leave the overlay out. Thinning out and sorting happen in both of
 * the remaining cases.
 */
#include "live_fleet_reader.h"

#include "fleet_awaiting_assignment.h"
#include "planning_logging.h"
#include "services/backend/event_log_backend.h"
#include "services/backend/routes_backend.h"

using namespace Qt::StringLiterals;

QCoro::Task<LiveFleet> LiveFleetReader::read(Services services, FleetScope scope)
{
    const LiveStatusQuery query{.companyId = scope.companyId,
                                .additionalCompanyIds = scope.linkedGroups,
                                .includeAllCompanies = scope.allCompanies};
    const ReadResult<QList<LiveDriverStatus>> statuses
        = co_await services.liveStatuses.fetchLiveStatuses(query);
    if (!statuses.ok())
        co_return LiveFleet{.rows = statuses.error()};

    const std::optional<QSet<QString>> phones
        = co_await phonesWithOpenStops(&services.routes, scope);
    QList<LiveDriverStatus> rows = oneRowPerDriver(*statuses);
    if (phones)
        rows = applyAwaitingAssignmentHints(rows, *phones);
    // Sorting comes last, because the hints may change which rows count as awaiting.
    sortAwaitingFirst(rows);
    co_return LiveFleet{.rows = rows, .awaitingKnown = phones.has_value()};
}

QCoro::Task<std::optional<QSet<QString>>>
LiveFleetReader::phonesWithOpenStops(RoutesBackend *routes, FleetScope scope)
{
    QSet<QString> phones;
    const QString everyDriver;
    QStringList companies{scope.companyId};
    companies += scope.linkedGroups;
    for (const QString &company : std::as_const(companies)) {
        const ReadResult<QList<PlannedStop>> stops
            = co_await routes->fetchCompanyPlannedStops(company, everyDriver);
        if (!stops.ok()) {
            qCInfo(lcPlanning).noquote() << u"[Live] F54 awaiting overlay skipped: "_s
                    + u"planned stops of %1 not read (%2)"_s.arg(company, stops.detail());
            // One unread company drops the whole set: in a partial one, its drivers with open
            // stops would be missing and pass for awaiting a task.
            co_return std::nullopt;
        }
        phones.unite(phonesWithPendingPlannedStops(*stops));
    }
    co_return phones;
}
