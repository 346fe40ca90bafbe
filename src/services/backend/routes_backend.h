#pragma once

#include "backend_area.h"
#include "core/models/places/planned_stop.h"
#include "core/models/places/traffic_jam_alert.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The drivers' planned stops and the traffic alerts on their routes.
class RoutesBackend : public BackendArea<RoutesBackend>
{
public:
    struct NewPlannedStop
    {
        QString companyId;
        QString createdBy;
        QString driverPhone;
        QString locationId;
        QString locationName;
        QString locationType;
        int sortOrder = 0;
        std::optional<QDateTime> scheduledAt;
    };
    // The fields to change; a missing one stays as it is.
    struct PlannedStopChange
    {
        QString id;
        std::optional<QString> locationName;
        std::optional<QString> locationId;
        std::optional<QString> locationType;
        std::optional<QString> status;
        std::optional<QDateTime> scheduledAt;
        bool clearScheduledAt = false;
    };
    struct TrafficJamReport
    {
        QString companyId;
        QString driverPhone;
        QString locationId;
        QString locationName;
        double lat = 0;
        double lng = 0;
    };

    // Open stops of the driver, in route order; none without a phone.
    virtual QCoro::Task<ReadResult<QList<PlannedStop>>> fetchPlannedStops(QString companyId,
                                                                          QString driverPhone);
    // Open stops of the company, or of one driver when a phone is given.
    virtual QCoro::Task<ReadResult<QList<PlannedStop>>>
    fetchCompanyPlannedStops(QString companyId, QString driverPhone);
    virtual QCoro::Task<bool> addPlannedStop(NewPlannedStop stop);
    virtual QCoro::Task<bool> updatePlannedStop(PlannedStopChange change);
    virtual QCoro::Task<bool> completePlannedStop(QString id);
    // Position i of the list gets the order i; a stop that no longer exists is skipped. All
    // are renumbered or none, except on a backend without the reorder procedure, where they
    // are renumbered one by one until one fails.
    virtual QCoro::Task<bool> reorderPlannedStops(QStringList orderedIds);
    // Active jams reported in the last 6 hours, newest first.
    virtual QCoro::Task<ReadResult<QList<TrafficJamAlert>>> fetchTrafficJams(QString companyId);
    // The new alert's id; empty when it was not stored.
    virtual QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                                  std::chrono::minutes ttl);
    // Renews the alert in the driver's name, or clears it.
    virtual QCoro::Task<bool> confirmTrafficJam(QString id, QString driverPhone, bool confirm);

protected:
    using BackendArea::BackendArea;
    virtual ~RoutesBackend() = default;
};
