/*
 * Reads zone polygons from JSON rows and turns the words in them into enum values. Each row ends
 * in one of three ways: a usable boundary, a row to skip, or an unreadable row with a non-number
 * where a number belongs. Reading a single row gives nothing for the last two alike, while reading
 * a list skips the one and gives up the whole list for the other.
 */
#include "location_boundary.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/models/common/row_values.h"

#include <QJsonValue>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype minCorners = 3;

// With no boundary and unreadable false, the row is merely skipped.
struct RowReading
{
    std::optional<LocationBoundary> boundary;
    bool unreadable = false;
};

// Each corner is a [latitude, longitude] pair; further items are ignored. A short pair or one
// without both values is left out rather than placed at 0, and a value that is not an array gives
// an empty ring. Failures stay in the shared reader for the caller to check.
QList<BoundaryPoint> readRing(const QJsonValue &corners, RowValues::NumberReader &numbers)
{
    QList<BoundaryPoint> ring;
    for (const QJsonValue corner : corners.toArray()) {
        const QJsonArray pair = corner.toArray();
        if (pair.size() < 2)
            continue;
        const std::optional<double> lat = numbers.realItem(pair.at(0));
        const std::optional<double> lng = numbers.realItem(pair.at(1));
        if (lat && lng)
            ring.append({*lat, *lng});
    }
    return ring;
}

RowReading readRow(const QJsonObject &row)
{
    const QString boundaryId = JsonFields::text(row, u"boundary_id").trimmed();
    const QString locationId = JsonFields::text(row, u"location_id").trimmed();
    // Returns before any number is read, so a row without ids never spoils a list, whatever its
    // corners hold.
    if (boundaryId.isEmpty() || locationId.isEmpty())
        return {};
    RowValues::NumberReader numbers(row);
    const QList<BoundaryPoint> ring = readRing(row.value(u"ring_latlng"), numbers);
    // Must come before the size check: a bad corner also shortens the ring, and the row would then
    // pass as one to skip instead of as unreadable.
    if (numbers.failed())
        return {std::nullopt, true};
    if (ring.size() < minCorners)
        return {};
    // Columns the record does not keep, but which must still hold numbers.
    for (const QStringView column : {u"confidence", u"confirm_count", u"reject_count"})
        (void)numbers.real(column);
    if (numbers.failed())
        return {std::nullopt, true};
    return {LocationBoundary{
        .locationId = locationId,
        .ring = ring,
        .status = LocationBoundaryStatuses::parse(JsonFields::text(row, u"status")),
        .zoneKind = LocationBoundaryZoneKinds::parse(JsonFields::text(row, u"zone_kind")),
        .deletedAt = JsonFields::parseDateTime(JsonFields::text(row, u"deleted_at")),
    }};
}

QString parseForm(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

namespace LocationBoundaryZoneKinds {

// Compares the whole trimmed, lower-cased text, so " Fuel " gives fuel but "fuel station" falls
// through to yard.
LocationBoundaryZoneKind parse(const QString &text)
{
    const QString word = parseForm(text);
    const auto is = [&word](std::initializer_list<QStringView> words) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    if (is({u"parking", u"паркінг"}))
        return LocationBoundaryZoneKind::parking;
    if (is({u"fuel", u"заправка"}))
        return LocationBoundaryZoneKind::fuel;
    if (is({u"firm", u"фірма", u"org"}))
        return LocationBoundaryZoneKind::firm;
    if (is({u"dock", u"док", u"ramp"}))
        return LocationBoundaryZoneKind::dock;
    if (is({u"stop", u"стоп"}))
        return LocationBoundaryZoneKind::stop;
    if (is({u"office", u"офіс", u"офис"}))
        return LocationBoundaryZoneKind::office;
    if (is({u"gate", u"ворота", u"barrier"}))
        return LocationBoundaryZoneKind::gate;
    if (is({u"other", u"інше"}))
        return LocationBoundaryZoneKind::other;
    return LocationBoundaryZoneKind::yard;
}

} // namespace LocationBoundaryZoneKinds

namespace LocationBoundaryStatuses {

LocationBoundaryStatus parse(const QString &text)
{
    return parseForm(text) == u"confirmed" ? LocationBoundaryStatus::confirmed
                                           : LocationBoundaryStatus::candidate;
}

} // namespace LocationBoundaryStatuses

namespace LocationBoundarySources {

LocationBoundarySource parse(const QString &text)
{
    // The enum's names are all lower case, so lowering the text lets "OSM" find osm.
    return enumFromName(parseForm(text), LocationBoundarySource::user);
}

} // namespace LocationBoundarySources

std::optional<LocationBoundary> LocationBoundary::fromRow(const QJsonObject &row)
{
    return readRow(row).boundary;
}

QList<LocationBoundary> LocationBoundary::fromRows(const QJsonArray &rows)
{
    QList<LocationBoundary> boundaries;
    for (const QJsonValue value : rows) {
        // An item that is not an object becomes an empty one, has no ids and is skipped.
        RowReading reading = readRow(value.toObject());
        // Drops the boundaries already gathered too, so a caller never gets part of a list.
        if (reading.unreadable)
            return {};
        if (reading.boundary)
            boundaries.append(std::move(*reading.boundary));
    }
    return boundaries;
}
