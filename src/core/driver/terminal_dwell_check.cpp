/*
 * Goes from the state in memory to the stored flag and then to the net length of the visit, and
 * hands a report to the sender when all of them allow it. Nothing here runs a timer, so check()
 * has to be called again and again for the hour to be noticed.
 */
#include "terminal_dwell_check.h"

#include "core/geofence/gate_actions_controller.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "driver_logging.h"
#include "fleet_report_sender.h"

using namespace Qt::StringLiterals;

TerminalDwellCheck::TerminalDwellCheck(Services services, QString driverId,
                                       BreakTimeSource breakTime, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_driverId(std::move(driverId))
    , m_breakTime(std::move(breakTime))
{
}

QString TerminalDwellCheck::prefsKey(const QString &driverId,
                                     const std::optional<QDateTime> &terminalStartedAt)
{
    // Milliseconds stay in the key so that two visits begun within the same second do not share a
    // flag.
    const QString start = terminalStartedAt
        ? terminalStartedAt->toLocalTime().toString(Qt::ISODateWithMs)
        : QString();
    return u"dwell_reported_"_s + driverId + u'_' + start;
}

qint64 TerminalDwellCheck::dwellMinutes(const QDateTime &startedAt, const QDateTime &now,
                                        std::chrono::milliseconds breakTime)
{
    const std::chrono::milliseconds elapsed{startedAt.msecsTo(now)};
    // The cast drops the started minute: 60 min 59 s with a break of 1 min leaves 59 min 59 s,
    // which counts as 59 and is not yet due.
    return std::chrono::duration_cast<std::chrono::minutes>(elapsed - breakTime).count();
}

bool TerminalDwellCheck::wasReported() const
{
    const std::optional<QDateTime> &startedAt = m_services.gates.terminalStartedAt();
    if (!startedAt)
        return false;
    // A key that was never stored reads as not reported.
    return m_services.preferences.boolean(prefsKey(m_driverId, startedAt)).value_or(false);
}

void TerminalDwellCheck::check()
{
    GateActionsController &gates = m_services.gates;
    const std::optional<QDateTime> &startedAt = gates.terminalStartedAt();
    if (gates.terminalDwellReported() || !startedAt || gates.lastDirection() != GateDirection::in)
        return;
    // After a restart the stored flag can be set while the gate state's is not. Copying it over
    // lets later calls return at the first test without reading the store.
    if (wasReported()) {
        gates.setTerminalDwellReported(true);
        return;
    }
    const qint64 minutes = dwellMinutes(*startedAt, m_services.clock.now(), m_breakTime());
    if (minutes < reportAfter.count())
        return;
    // Marked before the report goes: a failed dispatch is not repeated for this visit.
    gates.setTerminalDwellReported(true);
    if (!m_services.preferences.setBool(prefsKey(m_driverId, startedAt), true))
        qCWarning(lcDriver).noquote() << u"[Driver] the dwell report flag was not stored"_s;
    m_services.reports.startSend(dwellReport(minutes));
}

FleetReportRequest TerminalDwellCheck::dwellReport(qint64 minutes) const
{
    const QString count = QString::number(minutes);
    return {
        .event = ReportEventId::terminalDwell,
        .title = u"Простій на терміналі >60 хв"_s,
        .titleEn = u"Terminal dwell >60 min"_s,
        .extra = u"Час на терміналі: "_s + count + u" хв (без перерв)"_s,
        .extraEn = u"Time at terminal: "_s + count + u" min (excl. breaks)"_s,
        .locationName = m_services.gates.lastGateLocation(),
    };
}
