/*
 * Lays the markers out in world pixels at the current zoom and turns pointer events into opened
 * cards, clicks and long presses. setMarkers() and setZoom() renew the points and call layOut(),
 * which rebuilds the drawn boxes that the hit tests search. Hovering over or clicking a driver
 * changes the set of open ids, lays out again and emits changed(); setMarkers() and setZoom() emit
 * nothing themselves. A gesture runs through press(), move() and release(), with the long-press
 * timer beside it.
 */
#include "map_marker_layer.h"

#include "core/map/map_marker_clusters.h"
#include "core/map/map_projection.h"
#include "core/platform/clock.h"

#include <algorithm>
#include <utility>

namespace {

// Markers of one layer gather into clusters, never with another layer's.
int clusterLayerOf(MapMarkerSpec::Kind kind)
{
    switch (kind) {
    case MapMarkerSpec::Kind::pin:
        return 0;
    case MapMarkerSpec::Kind::driver:
    case MapMarkerSpec::Kind::parkedChassis:
        return 1;
    case MapMarkerSpec::Kind::trafficJam:
        break;
    }
    return 2;
}

// The size on the map before a card opens, chosen from the kind and the emphasis; the spec's own
// box is not read.
QSizeF closedSizeOf(const MapMarkerSpec &marker)
{
    switch (marker.kind) {
    case MapMarkerSpec::Kind::pin:
        return marker.emphasised ? QSizeF(140, 64) : QSizeF(120, 56);
    case MapMarkerSpec::Kind::trafficJam:
        return {140, 56};
    case MapMarkerSpec::Kind::driver:
    case MapMarkerSpec::Kind::parkedChassis:
        break;
    }
    return {160, 56};
}

// Two markers nearer than an unselected pin's box in both directions would cover each other.
constexpr QSizeF clusterReach{120, 56};

} // namespace

MapMarkerLayer::MapMarkerLayer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_longPress(clock.createTimer())
{
    m_longPress->setSingleShot(true);
    connect(m_longPress.get(), &ClockTimer::timeout, this, [this] {
        // The timer counts only while a press is held and has not become a drag.
        if (!m_press || m_press->moved)
            return;
        // Set before the signal, so that the release ending this press is not also taken as a
        // click.
        m_press->longPressed = true;
        Q_EMIT longPressed(positionOf(m_press->world));
    });
}

MapMarkerLayer::~MapMarkerLayer() = default;

// Relative to the marker's point, which is the box's centre; layOut() moves it to its place in the
// world.
QRectF MapMarkerLayer::closedBoxOf(const MapMarkerSpec &marker)
{
    const QSizeF size = closedSizeOf(marker);
    return {QPointF(-size.width() / 2, -size.height() / 2), size};
}

QRectF MapMarkerLayer::cardBoxOf(const MapMarkerSpec &marker)
{
    if (!marker.card)
        return {};
    // The title takes one line of its own, so a card with three facts is four line heights plus
    // the padding above and below.
    const qreal height = 2 * cardPadding + cardLineHeight * qreal(1 + marker.card->lines.size());
    const qreal bottom = closedBoxOf(marker).top() - cardGap;
    return {-cardWidth / 2, bottom - height, cardWidth, height};
}

// The united box also covers the gap between marker and card, so the pointer can cross from one to
// the other without the card closing.
QRectF MapMarkerLayer::boxOf(const MapMarkerSpec &marker, bool open)
{
    const QRectF closed = closedBoxOf(marker);
    return open && marker.card ? closed.united(cardBoxOf(marker)) : closed;
}

void MapMarkerLayer::setMarkers(QList<MapMarkerSpec> markers)
{
    m_markers = std::move(markers);
    QSet<QString> drivers;
    for (const MapMarkerSpec &marker : std::as_const(m_markers)) {
        if (marker.kind == MapMarkerSpec::Kind::driver)
            drivers.insert(marker.id);
    }
    // Open cards survive a reload as long as their drivers do. An id that is gone is forgotten, so
    // that driver does not come back already open.
    m_open.intersect(drivers);
    if (!drivers.contains(m_underPointer))
        m_underPointer.clear();
    // m_points runs parallel to m_markers, index for index, and must be rebuilt before layOut()
    // reads it.
    m_points.clear();
    m_points.reserve(m_markers.size());
    for (const MapMarkerSpec &marker : std::as_const(m_markers))
        m_points.append(MapProjection::worldPixel(marker.point, m_zoom));
    layOut();
}

void MapMarkerLayer::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    for (qsizetype i = 0; i < m_markers.size(); ++i)
        m_points[i] = MapProjection::worldPixel(m_markers.at(i).point, m_zoom);
    layOut();
}

