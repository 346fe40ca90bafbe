#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A firm that works at a place, as read from a location_firms row.
struct LocationFirm
{
    QString firmId{};
    QString locationId{};
    QString firmName{};
    int popularity = 1;

    bool operator==(const LocationFirm &) const = default;

    // Nothing when "popularity" holds something other than a number.
    [[nodiscard]] static std::optional<LocationFirm> fromRow(const QJsonObject &row);
};
