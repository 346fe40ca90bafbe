/*
 * Shows a tile map with truck and flag markers under a floating caption. Each input is turned into
 * a DriverContextMapView, which supplies markers, caption text, centre and zoom. setInput replaces
 * markers and caption, while openView alone moves the map, either when the panel is shown or when
 * a first point arrives that the panel was waiting for. The waiting flag links the two, and a
 * gesture on the map clears it.
 */
#include "driver_context_map_panel.h"

#include "tile_map_view.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the style sheet's border and the mask in placeCaption, so that the drawn frame and the
// clipped corners match.
constexpr int contextMapRadius = 14;

// A light-blue truck seen from the side.
void paintTruckMarker(QPainter &painter, const QRectF &box)
{
    const QColor blue(0x81, 0xD4, 0xFA);
    painter.setPen(QPen(QColor(0x0A, 0x19, 0x29), 1.5));
    painter.setBrush(blue);
    const double w = box.width();
    const double h = box.height();
    painter.drawRoundedRect(QRectF(box.left() + 0.05 * w, box.top() + 0.3 * h, 0.55 * w, 0.4 * h),
                            2, 2);
    painter.drawRoundedRect(QRectF(box.left() + 0.62 * w, box.top() + 0.4 * h, 0.3 * w, 0.3 * h), 2,
                            2);
    painter.setBrush(QColor(0x0A, 0x19, 0x29));
    const double wheel = 0.16 * w;
    // Each x is the wheel's centre as a share of the box width, so half a wheel is taken off to
    // get the left edge.
    for (const double x : {0.18, 0.45, 0.78})
        painter.drawEllipse(
            QRectF(box.left() + x * w - wheel / 2, box.top() + 0.66 * h, wheel, wheel));
}

// An orange flag on its pole.
void paintFlagMarker(QPainter &painter, const QRectF &box)
{
    const QColor orange(0xFF, 0x98, 0x00);
    const double w = box.width();
    const double h = box.height();
    painter.setPen(QPen(QColor(0x3E, 0x27, 0x23), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF foot(box.left() + 0.3 * w, box.bottom() - 0.05 * h);
    const QPointF top(box.left() + 0.3 * w, box.top() + 0.08 * h);
    painter.drawLine(foot, top);
    QPainterPath flag;
    flag.moveTo(top);
    flag.lineTo(box.left() + 0.9 * w, box.top() + 0.25 * h);
    flag.lineTo(box.left() + 0.3 * w, box.top() + 0.45 * h);
    flag.closeSubpath();
    painter.setPen(QPen(QColor(0x3E, 0x27, 0x23), 1));
    painter.setBrush(orange);
    painter.drawPath(flag);
}

} // namespace

DriverContextMapPanel::DriverContextMapPanel(const DriverContextMapInput &input,
                                             MapTileSource &tiles, Clock &clock, QWidget *parent)
    : QFrame(parent)
    , m_map(nullptr)
    , m_caption(new QLabel(this))
    , m_truckIcon(TileMapView::markerIcon(40, paintTruckMarker, devicePixelRatioF()))
    , m_flagIcon(TileMapView::markerIcon(44, paintFlagMarker, devicePixelRatioF()))
{
    setObjectName(u"driverContextMap"_s);
    setStyleSheet(u"#driverContextMap { background-color: #101418; border: 1px solid #2A2A2A;"
                  " border-radius: %1px; }"_s.arg(contextMapRadius));
    const DriverContextMapView view(input);
    // Created in the body because it needs the view's centre and zoom. That makes it a later
    // sibling of the caption and so above it, which is why the caption is raised below.
    m_map = new TileMapView(tiles, clock, view.initialCentre(), view.initialZoom(), this);
    connect(m_map, &TileMapView::movedByGesture, this, [this] { m_waitingForPoint = false; });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_map);

    m_caption->setObjectName(u"caption"_s);
    m_caption->setWordWrap(true);
    m_caption->setStyleSheet(u"QLabel { background-color: rgba(0, 0, 0, 150); color: white;"
                             " font-size: 12px; border-radius: 8px; padding: 4px 8px; }"_s);
    m_caption->raise();
    // Comes last because it uses the map, the caption and both icons. The panel is not visible
    // yet, so this sets markers and caption only; the first show opens the view.
    setInput(input);
}

void DriverContextMapPanel::setInput(const DriverContextMapInput &input)
{
    m_input = input;
    const DriverContextMapView view(input);
    m_markers = view.markers();
    QList<TileMapView::Marker> drawn;
    for (const DriverContextMapView::Marker &marker : std::as_const(m_markers)) {
        const bool truck = marker.kind == DriverContextMapView::MarkerKind::truck;
        drawn.append({marker.point, truck ? m_truckIcon : m_flagIcon});
    }
    m_map->setMarkers(drawn);
    m_captionText = view.caption();
    m_caption->setToolTip(m_captionText);
    placeCaption();
    // While hidden nothing is moved, since the next show opens the view anyway.
    if (m_waitingForPoint && !m_markers.isEmpty() && isVisible())
        openView();
}

void DriverContextMapPanel::openView()
{
    const DriverContextMapView view(m_input);
    m_map->setView(view.initialCentre(), view.initialZoom());
    // Stays true only while there is nothing to centre on, so once a point has been opened on,
    // later points leave the map alone.
    m_waitingForPoint = m_markers.isEmpty();
}

void DriverContextMapPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A window brought back from the task bar shows the map as the driver left it.
    if (!event->spontaneous())
        openView();
}

void DriverContextMapPanel::resizeEvent(QResizeEvent *)
{
    placeCaption();
}

void DriverContextMapPanel::placeCaption()
{
    const int margin = 10;
    const int captionWidth = std::max(60, width() - 2 * margin);
    // Two lines at most, the rest cut with an ellipsis.
    const QFontMetrics metrics(m_caption->font());
    // The 16 is the caption's horizontal padding, 8 pixels on each side as its style sheet sets
    // it.
    const int lineWidth = captionWidth - 16;
    // A panel 320 wide gives a caption of 300 and lines of 284, so the text is cut at 568 less one
    // average character. The tooltip keeps the uncut text.
    m_caption->setText(metrics.elidedText(m_captionText, Qt::ElideRight,
                                          2 * lineWidth - metrics.averageCharWidth()));
    m_caption->setMaximumHeight(2 * metrics.lineSpacing() + 10);
    m_caption->setFixedWidth(captionWidth);
    m_caption->adjustSize();
    m_caption->move(margin, margin);
    // Clipped to the rounded frame.
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), contextMapRadius, contextMapRadius);
    // The map fills the panel without margins and would paint over the round corners; the mask
    // clips children too. It depends on the size, so it is rebuilt on each resize.
    setMask(QRegion(frame.toFillPolygon().toPolygon()));
}
