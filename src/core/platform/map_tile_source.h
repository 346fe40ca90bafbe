#pragma once

#include "guarded.h"

#include <QHashFunctions>
#include <QImage>
#include <QObject>
#include <QString>

// One raster tile of the OpenStreetMap tile scheme ({z}/{x}/{y}).
struct MapTileId
{
    int zoom = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const MapTileId &, const MapTileId &) = default;
    friend size_t qHash(const MapTileId &id, size_t seed = 0)
    {
        return qHashMulti(seed, id.zoom, id.x, id.y);
    }
};

// Where a map view takes its raster tiles from.
class MapTileSource : public QObject
{
public:
    static constexpr int tileSize = 256;

    ~MapTileSource() override = default;
    // The tile's image; a null image when there is none.
    [[nodiscard]] virtual Guarded<QImage> tile(MapTileId id) = 0;
    // The credit the map shows for its tiles; empty when none is owed.
    [[nodiscard]] virtual QString attribution() const { return {}; }
};
