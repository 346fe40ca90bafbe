#pragma once

#include "services/backend/data_sender.h"

#include <QHash>
#include <QList>

// A backend double of the planners' screens: the company's users, live statuses, planned stops,
// place names, firms and pins as a test sets them, answered at once. Planned stops it is sent are
// kept (with ids of its own) and removed, location profiles recorded; a read of the live statuses
// or of the stops can be made to fail.
class PlanningBackendDouble final : public NeutralDataSender
{
public:
    QList<UserMap> users;
    QStringList savedNames{QStringLiteral("Delta"), QStringLiteral("Nippon")};
    QList<LiveDriverStatus> statuses;
    // Each company's planned stops.
    QHash<QString, QList<PlannedStop>> stops;
    QList<LocationFirm> firms;
    QList<GateDefinition> gates;
    QList<NewPlannedStop> added;
    // "name|id|type" of every location profile written.
    QStringList profiles;
    bool failLiveStatuses = false;
    bool failPlannedStops = false;

    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString) override
    {
        const QList<UserMap> answer = users;
        co_return answer;
    }
    QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames() override
    {
        const QStringList answer = savedNames;
        co_return answer;
    }
    QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString) override
    {
        const QList<LocationFirm> answer = firms;
        co_return answer;
    }
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override
    {
        const QList<GateDefinition> answer = gates;
        co_return answer;
    }
    QCoro::Task<bool> upsertLocationProfile(QString name, QString id, QString type) override
    {
        profiles.append(QStringList{name, id, type}.join(u'|'));
        co_return true;
    }
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>> fetchLiveStatuses(LiveStatusQuery) override
    {
        if (failLiveStatuses)
            co_return ReadError{ReadFailure::noAnswer};
        co_return ReadResult<QList<LiveDriverStatus>>(statuses);
    }
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString) override
    {
        co_return QList<QJsonObject>{};
    }
    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchCompanyPlannedStops(QString companyId,
                                                                         QString phone) override
    {
        if (failPlannedStops)
            co_return ReadError{ReadFailure::noAnswer};
        QList<PlannedStop> found;
        for (const PlannedStop &stop : stops.value(companyId)) {
            if (phone.isEmpty() || stop.driverPhone == phone)
                found.append(stop);
        }
        co_return found;
    }
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override
    {
        added.append(stop);
        stops[stop.companyId].append({.id = QString::number(++m_lastId),
                                      .locationName = stop.locationName,
                                      .locationId = stop.locationId,
                                      .driverPhone = stop.driverPhone,
                                      .locationType = LocationTypes::fromCode(stop.locationType),
                                      .sortOrder = stop.sortOrder,
                                      .scheduledAt = stop.scheduledAt});
        co_return true;
    }
    QCoro::Task<bool> completePlannedStop(QString id) override
    {
        for (QList<PlannedStop> &companyStops : stops) {
            if (companyStops.removeIf([&id](const PlannedStop &stop) { return stop.id == id; }))
                co_return true;
        }
        co_return false;
    }

private:
    int m_lastId = 0;
};
