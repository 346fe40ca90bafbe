/*
 * Builds a maintenance report from a row and tells whether it is still open. The row's severity
 * words go through MaintenanceSeverities, and its history items are read one by one by
 * MaintenanceHistoryEvent.
 */
#include "maintenance_report.h"

#include "core/models/common/json_fields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

QList<MaintenanceHistoryEvent> readHistory(const QJsonObject &row, const QDateTime &now)
{
    QList<MaintenanceHistoryEvent> history;
    // The stored order is kept; nothing sorts the steps by time.
    for (const QJsonValue item : JsonFields::array(row, u"history")) {
        if (item.isObject())
            history.append(MaintenanceHistoryEvent::fromJson(item.toObject(), now));
    }
    return history;
}

QString severityText(const QJsonObject &row)
{
    const QString severity = JsonFields::text(row, u"severity");
    // Only an empty severity falls back to the category. An unknown word in "severity" is still
    // used, and fromCode then turns it into repairSoon.
    return severity.isEmpty() ? JsonFields::text(row, u"category") : severity;
}

} // namespace

bool MaintenanceReport::isOpen() const
{
    // The comparison is exact, so "in_progress", an unknown status and even "Done" count as open.
    return status != u"done";
}

MaintenanceReport MaintenanceReport::fromRow(const QJsonObject &row, const QDateTime &now)
{
    // An unreadable creation time stays unset, unlike the time of a history step, which becomes
    // `now`.
    return MaintenanceReport{
        .id = JsonFields::text(row, u"id"),
        .driverPhone = JsonFields::text(row, u"driver_phone"),
        .driverName = JsonFields::text(row, u"driver_name"),
        .unitType = JsonFields::text(row, u"unit_type", u"truck"_s),
        .unitLabel = JsonFields::text(row, u"unit_label"),
        .description = JsonFields::text(row, u"description"),
        .status = JsonFields::text(row, u"status", u"open"_s),
        .severity = MaintenanceSeverities::fromCode(severityText(row)),
        .mechanicNote = JsonFields::text(row, u"mechanic_note"),
        .history = readHistory(row, now),
        .createdAt = JsonFields::parseDateTime(JsonFields::text(row, u"created_at")),
    };
}
