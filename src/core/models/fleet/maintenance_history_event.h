#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One step in the history of a maintenance report, stored as an item of the report row's
// "history" list.
struct MaintenanceHistoryEvent
{
    QDateTime at{};
    QString by{}; // phone of the person
    QString byName{}; // may be empty
    QString action{}; // "opened", "note", "severity_changed", "resolved"
    QString severity{}; // severity text after the step; may be empty
    QString text{}; // description, note or summary; may be empty

    bool operator==(const MaintenanceHistoryEvent &) const = default;

    // "at" in UTC; empty name, severity and text are left out.
    [[nodiscard]] QJsonObject toJson() const;
    // Without a readable time the step happened now, in UTC.
    [[nodiscard]] static MaintenanceHistoryEvent fromJson(const QJsonObject &json,
                                                          const QDateTime &now);
};
