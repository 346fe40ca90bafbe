/*
 * Supplies the default bodies for planned stops and traffic jam alerts. Each returns the task it
 * gets from forwardOrNeutral for its own member pointer and arguments, with no checks of its own.
 */
#include "routes_backend.h"

QCoro::Task<ReadResult<QList<PlannedStop>>> RoutesBackend::fetchPlannedStops(QString companyId,
                                                                             QString driverPhone)
{
    return forwardOrNeutral(&RoutesBackend::fetchPlannedStops, companyId, driverPhone);
}

QCoro::Task<ReadResult<QList<PlannedStop>>>
RoutesBackend::fetchCompanyPlannedStops(QString companyId, QString driverPhone)
{
    // Has the same parameter and result types as fetchPlannedStops, so naming the wrong one of the
    // two here would compile and change which stops are read.
    return forwardOrNeutral(&RoutesBackend::fetchCompanyPlannedStops, companyId, driverPhone);
}

QCoro::Task<bool> RoutesBackend::addPlannedStop(NewPlannedStop stop)
{
    return forwardOrNeutral(&RoutesBackend::addPlannedStop, stop);
}

QCoro::Task<bool> RoutesBackend::updatePlannedStop(PlannedStopChange change)
{
    return forwardOrNeutral(&RoutesBackend::updatePlannedStop, change);
}

QCoro::Task<bool> RoutesBackend::completePlannedStop(QString id)
{
    return forwardOrNeutral(&RoutesBackend::completePlannedStop, id);
}

QCoro::Task<bool> RoutesBackend::reorderPlannedStops(QStringList orderedIds)
{
    return forwardOrNeutral(&RoutesBackend::reorderPlannedStops, orderedIds);
}

QCoro::Task<ReadResult<QList<TrafficJamAlert>>> RoutesBackend::fetchTrafficJams(QString companyId)
{
    return forwardOrNeutral(&RoutesBackend::fetchTrafficJams, companyId);
}

QCoro::Task<QString> RoutesBackend::reportTrafficJam(TrafficJamReport report,
                                                     std::chrono::minutes ttl)
{
    // Hours convert to the minutes of ttl implicitly, so 2 h becomes 120, while seconds need an
    // explicit duration_cast.
    return forwardOrNeutral(&RoutesBackend::reportTrafficJam, report, ttl);
}

QCoro::Task<bool> RoutesBackend::confirmTrafficJam(QString id, QString driverPhone, bool confirm)
{
    return forwardOrNeutral(&RoutesBackend::confirmTrafficJam, id, driverPhone, confirm);
}
