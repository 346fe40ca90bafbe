/*
 * Chooses the tile source by whether the settings hold a server address; without one, cacheFolder
 * goes unused.
 */
#include "map_tile_source_factory.h"

#include "build_settings.h"
#include "drawn_map_tile_source.h"
#include "http_map_tile_source.h"

std::unique_ptr<MapTileSource> MapTileSourceFactory::create(const BuildSettings &settings,
                                                            const QString &cacheFolder)
{
    if (settings.tileServerUrl.isEmpty())
        return std::make_unique<DrawnMapTileSource>();
    // Size limit and deadline are not set here, so Setup's defaults hold: 200 MiB and 20 seconds.
    return std::make_unique<HttpMapTileSource>(
        HttpMapTileSource::Setup{.root = QUrl(settings.tileServerUrl),
                                 .cacheFolder = cacheFolder,
                                 .attribution = settings.tileAttribution});
}
