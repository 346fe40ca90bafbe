#include "supabase_sender.h"

#include "core/platform/clock.h"
#include "core/platform/http.h"
#include "supabase_logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSupabase, "trabbet.supabase")

namespace {

constexpr char tablePlannedStops[] = "planned_stops";

QByteArray toBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString statusLine(const QString &verb, const QString &table, const Http::Response &response)
{
    return u"[Supabase] %1 %2 %3: %4"_s.arg(verb, table, QString::number(response.status),
                                          QString::fromUtf8(response.body));
}

QString errorLine(const QString &verb, const QString &table, const QString &error)
{
    return u"[Supabase] %1 %2 error: %3"_s.arg(verb, table, error);
}

// No HTTP answer at all (no connection, time-out) is what the service calls an exception.
bool noAnswer(const Http::Response &response)
{
    return response.status == 0;
}

bool holdsAny(const QJsonObject &row, const QStringList &columns)
{
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&row](const QString &column) { return row.contains(column); });
}

QJsonObject withoutColumns(QJsonObject row, const QStringList &columns)
{
    for (const QString &column : columns)
        row.remove(column);
    return row;
}

} // namespace

SupabaseSender::SupabaseSender(std::shared_ptr<SupabaseEndpoint> endpoint, Options options)
    : m_endpoint(std::move(endpoint))
    , m_options(options)
{
}

QList<SupabaseSender::Header> SupabaseSender::_headers(bool upsert) const
{
    QList<Header> headers = m_endpoint->authHeaders();
    headers.emplaceBack("Content-Type", "application/json");
    if (upsert)
        headers.emplaceBack("Prefer", "resolution=merge-duplicates,return=minimal");
    return headers;
}

QCoro::Task<Http::Response> SupabaseSender::_send(QByteArray verb, QString url, QByteArray body,
                                                  QList<Header> headers,
                                                  std::chrono::milliseconds timeout)
{
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    Http::Response response = co_await Http::send(request, verb, body, timeout);
    co_return response;
}

QCoro::Task<Http::Response> SupabaseSender::_rpc(QString procedure, QJsonObject arguments,
                                                 std::chrono::milliseconds timeout)
{
    const QString url = _rest() + u"/rpc/"_s + procedure;
    const QByteArray body = toBody(arguments);
    const QList<Header> headers = _headers();
    Http::Response response = co_await _send("POST", url, body, headers, timeout);
    co_return response;
}

QCoro::Task<QList<QJsonObject>> SupabaseSender::_get(QString table, QString query)
{
    QString url = _rest() + u'/' + table;
    if (!query.isEmpty())
        url += u'?' + query;
    const Http::Response response = co_await _send("GET", url, {}, _headers(),
                                                   m_options.requestTimeout);
    if (noAnswer(response)) {
        qCDebug(lcSupabase).noquote() << errorLine(u"GET"_s, table, response.errorText);
        co_return {};
    }
    if (response.status != 200) {
        qCDebug(lcSupabase).noquote() << statusLine(u"GET"_s, table, response);
        co_return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCDebug(lcSupabase).noquote() << errorLine(u"GET"_s, table, parseError.errorString());
        co_return {};
    }
    QList<QJsonObject> rows;
    const QJsonArray array = document.array();
    rows.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject()) {
            qCDebug(lcSupabase).noquote()
                << errorLine(u"GET"_s, table, u"a row that is not an object"_s);
            co_return {};
        }
        rows.append(item.toObject());
    }
    co_return rows;
}

QDateTime SupabaseSender::now() const
{
    return (m_options.clock ? *m_options.clock : Clock::system()).now();
}

QCoro::Task<bool> SupabaseSender::_postTable(QString table, QJsonObject row, bool upsert)
{
    const WriteResult result = co_await _postTableResult(table, row, upsert);
    co_return result.stored;
}

