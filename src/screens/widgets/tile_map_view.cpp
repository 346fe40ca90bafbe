/*
 * Shows map tiles and markers for one viewport, m_view, and turns mouse, wheel, key and pinch
 * input into new viewports. Input ends in moveTo(), which stores the view, asks the tile memory
 * for what is now visible and schedules a repaint; a resize changes only the view's size. Painting
 * reads tiles from the memory and leaves the background where one has not come, and the memory's
 * arrived signal brings the next repaint. Marker places are cached for one zoom, so they must be
 * computed again whenever the zoom or the marker list changes.
 */
#include "tile_map_view.h"

#include "core/l10n/s.h"
#include "core/map/map_projection.h"
#include "core/map/map_tile_memory.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double tileMapPinchStep = 2.0; // one zoom level per doubling of the pinch
constexpr int wheelNotch = 120; // QWheelEvent's angle of one notch, in eighths of a degree
constexpr int zoomButtonSide = 32;
constexpr int zoomButtonMargin = 8;

} // namespace

// The zoom is bounded before it is stored, here as in setView(). No tiles are requested yet: the
// first request comes with a resize event or a move. The tile memory is a child of the widget and
// goes with it.
TileMapView::TileMapView(MapTileSource &tiles, Clock &clock, GeoPoint centre, int zoom,
                         QWidget *parent)
    : QWidget(parent)
    , m_tiles(new MapTileMemory(tiles, clock, this))
    , m_view{centre, MapViewport::bounded(zoom), QSizeF(size())}
{
    setObjectName(u"tileMap"_s);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_tiles, &MapTileMemory::arrived, this, qOverload<>(&QWidget::update));
}

TileMapView::~TileMapView() = default;

void TileMapView::enableZoomControls()
{
    // A second call would put another pair of buttons on top of the first.
    if (m_zoomControls)
        return;
    m_zoomControls = true;
    // Without a focus policy the widget would get no key presses, and the zoom keys would do
    // nothing.
    setFocusPolicy(Qt::StrongFocus);
    const auto addButton = [this](const QString &glyph, const QString &name, const QString &tip,
                                  int steps) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(glyph);
        button->setToolTip(tip);
        button->setFixedSize(zoomButtonSide, zoomButtonSide);
        // A child without its own cursor would show the map's open hand.
        button->setCursor(Qt::ArrowCursor);
        // A click on a button leaves the keyboard focus where it was, so the zoom keys go on
        // working.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(u"QToolButton { background: rgba(33, 33, 33, 220); color: white; "
                              "border: 1px solid #757575; border-radius: 4px; font-size: 18px; "
                              "font-weight: bold; }"_s);
        connect(button, &QToolButton::clicked, this,
                [this, steps] { zoomAround(QPointF(width() / 2.0, height() / 2.0), steps); });
        // Children added to a widget that is already visible stay hidden until shown.
        button->show();
        return button;
    };
    m_zoomIn = addButton(u"+"_s, u"mapZoomIn"_s, S::u(u"Наблизити"_s), 1);
    m_zoomOut = addButton(u"−"_s, u"mapZoomOut"_s, S::u(u"Віддалити"_s), -1);
    placeZoomButtons();
}

// Emits zoomChanged() if the zoom differs, but not movedByGesture(), so listeners can tell the
// program's moves from the user's.
void TileMapView::setView(GeoPoint centre, int zoom)
{
    moveTo({centre, MapViewport::bounded(zoom), m_view.size}, false);
}

void TileMapView::zoomAround(QPointF anchor, int steps)
{
    // Zero steps, as from a wheel turn of less than a notch, must not count as a move by the user.
    if (steps != 0)
        moveTo(m_view.zoomedAround(anchor, m_view.zoom + steps), true);
}

void TileMapView::moveTo(const MapViewport &view, bool byUser)
{
    // Compared before m_view is overwritten, as the old zoom is lost after that.
    const bool zoomed = view.zoom != m_view.zoom;
    m_view = view;
    // A pan keeps the markers' world pixels valid, so only a change of zoom pays for placing them
    // again.
    if (zoomed)
        placeMarkers();
    requestVisibleTiles();
    update();
    // The signals come last, so that a slot asking for the view finds it, the markers and the tile
    // requests already up to date.
    if (zoomed)
        Q_EMIT zoomChanged(m_view.zoom);
    if (byUser)
        Q_EMIT movedByGesture();
}

QPixmap TileMapView::markerIcon(int size,
                                const std::function<void(QPainter &, const QRectF &)> &paint,
                                qreal devicePixelRatio)
{
    QPixmap icon(QSize(size, size) * devicePixelRatio);
    // Set before the painter is opened, so that paint works in logical pixels: size 24 at ratio 2
    // gives a 48 by 48 pixmap, still painted as 0 to 24.
    icon.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, which would show wherever paint draws nothing.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, size, size));
    return icon;
}

void TileMapView::setMarkers(QList<Marker> markers)
{
    m_markers = std::move(markers);
    placeMarkers();
    update();
}

// The markers' places are world pixels of one zoom, so that a pan frame only shifts them.
void TileMapView::placeMarkers()
{
    m_placed.clear();
    m_placed.reserve(m_markers.size());
    for (const Marker &marker : std::as_const(m_markers)) {
        const QSizeF size = marker.icon.deviceIndependentSize();
        // Without a given point the icon is centred: for a 24 by 24 icon, (12, 12) is taken from
        // the marker's world pixel to get its top left corner.
        const QPointF inIcon
            = marker.pointInIcon.value_or(QPointF(size.width(), size.height()) / 2);
        m_placed.append(
            {marker.icon, MapProjection::worldPixel(marker.point, m_view.zoom) - inIcon});
    }
}

