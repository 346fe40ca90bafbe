#include "sheets_server.h"

#include "json_text.h"
#include "sheet_store.h"
#include "sheets_logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Sheet names are tab names of a spreadsheet, which are at most this long.
constexpr qsizetype maxSheetNameLength = 100;

HttpResponse answer(int status, const QJsonObject &object)
{
    return HttpResponse::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpResponse refusal(int status, const QString &message)
{
    return answer(status, {{u"error"_s, message}});
}

QString sheetOf(const HttpRequest &request)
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

// The settings of the HTTP front: the body limit, and refusals in this service's form.
HttpServerSettings httpSettings(qint64 maxBodyBytes)
{
    HttpServerSettings settings;
    settings.limits.maxBodyBytes = maxBodyBytes;
    settings.refusal = refusal;
    return settings;
}

} // namespace

SheetsServer::SheetsServer(SheetStore &store, QByteArray serviceId, qint64 maxBodyBytes,
                           QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_serviceId(std::move(serviceId))
    , m_capacity(httpSettings(maxBodyBytes))
    , m_loop(httpSettings(maxBodyBytes), {m_capacity, m_clock},
             [this](HttpRequest request) { return respond(std::move(request)); })
    , m_http(httpSettings(maxBodyBytes), m_capacity, {&m_loop})
{
}

quint16 SheetsServer::listenOn(const QHostAddress &address, quint16 port)
{
    return m_http.listenOn(address, port);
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

HttpResponse SheetsServer::route(const HttpRequest &request) const
{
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
    const HttpMethod method = request.method;
    const bool allowed = wholeSheet ? (method == HttpMethod::Get || method == HttpMethod::Post)
                                    : method == HttpMethod::Put;
    if (!allowed)
        return refusal(405, u"Method not allowed"_s);

    const QString sheet = sheetOf(request);
    if (sheet.isEmpty() || sheet.size() > maxSheetNameLength)
        return refusal(
            400, u"Name the sheet (at most %1 characters) with ?sheet="_s.arg(maxSheetNameLength));
    if (method == HttpMethod::Get)
        return read(sheet);
    if (method == HttpMethod::Post)
        return append(sheet, request.body);
    const QString column = decodedSegment(segments, 4);
    if (column.isEmpty())
        return refusal(400, u"Name the column to match"_s);
    return update(sheet, column, decodedSegment(segments, 5), request.body);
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

QCoro::Task<HttpResponse> SheetsServer::respond(HttpRequest request) const
{
    const HttpResponse response = route(request);
    // The path holds the service id: the line names the sheet only.
    qCDebug(lcSheets).noquote() << "[Sheets]" << request.methodName << sheetOf(request)
                                << response.status;
    co_return response;
}
