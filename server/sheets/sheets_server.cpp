#include "sheets_server.h"

#include "guarded_tcp_server.h"
#include "json_text.h"
#include "sheet_store.h"
#include "sheets_logging.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Sheet names are tab names of a spreadsheet, which are at most this long.
constexpr qsizetype maxSheetNameLength = 100;

using Method = QHttpServerRequest::Method;

HttpResponse answer(int status, const QJsonObject &object)
{
    return HttpResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpResponse refusal(int status, const QString &message)
{
    return answer(status, {{u"error"_s, message}});
}

QString sheetOf(const QHttpServerRequest &request)
{
    return QUrlQuery(request.url()).queryItemValue(u"sheet"_s, QUrl::FullyDecoded);
}

// The text of the body's "data" member; none, with the refusal, when there is none.
std::optional<QByteArrayView> dataOf(const QByteArray &body, HttpResponse *refused)
{
    const auto members = JsonText::objectMembers(body);
    if (!members) {
        *refused = refusal(400, u"The body is not a JSON object"_s);
        return std::nullopt;
    }
    // The last of repeated keys counts, as in any JSON reader.
    for (auto member = members->crbegin(); member != members->crend(); ++member) {
        if (member->key == "data"_L1)
            return member->value;
    }
    *refused = refusal(400, u"The body has no \"data\""_s);
    return std::nullopt;
}

QString decodedSegment(const QStringList &segments, qsizetype index)
{
    return QUrl::fromPercentEncoding(segments.at(index).toUtf8());
}

} // namespace

SheetsServer::SheetsServer(SheetStore &store, QByteArray serviceId, qint64 maxBodyBytes,
                           QObject *parent)
    : QAbstractHttpServer(parent)
    , m_store(store)
    , m_serviceId(std::move(serviceId))
    , m_maxBodyBytes(maxBodyBytes)
{
}

quint16 SheetsServer::listenOn(const QHostAddress &address, quint16 port)
{
    return GuardedTcpServer::listen(*this, address, port, m_maxBodyBytes,
                                    refusal(413, u"Payload too large"_s).body);
}

bool SheetsServer::isServiceId(QByteArrayView segment) const
{
    // Every character is compared whatever the first difference, so that the time an answer
    // takes tells nothing about how much of a guess was right.
    if (segment.size() != m_serviceId.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < segment.size(); ++i)
        difference |= char(segment[i] ^ m_serviceId[i]);
    return difference == 0;
}

HttpResponse SheetsServer::route(const QHttpServerRequest &request) const
{
    if (request.body().size() > m_maxBodyBytes)
        return refusal(413, u"Payload too large"_s);
    // Split while still encoded, so an encoded "/" in a value stays inside its segment.
    const QStringList segments = request.url().path(QUrl::FullyEncoded).split(u'/');
    const bool underApi
        = segments.size() >= 4 && segments.at(1) == "api"_L1 && segments.at(2) == "v1"_L1;
    // Another id gets the answer of a path that does not exist.
    if (!underApi || !isServiceId(segments.at(3).toLatin1()))
        return refusal(404, u"Not found"_s);
    const bool wholeSheet = segments.size() == 4;
    const bool rowsByValue = segments.size() == 6;
    if (!wholeSheet && !rowsByValue)
        return refusal(404, u"Not found"_s);
    const Method method = request.method();
    const bool allowed
        = wholeSheet ? (method == Method::Get || method == Method::Post) : method == Method::Put;
    if (!allowed)
        return refusal(405, u"Method not allowed"_s);

    const QString sheet = sheetOf(request);
    if (sheet.isEmpty() || sheet.size() > maxSheetNameLength)
        return refusal(
            400, u"Name the sheet (at most %1 characters) with ?sheet="_s.arg(maxSheetNameLength));
    if (method == Method::Get)
        return read(sheet);
    if (method == Method::Post)
        return append(sheet, request.body());
    const QString column = decodedSegment(segments, 4);
    if (column.isEmpty())
        return refusal(400, u"Name the column to match"_s);
    return update(sheet, column, decodedSegment(segments, 5), request.body());
}

HttpResponse SheetsServer::read(const QString &sheet) const
{
    const auto rows = m_store.rowsJson(sheet);
    if (!rows)
        return refusal(500, u"The sheet cannot be read"_s);
    return HttpResponse::json(200, *rows);
}

HttpResponse SheetsServer::append(const QString &sheet, const QByteArray &body) const
{
    HttpResponse refused;
    const auto data = dataOf(body, &refused);
    if (!data)
        return refused;
    const auto elements = JsonText::arrayElements(*data);
    if (!elements)
        return refusal(400, u"\"data\" must be a list of rows"_s);
    QList<SheetRow> rows;
    rows.reserve(elements->size());
    for (const QByteArrayView element : *elements) {
        auto row = SheetRow::fromJson(element);
        if (!row)
            return refusal(400, u"Every row must be a JSON object"_s);
        rows.append(std::move(*row));
    }
    if (!m_store.append(sheet, rows))
        return refusal(500, u"The rows cannot be stored"_s);
    return answer(201, {{u"created"_s, qint64(rows.size())}});
}

HttpResponse SheetsServer::update(const QString &sheet, const QString &column, const QString &value,
                                  const QByteArray &body) const
{
    HttpResponse refused;
    const auto data = dataOf(body, &refused);
    if (!data)
        return refused;
    const auto changes = SheetRow::fromJson(*data);
    if (!changes)
        return refusal(400, u"\"data\" must be an object of cells"_s);
    const auto updated = m_store.update(sheet, column, value, *changes);
    if (!updated)
        return refusal(500, u"The rows cannot be stored"_s);
    return answer(200, {{u"updated"_s, qint64(*updated)}});
}

bool SheetsServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    GuardedTcpServer::startNextRequest(socket);
    const HttpResponse response = route(request);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(response.body, response.contentType.constData(),
                    QHttpServerResponder::StatusCode(response.status));
    if (request.value("connection").trimmed().toLower() == "close")
        socket->disconnectFromHost();
    // The path holds the service id: the line names the sheet only.
    qCDebug(lcSheets).noquote() << "[Sheets]" << request.method() << sheetOf(request)
                                << response.status;
    return true;
}

void SheetsServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) { }
