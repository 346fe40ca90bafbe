#include "tile_map_view.h"

#include "core/map/map_projection.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>

#include <cmath>

namespace {

constexpr double tileMapPinchStep = 2.0; // one zoom level per doubling of the pinch

} // namespace

TileMapView::TileMapView(MapTileSource &tiles, GeoPoint centre, int zoom, QWidget *parent)
    : QWidget(parent)
    , m_tiles(tiles)
    , m_centre(centre)
    , m_zoom(std::clamp(zoom, minZoom, maxZoom))
{
    setObjectName(QStringLiteral("tileMap"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TileMapView::setView(GeoPoint centre, int zoom)
{
    m_centre = centre;
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
    requestVisibleTiles();
    update();
}

QPixmap TileMapView::markerIcon(int size,
                                const std::function<void(QPainter &, const QRectF &)> &paint,
                                qreal devicePixelRatio)
{
    QPixmap icon(QSize(size, size) * devicePixelRatio);
    icon.setDevicePixelRatio(devicePixelRatio);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, size, size));
    return icon;
}

void TileMapView::setMarkers(QList<Marker> markers)
{
    m_markers = std::move(markers);
    update();
}

QPointF TileMapView::centrePixel() const
{
    return MapProjection::worldPixel(m_centre, m_zoom);
}

QPointF TileMapView::pointAt(GeoPoint point) const
{
    return MapProjection::worldPixel(point, m_zoom) - centrePixel()
        + QPointF(width() / 2.0, height() / 2.0);
}

GeoPoint TileMapView::positionAt(QPointF widgetPoint) const
{
    return MapProjection::position(
        centrePixel() + widgetPoint - QPointF(width() / 2.0, height() / 2.0), m_zoom);
}

QList<TileMapView::PlacedTile> TileMapView::visibleTiles() const
{
    const QPointF origin = centrePixel() - QPointF(width() / 2.0, height() / 2.0);
    const int size = MapTileSource::tileSize;
    const int count = 1 << m_zoom;
    const int firstColumn = int(std::floor(origin.x() / size));
    const int lastColumn = int(std::floor((origin.x() + width()) / size));
    const int firstRow = std::max(0, int(std::floor(origin.y() / size)));
    const int lastRow = std::min(count - 1, int(std::floor((origin.y() + height()) / size)));
    QList<PlacedTile> tiles;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // East of the last column the world starts again.
            const int x = ((column % count) + count) % count;
            tiles.append({{m_zoom, x, row}, QPointF(column * size, row * size) - origin});
        }
    }
    return tiles;
}

void TileMapView::requestVisibleTiles()
{
    for (const PlacedTile &tile : visibleTiles()) {
        if (!m_cache.contains(tile.id) && !m_pending.contains(tile.id)) {
            m_pending.insert(tile.id);
            launch(fetch(tile.id));
        }
    }
}

LaunchedTask TileMapView::fetch(MapTileId id)
{
    const QImage image = co_await m_tiles.tile(id);
    m_pending.remove(id);
    m_cache.insert(id, image);
    update();
}

void TileMapView::panBy(QPointF delta)
{
    const double world = MapProjection::worldSize(m_zoom);
    QPointF pixel = centrePixel() - delta;
    pixel.setY(std::clamp(pixel.y(), 0.0, world));
    m_centre = MapProjection::position(pixel, m_zoom);
    requestVisibleTiles();
    update();
    Q_EMIT movedByGesture();
}

void TileMapView::zoomTo(int zoom)
{
    const int bounded = std::clamp(zoom, minZoom, maxZoom);
    if (bounded == m_zoom)
        return;
    m_zoom = bounded;
    requestVisibleTiles();
    update();
    Q_EMIT movedByGesture();
}

void TileMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1B, 0x24, 0x1D));
    for (const PlacedTile &tile : visibleTiles()) {
        const QImage image = m_cache.value(tile.id);
        if (!image.isNull())
            painter.drawImage(tile.at, image);
    }
    const QRectF shown(rect());
    for (const Marker &marker : std::as_const(m_markers)) {
        const QSizeF size = marker.icon.deviceIndependentSize();
        const QRectF box(pointAt(marker.point) - QPointF(size.width() / 2, size.height() / 2),
                         size);
        if (box.intersects(shown))
            painter.drawPixmap(box.topLeft(), marker.icon);
    }
    paintAttribution(painter);
}

void TileMapView::paintAttribution(QPainter &painter) const
{
    const QString text = m_tiles.attribution();
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int padding = 3;
    const QString shown = metrics.elidedText(text, Qt::ElideLeft, width() - 2 * padding);
    const QSize textSize(metrics.horizontalAdvance(shown), metrics.height());
    const QRect box(width() - textSize.width() - 2 * padding,
                    height() - textSize.height() - 2 * padding, textSize.width() + 2 * padding,
                    textSize.height() + 2 * padding);
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, shown);
}

void TileMapView::resizeEvent(QResizeEvent *)
{
    requestVisibleTiles();
}

void TileMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void TileMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom)
        return QWidget::mouseMoveEvent(event);
    panBy(event->position() - *m_dragFrom);
    m_dragFrom = event->position();
}

void TileMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

void TileMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void TileMapView::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

bool TileMapView::event(QEvent *event)
{
    if (event->type() != QEvent::Gesture)
        return QWidget::event(event);
    auto *gestures = static_cast<QGestureEvent *>(event);
    auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture));
    if (!pinch)
        return QWidget::event(event);
    // Only the scale of a pinch counts: its rotation and the movement of its centre do not.
    if (pinch->state() == Qt::GestureStarted)
        m_pinchScale = 1.0;
    m_pinchScale *= pinch->scaleFactor();
    const int steps = int(std::trunc(std::log(m_pinchScale) / std::log(tileMapPinchStep)));
    if (steps != 0) {
        zoomTo(m_zoom + steps);
        m_pinchScale /= std::pow(tileMapPinchStep, steps);
    }
    gestures->accept(pinch);
    return true;
}
