#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One alias name of a place as the devices share it (a location_aliases row): the place's
// location id and a name it is also known by, with where the alias came from and who pushed it.
struct LocationAlias
{
    QString locationId{};
    QString aliasName{};
    QString source{}; // "merge", "osm" or "user"
    QString createdByPhone{};
    QString companyId{};
    QDateTime updatedAt{};

    friend bool operator==(const LocationAlias &, const LocationAlias &) = default;

    // The row id: the location id, "_" and the alias name in lower case with every run of
    // characters outside a-z, 0-9 and the Cyrillic block turned into "_", so that names of one
    // place that differ in their letters or digits get rows of their own.
    [[nodiscard]] QString aliasId() const;
    // The pushed columns; the time in UTC with milliseconds and "Z".
    [[nodiscard]] QJsonObject toRow() const;
    // location_id and alias_name (strings or numbers) trimmed, the rest as given; absent values
    // are empty.
    [[nodiscard]] static LocationAlias fromRow(const QJsonObject &row);
};
