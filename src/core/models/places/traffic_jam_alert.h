#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A traffic jam a driver reported (a traffic_alerts row), shown until it expires.
struct TrafficJamAlert
{
    QString id{};
    QString locationId{};
    QString locationName{};
    double lat = 0;
    double lng = 0;
    QDateTime expiresAt{}; // local time
    bool active = true;

    bool operator==(const TrafficJamAlert &) const = default;

    // Nothing when "lat" or "lng" holds something other than a number. Without a readable
    // expiry the alert expires now.
    [[nodiscard]] static std::optional<TrafficJamAlert> fromRow(const QJsonObject &row,
                                                                const QDateTime &now);
};
