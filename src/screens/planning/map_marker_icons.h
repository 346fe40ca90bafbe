#pragma once

#include "core/planning/map_admin_layers.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// The drawn form of the map administration's markers. A closed marker's icon depends only on
// how it looks (kind, colour, label, emphasis), and a cluster's on its count and colour, so
// icons are kept and a refresh that shows the same markers draws none again. An open marker (a
// driver's with its hover card) is drawn each time it opens.
class MapMarkerIcons
{
public:
    [[nodiscard]] QPixmap iconFor(const MapMarkerSpec &marker, qreal devicePixelRatio);
    [[nodiscard]] QPixmap clusterIcon(qsizetype count, const QColor &colour,
                                      qreal devicePixelRatio);
    // Forgets the icons no marker of the list uses.
    void keepOnly(const QList<MapMarkerSpec> &markers);

    // The marker open: its hover card, its badge and its icons row, drawn in the box
    // MapMarkerLayer::boxOf gives, so that its point is at -box.topLeft().
    [[nodiscard]] static QPixmap openIcon(const MapMarkerSpec &marker, qreal devicePixelRatio);
    [[nodiscard]] static QString glyphText(MapGlyph glyph);

private:
    [[nodiscard]] static QString keyOf(const MapMarkerSpec &marker);

    QHash<QString, QPixmap> m_icons;
};
