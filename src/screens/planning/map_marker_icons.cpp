/*
 * Paints the map's markers with QPainter and hands them out as pixmaps. Closed markers and
 * clusters share one hash: the text key is looked up first, and a miss draws the icon and stores
 * it, while the open form bypasses the hash. Sizes come from MapMarkerLayer, whose boxes are
 * shifted so that their top-left corner falls on the pixmap's origin. The helpers then split a
 * closed box into a label strip and the space below it. Pruning by the current markers leaves the
 * cluster entries alone.
 */
#include "map_marker_icons.h"

#include "core/planning/map_marker_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr int markerLabelHeight = 20;
// Alpha 240 of 255, about 94 % opaque, so the map shows faintly through the card.
const QColor cardFill(0x21, 0x21, 0x21, 240);

QPixmap blankIcon(QSizeF size, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels but painted in logical ones: 80 × 50 at a ratio of 1.5
    // gives 120 × 75 pixels, and the ratio set on it lets the drawing code keep using 80 × 50.
    QPixmap icon((size * devicePixelRatio).toSize());
    icon.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap holds undefined pixels; without this fill the corners outside the rounded
    // shapes could show garbage.
    icon.fill(Qt::transparent);
    return icon;
}

// A driver's badge: an hourglass before the label while it waits for a task.
QString badgeText(const MapMarkerSpec &marker)
{
    const bool waitingDriver = marker.kind == MapMarkerSpec::Kind::driver && marker.emphasised;
    return waitingDriver ? u"⏳ "_s + marker.label : marker.label;
}

// Leaves its own font and pen on the painter, so a caller that draws text afterwards must set them
// again.
void drawLabelBox(QPainter &painter, const QRectF &box, const MapMarkerSpec &marker,
                  const QColor &fill, const QColor &text, qreal border)
{
    painter.setPen(QPen(marker.colour, border));
    painter.setBrush(fill);
    // A pen is centred on its outline, so the box shrinks by half the border: at 2.5 the outline
    // moves in 1.25 on each side and the stroke ends at the box's edge instead of being cut off
    // there.
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(marker.emphasised ? 11 : 10);
    font.setBold(marker.emphasised || marker.kind != MapMarkerSpec::Kind::pin);
    painter.setFont(font);
    painter.setPen(text);
    const QRectF inner = box.adjusted(4, 0, -4, 0);
    // Measured with the font just given to the painter and with any hourglass included, so a long
    // label loses its end rather than spilling over the border. A box 80 wide leaves 72 for the
    // text.
    const QString shown
        = QFontMetrics(font).elidedText(badgeText(marker), Qt::ElideRight, int(inner.width()));
    painter.drawText(inner, Qt::AlignCenter, shown);
}

// A place pin: a drop with a hole, its tip at the bottom.
void drawPlaceIcon(QPainter &painter, const QRectF &area, const QColor &colour, bool filled)
{
    // For an area 26 wide the radius is 10 and the centre lies 11 below the top, which leaves one
    // pixel above the circle for the outer half of the 2-pixel pen.
    const qreal radius = area.width() / 2.6;
    const QPointF centre(area.center().x(), area.top() + radius + 1);
    QPainterPath drop;
    drop.moveTo(area.center().x(), area.bottom());
    // Qt counts angles counter-clockwise from three o'clock. The arc starts at the lower right
    // (-60°) and sweeps 300° over the top to the lower left; arcTo draws the line up from the tip,
    // and closing the path draws the one back.
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -60, 300);
    drop.closeSubpath();
    painter.setPen(QPen(colour, 2));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::transparent));
    painter.drawPath(drop);
    // The centre contrasts with the body: white in a filled drop, the marker's colour in a hollow
    // one.
    painter.setBrush(filled ? QBrush(Qt::white) : QBrush(colour));
    painter.drawEllipse(centre, radius / 2.5, radius / 2.5);
}

