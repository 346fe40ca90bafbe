/*
 * Carries driver writes to the backend through a delegate and keeps those that do not get through
 * in a stored queue until a replay delivers them. Journal events and reports are stored first and
 * sent second (_storeAndSend), while a live status is sent first and stored only on failure
 * (_queueOrSend). flushPending later walks the queue: _replay rebuilds each write from its kind
 * and payload, and _takeOut removes the entry or sets it aside. The two halves meet only in the
 * stored JSON, so what a write method puts under a kind must stay readable by the matching branch
 * of _replay.
 */
#include "queued_data_sender.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "services/rest/supabase_logging.h"

#include <QUuid>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// These texts are stored with the queued entries and compared in _replay. After a rename, entries
// already stored under the old text match no branch there and are set aside instead of sent.
const QString kindLogTerminalEvent = u"logTerminalEvent"_s;
const QString kindPushLiveStatus = u"pushLiveStatus"_s;
const QString kindSubmitTripReport = u"submitTripReport"_s;
const QString kindSubmitShiftReport = u"submitShiftReport"_s;
// Shared by the event table and withClientEventId, so the id sits under the same key in events and
// reports.
const QString clientEventIdKey = u"clientEventId"_s;
// Kept in UTC; an entry queued before it was kept has none and is sent with the time it is sent.
const QString eventTimeKey = u"eventTime"_s;
// An entry queued before rows carried a kind has none and is sent without it.
const QString eventKindKey = u"eventKind"_s;

// Ties a payload key to the text member it holds, so that one table drives both the writing and
// the reading of an event.
struct EventField
{
    QString payloadKey;
    QString TerminalEvent::*member;
};

// Holds text members only; the time and the kind need conversion and are handled beside the loops.
// A text member missing here still goes out with the direct send but is lost on replay. The array
// size must match the rows: a spare element would hold a null member pointer, which the loops
// would then use.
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

// Text members are written even when empty; the time and the kind get a key only when the event
// has them.
QJsonObject eventPayload(const TerminalEvent &event)
{
    QJsonObject payload;
    for (const EventField &field : eventFields())
        payload.insert(field.payloadKey, event.*field.member);
    // The conversion makes the text name its own zone: 14:30:05.250 at two hours ahead of UTC is
    // stored as 12:30:05.250Z, and reads back as the same instant wherever the replay runs.
    if (event.eventTime.isValid())
        payload.insert(eventTimeKey, event.eventTime.toUTC().toString(Qt::ISODateWithMs));
    if (event.kind)
        payload.insert(eventKindKey, enumName(*event.kind));
    return payload;
}

// Every field from the payload as text, empty when missing: a stored event without an
// address is replayed with an empty one, not the default.
TerminalEvent eventFromPayload(const QJsonObject &payload)
{
    TerminalEvent event;
    for (const EventField &field : eventFields())
        event.*field.member = JsonFields::text(payload, field.payloadKey);
    // Missing or malformed text parses to an invalid time. A replayed event does not pass through
    // stamped(), so it reaches the delegate still without one.
    event.eventTime
        = QDateTime::fromString(JsonFields::text(payload, eventTimeKey), Qt::ISODateWithMs);
    event.kind = enumFromName<DayEventKind>(JsonFields::text(payload, eventKindKey));
    return event;
}

// Works on its own copy of the payload and replaces any value already under the key. _replay reads
// the id back from there and passes it on beside the report.
QJsonObject withClientEventId(QJsonObject payload, const QString &clientEventId)
{
    payload.insert(clientEventIdKey, clientEventId);
    return payload;
}

// Marks a replay as running for as long as it lives, so that every way out of the replay, an
// exception included, ends it.
class FlushingScope
{
public:
    explicit FlushingScope(bool &flushing)
        : m_flushing(flushing)
    {
        m_flushing = true;
    }
    ~FlushingScope() { m_flushing = false; }
    // A copy that died early would clear the flag while the replay still runs.
    Q_DISABLE_COPY_MOVE(FlushingScope)

private:
    // Refers to the sender's own flag, which the destructor writes to, so the sender must outlive
    // a running replay.
    bool &m_flushing;
};

