#include "scripted_data_sender.h"

#include "core/platform/clock.h"

QCoro::Task<WriteResult> ScriptedDataSender::nextResult()
{
    WriteResult result{true, 201};
    if (m_offline) {
        result = {false, 0};
    } else if (!m_results.empty()) {
        result = m_results.front();
        m_results.pop_front();
    }
    if (m_delayClock) {
        auto wait = m_delayClock->sleep(m_delay);
        co_await wait;
    }
    co_return result;
}

QCoro::Task<QList<GateDefinition>> ScriptedDataSender::fetchGates()
{
    ++m_gateFetches;
    co_return m_gates;
}

QCoro::Task<QList<LocationBoundary>> ScriptedDataSender::fetchLocationBoundaries()
{
    co_return m_boundaries;
}

QCoro::Task<WriteResult> ScriptedDataSender::logTerminalEvent(TerminalEvent event)
{
    auto answer = nextResult();
    const WriteResult result = co_await answer;
    if (result.stored)
        m_events.append(event);
    co_return result;
}

QCoro::Task<WriteResult> ScriptedDataSender::submitShiftReport(ShiftReport report,
                                                               QString clientEventId)
{
    auto answer = nextResult();
    const WriteResult result = co_await answer;
    m_shiftReports.append({report, clientEventId, result.stored});
    co_return result;
}
