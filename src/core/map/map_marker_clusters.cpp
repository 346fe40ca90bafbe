/*
 * Gathers markers in one pass over the items, using a hash of grid cells to find nearby clusters
 * without comparing every pair. Each cluster is entered in the grid once, under the cell of its
 * first member, and later members do not move it. sums runs parallel to clusters by index and
 * becomes the mean points at the end. Both sides of reach must be above zero, as they are divided
 * by.
 */
#include "map_marker_clusters.h"

#include <QHash>
#include <QHashFunctions>

#include <cmath>

namespace MapMarkerClusters {

namespace {

struct Cell
{
    qint64 column = 0;
    qint64 row = 0;
    int layer = 0;

    friend bool operator==(const Cell &, const Cell &) = default;
    friend size_t qHash(const Cell &cell, size_t seed = 0)
    {
        return qHashMulti(seed, cell.column, cell.row, cell.layer);
    }
};

} // namespace

QList<Cluster> gather(const QList<Item> &items, QSizeF reach)
{
    QList<Cluster> clusters;
    QList<QPointF> sums;
    // The clusters whose first member lies in a cell.
    QHash<Cell, QList<int>> seeds;
    const auto cellOf = [reach](const Item &item) {
        // floor, not a plain cast, keeps cells equal in size across zero: with a reach of 40, x =
        // -5 falls in column -1, where a cast would give 0.
        return Cell{qint64(std::floor(item.at.x() / reach.width())),
                    qint64(std::floor(item.at.y() / reach.height())), item.layer};
    };
    const auto joinable = [&](const Item &item) -> qsizetype {
        const Cell home = cellOf(item);
        qsizetype found = -1;
        // Two points less than one reach apart lie at most one cell apart on each axis, so these
        // nine cells hold every candidate.
        for (qint64 dy = -1; dy <= 1; ++dy) {
            for (qint64 dx = -1; dx <= 1; ++dx) {
                const auto seeded = seeds.constFind({home.column + dx, home.row + dy, item.layer});
                if (seeded == seeds.cend())
                    continue;
                for (const int index : *seeded) {
                    const QPointF first = items.at(clusters.at(index).members.first()).at;
                    const bool near = std::abs(first.x() - item.at.x()) < reach.width()
                        && std::abs(first.y() - item.at.y()) < reach.height();
                    // The earliest cluster wins, wherever its cell is.
                    if (near && (found < 0 || index < found))
                        found = index;
                }
            }
        }
        return found;
    };
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        const qsizetype index = item.alone ? -1 : joinable(item);
        if (index >= 0) {
            clusters[index].members.append(i);
            sums[index] += item.at;
            continue;
        }
        clusters.append({{i}, item.at, item.layer});
        sums.append(item.at);
        // A lone item's cluster is left out of the grid, so no later item can find it.
        if (!item.alone)
            seeds[cellOf(item)].append(int(clusters.size() - 1));
    }
    for (qsizetype i = 0; i < clusters.size(); ++i)
        clusters[i].at = sums.at(i) / qreal(clusters.at(i).members.size());
    return clusters;
}

} // namespace MapMarkerClusters