int TileMapView::pendingTiles() const
{
    return m_tiles->pendingCount();
}

bool TileMapView::hasTile(MapTileId id) const
{
    return m_tiles->has(id);
}

void TileMapView::requestVisibleTiles()
{
    QList<MapTileId> shown;
    for (const MapViewport::PlacedTile &tile : m_view.tiles())
        shown.append(tile.id);
    // The whole visible set is handed over each time, not just the tiles new since the last move.
    m_tiles->show(shown);
}

void TileMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1B, 0x24, 0x1D));
    for (const MapViewport::PlacedTile &tile : m_view.tiles()) {
        const QImage image = m_tiles->image(tile.id);
        if (!image.isNull())
            painter.drawImage(tile.at, image);
    }
    // Subtracting the view's origin, a world pixel at the same zoom, turns a marker's cached place
    // into a widget point. This holds only while m_placed was made for the current zoom.
    const QPointF origin = m_view.origin();
    const QRectF shown(rect());
    for (const PlacedMarker &marker : std::as_const(m_placed)) {
        const QRectF box(marker.worldTopLeft - origin, marker.icon.deviceIndependentSize());
        if (box.intersects(shown))
            painter.drawPixmap(box.topLeft(), marker.icon);
    }
    // Painted last, so that neither tiles nor markers cover the credit.
    paintAttribution(painter);
}

void TileMapView::paintAttribution(QPainter &painter) const
{
    const QString text = m_tiles->attribution();
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int padding = 3;
    // Too long a credit loses its beginning and keeps its end. In a widget 360 wide the text gets
    // 360 - 2 * 3 = 354 pixels.
    const QString shown = metrics.elidedText(text, Qt::ElideLeft, width() - 2 * padding);
    const QSize textSize(metrics.horizontalAdvance(shown), metrics.height());
    const QRect box(width() - textSize.width() - 2 * padding,
                    height() - textSize.height() - 2 * padding, textSize.width() + 2 * padding,
                    textSize.height() + 2 * padding);
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, shown);
}

void TileMapView::placeZoomButtons()
{
    // Resize events also come while the zoom controls are off and there are no buttons.
    if (!m_zoomIn)
        return;
    m_zoomIn->move(zoomButtonMargin, zoomButtonMargin);
    // The second button starts at 8 + 32 + 4 = 44, which leaves 4 pixels between the two.
    m_zoomOut->move(zoomButtonMargin, zoomButtonMargin + zoomButtonSide + 4);
}

void TileMapView::resizeEvent(QResizeEvent *)
{
    // Centre and zoom stay, so the map grows or shrinks around its centre. The markers' world
    // pixels do not depend on the size and need no new placing.
    m_view.size = size();
    placeZoomButtons();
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
    moveTo(m_view.pannedBy(event->position() - *m_dragFrom), true);
    // Each move pans by the distance since the previous one. Without this the whole way from the
    // press would be added again every time.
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
    // Qt sends the second press of a double click here instead of to mousePressEvent(), so it
    // starts no drag.
    event->accept();
    if (m_zoomControls && event->button() == Qt::LeftButton)
        zoomAround(event->position(), 1);
}

void TileMapView::wheelEvent(QWheelEvent *event)
{
    if (!m_zoomControls)
        return event->ignore();
    // Accepted even when no whole notch has gathered, so that a parent does not scroll during a
    // slow zoom.
    event->accept();
    // Fine wheels and touchpads send parts of a notch: a level per whole notch gathered.
    m_wheelAngle += event->angleDelta().y();
    // Division rounds towards zero, so both directions behave alike: 130 gives one step and leaves
    // 10, -130 gives minus one and leaves -10.
    const int steps = m_wheelAngle / wheelNotch;
    m_wheelAngle -= steps * wheelNotch;
    zoomAround(event->position(), steps);
}

void TileMapView::keyPressEvent(QKeyEvent *event)
{
    if (!m_zoomControls)
        return QWidget::keyPressEvent(event);
    int steps = 0;
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so the key works without Shift too.
    case Qt::Key_Equal:
    case Qt::Key_PageUp:
        steps = 1;
        break;
    case Qt::Key_Minus:
    case Qt::Key_PageDown:
        steps = -1;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
    zoomAround(QPointF(width() / 2.0, height() / 2.0), steps);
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
    // scaleFactor() is the change since the last gesture event, so the factors are multiplied up
    // until they make a whole zoom level.
    m_pinchScale *= pinch->scaleFactor();
    // The logarithm to base 2, cut towards zero: a scale of 4.5 gives 2 steps, 0.4 gives -1, and
    // anything between 0.5 and 2 gives none.
    const int steps = int(std::trunc(std::log(m_pinchScale) / std::log(tileMapPinchStep)));
    if (steps != 0) {
        moveTo(m_view.zoomedAround(QPointF(width() / 2.0, height() / 2.0), m_view.zoom + steps),
               true);
        // Takes out the levels already used and keeps the rest for the next event: 4.5 / 4 leaves
        // 1.125, and 0.4 / 0.5 leaves 0.8.
        m_pinchScale /= std::pow(tileMapPinchStep, steps);
    }
    gestures->accept(pinch);
    return true;
}
