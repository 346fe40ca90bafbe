#pragma once

#include "core/models/trips/shift_close_result.h"
#include "core/platform/guarded.h"
#include "core/reports/daily_report_service.h"

#include <QObject>

#include <functional>
#include <memory>

class Clock;
class DataSender;
class FleetReportSink;
class GateLoader;
class LocaleService;
class MessengerService;
class PreferenceStore;
class ReportDispatchService;
struct TripReport;

// The driver's trip, shift and day reports, sent through the company's report dispatch, which
// also carries the fleet reports of his events.
class DriverReports : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DataSender &sender;
        PreferenceStore &preferences;
        Clock &clock;
        const GateLoader &places;
        MessengerService &messenger;
        const LocaleService &locale;
        // A sink in place of the dispatch for the fleet reports (tests record the reports).
        FleetReportSink *fleetSink = nullptr;
    };
    // Whose reports they are, and the companies worked for on the screen.
    using Authors = std::function<DailyReportService::Request()>;

    DriverReports(Services services, const QString &driverId, Authors authors,
                  QObject *parent = nullptr);
    ~DriverReports() override;

    // Where the fleet reports go.
    [[nodiscard]] FleetReportSink &fleetSink() const;
    // A closed trip's report, to the company's channels.
    Guarded<> sendTripReport(TripReport report);
    // The shift report, then the day's reports over every company worked for.
    Guarded<> sendShiftAndDailyReports(ShiftCloseResult closed);

private:
    Services m_services;
    Authors m_authors;
    std::unique_ptr<ReportDispatchService> m_dispatch;
};