void MapMarkerLayer::layOut()
{
    m_drawn.clear();
    // Opened markers are gathered apart and appended last, so their cards lie above the rest and
    // are hit first.
    QList<Drawn> open;
    const auto isOpen = [this](const MapMarkerSpec &marker) {
        return marker.kind == MapMarkerSpec::Kind::driver && m_open.contains(marker.id);
    };
    const auto single = [&](int index) {
        const MapMarkerSpec &marker = m_markers.at(index);
        const bool opened = isOpen(marker);
        const Drawn drawn{{index},
                          m_points.at(index),
                          boxOf(marker, opened).translated(m_points.at(index)),
                          opened};
        (opened ? open : m_drawn).append(drawn);
    };
    if (m_zoom > deepestClusteredZoom) {
        for (int i = 0; i < m_markers.size(); ++i)
            single(i);
    } else {
        QList<MapMarkerClusters::Item> items;
        items.reserve(m_markers.size());
        for (int i = 0; i < m_markers.size(); ++i) {
            const MapMarkerSpec &marker = m_markers.at(i);
            const bool selectedPin = marker.kind == MapMarkerSpec::Kind::pin && marker.emphasised;
            // Items are added in the order of m_markers, so a cluster's member indexes also serve
            // as marker indexes. The flag marks a selected pin or an open driver for gather().
            items.append(
                {m_points.at(i), clusterLayerOf(marker.kind), selectedPin || isOpen(marker)});
        }
        for (const MapMarkerClusters::Cluster &cluster :
             MapMarkerClusters::gather(items, clusterReach)) {
            // A cluster of one is drawn as the marker itself, with its own box and, if open, its
            // card.
            if (cluster.members.size() == 1) {
                single(cluster.members.first());
                continue;
            }
            const QRectF box(cluster.at - QPointF(clusterSide, clusterSide) / 2,
                             QSizeF(clusterSide, clusterSide));
            m_drawn.append({cluster.members, cluster.at, box, false});
        }
    }
    m_drawn.append(open);
}

std::optional<qsizetype> MapMarkerLayer::drawnAt(QPointF world) const
{
    // Searched from the end, because what was appended later lies on top.
    for (qsizetype i = m_drawn.size() - 1; i >= 0; --i) {
        if (m_drawn.at(i).box.contains(world))
            return i;
    }
    return std::nullopt;
}

// Empty for bare map, a cluster or a marker that is no driver's; hover() treats each of these as
// leaving the last driver.
QString MapMarkerLayer::openableAt(QPointF world) const
{
    const std::optional<qsizetype> index = drawnAt(world);
    if (!index || m_drawn.at(*index).isCluster())
        return {};
    const MapMarkerSpec &marker = m_markers.at(m_drawn.at(*index).members.first());
    return marker.kind == MapMarkerSpec::Kind::driver ? marker.id : QString();
}

GeoPoint MapMarkerLayer::positionOf(QPointF world) const
{
    return MapProjection::position(world, m_zoom);
}

void MapMarkerLayer::setUnderPointer(const QString &driverId)
{
    // Moving within one marker changes nothing. So a card closed by a click stays closed under the
    // pointer until the pointer leaves and enters again.
    if (driverId == m_underPointer)
        return;
    // Entering a marker opens it, leaving closes it.
    if (!m_underPointer.isEmpty())
        m_open.remove(m_underPointer);
    if (!driverId.isEmpty())
        m_open.insert(driverId);
    m_underPointer = driverId;
    layOut();
    Q_EMIT changed();
}

void MapMarkerLayer::hover(QPointF world)
{
    setUnderPointer(openableAt(world));
}

void MapMarkerLayer::leave()
{
    setUnderPointer({});
}

void MapMarkerLayer::press(QPointF viewPoint, QPointF world)
{
    m_press = Press{viewPoint, world};
    m_longPress->start(longPressTime);
}

void MapMarkerLayer::move(QPointF viewPoint)
{
    // Once a press counts as a drag it stays one, even if the pointer returns to where it started.
    if (!m_press || m_press->moved)
        return;
    // The distance is the sum of both directions: 3 across and 4 down count as 7, not 5.
    if ((viewPoint - m_press->viewPoint).manhattanLength() > clickSlop) {
        m_press->moved = true;
        m_longPress->stop();
    }
}

void MapMarkerLayer::release(QPointF viewPoint)
{
    m_longPress->stop();
    // The final position is checked too, so a drag reported only by its release is not taken for a
    // click.
    move(viewPoint);
    // The press is cleared before click() emits, so a slot that runs then finds no press under
    // way.
    const std::optional<Press> pressed = std::exchange(m_press, std::nullopt);
    if (pressed && !pressed->moved && !pressed->longPressed)
        click(pressed->world);
}

// Acts on the topmost box at the point: a cluster or a pin is reported, a driver's card is
// toggled, and a parked chassis or a jam does nothing.
void MapMarkerLayer::click(QPointF world)
{
    const std::optional<qsizetype> index = drawnAt(world);
    if (!index)
        return;
    const Drawn &hit = m_drawn.at(*index);
    if (hit.isCluster()) {
        Q_EMIT clusterClicked(positionOf(hit.point));
        return;
    }
    const MapMarkerSpec &marker = m_markers.at(hit.members.first());
    if (marker.kind == MapMarkerSpec::Kind::pin) {
        // A copy: selecting the pin redraws the markers.
        const QString gateId = marker.id;
        Q_EMIT pinClicked(gateId);
    } else if (marker.kind == MapMarkerSpec::Kind::driver) {
        // remove() returns false when the id was not open, and then it is opened; so one click
        // opens and the next closes.
        if (!m_open.remove(marker.id))
            m_open.insert(marker.id);
        layOut();
        Q_EMIT changed();
    }
}