QString kindOf(const QJsonObject &entry)
{
    return JsonFields::text(entry, u"kind");
}

} // namespace

// The base is initialised before the members, so the delegate is dereferenced before the pointer
// is moved from. The move changes only the owner, not the object's address, so a reference to it
// stays good. The delegate must not be null.
QueuedDataSender::QueuedDataSender(std::unique_ptr<DataSender> delegate,
                                   PreferenceStore &preferences, Clock &clock)
    : ForwardingDataSender(*delegate)
    , m_delegate(std::move(delegate))
    , m_clock(clock)
    , m_queue(preferences, clock)
{
}

QueuedDataSender::~QueuedDataSender() = default;

// A random id needs no counter shared between windows or runs of the program.
QString QueuedDataSender::newClientEventId() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Values already present are kept, so an event passed in again with its earlier id still counts as
// the same write.
TerminalEvent QueuedDataSender::stamped(TerminalEvent event) const
{
    if (event.clientEventId.isEmpty())
        event.clientEventId = newClientEventId();
    if (!event.eventTime.isValid())
        event.eventTime = m_clock.now();
    return event;
}

// Turns a std::exception into a result with stored false and status 0, the same as when no answer
// came, so callers have one failure path to handle.
QCoro::Task<WriteResult> QueuedDataSender::_sendCatching(QString kind, Send send)
{
    try {
        // Called inside the try, so that an exception thrown while the send is being started is
        // caught as well.
        auto sending = send();
        const WriteResult sent = co_await sending;
        co_return sent;
    } catch (const std::exception &error) {
        // Whatever went wrong on the way, the write is kept for the replay.
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] %1 failed: %2"_s.arg(kind, QString::fromLocal8Bit(error.what()));
    }
    co_return WriteResult{};
}

// Nothing is stored until the send has failed, so a process killed during the send leaves no copy.
// Any answer short of stored is queued, a final refusal too: a write answered with 422 is queued
// here, and is set aside when the replay gets 422 again.
QCoro::Task<WriteResult> QueuedDataSender::_queueOrSend(QString kind, QJsonObject payload,
                                                        Send send, QString coalesceKey)
{
    auto sending = _sendCatching(kind, send);
    WriteResult result = co_await sending;
    if (result.stored) {
        // A queued older write of the same key would now overwrite this one on replay.
        if (!coalesceKey.isEmpty() && !m_queue.dropCoalesced(kind, coalesceKey))
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] older queued %1 of %2 could not be dropped"_s.arg(kind,
                                                                                  coalesceKey);
        co_return result;
    }
    // The status of the failed attempt is kept: after a 503 the caller sees stored false, status
    // 503 and queued true, so accepted() holds.
    result.queued = m_queue.enqueue(kind, payload, coalesceKey);
    if (!result.queued)
        qCWarning(lcSupabase).noquote() << u"[Supabase] %1 could not be queued"_s.arg(kind);
    co_return result;
}

// The entry is stored before the send and removed only after the backend has confirmed it. If the
// process dies in between, the entry remains and may be sent twice, but under the same client
// event id, by which the backend stores it once.
QCoro::Task<WriteResult> QueuedDataSender::_storeAndSend(QString kind, QJsonObject payload,
                                                         QString key, Send send)
{
    const std::optional<QJsonObject> stored = m_queue.putOwned(kind, payload, key);
    if (!stored) {
        // A store that takes nothing now may take the write after a failed send.
        auto sending = _queueOrSend(kind, payload, send);
        const WriteResult result = co_await sending;
        co_return result;
    }
    auto sending = _sendCatching(kind, send);
    WriteResult result = co_await sending;
    if (result.stored) {
        // A failed removal does not change the result, because the backend has the write; a later
        // replay of the leftover entry repeats the same id.
        if (!m_queue.remove(*stored))
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] sent %1 could not be taken out of the queue"_s.arg(kind);
        co_return result;
    }
    // Gives up this sender's hold on the entry; until then flushPending passes it over.
    result.queued = m_queue.release(*stored);
    if (!result.queued)
        qCWarning(lcSupabase).noquote() << u"[Supabase] %1 could not be queued"_s.arg(kind);
    co_return result;
}

