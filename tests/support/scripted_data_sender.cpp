#include "scripted_data_sender.h"

WriteResult ScriptedDataSender::nextResult()
{
    if (m_offline)
        return {false, 0};
    if (m_results.empty())
        return {true, 201};
    const WriteResult result = m_results.front();
    m_results.pop_front();
    return result;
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
    const WriteResult result = nextResult();
    if (result.stored)
        m_events.append(event);
    co_return result;
}

QCoro::Task<WriteResult> ScriptedDataSender::submitShiftReport(ShiftReport report,
                                                               QString clientEventId)
{
    const WriteResult result = nextResult();
    if (result.stored)
        m_shiftReports.append({report, clientEventId});
    co_return result;
}
