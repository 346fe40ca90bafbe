#pragma once

#include "core/models/company/report_enums.h"

#include <QDateTime>
#include <QString>

// The texts of a driver's event reports to the office: one line, a few lines, or the full
// report with the driver and the time. Labels are Ukrainian, or English for an English route.
class FleetEventText
{
public:
    // The rig and what the event is about, as a report names them.
    struct Rig
    {
        QString trucks; // "plate / internal number"
        QString chassis{};
        QString containers{};
        QString seals{};
    };

    // "Ivan (+31612345678)", or "+31612345678" without a name.
    [[nodiscard]] static QString driverLabel(const QString &name, const QString &phone);
    // "12-BXL-3 📥 ПРИБУВ · Euromax": the truck (before its "/"), the event and the place; a
    // part that is empty or "—" is left out.
    [[nodiscard]] static QString shortReport(const QString &event, const QString &location,
                                             const QString &trucks);
    [[nodiscard]] static QString mediumReport(const QString &event, const QString &location,
                                              const Rig &rig, const QString &extra,
                                              ReportMessageLang language = ReportMessageLang::uk);
    // Ends with the local time the report was made, to the second.
    [[nodiscard]] static QString driverReport(const QString &driverName, const QString &driverPhone,
                                              const QString &event, const QString &location,
                                              const Rig &rig, const QString &extra,
                                              const QDateTime &now,
                                              ReportMessageLang language = ReportMessageLang::uk);
};