QCoro::Task<WriteResult> QueuedDataSender::logTerminalEvent(TerminalEvent event)
{
    // Stamping comes before the payload is built, so the stored copy and the direct send carry the
    // same id and time.
    event = stamped(std::move(event));
    const QJsonObject payload = eventPayload(event);
    const Send send = [this, event]() { return m_delegate->logTerminalEvent(event); };
    const WriteResult result
        = co_await _storeAndSend(kindLogTerminalEvent, payload, event.clientEventId, send);
    co_return result;
}

// Stores the event without sending it. The returned id is the handle that dropHeldTerminalEvent
// takes; an empty one means that nothing was stored.
QString QueuedDataSender::holdTerminalEvent(TerminalEvent event)
{
    event = stamped(std::move(event));
    if (!m_queue.putOwned(kindLogTerminalEvent, eventPayload(event), event.clientEventId)) {
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] %1 could not be held"_s.arg(kindLogTerminalEvent);
        return {};
    }
    return event.clientEventId;
}

// When no entry is held under the id, nothing happens and nothing is logged.
void QueuedDataSender::dropHeldTerminalEvent(QString clientEventId)
{
    const std::optional<QJsonObject> held = m_queue.owned(kindLogTerminalEvent, clientEventId);
    if (held && !m_queue.remove(*held))
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] held %1 could not be dropped"_s.arg(kindLogTerminalEvent);
}

QCoro::Task<WriteResult> QueuedDataSender::submitTripReport(TripReport report,
                                                            QString clientEventId)
{
    // The id is settled before the payload and the send are made, as both must carry the same one.
    if (clientEventId.isEmpty())
        clientEventId = newClientEventId();
    const QJsonObject payload = withClientEventId(report.toJson(), clientEventId);
    const Send send = [this, report, clientEventId]() {
        return m_delegate->submitTripReport(report, clientEventId);
    };
    const WriteResult result
        = co_await _storeAndSend(kindSubmitTripReport, payload, clientEventId, send);
    co_return result;
}

// Takes the same path as a trip report; the kind alone tells _replay which report type to rebuild.
QCoro::Task<WriteResult> QueuedDataSender::submitShiftReport(ShiftReport report,
                                                             QString clientEventId)
{
    if (clientEventId.isEmpty())
        clientEventId = newClientEventId();
    const QJsonObject payload = withClientEventId(report.toJson(), clientEventId);
    const Send send = [this, report, clientEventId]() {
        return m_delegate->submitShiftReport(report, clientEventId);
    };
    const WriteResult result
        = co_await _storeAndSend(kindSubmitShiftReport, payload, clientEventId, send);
    co_return result;
}

// The driver's id is the coalesce key. Offline pushes at 10:00 and 10:05 leave only the later one
// queued, and a push that succeeds at 10:10 drops that one too, so that a replay cannot bring back
// an old status.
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

ShiftReport QueuedDataSender::_shiftFromMap(const QJsonObject &map) const
{
    QList<qsizetype> unreadable;
    ShiftReport shift = ShiftReport::fromJson(map, m_clock.now(), &unreadable);
    // Counted in the stored payload, so the total includes the crossings left out: with 12 stored
    // and position 3 unreadable, the log says crossing 3 of 12.
    const qsizetype crossings = JsonFields::array(map, u"events").size();
    for (const qsizetype position : std::as_const(unreadable))
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] queued shift report: crossing %1 of %2 cannot be read, left out"_s
                   .arg(position)
                   .arg(crossings);
    return shift;
}

