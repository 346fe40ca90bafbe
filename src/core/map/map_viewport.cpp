/*
 * Does the arithmetic of panning, zooming and tiling in world pixels at the current zoom, turning
 * to degrees only to store a centre or answer a position. A view point plus origin() is a world
 * pixel, and the other methods build on that.
 */
#include "map_viewport.h"

#include "map_projection.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF halfOf(QSizeF size)
{
    return {size.width() / 2.0, size.height() / 2.0};
}

// The centre whose world pixel at the zoom is pixel, kept between the world's top and bottom.
GeoPoint centreAt(QPointF pixel, int zoom)
{
    // Only y is held; x may run past the world's sides, which lets the map be dragged round it.
    pixel.setY(std::clamp(pixel.y(), 0.0, MapProjection::worldSize(zoom)));
    return MapProjection::position(pixel, zoom);
}

} // namespace

int MapViewport::bounded(int zoom)
{
    return std::clamp(zoom, minZoom, maxZoom);
}

QPointF MapViewport::origin() const
{
    return MapProjection::worldPixel(centre, zoom) - halfOf(size);
}

QPointF MapViewport::pointAt(GeoPoint point) const
{
    return MapProjection::worldPixel(point, zoom) - origin();
}

GeoPoint MapViewport::positionAt(QPointF viewPoint) const
{
    return MapProjection::position(origin() + viewPoint, zoom);
}

MapViewport MapViewport::pannedBy(QPointF delta) const
{
    MapViewport moved = *this;
    // Minus, because dragging the map to the right brings what lies west of the centre into the
    // middle.
    moved.centre = centreAt(MapProjection::worldPixel(centre, zoom) - delta, zoom);
    return moved;
}

MapViewport MapViewport::zoomedAround(QPointF anchor, int newZoom) const
{
    MapViewport zoomed = *this;
    zoomed.zoom = bounded(newZoom);
    // Around the centre the centre stays as it was, not as it reads back from its pixel.
    if (zoomed.zoom == zoom || anchor == halfOf(size))
        return zoomed;
    const QPointF anchored = MapProjection::worldPixel(positionAt(anchor), zoomed.zoom);
    // Steps from the anchor's new pixel to the centre's: in a 200 × 100 view with the anchor at
    // (150, 50), the centre is 50 pixels left of it. Near the top or bottom edge the clamp wins
    // and the anchor shifts.
    zoomed.centre = centreAt(anchored - anchor + halfOf(size), zoomed.zoom);
    return zoomed;
}

QList<MapViewport::PlacedTile> MapViewport::tiles() const
{
    const QPointF topLeft = origin();
    const int side = MapTileSource::tileSize;
    const int count = 1 << zoom;
    const int firstColumn = int(std::floor(topLeft.x() / side));
    const int lastColumn = int(std::floor((topLeft.x() + size.width()) / side));
    // Rows are cut to the world, as there is nothing above or below it; columns are left free to
    // wrap.
    const int firstRow = std::max(0, int(std::floor(topLeft.y() / side)));
    const int lastRow = std::min(count - 1, int(std::floor((topLeft.y() + size.height()) / side)));
    QList<PlacedTile> placed;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // The remainder of a negative column is negative, hence the second step: at zoom 1,
            // column -1 becomes (-1 + 2) % 2 = 1. The drawing point keeps the unwrapped column, so
            // repeated tiles land side by side.
            const int x = ((column % count) + count) % count;
            placed.append({{zoom, x, row}, QPointF(column * side, row * side) - topLeft});
        }
    }
    return placed;
}
