#pragma once

#include "core/places/geo_point.h"
#include "core/platform/map_tile_source.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

// What a map view shows: a centre at a whole zoom level in a view of a size. A value: panning
// and zooming give new ones, so the arithmetic of the gestures is tested without a widget.
struct MapViewport
{
    static constexpr int minZoom = 1;
    // The deepest level of the raster tiles.
    static constexpr int maxZoom = 19;

    // A tile and where its top left corner is drawn.
    struct PlacedTile
    {
        MapTileId id;
        QPointF at;
    };

    GeoPoint centre{};
    int zoom = minZoom;
    QSizeF size{};

    [[nodiscard]] static int bounded(int zoom);

    // The world pixel (MapProjection) at the view's top left corner.
    [[nodiscard]] QPointF origin() const;
    // Where a position is drawn in the view.
    [[nodiscard]] QPointF pointAt(GeoPoint point) const;
    // The position drawn at a point of the view.
    [[nodiscard]] GeoPoint positionAt(QPointF viewPoint) const;
    // Dragged by delta: what was under a point is then under point + delta; the world's top and
    // bottom edges stop the centre.
    [[nodiscard]] MapViewport pannedBy(QPointF delta) const;
    // At another zoom (within the range), the position under anchor staying under it.
    [[nodiscard]] MapViewport zoomedAround(QPointF anchor, int newZoom) const;
    // The tiles that cover the view; east of the last column the world starts again.
    [[nodiscard]] QList<PlacedTile> tiles() const;

    friend bool operator==(const MapViewport &, const MapViewport &) = default;
};
