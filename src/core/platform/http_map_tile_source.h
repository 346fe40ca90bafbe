#pragma once

#include "map_tile_source.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>

// Raster tiles of a tile server over HTTP, at <root>/<z>/<x>/<y>.png, kept in a disk cache so
// that a tile once seen is drawn again without the network. A tile that cannot be had (no
// answer, an error status, not an image) is a null image, so the map leaves its place empty;
// the first failure after good tiles is logged, not every tile of an outage.
class HttpMapTileSource final : public MapTileSource
{
public:
    struct Setup
    {
        QUrl root;
        // The disk cache's folder; the cache keeps at most maxCacheBytes there.
        QString cacheFolder;
        QString attribution;
        qint64 maxCacheBytes = qint64{200} * 1024 * 1024;
        std::chrono::milliseconds deadline = std::chrono::seconds(20);
    };

    // How the tiles asked for so far were answered.
    struct Counts
    {
        int fromServer = 0;
        int fromCache = 0;
        int failed = 0;

        friend bool operator==(const Counts &, const Counts &) = default;
    };

    explicit HttpMapTileSource(Setup setup);

    [[nodiscard]] Guarded<QImage> tile(MapTileId id) override;
    [[nodiscard]] QString attribution() const override { return m_setup.attribution; }

    [[nodiscard]] QUrl tileUrl(MapTileId id) const;
    [[nodiscard]] Counts counts() const { return m_counts; }

private:
    void noteFailure(MapTileId id, const QString &why);

    Setup m_setup;
    QNetworkAccessManager m_network;
    Counts m_counts;
    bool m_failing = false;
};
