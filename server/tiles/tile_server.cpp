/*
 * Answers tile requests by drawing each picture on demand. The constructor ties one loop and one
 * server to a shared capacity, and the loop passes each request to route. That checks the method,
 * then the path, then the tile's range, and draws only when all three hold. No tile is kept
 * between requests, so route needs no object.
 */
#include "tile_server.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr int servedTileSize = 256;

HttpResponse tileRefusal(int status, const QString &message)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = message.toUtf8();
    return response;
}

HttpServerSettings tileHttpSettings()
{
    HttpServerSettings settings;
    settings.refusal = tileRefusal;
    return settings;
}

QByteArray drawnTilePng(int zoom, int x, int y)
{
    QImage image(servedTileSize, servedTileSize, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setPen(QColor(0xc8, 0xc2, 0xb8));
    // With a one-pixel pen drawRect covers one pixel more than its width and height, so 255 keeps
    // the right and bottom border inside the 256-pixel image.
    painter.drawRect(0, 0, servedTileSize - 1, servedTileSize - 1);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(QRect(0, 0, servedTileSize, servedTileSize), Qt::AlignCenter,
                     u"%1/%2/%3"_s.arg(zoom).arg(x).arg(y));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// Members are built in the order the header declares them: the loop takes the clock and the
// capacity, and the server takes the loop's address, so that order must stay.
TileServer::TileServer(QObject *parent)
    : QObject(parent)
    , m_capacity(tileHttpSettings())
    , m_loop(tileHttpSettings(), {m_capacity, m_clock},
             [](HttpRequest request) -> QCoro::Task<HttpResponse> { co_return route(request); })
    , m_http(tileHttpSettings(), m_capacity, {&m_loop})
{
}

quint16 TileServer::listenOn(const QHostAddress &address, quint16 port)
{
    return m_http.listenOn(address, port);
}

HttpResponse TileServer::route(const HttpRequest &request)
{
    // The digit limits keep toInt within range, and seven digits are enough for 524287, the
    // highest coordinate at zoom 19.
    static const QRegularExpression tilePath(u"^/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"_s);
    if (request.method != HttpMethod::Get)
        return tileRefusal(405, u"Method not allowed"_s);
    const QRegularExpressionMatch match = tilePath.match(QString::fromLatin1(request.path));
    if (!match.hasMatch())
        return tileRefusal(404, u"Not found"_s);
    const int zoom = match.captured(1).toInt();
    const int x = match.captured(2).toInt();
    const int y = match.captured(3).toInt();
    // The zoom is tested first because the pattern lets 99 through, and shifting an int that far
    // is undefined. At zoom 2 the limit is 1 << 2 = 4, so x = 3 is drawn and x = 4 is refused.
    if (zoom > maxZoom || x >= (1 << zoom) || y >= (1 << zoom))
        return tileRefusal(404, u"No such tile"_s);
    HttpResponse response;
    response.contentType = "image/png";
    response.body = drawnTilePng(zoom, x, y);
    response.setHeader("Cache-Control", "public, max-age=86400");
    return response;
}
