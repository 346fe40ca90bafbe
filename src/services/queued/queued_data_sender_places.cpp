// The new point of a place: the one write of the places that survives being offline.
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

QCoro::Task<WriteResult> QueuedDataSender::createNewTerminal(NewTerminalPoint point)
{
    const QString kind = createNewTerminalKind.toString();
    const QJsonObject payload = newTerminalPayload(point);
    const Send send = [this, point]() { return m_delegate->createNewTerminal(point); };
    const WriteResult result = co_await _queueOrSend(kind, payload, send);
    co_return result;
}
