#pragma once

#include "core/models/company/report_delivery_route.h"
#include "core/models/company/report_enums.h"

#include <QDateTime>
#include <QString>

struct FleetReport;

// The rules of one report on one route of the company's report rules: whether it is held for
// later, which of its bodies goes, and how the body is addressed.
class ReportRouting
{
public:
    struct Bodies
    {
        QString uk;
        QString en;

        friend bool operator==(const Bodies &, const Bodies &) = default;
    };

    // Held until the flush of its frequency: a text report on the internal chat to anyone but
    // a WhatsApp group, not sent at once. Reports with attachments and outside channels go at
    // once.
    [[nodiscard]] static bool isHeld(const ReportDeliveryRoute &route, bool hasAttachments);
    // The bodies of the route's detail level; a level without its own body takes the full one.
    [[nodiscard]] static Bodies bodiesFor(ReportDetailLevel level, const FleetReport &report);
    // "👤 Власнику: ", "👥 Group: " …: who the report is for, in the route's language; a custom
    // or group route with a label names it in every language.
    [[nodiscard]] static QString recipientTag(const ReportDeliveryRoute &route);
    // The English body of an event reported without one: the driver, the event, no place and
    // the time.
    [[nodiscard]] static QString englishFallbackBody(const QString &driverName,
                                                     const QString &driverPhone,
                                                     ReportEventId event, const QDateTime &now);
};
