#pragma once

#include <QString>

#include <memory>

struct BuildSettings;
class MapTileSource;

// Picks where the maps take their tiles from.
namespace MapTileSourceFactory {

// The tile server of the settings, with its disk cache in cacheFolder, when one is set; else
// tiles drawn on the device, so that no map request leaves the machine.
[[nodiscard]] std::unique_ptr<MapTileSource> create(const BuildSettings &settings,
                                                    const QString &cacheFolder);

} // namespace MapTileSourceFactory
