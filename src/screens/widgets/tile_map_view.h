#pragma once

#include "core/map/map_viewport.h"
#include "core/places/geo_point.h"
#include "core/platform/map_tile_source.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class MapTileMemory;
class QToolButton;

// A slippy map of raster tiles around a centre at a whole zoom level, with markers on their
// points and the tiles' credit in a corner. Dragging (mouse or one finger) pans and two fingers
// zoom; with the zoom controls on, the wheel and a double click also zoom around the pointer,
// the keys +, −, Page Up and Page Down around the centre, and + and − buttons sit on the map.
class TileMapView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minZoom = MapViewport::minZoom;
    static constexpr int maxZoom = MapViewport::maxZoom;

    // A marker: its icon drawn with pointInIcon (its centre when not given) on its point.
    // Markers of a kind share one icon, drawn once, so that a frame only copies it however many
    // markers there are.
    struct Marker
    {
        GeoPoint point{};
        QPixmap icon{};
        std::optional<QPointF> pointInIcon{};
    };

    // An icon size logical pixels square, drawn by paint at the given pixel density.
    [[nodiscard]] static QPixmap
    markerIcon(int size, const std::function<void(QPainter &, const QRectF &)> &paint,
               qreal devicePixelRatio);

    TileMapView(MapTileSource &tiles, Clock &clock, GeoPoint centre, int zoom,
                QWidget *parent = nullptr);
    ~TileMapView() override;

    // The wheel, double clicks, the zoom keys and the + and − buttons.
    void enableZoomControls();

    [[nodiscard]] GeoPoint centre() const { return m_view.centre; }
    [[nodiscard]] int zoom() const { return m_view.zoom; }
    [[nodiscard]] MapViewport viewport() const { return m_view; }
    // Moves the view there, as the program (not the user) does.
    void setView(GeoPoint centre, int zoom);
    void setMarkers(QList<Marker> markers);
    // Where a position is drawn in the widget.
    [[nodiscard]] QPointF pointAt(GeoPoint point) const { return m_view.pointAt(point); }
    // The position drawn at a point of the widget.
    [[nodiscard]] GeoPoint positionAt(QPointF widgetPoint) const
    {
        return m_view.positionAt(widgetPoint);
    }
    // Zooms by steps levels keeping the position under anchor where it is, as the user does.
    void zoomAround(QPointF anchor, int steps);
    // The tiles asked for and not yet come.
    [[nodiscard]] int pendingTiles() const;
    [[nodiscard]] bool hasTile(MapTileId id) const;
    [[nodiscard]] const MapTileMemory &tileMemory() const { return *m_tiles; }

    [[nodiscard]] QSize sizeHint() const override { return {360, 360}; }

Q_SIGNALS:
    // The user dragged or zoomed the map.
    void movedByGesture();
    // The zoom changed, by the user or the program.
    void zoomChanged(int zoom);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A marker's icon and its top left corner as a world pixel at the view's zoom.
    struct PlacedMarker
    {
        QPixmap icon;
        QPointF worldTopLeft;
    };

    void moveTo(const MapViewport &view, bool byUser);
    void placeMarkers();
    void placeZoomButtons();
    void requestVisibleTiles();
    // The tile source's credit, small in the bottom right corner.
    void paintAttribution(QPainter &painter) const;

    MapTileMemory *m_tiles;
    MapViewport m_view;
    QList<Marker> m_markers;
    QList<PlacedMarker> m_placed;
    std::optional<QPointF> m_dragFrom;
    double m_pinchScale = 1.0;
    bool m_zoomControls = false;
    int m_wheelAngle = 0;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_zoomOut = nullptr;
};