// The single picture under a closed fleet marker.
QString glyphOf(const MapMarkerSpec &marker)
{
    // Tested before the emphasis, so a parked chassis keeps telling whether it carries a container
    // and never turns into an hourglass.
    if (marker.kind == MapMarkerSpec::Kind::parkedChassis)
        return MapMarkerIcons::glyphText(marker.unitKind == FleetMapUnitKind::chassisWithContainer
                                             ? MapGlyph::containerBox
                                             : MapGlyph::trailerHitch);
    if (marker.emphasised)
        return MapMarkerIcons::glyphText(MapGlyph::hourglass);
    // Past the two tests above only drivers remain; for them both chassis kinds show the hitch,
    // and the other unit kinds the truck.
    const bool chassisOnly = marker.unitKind == FleetMapUnitKind::emptyChassis
        || marker.unitKind == FleetMapUnitKind::chassisWithContainer;
    return MapMarkerIcons::glyphText(chassisOnly ? MapGlyph::trailerHitch : MapGlyph::truck);
}

// The strip at the top of the closed box, as wide as the box: 20 high, or 24 for an emphasised
// marker, which has the larger font and thicker border.
QRectF labelBoxIn(const QRectF &closed, const MapMarkerSpec &marker)
{
    return {closed.topLeft(),
            QSizeF(closed.width(), markerLabelHeight + (marker.emphasised ? 4 : 0))};
}

// What the label leaves free, after a gap of 2. In a closed box 60 high an emphasised label ends
// at 24, so this part starts at 26 and is 34 high.
QRectF belowLabelIn(const QRectF &closed, const MapMarkerSpec &marker)
{
    const qreal top = labelBoxIn(closed, marker).bottom() + 2;
    return {closed.left(), top, closed.width(), closed.bottom() - top};
}

// A fleet marker's badge and, under it, its single picture or, open, its icons row.
void drawFleetMarker(QPainter &painter, const QRectF &closed, const MapMarkerSpec &marker,
                     const QString &below, int glyphPixels)
{
    const bool driver = marker.kind == MapMarkerSpec::Kind::driver;
    drawLabelBox(painter, labelBoxIn(closed, marker), marker, QColor(0x21, 0x21, 0x21, 230),
                 driver ? marker.colour : QColor(Qt::white), marker.emphasised ? 2.5 : 1.5);
    // The label has left its small, possibly bold font on the painter, so size and weight are both
    // set anew for the pictures.
    QFont font = painter.font();
    font.setPixelSize(glyphPixels);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(marker.colour);
    painter.drawText(belowLabelIn(closed, marker), Qt::AlignHCenter | Qt::AlignTop, below);
}

void drawCard(QPainter &painter, const QRectF &box, const MapHoverCard &card)
{
    painter.setPen(QPen(card.colour, 1.5));
    painter.setBrush(cardFill);
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    const qreal padding = MapMarkerLayer::cardPadding;
    const qreal line = MapMarkerLayer::cardLineHeight;
    // One rectangle serves as the moving line: it starts as the title's and steps down one line
    // height before each entry. The extra 2 on either side keeps the text off the border.
    QRectF row(box.left() + padding + 2, box.top() + padding, box.width() - 2 * padding - 4, line);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(card.colour);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, card.title);
    font.setBold(false);
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const MapCardLine &entry : card.lines) {
        row.translate(0, line);
        painter.setPen(card.colour);
        painter.drawText(QRectF(row.left(), row.top(), 18, line), Qt::AlignCenter,
                         MapMarkerIcons::glyphText(entry.glyph));
        painter.setPen(Qt::white);
        // The picture's column is 18 wide and the text starts at 22, a gap of 4. The text is
        // elided to the width left after that.
        const QRectF text = row.adjusted(22, 0, 0, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.label + u": "_s + entry.value, Qt::ElideRight,
                                            int(text.width())));
    }
}

} // namespace

QString MapMarkerIcons::glyphText(MapGlyph glyph)
{
    // With no default label, a compiler that checks enum switches can point out a new MapGlyph
    // that has no case; a value outside the enum falls through to the person.
    switch (glyph) {
    case MapGlyph::truck:
        return u"🚛"_s;
    case MapGlyph::trailerHitch:
        return u"🛹"_s;
    case MapGlyph::link:
        return u"🔗"_s;
    case MapGlyph::containerBox:
        return u"📦"_s;
    case MapGlyph::hourglass:
        return u"⏳"_s;
    case MapGlyph::lock:
        return u"🔒"_s;
    case MapGlyph::person:
        break;
    }
    return u"👤"_s;
}

