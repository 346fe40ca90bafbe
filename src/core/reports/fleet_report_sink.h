#pragma once

#include "core/models/company/report_enums.h"
#include "core/platform/guarded.h"

#include <QString>
#include <QStringList>

// One event of the driver as the company's report dispatch takes it: who, which event, and the
// bodies in Ukrainian and English at the three levels of detail.
struct FleetReport
{
    QString companyId{};
    QString driverName{};
    QString driverId{};
    ReportEventId event = ReportEventId::shiftStart;
    QString text{};
    QString textEn{};
    QString textShort{};
    QString textShortEn{};
    QString textMedium{};
    QString textMediumEn{};
    QStringList imageFiles{};

    friend bool operator==(const FleetReport &, const FleetReport &) = default;
};

// Where the driver screen hands its fleet reports: the company's report dispatch, which decides
// by the company's report rules whether and where each one goes. The screen never learns the
// outcome.
class FleetReportSink
{
public:
    virtual ~FleetReportSink() = default;
    virtual Guarded<> notify(FleetReport report) = 0;
};
