#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

// Markers that would cover each other on screen, gathered into clusters that are drawn as one
// mark with their count.
namespace MapMarkerClusters {

// A marker to gather: where it is drawn, in screen (or world) pixels, and its layer. Markers
// of different layers never share a cluster; a marker that stands alone (a selected pin) is
// never gathered.
struct Item
{
    QPointF at{};
    int layer = 0;
    bool alone = false;
};

struct Cluster
{
    QList<int> members{}; // indices of the items, in their order
    QPointF at{}; // the mean of the members' points
    int layer = 0;

    friend bool operator==(const Cluster &, const Cluster &) = default;
};

// Each item, in order, joins the first cluster of its layer whose first member is nearer than
// reach in both directions (their boxes of that size would overlap), else it starts one.
// Linear in the number of items: the clusters' first members are found in a grid of cells of
// that size.
[[nodiscard]] QList<Cluster> gather(const QList<Item> &items, QSizeF reach);

} // namespace MapMarkerClusters
