/*
 * Writes the report's event, driver and company to the debug log and finishes at once; nothing is
 * sent on.
 */
#include "fleet_report_sink.h"

#include "core/models/common/enum_names.h"
#include "driver_logging.h"

using namespace Qt::StringLiterals;

QCoro::Task<> LoggingFleetReportSink::notify(FleetReport report)
{
    qCDebug(lcDriver).noquote() << u"[Driver] fleet report %1 of %2 for %3 not dispatched"_s.arg(
        enumName(report.event), report.driverId, report.companyId);
    co_return;
}