// Whatever changes the look of a closed icon has to be part of this key, or one marker would get
// another's picture. The card and the icons row stay out because only openIcon draws them. The
// label comes last, so a '|' inside it can't be mistaken for a separator, and the leading number
// keeps these keys apart from the "cluster|" ones.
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
    m_icons.removeIf([&used](const auto &entry) {
        // The marker list says nothing about clusters, so their icons are kept whatever it holds.
        // An empty list drops all marker icons.
        return !entry.key().startsWith(u"cluster|") && !used.contains(entry.key());
    });
}

QPixmap MapMarkerIcons::iconFor(const MapMarkerSpec &marker, qreal devicePixelRatio)
{
    const QString key = keyOf(marker);
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    // Moves the closed box to (0, 0), the pixmap's corner, whatever its offset was.
    const QRectF closed = MapMarkerLayer::closedBoxOf(marker).translated(
        -MapMarkerLayer::closedBoxOf(marker).topLeft());
    QPixmap icon = blankIcon(closed.size(), devicePixelRatio);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (marker.kind) {
    case MapMarkerSpec::Kind::pin: {
        drawLabelBox(painter, labelBoxIn(closed, marker), marker, QColor(0x12, 0x12, 0x12, 220),
                     marker.colour, marker.emphasised ? 2.5 : 1);
        const QRectF below = belowLabelIn(closed, marker);
        // The width sets the size of the drop's circle, while the height, cut to the room under
        // the label, sets where its tip ends.
        const qreal side = marker.emphasised ? 30 : 26;
        drawPlaceIcon(painter,
                      QRectF(below.center().x() - side / 2, below.top(), side,
                             std::min(side, below.height())),
                      marker.colour, marker.emphasised);
        break;
    }
    case MapMarkerSpec::Kind::trafficJam: {
        // A jam is drawn in the layer's fixed colours, not in the marker's own, and its label
        // wraps over the whole box instead of being elided.
        painter.setPen(QPen(MapAdminLayers::jamBorder, 2));
        painter.setBrush(MapAdminLayers::jamFill);
        painter.drawRoundedRect(closed.adjusted(1, 1, -1, -1), 6, 6);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(closed.adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap,
                         marker.label);
        break;
    }
    case MapMarkerSpec::Kind::driver:
    case MapMarkerSpec::Kind::parkedChassis:
        drawFleetMarker(painter, closed, marker, glyphOf(marker),
                        marker.kind == MapMarkerSpec::Kind::driver ? 20 : 24);
        break;
    }
    // Painting ends before the copy into the hash: copying a QPixmap that is still being painted
    // on makes a deep copy, while a finished one is shared by the hash and the caller.
    painter.end();
    m_icons.insert(key, icon);
    return icon;
}

QPixmap MapMarkerIcons::openIcon(const MapMarkerSpec &marker, qreal devicePixelRatio)
{
    const QRectF box = MapMarkerLayer::boxOf(marker, true);
    // Card and badge move by this one shift, which keeps their places relative to each other. With
    // a box starting at (-90, -130) the marker's point lands at (90, 130).
    const QPointF shift = -box.topLeft();
    QPixmap icon = blankIcon(box.size(), devicePixelRatio);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    if (marker.card)
        drawCard(painter, MapMarkerLayer::cardBoxOf(marker).translated(shift), *marker.card);
    QStringList row;
    for (const MapGlyph glyph : marker.iconsRow)
        row.append(glyphText(glyph));
    drawFleetMarker(painter, MapMarkerLayer::closedBoxOf(marker).translated(shift), marker,
                    row.join(u' '), 18);
    return icon;
}

QPixmap MapMarkerIcons::clusterIcon(qsizetype count, const QColor &colour, qreal devicePixelRatio)
{
    // Count and colour are all that varies, as in "cluster|12|#ff0000".
    const QString key = u"cluster|%1|%2"_s.arg(count).arg(colour.name());
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    const qreal side = MapMarkerLayer::clusterSide;
    QPixmap icon = blankIcon(QSizeF(side, side), devicePixelRatio);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5));
    painter.setBrush(QColor(0x21, 0x21, 0x21, 230));
    // The inset of 1.5 exceeds half the pen, 1.25, so the ring stays inside the pixmap.
    painter.drawEllipse(QRectF(1.5, 1.5, side - 3, side - 3));
    QFont font = painter.font();
    // 999 is still drawn at 13 pixels; 1000 and above drop to 11 so that four digits fit the ring.
    font.setPixelSize(count > 999 ? 11 : 13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::number(count));
    painter.end();
    m_icons.insert(key, icon);
    return icon;
}
