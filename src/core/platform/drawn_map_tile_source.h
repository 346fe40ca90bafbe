#pragma once

#include "map_tile_source.h"

// Tiles drawn on the device, without a tile server: plain land with the tile grid and each
// tile's address, so that a map shows where it is and how it moves wherever no server answers
// (and in tests).
class DrawnMapTileSource final : public MapTileSource
{
public:
    [[nodiscard]] Guarded<QImage> tile(MapTileId id) override;
    // The same image at once.
    [[nodiscard]] static QImage draw(MapTileId id);
};
