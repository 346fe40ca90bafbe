/*
 * Turns sheet reads, row appends and cell updates into HTTP requests and judges each answer by the
 * one status that means success. The three public calls build an address and a body, then share
 * send, which fills the status, body and error; read alone goes on to decode rows. The error text
 * is the verdict, since ok() tests nothing else. The service id is part of every address, so send
 * strips it from what a failed request hands back.
 */
#include "sheet_db_client.h"

#include "core/platform/http.h"
#include "sheet_db_logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSheetDb, "trabbet.sheetdb")

namespace {

QByteArray withoutTrailingSlashes(QByteArray address)
{
    while (address.endsWith('/'))
        address.chop(1);
    return address;
}

QByteArray dataBody(const QJsonValue &data)
{
    // An array gives {"data":[...]}, the form append sends; an object gives {"data":{...}}, the
    // form update sends.
    return QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact);
}

// The rows of a read's body; false when it is not a JSON list of objects.
bool decodeRows(const QByteArray &body, QList<QJsonObject> &rows, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return false;
    }
    if (!document.isArray()) {
        error = u"the answer is not a list of rows"_s;
        return false;
    }
    const QJsonArray array = document.array();
    rows.reserve(array.size());
    for (const QJsonValue &item : array) {
        // Rows before the bad item are already in the list by now; read clears them, so a failed
        // read hands out no partial sheet.
        if (!item.isObject()) {
            error = u"a row that is not an object"_s;
            return false;
        }
        rows.append(item.toObject());
    }
    return true;
}

} // namespace

ReadError SheetAnswer::readError() const
{
    // Status 0 also differs from 200, so this test has to come first. A 200 that reaches the last
    // line is a body decodeRows turned down.
    if (!answered())
        return {ReadFailure::noAnswer, status, error};
    if (status != 200)
        return {ReadFailure::refused, status, error};
    return {ReadFailure::unreadable, status, error};
}

const SheetDbClient::Form SheetDbClient::readForm{"GET", 200};
const SheetDbClient::Form SheetDbClient::appendForm{"POST", 201};
const SheetDbClient::Form SheetDbClient::updateForm{"PUT", 200};

// The endpoint is built from m_serviceId, so that member must stay declared before m_endpoint.
// Percent-encoding keeps an id with a slash in it a single path segment.
SheetDbClient::SheetDbClient(QNetworkAccessManager &network, const QString &serviceRoot,
                             const QString &serviceId, std::chrono::milliseconds timeout)
    : m_network(network)
    , m_serviceId(serviceId.trimmed())
    , m_endpoint(withoutTrailingSlashes(QUrl(serviceRoot.trimmed()).toEncoded()) + "/api/v1/"
                 + QUrl::toPercentEncoding(m_serviceId))
    , m_timeout(timeout)
{
}

// Each part is encoded before joining: sheet "users" with segments "phone" and "12/3" ends in
// /phone/12%2F3?sheet=users.
QUrl SheetDbClient::sheetUrl(const QString &sheet, const QStringList &segments) const
{
    QByteArray url = m_endpoint;
    for (const QString &segment : segments)
        url += '/' + QUrl::toPercentEncoding(segment);
    url += "?sheet=" + QUrl::toPercentEncoding(sheet);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QCoro::Task<SheetAnswer> SheetDbClient::read(QString sheet)
{
    const QUrl url = sheetUrl(sheet);
    const QByteArray noBody;
    SheetAnswer answer = co_await send(readForm, url, noBody);
    // decodeRows writes its reason into answer.error, which turns ok() false while the status
    // stays 200.
    if (answer.ok() && !decodeRows(answer.body, answer.rows, answer.error))
        answer.rows.clear();
    co_return answer;
}

QCoro::Task<SheetAnswer> SheetDbClient::append(QString sheet, QJsonObject row)
{
    const QUrl url = sheetUrl(sheet);
    const QByteArray body = dataBody(QJsonArray{row});
    SheetAnswer answer = co_await send(appendForm, url, body);
    co_return answer;
}

QCoro::Task<SheetAnswer> SheetDbClient::update(QString sheet, QString column, QString value,
                                               QJsonObject cells)
{
    const QUrl url = sheetUrl(sheet, {column, value});
    const QByteArray body = dataBody(cells);
    SheetAnswer answer = co_await send(updateForm, url, body);
    co_return answer;
}

QCoro::Task<SheetAnswer> SheetDbClient::send(Form form, QUrl url, QByteArray body)
{
    QNetworkRequest request(url);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    const Http::Response response
        = co_await Http::send(m_network, request, form.verb, body, m_timeout);
    SheetAnswer answer{.status = response.status, .body = response.body};
    if (!answer.answered())
        answer.error = withoutServiceId(response.errorText);
    else if (answer.status != form.successStatus)
        answer.error = u"HTTP "_s + QString::number(answer.status);
    // What a failed request gives is for log lines, where the id must not appear even when
    // the network layer or the service quotes the address.
    if (!answer.ok())
        answer.body = withoutServiceId(QString::fromUtf8(answer.body)).toUtf8();
    co_return answer;
}

QString SheetDbClient::withoutServiceId(QString text) const
{
    // Replacing an empty string would insert the marker around every character of the text.
    if (m_serviceId.isEmpty())
        return text;
    // Addresses quote the encoded form: an id "a b" shows up there as "a%20b", which the plain
    // replacement misses.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(m_serviceId));
    return text.replace(m_serviceId, u"<service id>"_s).replace(encoded, u"<service id>"_s);
}
