/*
 * Turns a tile id into an HTTP GET and the answer into an image. A request goes from tileUrl()
 * through Http::send() to the decoding, and a failure at either step ends in noteFailure() and a
 * null image. The requests of one source share m_counts and m_failing: a failure raises the flag,
 * which silences further warnings, and the next decoded tile lowers it.
 */
#include "http_map_tile_source.h"

#include "http.h"
#include "logging.h"

#include <QNetworkDiskCache>

using namespace Qt::StringLiterals;

HttpMapTileSource::HttpMapTileSource(Setup setup)
    : m_setup(std::move(setup))
{
    auto *cache = new QNetworkDiskCache(&m_network);
    cache->setCacheDirectory(m_setup.cacheFolder);
    cache->setMaximumCacheSize(m_setup.maxCacheBytes);
    // setCache() makes m_network the owner of the cache, so no member keeps or deletes it.
    m_network.setCache(cache);
}

QUrl HttpMapTileSource::tileUrl(MapTileId id) const
{
    QUrl url = m_setup.root;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    // arg() fills the pattern alone, so a percent sign in the root's path is left as it is. Zoom
    // 3, x 4, y 2 under /tiles or /tiles/ gives /tiles/3/4/2.png.
    url.setPath(path + u"%1/%2/%3.png"_s.arg(id.zoom).arg(id.x).arg(id.y));
    return url;
}

Guarded<QImage> HttpMapTileSource::tile(MapTileId id)
{
    QNetworkRequest request(tileUrl(id));
    // A cached tile is drawn even when stale: the ground changes far more slowly than the
    // cache turns over, and the map then also works without the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Trabbet"_s);
    const QByteArray verb = "GET"_ba;
    const QByteArray noBody;
    const Http::Response response
        = co_await Http::send(m_network, request, verb, noBody, m_setup.deadline);
    if (!response.isSuccess()) {
        noteFailure(id,
                    response.status == 0 ? response.errorText : u"HTTP %1"_s.arg(response.status));
        co_return QImage();
    }
    const QImage image = QImage::fromData(response.body);
    if (image.isNull()) {
        noteFailure(id, u"the answer is not an image"_s);
        co_return QImage();
    }
    // Counted only after decoding, so a finished request adds to exactly one of the three counts.
    ++(response.fromCache ? m_counts.fromCache : m_counts.fromServer);
    m_failing = false;
    co_return image;
}

void HttpMapTileSource::noteFailure(MapTileId id, const QString &why)
{
    ++m_counts.failed;
    if (m_failing)
        return;
    m_failing = true;
    qCWarning(lcMap).noquote() << u"[Map] tile %1/%2/%3 could not be had (%4); further failures "
                                  "are not logged until a tile comes again"_s.arg(id.zoom)
                                      .arg(id.x)
                                      .arg(id.y)
                                      .arg(why);
}
