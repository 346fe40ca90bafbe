/*
 * Paints a tile from its address alone, with no state kept between calls.
 */
#include "drawn_map_tile_source.h"

#include <QPainter>

using namespace Qt::StringLiterals;

Guarded<QImage> DrawnMapTileSource::tile(MapTileId id)
{
    // Nothing is awaited, so the image is ready when the call returns.
    co_return draw(id);
}

QImage DrawnMapTileSource::draw(MapTileId id)
{
    QImage image(tileSize, tileSize, QImage::Format_RGB32);
    // Neighbouring tiles alternate in shade, so that a moved map shows its movement.
    const bool even = (id.x + id.y) % 2 == 0;
    image.fill(even ? QColor(0x2b, 0x3a, 0x2e) : QColor(0x30, 0x40, 0x33));
    QPainter painter(&image);
    painter.setPen(QColor(0x4a, 0x5e, 0x4e));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the full
    // size would put them outside the image.
    painter.drawRect(0, 0, tileSize - 1, tileSize - 1);
    painter.setPen(QColor(0x7f, 0x95, 0x84));
    painter.drawText(QRect(0, 0, tileSize, tileSize), Qt::AlignCenter,
                     u"%1/%2/%3"_s.arg(id.zoom).arg(id.x).arg(id.y));
    return image;
}
