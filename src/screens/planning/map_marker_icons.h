#pragma once

#include "core/planning/map_admin_layers.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// The drawn form of the map administration's markers. A marker's icon depends only on how it
// looks (kind, colour, label, emphasis), so icons are kept and a refresh that shows the same
// markers draws none again.
class MapMarkerIcons
{
public:
    [[nodiscard]] QPixmap iconFor(const MapMarkerSpec &marker, qreal devicePixelRatio);
    // Forgets the icons no marker of the list uses.
    void keepOnly(const QList<MapMarkerSpec> &markers);

    [[nodiscard]] static QSize drawnSize(const MapMarkerSpec &marker);

private:
    [[nodiscard]] static QString keyOf(const MapMarkerSpec &marker);

    QHash<QString, QPixmap> m_icons;
};
