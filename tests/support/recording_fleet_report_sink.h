#pragma once

#include "core/driver/fleet_report_sink.h"

#include <QList>

// Keeps what the driver screen hands to the report dispatch.
class RecordingFleetReportSink final : public FleetReportSink
{
public:
    QCoro::Task<> notify(FleetReport report) override
    {
        reports.append(report);
        co_return;
    }

    QList<FleetReport> reports;
};
