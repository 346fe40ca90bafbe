/*
 * Answers backend calls in tests from state the test sets up. Most reads pass through answerOf,
 * which waits on the read clock and then gives the failure or the value. Journal, shift report and
 * new pin writes take their answer from nextResult, which works through the queued results and the
 * write delay. Events stored by logTerminalEvent come back through fetchTerminalEvents. The clocks
 * are borrowed pointers, so each must outlive the calls waiting on it.
 */
#include "scripted_data_sender.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The result is picked before the wait, so overlapping writes take results in the order they were
// called, and setOffline during the delay does not change a write under way.
QCoro::Task<WriteResult> ScriptedDataSender::nextResult()
{
    WriteResult result{true, 201};
    // Being offline leaves the queue untouched: a result queued beforehand goes to the first such
    // write after the sender is back online.
    if (m_offline) {
        result = {false, 0};
    } else if (!m_results.empty()) {
        result = m_results.front();
        m_results.pop_front();
    }
    auto waiting = writeDelay();
    co_await waiting;
    co_return result;
}

QCoro::Task<> ScriptedDataSender::writeDelay()
{
    if (m_delayClock) {
        auto wait = m_delayClock->sleep(m_delay);
        co_await wait;
    }
}

// The value set, or the failure set, once the delay of the reads has passed.
template<typename T> QCoro::Task<ReadResult<T>> ScriptedDataSender::answerOf(T value)
{
    if (m_readDelayClock) {
        auto wait = m_readDelayClock->sleep(m_readDelay);
        co_await wait;
    }
    // Checked after the wait, so failReads also reaches reads already waiting, while their value
    // was copied when the call was made.
    if (m_readFailure)
        co_return *m_readFailure;
    co_return value;
}

QCoro::Task<ReadResult<QList<GateDefinition>>> ScriptedDataSender::fetchGates()
{
    ++m_gateFetches;
    return answerOf(m_gates);
}

QCoro::Task<ReadResult<QList<LocationBoundary>>> ScriptedDataSender::fetchLocationBoundaries()
{
    return answerOf(m_boundaries);
}

QCoro::Task<ReadResult<QList<LocationFirm>>>
ScriptedDataSender::fetchLocationFirms(QString locationId)
{
    QList<LocationFirm> firms = m_firms;
    // An empty id asks for every place; the filter works on a copy, so m_firms stays whole for
    // later reads.
    if (!locationId.isEmpty())
        firms.removeIf(
            [&locationId](const LocationFirm &firm) { return firm.locationId != locationId; });
    return answerOf(firms);
}

QCoro::Task<ReadResult<QList<MaintenanceReport>>>
ScriptedDataSender::fetchMaintenanceReports(QString, int)
{
    ++m_reportFetches;
    return answerOf(m_reports);
}

QCoro::Task<WriteResult> ScriptedDataSender::logTerminalEvent(TerminalEvent event)
{
    // The hold ends as soon as the write starts, so a refused event is neither held nor logged.
    m_held.remove(event.clientEventId);
    auto answer = nextResult();
    const WriteResult result = co_await answer;
    if (result.stored)
        m_events.append(event);
    co_return result;
}

QString ScriptedDataSender::holdTerminalEvent(TerminalEvent event)
{
    // The counter never goes back, so a dropped id is not given out again: after held-1 and
    // held-2, dropping held-1 still makes the next one held-3.
    event.clientEventId = u"held-%1"_s.arg(++m_holds);
    m_held.insert(event.clientEventId, event);
    return event.clientEventId;
}

void ScriptedDataSender::dropHeldTerminalEvent(QString clientEventId)
{
    m_held.remove(clientEventId);
}

QCoro::Task<WriteResult> ScriptedDataSender::submitShiftReport(ShiftReport report,
                                                               QString clientEventId)
{
    auto answer = nextResult();
    const WriteResult result = co_await answer;
    // Added after the answer because the entry carries the outcome; a delayed report is not listed
    // until then.
    m_shiftReports.append({report, clientEventId, result.stored});
    co_return result;
}

QCoro::Task<WriteResult> ScriptedDataSender::pushLiveStatus(LiveDriverStatus status)
{
    // Pushes take no scripted result: those belong to the journal and report writes.
    m_pushed.append(status);
    const WriteResult result = m_offline ? WriteResult{false, 0} : WriteResult{true, 201};
    if (m_pushDelayClock) {
        auto wait = m_pushDelayClock->sleep(m_pushDelay);
        co_await wait;
    }
    co_return result;
}

QCoro::Task<bool> ScriptedDataSender::recordPointConfirmation(PointConfirmation confirmation)
{
    m_confirmations.append(confirmation);
    co_return !m_offline;
}

QCoro::Task<WriteResult> ScriptedDataSender::createNewTerminal(NewTerminalPoint point)
{
    // Noted before the wait, so a test sees the pin while its answer is still delayed.
    m_points.append(point);
    auto answer = nextResult();
    const WriteResult result = co_await answer;
    co_return result;
}

QCoro::Task<bool> ScriptedDataSender::upsertLocationProfile(QString displayName, QString locationId,
                                                            QString locationType)
{
    m_profileWrites.append(displayName + u'|' + locationId + u'|' + locationType);
    co_return !m_offline;
}

QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
ScriptedDataSender::fetchLiveStatuses(LiveStatusQuery)
{
    return answerOf(m_liveStatuses);
}

QCoro::Task<ReadResult<QList<QJsonObject>>> ScriptedDataSender::fetchTerminalEvents(QString)
{
    QList<QJsonObject> rows;
    for (const TerminalEvent &event : std::as_const(m_events))
        rows.append(
            {{QStringLiteral("event_type"), event.eventType},
             {QStringLiteral("event_kind"),
              event.kind ? QJsonValue(enumName(*event.kind)) : QJsonValue()},
             {QStringLiteral("event_time"), JsonFields::localIsoMicrosText(event.eventTime)},
             {QStringLiteral("driver_phone"), event.driverId},
             {QStringLiteral("company_id"), event.companyId},
             {QStringLiteral("terminal_name"), event.terminalName},
             {QStringLiteral("container_no"), event.containerNo},
             {QStringLiteral("location_id"), event.locationId},
             {QStringLiteral("address_gps"), event.addressGps}});
    // m_events grows oldest first, so A, B, C goes out as C, B, A.
    std::reverse(rows.begin(), rows.end());
    return answerOf(rows);
}

// Bypasses answerOf, so failReads and delayReads do not touch this read.
QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
ScriptedDataSender::fetchCompanyProfile(QString)
{
    if (m_profileDelayClock) {
        auto wait = m_profileDelayClock->sleep(m_profileDelay);
        co_await wait;
    }
    co_return std::optional<CompanyProfile>{};
}

QCoro::Task<bool> ScriptedDataSender::upsertCmrCloudRecord(CmrCloudRecord record)
{
    if (m_cmrDelayClock) {
        auto wait = m_cmrDelayClock->sleep(m_cmrDelay);
        co_await wait;
    } else {
        auto waiting = writeDelay();
        co_await waiting;
    }
    // The base class decides the outcome; neither m_offline nor the queued results are consulted,
    // and the save counts once answered, stored or not.
    auto answer = NeutralDataSender::upsertCmrCloudRecord(record);
    const bool stored = co_await answer;
    ++m_cmrSaves;
    co_return stored;
}
