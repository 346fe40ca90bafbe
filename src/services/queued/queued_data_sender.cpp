#include "queued_data_sender.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "services/rest/supabase_logging.h"

#include <QUuid>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kindLogTerminalEvent = u"logTerminalEvent"_s;
const QString kindPushLiveStatus = u"pushLiveStatus"_s;
const QString kindSubmitTripReport = u"submitTripReport"_s;
const QString kindSubmitShiftReport = u"submitShiftReport"_s;
const QString clientEventIdKey = u"clientEventId"_s;

// Long enough for one entry's write with its retry; renewed before every entry.
constexpr auto replayLease = 120s;

struct EventField
{
    QString payloadKey;
    QString TerminalEvent::*member;
};

const std::array<EventField, 13> &eventFields()
{
    static const std::array<EventField, 13> fields = {{
        {u"driverId"_s, &TerminalEvent::driverId},
        {u"terminalName"_s, &TerminalEvent::terminalName},
        {u"eventType"_s, &TerminalEvent::eventType},
        {u"companyId"_s, &TerminalEvent::companyId},
        {u"coordinates"_s, &TerminalEvent::coordinates},
        {u"truckNo"_s, &TerminalEvent::truckNo},
        {u"chassisNo"_s, &TerminalEvent::chassisNo},
        {u"containerNo"_s, &TerminalEvent::containerNo},
        {u"addressGps"_s, &TerminalEvent::addressGps},
        {u"cardNumber"_s, &TerminalEvent::cardNumber},
        {u"gateId"_s, &TerminalEvent::gateId},
        {u"locationId"_s, &TerminalEvent::locationId},
        {clientEventIdKey, &TerminalEvent::clientEventId},
    }};
    return fields;
}

QJsonObject eventPayload(const TerminalEvent &event)
{
    QJsonObject payload;
    for (const EventField &field : eventFields())
        payload.insert(field.payloadKey, event.*field.member);
    return payload;
}

// Every field from the payload as text, empty when missing: a stored event without an
// address is replayed with an empty one, not the default.
TerminalEvent eventFromPayload(const QJsonObject &payload)
{
    TerminalEvent event;
    for (const EventField &field : eventFields())
        event.*field.member = JsonFields::text(payload, field.payloadKey);
    return event;
}

QJsonObject withClientEventId(QJsonObject payload, const QString &clientEventId)
{
    payload.insert(clientEventIdKey, clientEventId);
    return payload;
}

} // namespace

QueuedDataSender::QueuedDataSender(std::unique_ptr<DataSender> delegate,
                                   PreferenceStore &preferences, Clock &clock)
    : ForwardingDataSender(*delegate)
    , m_delegate(std::move(delegate))
    , m_clock(clock)
    , m_queue(preferences, clock)
    , m_replayOwner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

QueuedDataSender::~QueuedDataSender() = default;

QString QueuedDataSender::newClientEventId() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<WriteResult>
QueuedDataSender::_queueOrSend(QString kind, QJsonObject payload,
                               std::function<QCoro::Task<WriteResult>()> send, QString coalesceKey)
{
    WriteResult result = co_await send();
    if (result.stored) {
        // A queued older write of the same key would now overwrite this one on replay.
        if (!coalesceKey.isEmpty())
            m_queue.dropCoalesced(kind, coalesceKey);
        co_return result;
    }
    result.queued = m_queue.enqueue(kind, payload, coalesceKey);
    if (!result.queued)
        qCWarning(lcSupabase).noquote() << u"[Supabase] %1 could not be queued"_s.arg(kind);
    co_return result;
}

QCoro::Task<WriteResult> QueuedDataSender::logTerminalEvent(TerminalEvent event)
{
    if (event.clientEventId.isEmpty())
        event.clientEventId = newClientEventId();
    const QJsonObject payload = eventPayload(event);
    const Send send = [this, event]() { return m_delegate->logTerminalEvent(event); };
    const WriteResult result = co_await _queueOrSend(kindLogTerminalEvent, payload, send);
    co_return result;
}

QCoro::Task<WriteResult> QueuedDataSender::submitTripReport(TripReport report,
                                                            QString clientEventId)
{
    if (clientEventId.isEmpty())
        clientEventId = newClientEventId();
    const QJsonObject payload = withClientEventId(report.toJson(), clientEventId);
    const Send send = [this, report, clientEventId]() {
        return m_delegate->submitTripReport(report, clientEventId);
    };
    const WriteResult result = co_await _queueOrSend(kindSubmitTripReport, payload, send);
    co_return result;
}

