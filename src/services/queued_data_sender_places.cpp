// Gate pins, places, planned stops and traffic jams: forwarded to the delegate; only a new
// point of a place survives being offline.
#include "core/models/json_fields.h"
#include "queued_data_sender.h"

using namespace Qt::StringLiterals;

// Turns a point into the JSON that is kept if the write has to wait. The key names are a contract
// with newTerminalFromPayload: renaming one on one side only would lose that field on replay,
// including for entries already waiting in the queue.
QJsonObject QueuedDataSender::newTerminalPayload(const NewTerminalPoint &point)
{
    // Ten keys are written, but the reader takes back nine; allowReviveTombstone is stored and
    // then left unread. The last two values are booleans, the others are text fields.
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
    // Designated initialisers must follow the order in which the struct declares its members, so
    // these lines cannot be rearranged freely. A point sent with allowReviveTombstone true is
    // first offered to the delegate as true, yet comes out of its stored payload as false.
    // forceNewBarrier does keep its stored value, and reads as false when the key is missing or
    // not a boolean.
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

// Takes no company, so the caller receives the gates exactly as the delegate returns them and has
// to do any filtering itself.
QCoro::Task<QList<GateDefinition>> QueuedDataSender::fetchGates()
{
    const QList<GateDefinition> gates = co_await m_delegate->fetchGates();
    co_return gates;
}

// Prepares both forms of the write, the live call and the stored payload, and lets _queueOrSend
// choose between them. The caller learns the outcome from the WriteResult.
QCoro::Task<WriteResult> QueuedDataSender::createNewTerminal(NewTerminalPoint point)
{
    // The kind is kept with the payload and tells a later replay which write the entry stands for,
    // so changing its text would orphan entries queued under the old one.
    const QString kind = createNewTerminalKind.toString();
    // Built before the first attempt, so what is stored is the point as the driver submitted it.
    const QJsonObject payload = newTerminalPayload(point);
    // The point is captured by value, so the callable holds its own copy instead of referring to
    // this coroutine's parameter. The capture of this means the sender must outlive the call. The
    // live attempt uses the full point, including the driver's wish to revive.
    const Send send = [this, point]() { return m_delegate->createNewTerminal(point); };
    const WriteResult result = co_await _queueOrSend(kind, payload, send);
    co_return result;
}

QCoro::Task<bool> QueuedDataSender::softDeleteTerminalPin(PinDeletion deletion)
{
    // Unlike a new point, a deletion that fails is not kept for later; false goes back to the
    // caller, who has to repeat it.
    const bool deleted = co_await m_delegate->softDeleteTerminalPin(deletion);
    co_return deleted;
}

QCoro::Task<bool> QueuedDataSender::recordPointConfirmation(PointConfirmation confirmation)
{
    const bool stored = co_await m_delegate->recordPointConfirmation(confirmation);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::recordTerminalSample(TerminalSample sample)
{
    const bool stored = co_await m_delegate->recordTerminalSample(sample);
    co_return stored;
}

QCoro::Task<QList<LocationBoundary>> QueuedDataSender::fetchLocationBoundaries()
{
    const QList<LocationBoundary> boundaries = co_await m_delegate->fetchLocationBoundaries();
    co_return boundaries;
}

// The company, the creator's phone and the firm name come before the location id, and the firm id
// is last. All five are strings, so only their order tells them apart.
QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId,
                                                       QString firmId)
{
    const bool stored = co_await m_delegate->upsertLocationFirm(companyId, createdByPhone,
                                                                firmName, locationId, firmId);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId)
{
    // A default-constructed, null QString, passed as the firm id to say that the caller has none.
    const QString madeFromName;
    // Goes through the five-argument overload, so both forms reach the delegate by the same path.
    const bool stored = co_await upsertLocationFirm(companyId, createdByPhone, firmName,
                                                    locationId, madeFromName);
    co_return stored;
}

QCoro::Task<QList<LocationFirm>> QueuedDataSender::fetchLocationFirms(QString locationId)
{
    const QList<LocationFirm> firms = co_await m_delegate->fetchLocationFirms(locationId);
    co_return firms;
}

QCoro::Task<QString> QueuedDataSender::fetchLocationTypeCode(QString locationId)
{
    // The code comes back as a plain QString with no optional around it, so there is no separate
    // signal here for a location without a type.
    const QString code = co_await m_delegate->fetchLocationTypeCode(locationId);
    co_return code;
}

QCoro::Task<bool> QueuedDataSender::upsertLocationProfile(QString displayName,
                                                          QString locationId,
                                                          QString locationType)
{
    // The display name comes before the location id, the reverse of what many id-first calls in
    // this class do.
    const bool stored = co_await m_delegate->upsertLocationProfile(displayName, locationId,
                                                                   locationType);
    co_return stored;
}

QCoro::Task<QList<PlannedStop>> QueuedDataSender::fetchPlannedStops(QString companyId,
                                                                    QString driverPhone)
{
    // Has the same parameters and result type as fetchCompanyPlannedStops below, so calling the
    // wrong one compiles; only the delegate method differs.
    const QList<PlannedStop> stops = co_await m_delegate->fetchPlannedStops(companyId,
                                                                            driverPhone);
    co_return stops;
}

QCoro::Task<QList<PlannedStop>> QueuedDataSender::fetchCompanyPlannedStops(QString companyId,
                                                                           QString driverPhone)
{
    const QList<PlannedStop> stops = co_await m_delegate->fetchCompanyPlannedStops(companyId,
                                                                                   driverPhone);
    co_return stops;
}

QCoro::Task<bool> QueuedDataSender::addPlannedStop(NewPlannedStop stop)
{
    const bool stored = co_await m_delegate->addPlannedStop(stop);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::updatePlannedStop(PlannedStopChange change)
{
    const bool stored = co_await m_delegate->updatePlannedStop(change);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::completePlannedStop(QString id)
{
    const bool completed = co_await m_delegate->completePlannedStop(id);
    co_return completed;
}

QCoro::Task<bool> QueuedDataSender::reorderPlannedStops(QStringList orderedIds)
{
    // The position in the list carries the meaning: passing c, a, b asks for c first. The ids are
    // forwarded in that order, without a check for duplicates or an empty list.
    const bool reordered = co_await m_delegate->reorderPlannedStops(orderedIds);
    co_return reordered;
}

QCoro::Task<QList<TrafficJamAlert>> QueuedDataSender::fetchTrafficJams(QString companyId)
{
    const QList<TrafficJamAlert> jams = co_await m_delegate->fetchTrafficJams(companyId);
    co_return jams;
}

// The lifetime is typed in minutes, so the unit cannot be mistaken: std::chrono::hours(2) converts
// to 120 minutes by itself, while a value in seconds needs an explicit cast to compile.
QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report,
                                                        std::chrono::minutes ttl)
{
    const QString id = co_await m_delegate->reportTrafficJam(report, ttl);
    co_return id;
}

QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report)
{
    const std::chrono::minutes ttl = trafficJamTtl;
    // Uses the overload above with the default lifetime, so a change made there covers both forms.
    // The result is the id as text rather than a success flag.
    const QString id = co_await reportTrafficJam(report, ttl);
    co_return id;
}

QCoro::Task<bool> QueuedDataSender::confirmTrafficJam(QString id, QString driverPhone,
                                                      bool confirm)
{
    // The flag is forwarded whichever way it is set, so a driver's false is sent as an answer too,
    // and the returned bool is the delegate's result, not the driver's answer.
    const bool stored = co_await m_delegate->confirmTrafficJam(id, driverPhone, confirm);
    co_return stored;
}
