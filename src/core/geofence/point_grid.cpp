#include "point_grid.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// About 220 m of latitude: a circle of an entry radius touches one to four cells, one of a
// yard's reach a few hundred in a dozen rows.
constexpr double cellDegrees = 0.002;
// Metres in one degree of latitude on the sphere that greatCircleMeters measures on.
constexpr double metersPerDegree = 6371007.2 * M_PI / 180.0;
// Keeps the longitude span finite near the poles, where no truck drives.
constexpr double minimumParallelScale = 0.01;
// Column numbers shifted to be non-negative within a cell key.
constexpr qint64 columnOffset = 1 << 20;

[[nodiscard]] qint64 cellIndex(double degrees)
{
    return qint64(std::floor(degrees / cellDegrees));
}

} // namespace

PointGrid::PointGrid(const QList<GeoPoint> &points)
{
    m_entries.reserve(points.size());
    for (int index = 0; index < points.size(); ++index) {
        const GeoPoint &point = points[index];
        m_entries.push_back({cellKey(cellIndex(point.lat), cellIndex(point.lng)), index});
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return a.cell < b.cell || (a.cell == b.cell && a.index < b.index);
    });
}

qint64 PointGrid::cellKey(qint64 row, qint64 column)
{
    return (row << 32) | (column + columnOffset);
}

PointGrid::Span PointGrid::spanOf(GeoPoint centre, double radiusMeters)
{
    const double latitudeSpan = radiusMeters / metersPerDegree;
    const double widestLatitude = std::min(90.0, std::abs(centre.lat) + latitudeSpan);
    const double parallelScale
        = std::max(minimumParallelScale, std::cos(qDegreesToRadians(widestLatitude)));
    const double longitudeSpan = latitudeSpan / parallelScale;
    return {cellIndex(centre.lat - latitudeSpan), cellIndex(centre.lat + latitudeSpan),
            cellIndex(centre.lng - longitudeSpan), cellIndex(centre.lng + longitudeSpan)};
}

std::vector<PointGrid::Entry>::const_iterator PointGrid::firstAtOrAfter(qint64 cell) const
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), cell,
                            [](const Entry &entry, qint64 key) { return entry.cell < key; });
}
