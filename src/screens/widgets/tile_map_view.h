#pragma once

#include "core/places/geo_point.h"
#include "core/platform/launched_task.h"
#include "core/platform/map_tile_source.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// A slippy map of raster tiles around a centre at a whole zoom level, with markers centred on
// their points and the tiles' credit in a corner. Of the gestures only dragging (mouse or one
// finger) and two-finger zoom act: the scroll wheel, double clicks and rotation do nothing.
class TileMapView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minZoom = 2;
    static constexpr int maxZoom = 18;

    // A marker: its icon centred on its point. Markers of a kind share one icon, drawn once, so
    // that a frame only copies it however many markers there are.
    struct Marker
    {
        GeoPoint point{};
        QPixmap icon{};
    };

    // An icon size logical pixels square, drawn by paint at the given pixel density.
    [[nodiscard]] static QPixmap
    markerIcon(int size, const std::function<void(QPainter &, const QRectF &)> &paint,
               qreal devicePixelRatio);

    TileMapView(MapTileSource &tiles, GeoPoint centre, int zoom, QWidget *parent = nullptr);

    [[nodiscard]] GeoPoint centre() const { return m_centre; }
    [[nodiscard]] int zoom() const { return m_zoom; }
    // Moves the view there, as the program (not the user) does.
    void setView(GeoPoint centre, int zoom);
    void setMarkers(QList<Marker> markers);
    // Where a position is drawn in the widget.
    [[nodiscard]] QPointF pointAt(GeoPoint point) const;
    // The position drawn at a point of the widget.
    [[nodiscard]] GeoPoint positionAt(QPointF widgetPoint) const;
    // The tiles asked for and not yet come.
    [[nodiscard]] int pendingTiles() const { return int(m_pending.size()); }
    [[nodiscard]] bool hasTile(MapTileId id) const { return m_cache.contains(id); }

    [[nodiscard]] QSize sizeHint() const override { return {360, 360}; }

Q_SIGNALS:
    // The user dragged or zoomed the map.
    void movedByGesture();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // A tile and where its top left corner is drawn.
    struct PlacedTile
    {
        MapTileId id;
        QPointF at;
    };

    [[nodiscard]] QPointF centrePixel() const;
    [[nodiscard]] QList<PlacedTile> visibleTiles() const;
    void panBy(QPointF delta);
    void zoomTo(int zoom);
    void requestVisibleTiles();
    LaunchedTask fetch(MapTileId id);
    // The tile source's credit, small in the bottom right corner.
    void paintAttribution(QPainter &painter) const;

    MapTileSource &m_tiles;
    GeoPoint m_centre;
    int m_zoom;
    QList<Marker> m_markers;
    QHash<MapTileId, QImage> m_cache;
    QSet<MapTileId> m_pending;
    std::optional<QPointF> m_dragFrom;
    double m_pinchScale = 1.0;
};
