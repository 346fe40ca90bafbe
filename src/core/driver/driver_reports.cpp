/*
 * Sends the driver's trip, shift and daily reports through one dispatch, which is created with the
 * object and also takes the fleet reports unless another sink is given. The authors callback is
 * asked at the start of each send, so a report carries the author of that moment. Closing a shift
 * runs as a chain of awaited steps: tally, shift report, daily reports.
 */
#include "driver_reports.h"

#include "core/models/trips/trip_report.h"
#include "core/platform/app_paths.h"
#include "core/reports/report_dispatch_service.h"
#include "services/backend/data_sender.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The daily report files, in the program's own data folder.
QString dailyReportFolder()
{
    const QString folder = QDir(AppPaths::dataDir()).filePath(u"reports"_s);
    // mkpath also makes missing parent folders and accepts one that already exists, so this can
    // run before every daily report.
    QDir().mkpath(folder);
    return folder;
}

ReportBodyLocalizer glossary()
{
    return ReportBodyLocalizer::fromFile(ReportBodyLocalizer::glossaryAsset.toString());
}

} // namespace

DriverReports::DriverReports(Services services, const QString &driverId, Authors authors,
                             QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_authors(std::move(authors))
    , m_dispatch(std::make_unique<ReportDispatchService>(
          ReportDispatchService::Services{services.sender, services.sender, services.preferences,
                                          services.clock, services.messenger, services.locale},
          glossary(), driverId))
{
}

// Defined here because the header only forward-declares ReportDispatchService, and unique_ptr
// needs the complete type to delete it.
DriverReports::~DriverReports() = default;

FleetReportSink &DriverReports::fleetSink() const
{
    return m_services.fleetSink ? *m_services.fleetSink : *m_dispatch;
}

Guarded<> DriverReports::sendTripReport(TripReport report)
{
    // Kept as a local so that the author lasts until the awaited send is over.
    const DailyReportService::Request request = m_authors();
    auto sending = m_dispatch->sendTripReport(request.author, std::move(report));
    co_await sending;
}

Guarded<> DriverReports::sendShiftAndDailyReports(ShiftCloseResult closed)
{
    const DailyReportService::Request request = m_authors();
    // Declared before the daily service that is given it, so it is destroyed after it; both live
    // across the awaits below.
    const ReportFileWriter files(dailyReportFolder(), m_services.clock);
    DailyReportService daily(
        {m_services.sender, m_services.sender, m_services.clock, m_services.places, files},
        glossary());
    // A close without a report goes on with an empty one, so the later steps still run.
    const ShiftReport shift = closed.report.value_or(ShiftReport{});
    auto counting = daily.shiftTally(request.author, shift);
    // A missing tally does not stop the shift report; the dispatch gets the empty optional.
    const std::optional<ShiftTally> tally = co_await counting;
    auto sendingShift = m_dispatch->sendShiftReport(request.author, shift, tally);
    co_await sendingShift;
    auto sendingDaily = daily.sendDailyIfEnabled(request, *m_dispatch);
    co_await sendingDaily;
}