QCoro::Task<WriteResult> QueuedDataSender::submitShiftReport(ShiftReport report,
                                                             QString clientEventId)
{
    if (clientEventId.isEmpty())
        clientEventId = newClientEventId();
    const QJsonObject payload = withClientEventId(report.toJson(), clientEventId);
    const Send send = [this, report, clientEventId]() {
        return m_delegate->submitShiftReport(report, clientEventId);
    };
    const WriteResult result = co_await _queueOrSend(kindSubmitShiftReport, payload, send);
    co_return result;
}

QCoro::Task<WriteResult> QueuedDataSender::pushLiveStatus(LiveDriverStatus status)
{
    const QJsonObject payload = status.toSheetRow();
    const Send send = [this, status]() { return m_delegate->pushLiveStatus(status); };
    const WriteResult result
        = co_await _queueOrSend(kindPushLiveStatus, payload, send, status.driverId);
    co_return result;
}

TripReport QueuedDataSender::_tripFromMap(const QJsonObject &map) const
{
    return TripReport::fromJson(map, m_clock.now());
}

std::optional<ShiftReport> QueuedDataSender::_shiftFromMap(const QJsonObject &map) const
{
    return ShiftReport::fromJson(map, m_clock.now());
}

QCoro::Task<std::optional<WriteResult>> QueuedDataSender::_replay(QJsonObject entry)
{
    const QString kind = JsonFields::text(entry, u"kind");
    const QJsonValue payloadValue = entry.value(u"payload"_s);
    if (!payloadValue.isObject())
        co_return std::nullopt;
    const QJsonObject payload = payloadValue.toObject();
    const QString clientEventId = JsonFields::text(payload, clientEventIdKey);

    if (kind == kindLogTerminalEvent) {
        const TerminalEvent event = eventFromPayload(payload);
        const WriteResult result = co_await m_delegate->logTerminalEvent(event);
        co_return result;
    }
    if (kind == kindPushLiveStatus) {
        const LiveDriverStatus status = LiveDriverStatus::fromSheetRow(payload, m_clock.now());
        const WriteResult result = co_await m_delegate->pushLiveStatus(status);
        co_return result;
    }
    if (kind == kindSubmitTripReport) {
        const TripReport trip = _tripFromMap(payload);
        const WriteResult result = co_await m_delegate->submitTripReport(trip, clientEventId);
        co_return result;
    }
    if (kind == kindSubmitShiftReport) {
        const std::optional<ShiftReport> shift = _shiftFromMap(payload);
        if (!shift)
            co_return std::nullopt;
        const WriteResult result = co_await m_delegate->submitShiftReport(*shift, clientEventId);
        co_return result;
    }
    if (kind == createNewTerminalKind) {
        const NewTerminalPoint point = newTerminalFromPayload(payload);
        const WriteResult result = co_await m_delegate->createNewTerminal(point);
        co_return result;
    }
    co_return std::nullopt;
}

QCoro::Task<> QueuedDataSender::flushPending()
{
    if (m_flushing)
        co_return;
    m_flushing = true;
    // Windows of the program share the stored queue: one replays it at a time.
    while (m_queue.tryAcquireReplay(m_replayOwner, replayLease)) {
        const QList<QJsonObject> entries = m_queue.peekAll();
        if (entries.isEmpty())
            break;
        const QJsonObject entry = entries.first();
        const std::optional<WriteResult> outcome = co_await _replay(entry);
        bool moved = false;
        if (!outcome) {
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] queued %1 cannot be replayed; set aside"_s.arg(
                       JsonFields::text(entry, u"kind"));
            moved = m_queue.setAside(entry, u"cannot be replayed"_s);
        } else if (outcome->stored) {
            moved = m_queue.remove(entry);
        } else if (outcome->refusedForGood()) {
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] queued %1 refused with HTTP %2; set aside"_s.arg(
                       JsonFields::text(entry, u"kind"), QString::number(outcome->status));
            moved = m_queue.setAside(entry, u"HTTP %1"_s.arg(outcome->status));
        } else {
            break; // the backend is still out of reach: the entry keeps its place
        }
        // An entry that could not be taken out (store failure) would be replayed for ever.
        if (!moved && m_queue.peekAll().contains(entry))
            break;
    }
    m_queue.releaseReplay(m_replayOwner);
    m_flushing = false;
}
