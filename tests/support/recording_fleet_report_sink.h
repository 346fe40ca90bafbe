#pragma once

#include "core/reports/fleet_report_sink.h"

#include <QList>
#include <QObject>

// Keeps what the driver screen hands to the report dispatch.
class RecordingFleetReportSink final : public QObject, public FleetReportSink
{
    Q_OBJECT
public:
    Guarded<> notify(FleetReport report) override
    {
        reports.append(report);
        co_return;
    }

    QList<FleetReport> reports;
};
