#pragma once

#include "http_capacity.h"
#include "http_loop.h"
#include "http_server.h"
#include "server_clock.h"

#include <QHostAddress>
#include <QObject>

class SheetStore;

// The HTTP front of the spreadsheet stand-in. It answers the hosted spreadsheet service's
// three request forms under /api/v1/ and the service id:
//   GET  <id>?sheet=S                    the sheet's rows as a JSON list
//   POST <id>?sheet=S {"data": [rows]}   appends the rows: 201
//   PUT  <id>/<column>/<value>?sheet=S {"data": {cells}}
//                                        gives every row whose column holds the value those
//                                        cells: 200
// The id is the only key: a request for another one is refused before anything is read or
// written. Answers are JSON; errors are {"error": text}.
class SheetsServer final : public QObject
{
    Q_OBJECT
public:
    SheetsServer(SheetStore &store, QByteArray serviceId, qint64 maxBodyBytes,
                 QObject *parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 listenOn(const QHostAddress &address, quint16 port);

private:
    QCoro::Task<HttpResponse> respond(HttpRequest request) const;
    [[nodiscard]] HttpResponse route(const HttpRequest &request) const;
    [[nodiscard]] HttpResponse read(const QString &sheet) const;
    [[nodiscard]] HttpResponse append(const QString &sheet, const QByteArray &body) const;
    [[nodiscard]] HttpResponse update(const QString &sheet, const QString &column,
                                      const QString &value, const QByteArray &body) const;
    [[nodiscard]] bool isServiceId(QByteArrayView segment) const;

    SheetStore &m_store;
    QByteArray m_serviceId;
    // The system's time: only the connections' idle times go by it.
    ServerClock m_clock;
    HttpCapacity m_capacity;
    HttpLoop m_loop;
    HttpServer m_http;
};
