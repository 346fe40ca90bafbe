#pragma once

#include "core/models/company/report_enums.h"

#include <QString>

#include <optional>

struct ShiftReport;
struct TripReport;

// What the day's journal holds of a shift: the trips the driver finished in it and the whole
// minutes he spent at places, from each entry to its exit.
struct ShiftTally
{
    int trips = 0;
    int terminalMinutes = 0;

    friend bool operator==(const ShiftTally &, const ShiftTally &) = default;
};

// The texts of the trip report and the shift report sent to the office, in Ukrainian or in
// English (any language but English gets the Ukrainian text; the body localizer makes the
// others from the English one).
class TripShiftReportText
{
public:
    [[nodiscard]] static QString trip(const TripReport &report, ReportMessageLang language);
    // tally: the shift as the day's journal holds it; nothing when it could not be read.
    [[nodiscard]] static QString shift(const ShiftReport &report, ReportMessageLang language,
                                       const QString &driverName, std::optional<ShiftTally> tally);
    // A gate's name on a line of the shift report; the program's Ukrainian gate words are
    // put in English for an English report.
    [[nodiscard]] static QString gateLabel(const QString &gateName, bool english);
};
