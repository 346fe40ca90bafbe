#pragma once

#include "core/models/company/report_enums.h"

#include <QString>

#include <optional>

struct ShiftReport;
struct TripReport;

// The texts of the trip report and the shift report sent to the office, in Ukrainian or in
// English (any language but English gets the Ukrainian text; the body localizer makes the
// others from the English one).
class TripShiftReportText
{
public:
    [[nodiscard]] static QString trip(const TripReport &report, ReportMessageLang language);
    // trips: the trips the driver finished in the shift, as the day's journal holds them;
    // nothing when it could not be read.
    [[nodiscard]] static QString shift(const ShiftReport &report, ReportMessageLang language,
                                       const QString &driverName, std::optional<int> trips);
    // A gate's name on a line of the shift report; the program's Ukrainian gate words are
    // put in English for an English report.
    [[nodiscard]] static QString gateLabel(const QString &gateName, bool english);
};