QCoro::Task<WriteResult> SupabaseSender::_postTableResult(QString table, QJsonObject row,
                                                          bool upsert)
{
    const Http::Response response = co_await _send("POST", _rest() + u'/' + table, toBody(row),
                                                   _headers(upsert), m_options.requestTimeout);
    if (noAnswer(response)) {
        qCDebug(lcSupabase).noquote() << errorLine(u"POST"_s, table, response.errorText);
        co_return WriteResult{};
    }
    if (!response.isSuccess()) {
        qCDebug(lcSupabase).noquote() << statusLine(u"POST"_s, table, response);
        co_return WriteResult{false, response.status};
    }
    co_return WriteResult{true, response.status};
}

QCoro::Task<bool> SupabaseSender::_patch(QString table, QString filter, QJsonObject changes)
{
    const Http::Response response = co_await _send(
        "PATCH", _rest() + u'/' + table + u'?' + filter, toBody(changes), _headers(),
        m_options.requestTimeout);
    if (noAnswer(response)) {
        qCDebug(lcSupabase).noquote() << errorLine(u"PATCH"_s, table, response.errorText);
        co_return false;
    }
    co_return response.isSuccess();
}

QCoro::Task<std::optional<QList<QJsonObject>>>
SupabaseSender::_patchReturning(QString table, QString filter, QJsonObject changes)
{
    QList<Header> headers = _headers();
    headers.emplaceBack("Prefer", "return=representation");
    const QString url = _rest() + u'/' + table + u'?' + filter;
    const QByteArray body = toBody(changes);
    const Http::Response response = co_await _send("PATCH", url, body, headers,
                                                   m_options.requestTimeout);
    if (!response.isSuccess()) {
        qCDebug(lcSupabase).noquote() << u"[Supabase] PATCH %1 %2: %3"_s.arg(
            table, QString::number(response.status), response.errorText);
        co_return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    QList<QJsonObject> rows;
    const QJsonArray items = document.isObject() ? QJsonArray{document.object()} : document.array();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            rows.append(item.toObject());
    }
    co_return rows;
}

QCoro::Task<bool> SupabaseSender::_delete(QString filter)
{
    const QString table = QString::fromLatin1(tablePlannedStops);
    const Http::Response response = co_await _send(
        "DELETE", _rest() + u'/' + table + u'?' + filter, {}, _headers(), m_options.requestTimeout);
    if (noAnswer(response)) {
        qCDebug(lcSupabase).noquote() << errorLine(u"DELETE"_s, table, response.errorText);
        co_return false;
    }
    co_return response.isSuccess();
}

QCoro::Task<std::optional<QJsonObject>> SupabaseSender::_postReturning(QString table,
                                                                       QJsonObject row)
{
    QList<Header> headers = _headers();
    headers.emplaceBack("Prefer", "return=representation");
    const Http::Response response = co_await _send("POST", _rest() + u'/' + table, toBody(row),
                                                   headers, m_options.requestTimeout);
    if (noAnswer(response)) {
        qCDebug(lcSupabase).noquote() << errorLine(u"POST"_s, table, response.errorText);
        co_return std::nullopt;
    }
    if (!response.isSuccess()) {
        qCDebug(lcSupabase).noquote() << statusLine(u"POST"_s, table, response);
        co_return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCDebug(lcSupabase).noquote() << errorLine(u"POST"_s, table, parseError.errorString());
        co_return std::nullopt;
    }
    if (document.isObject())
        co_return document.object();
    const QJsonArray array = document.array();
    co_return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QCoro::Task<WriteResult> SupabaseSender::_postTableWithOptional(QString table, QJsonObject row,
                                                                QStringList optionalColumns,
                                                                bool upsert)
{
    const WriteResult first = co_await _postTableResult(table, row, upsert);
    if (first.stored || !holdsAny(row, optionalColumns))
        co_return first;
    const WriteResult second = co_await _postTableResult(
        table, withoutColumns(row, optionalColumns), upsert);
    co_return second;
}

QCoro::Task<bool> SupabaseSender::_patchWithOptional(QString table, QString filter,
                                                     QJsonObject changes,
                                                     QStringList optionalColumns)
{
    const bool changed = co_await _patch(table, filter, changes);
    if (changed)
        co_return true;
    if (!holdsAny(changes, optionalColumns))
        co_return false;
    const bool changedWithout = co_await _patch(table, filter,
                                                withoutColumns(changes, optionalColumns));
    co_return changedWithout;
}
