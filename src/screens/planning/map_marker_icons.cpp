#include "map_marker_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr int markerLabelHeight = 20;

void drawLabelBox(QPainter &painter, const QRectF &box, const MapMarkerSpec &marker,
                  const QColor &fill, const QColor &text, qreal border)
{
    painter.setPen(QPen(marker.colour, border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(marker.emphasised ? 11 : 10);
    font.setBold(marker.emphasised || marker.kind != MapMarkerSpec::Kind::pin);
    painter.setFont(font);
    painter.setPen(text);
    const QRectF inner = box.adjusted(4, 0, -4, 0);
    const QString shown
        = QFontMetrics(font).elidedText(marker.label, Qt::ElideRight, int(inner.width()));
    painter.drawText(inner, Qt::AlignCenter, shown);
}

// A place pin: a drop with a hole, its tip at the bottom.
void drawPlaceIcon(QPainter &painter, const QRectF &area, const QColor &colour, bool filled)
{
    const qreal radius = area.width() / 2.6;
    const QPointF centre(area.center().x(), area.top() + radius + 1);
    QPainterPath drop;
    drop.moveTo(area.center().x(), area.bottom());
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -60, 300);
    drop.closeSubpath();
    painter.setPen(QPen(colour, 2));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::transparent));
    painter.drawPath(drop);
    painter.setBrush(filled ? QBrush(Qt::white) : QBrush(colour));
    painter.drawEllipse(centre, radius / 2.5, radius / 2.5);
}

QString glyphOf(const MapMarkerSpec &marker)
{
    if (marker.kind == MapMarkerSpec::Kind::parkedChassis)
        return marker.unitKind == FleetMapUnitKind::chassisWithContainer ? u"📦"_s : u"🛹"_s;
    if (marker.emphasised)
        return u"⏳"_s;
    const bool chassisOnly = marker.unitKind == FleetMapUnitKind::emptyChassis
        || marker.unitKind == FleetMapUnitKind::chassisWithContainer;
    return chassisOnly ? u"🛹"_s : u"🚛"_s;
}

} // namespace

QSize MapMarkerIcons::drawnSize(const MapMarkerSpec &marker)
{
    switch (marker.kind) {
    case MapMarkerSpec::Kind::pin:
        return marker.emphasised ? QSize(140, 64) : QSize(120, 56);
    case MapMarkerSpec::Kind::trafficJam:
        return {140, 56};
    case MapMarkerSpec::Kind::driver:
    case MapMarkerSpec::Kind::parkedChassis:
        break;
    }
    return {160, 56};
}

QString MapMarkerIcons::keyOf(const MapMarkerSpec &marker)
{
    return QString::number(int(marker.kind)) + u'|' + marker.colour.name() + u'|'
        + QString::number(int(marker.emphasised)) + u'|' + QString::number(int(marker.unitKind))
        + u'|' + marker.label;
}

void MapMarkerIcons::keepOnly(const QList<MapMarkerSpec> &markers)
{
    QSet<QString> used;
    for (const MapMarkerSpec &marker : markers)
        used.insert(keyOf(marker));
    m_icons.removeIf([&used](const auto &entry) { return !used.contains(entry.key()); });
}

QPixmap MapMarkerIcons::iconFor(const MapMarkerSpec &marker, qreal devicePixelRatio)
{
    const QString key = keyOf(marker);
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    const QSize size = drawnSize(marker);
    QPixmap icon(size * devicePixelRatio);
    icon.setDevicePixelRatio(devicePixelRatio);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF labelBox(0, 0, size.width(), markerLabelHeight + (marker.emphasised ? 4 : 0));
    const QRectF below(0, labelBox.bottom() + 2, size.width(), size.height() - labelBox.bottom() - 2);
    switch (marker.kind) {
    case MapMarkerSpec::Kind::pin: {
        drawLabelBox(painter, labelBox, marker, QColor(0x12, 0x12, 0x12, 220), marker.colour,
                     marker.emphasised ? 2.5 : 1);
        const qreal side = marker.emphasised ? 30 : 26;
        drawPlaceIcon(painter,
                      QRectF(below.center().x() - side / 2, below.top(), side,
                             std::min(side, below.height())),
                      marker.colour, marker.emphasised);
        break;
    }
    case MapMarkerSpec::Kind::trafficJam: {
        const QRectF box(0, 0, size.width(), size.height());
        painter.setPen(QPen(MapAdminLayers::jamBorder, 2));
        painter.setBrush(MapAdminLayers::jamFill);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap,
                         marker.label);
        break;
    }
    case MapMarkerSpec::Kind::driver:
    case MapMarkerSpec::Kind::parkedChassis: {
        const bool driver = marker.kind == MapMarkerSpec::Kind::driver;
        drawLabelBox(painter, labelBox, marker, QColor(0x21, 0x21, 0x21, 230),
                     driver ? marker.colour : QColor(Qt::white), marker.emphasised ? 2.5 : 1.5);
        QFont font = painter.font();
        font.setPixelSize(driver ? 20 : 24);
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(marker.colour);
        painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop, glyphOf(marker));
        break;
    }
    }
    painter.end();
    m_icons.insert(key, icon);
    return icon;
}
