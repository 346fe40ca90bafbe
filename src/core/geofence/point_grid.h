#pragma once

#include "core/places/geo_point.h"

#include <QList>

#include <vector>

// A fixed grid of cells over points, for the question "which points lie within r metres of
// here" asked on every position fix: only the points of the cells the circle touches are
// measured, not every pin of the map. Points are known by their index in the list given.
class PointGrid
{
public:
    PointGrid() = default;
    explicit PointGrid(const QList<GeoPoint> &points);

    // Calls visit(index) for every point of the cells that the circle touches: a superset of
    // the points within the radius, in no particular order; the caller measures each.
    template<typename Visit>
    void forCandidates(GeoPoint centre, double radiusMeters, Visit &&visit) const
    {
        const Span span = spanOf(centre, radiusMeters);
        for (qint64 row = span.firstRow; row <= span.lastRow; ++row) {
            const qint64 last = cellKey(row, span.lastColumn);
            for (auto it = firstAtOrAfter(cellKey(row, span.firstColumn));
                 it != m_entries.end() && it->cell <= last; ++it)
                visit(it->index);
        }
    }

private:
    struct Entry
    {
        qint64 cell;
        int index;
    };
    struct Span
    {
        qint64 firstRow;
        qint64 lastRow;
        qint64 firstColumn;
        qint64 lastColumn;
    };

    [[nodiscard]] static qint64 cellKey(qint64 row, qint64 column);
    [[nodiscard]] static Span spanOf(GeoPoint centre, double radiusMeters);
    [[nodiscard]] std::vector<Entry>::const_iterator firstAtOrAfter(qint64 cell) const;

    std::vector<Entry> m_entries; // by cell
};