// Calls the delegate directly: this class's own write methods would store the write a second time
// while its entry is still queued. Exceptions are not caught here; one ends flushPending and
// leaves the entry in place.
QCoro::Task<std::optional<WriteResult>> QueuedDataSender::_replay(QJsonObject entry)
{
    const QString kind = JsonFields::text(entry, u"kind");
    const QJsonValue payloadValue = entry.value(u"payload"_s);
    if (!payloadValue.isObject())
        co_return std::nullopt;
    const QJsonObject payload = payloadValue.toObject();
    // Only the reports use this; an event gets its id through the field table.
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
        const ShiftReport shift = _shiftFromMap(payload);
        const WriteResult result = co_await m_delegate->submitShiftReport(shift, clientEventId);
        co_return result;
    }
    if (kind == createNewTerminalKind) {
        const NewTerminalPoint point = newTerminalFromPayload(payload);
        const WriteResult result = co_await m_delegate->createNewTerminal(point);
        co_return result;
    }
    // An unknown kind is set aside by the caller, so it does not block the entries behind it.
    co_return std::nullopt;
}

// Expects an outcome that is final: stored, refused for good, or none at all. A refusal with 422
// is set aside with the reason "HTTP 422".
bool QueuedDataSender::_takeOut(const QJsonObject &entry, const std::optional<WriteResult> &outcome)
{
    if (outcome && outcome->stored) {
        // Gone already when a newer write of the same key made it stale meanwhile.
        return m_queue.remove(entry) || !m_queue.peekAll().contains(entry);
    }
    const QString reason = outcome ? u"HTTP %1"_s.arg(outcome->status) : u"cannot be replayed"_s;
    qCWarning(lcSupabase).noquote()
        << u"[Supabase] queued %1 set aside: %2"_s.arg(kindOf(entry), reason);
    return m_queue.setAside(entry, reason);
}

// With three entries answered by stored, 422 and no answer, the result is one replayed, one set
// aside and backendUnavailable, and the third entry stays queued.
QCoro::Task<FlushResult> QueuedDataSender::flushPending()
{
    FlushResult result;
    // Windows of the program share the stored queue: one replays it at a time.
    const std::unique_ptr<PreferenceStore::Lock> replayLock
        = m_flushing ? nullptr : m_queue.tryLockReplay();
    if (!replayLock) {
        result.stop = FlushResult::Stop::replayingElsewhere;
        co_return result;
    }
    // While a send is awaited, other code can call flushPending again; the flag turns that call
    // away. Declared after the lock, it is cleared before the lock is released.
    const FlushingScope flushing(m_flushing);
    // The next entry is read afresh each round, because writes may be queued or dropped while a
    // send is awaited.
    for (;;) {
        // The writes this or another live sender has on the way or holds are its to send.
        const std::optional<QJsonObject> next = m_queue.nextReplayable();
        if (!next)
            break;
        const QJsonObject &entry = *next;
        auto replay = _replay(entry);
        const std::optional<WriteResult> outcome = co_await replay;
        // Covers status 0, 503 or 401, for example. Going on to later entries would break the
        // order of the writes.
        if (outcome && !outcome->stored && !outcome->refusedForGood()) {
            result.stop = FlushResult::Stop::backendUnavailable;
            break; // the entry keeps its place
        }
        // An entry that could not be taken out would be replayed for ever.
        if (!_takeOut(entry, outcome)) {
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] queued %1 could not be taken out of the queue"_s.arg(kindOf(entry));
            result.stop = FlushResult::Stop::storeFailed;
            break;
        }
        if (outcome && outcome->stored)
            ++result.replayed;
        else
            ++result.setAside;
    }
    co_return result;
}

QList<QJsonObject> QueuedDataSender::setAsideEntries() const
{
    return m_queue.setAsideEntries();
}

int QueuedDataSender::setAsideCount() const
{
    return m_queue.setAsideCount();
}

// The result describes the replay of the whole queue, not this entry alone. If a replay is already
// running, the stop is replayingElsewhere although the entry is back in the queue.
QCoro::Task<FlushResult> QueuedDataSender::retrySetAside(QJsonObject entry)
{
    if (!m_queue.restore(entry)) {
        FlushResult notRestored;
        notRestored.stop = FlushResult::Stop::storeFailed;
        co_return notRestored;
    }
    const FlushResult result = co_await flushPending();
    co_return result;
}

bool QueuedDataSender::discardSetAside(const QJsonObject &entry)
{
    return m_queue.discard(entry);
}
