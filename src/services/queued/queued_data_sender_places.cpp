// Gate pins, places, planned stops and traffic jams: forwarded to the delegate; only a new
// point of a place survives being offline.
#include "core/models/common/json_fields.h"
#include "queued_data_sender.h"

using namespace Qt::StringLiterals;

QJsonObject QueuedDataSender::newTerminalPayload(const NewTerminalPoint &point)
{
    return {
        {u"terminalName"_s, point.terminalName},
        {u"coordinates"_s, point.coordinates},
        {u"creatorPhone"_s, point.creatorPhone},
        {u"companyId"_s, point.companyId},
        {u"gateRole"_s, point.gateRole},
        {u"locationId"_s, point.locationId},
        {u"locationType"_s, point.locationType},
        {u"pointLabel"_s, point.pointLabel},
        {u"forceNewBarrier"_s, point.forceNewBarrier},
        {u"allowReviveTombstone"_s, point.allowReviveTombstone},
    };
}

// A replayed point never brings a tombstoned pin back: the driver's wish to revive was about
// the pin as it stood then, and by the replay it may have been deleted again.
DataSender::NewTerminalPoint QueuedDataSender::newTerminalFromPayload(const QJsonObject &payload)
{
    return {
        .allowReviveTombstone = false,
        .companyId = JsonFields::text(payload, u"companyId"),
        .coordinates = JsonFields::text(payload, u"coordinates"),
        .creatorPhone = JsonFields::text(payload, u"creatorPhone"),
        .gateRole = JsonFields::text(payload, u"gateRole", u"entry"_s),
        .locationId = JsonFields::text(payload, u"locationId"),
        .terminalName = JsonFields::text(payload, u"terminalName"),
        .locationType = JsonFields::text(payload, u"locationType", u"terminal"_s),
        .pointLabel = JsonFields::text(payload, u"pointLabel"),
        .forceNewBarrier = payload.value(u"forceNewBarrier"_s).toBool(),
    };
}

QCoro::Task<QList<GateDefinition>> QueuedDataSender::fetchGates()
{
    return m_delegate->fetchGates();
}

QCoro::Task<WriteResult> QueuedDataSender::createNewTerminal(NewTerminalPoint point)
{
    const QString kind = createNewTerminalKind.toString();
    const QJsonObject payload = newTerminalPayload(point);
    const Send send = [this, point]() { return m_delegate->createNewTerminal(point); };
    const WriteResult result = co_await _queueOrSend(kind, payload, send);
    co_return result;
}

QCoro::Task<bool> QueuedDataSender::softDeleteTerminalPin(PinDeletion deletion)
{
    return m_delegate->softDeleteTerminalPin(deletion);
}

QCoro::Task<bool> QueuedDataSender::recordPointConfirmation(PointConfirmation confirmation)
{
    return m_delegate->recordPointConfirmation(confirmation);
}

QCoro::Task<bool> QueuedDataSender::recordTerminalSample(TerminalSample sample)
{
    return m_delegate->recordTerminalSample(sample);
}

QCoro::Task<QList<LocationBoundary>> QueuedDataSender::fetchLocationBoundaries()
{
    return m_delegate->fetchLocationBoundaries();
}

QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId,
                                                       QString firmId)
{
    return m_delegate->upsertLocationFirm(companyId, createdByPhone, firmName, locationId, firmId);
}

QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId)
{
    return upsertLocationFirm(companyId, createdByPhone, firmName, locationId, QString());
}

QCoro::Task<QList<LocationFirm>> QueuedDataSender::fetchLocationFirms(QString locationId)
{
    return m_delegate->fetchLocationFirms(locationId);
}

QCoro::Task<QString> QueuedDataSender::fetchLocationTypeCode(QString locationId)
{
    return m_delegate->fetchLocationTypeCode(locationId);
}

QCoro::Task<bool> QueuedDataSender::upsertLocationProfile(QString displayName, QString locationId,
                                                          QString locationType)
{
    return m_delegate->upsertLocationProfile(displayName, locationId, locationType);
}

QCoro::Task<QList<PlannedStop>> QueuedDataSender::fetchPlannedStops(QString companyId,
                                                                    QString driverPhone)
{
    return m_delegate->fetchPlannedStops(companyId, driverPhone);
}

QCoro::Task<QList<PlannedStop>> QueuedDataSender::fetchCompanyPlannedStops(QString companyId,
                                                                           QString driverPhone)
{
    return m_delegate->fetchCompanyPlannedStops(companyId, driverPhone);
}

QCoro::Task<bool> QueuedDataSender::addPlannedStop(NewPlannedStop stop)
{
    return m_delegate->addPlannedStop(stop);
}

QCoro::Task<bool> QueuedDataSender::updatePlannedStop(PlannedStopChange change)
{
    return m_delegate->updatePlannedStop(change);
}

QCoro::Task<bool> QueuedDataSender::completePlannedStop(QString id)
{
    return m_delegate->completePlannedStop(id);
}

QCoro::Task<bool> QueuedDataSender::reorderPlannedStops(QStringList orderedIds)
{
    return m_delegate->reorderPlannedStops(orderedIds);
}

QCoro::Task<QList<TrafficJamAlert>> QueuedDataSender::fetchTrafficJams(QString companyId)
{
    return m_delegate->fetchTrafficJams(companyId);
}

QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report,
                                                        std::chrono::minutes ttl)
{
    return m_delegate->reportTrafficJam(report, ttl);
}

QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report)
{
    return reportTrafficJam(report, trafficJamTtl);
}

QCoro::Task<bool> QueuedDataSender::confirmTrafficJam(QString id, QString driverPhone, bool confirm)
{
    return m_delegate->confirmTrafficJam(id, driverPhone, confirm);
}
