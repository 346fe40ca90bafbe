#pragma once

#include "http_capacity.h"
#include "http_loop.h"
#include "http_server.h"
#include "server_clock.h"

#include <QHostAddress>
#include <QObject>

// The HTTP front of the local tile server. It answers GET /<z>/<x>/<y>.png, the standard raster
// tile scheme, with a PNG drawn on request: a light ground with the tile's border and address.
// A tile outside the world of its zoom level, or any other path, is 404. Tiles never change, so
// every tile is marked as cacheable for a day.
class TileServer final : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxZoom = 19;

    explicit TileServer(QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

private:
    [[nodiscard]] static HttpResponse route(const HttpRequest &request);

    // The system's time: only the connections' idle times go by it.
    ServerClock m_clock;
    HttpCapacity m_capacity;
    HttpLoop m_loop;
    HttpServer m_http;
};
