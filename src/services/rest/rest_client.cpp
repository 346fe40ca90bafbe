/*
 * Sends table, procedure and storage requests and hands back each outcome as a RestResult. The
 * public calls fill a Request and pass it to send(), which looks after the session token and
 * leaves the single HTTP exchange to sendOnce(). Token renewals call sendOnce() directly, so they
 * never trigger a renewal of their own. The endpoint holds the token all requests share, and
 * m_refreshing together with sessionRefreshed() lets concurrent requests wait for one renewal.
 */
#include "rest_client.h"

#include "core/platform/clock.h"
#include "core/platform/http.h"
#include "supabase_endpoint.h"
#include "supabase_logging.h"

#include <QCoro/QCoroSignal>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Failed requests are logged at debug level, so they show only while debug output is enabled for
// this category.
Q_LOGGING_CATEGORY(lcSupabase, "trabbet.supabase")

namespace {

// Anything that is not a list is written as an object, so a bare value or null becomes "{}".
QByteArray compactJson(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The answer's body as JSON; undefined for an empty body. A procedure may answer with a bare
// value ("true", "null", a number), which a JSON document cannot hold on its own, so the body is
// read as the one element of a list.
QJsonValue decodedBody(const QByteArray &body, QString &error)
{
    // Checked before parsing, since an empty body would become "[]" and then be reported as
    // holding the wrong number of values.
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &parseError);
    // The body true parses as [true] and passes; 1,2 parses as [1,2] and is rejected for its two
    // elements.
    if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
        error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                             : u"more than one JSON value"_s;
        return QJsonValue(QJsonValue::Undefined);
    }
    return document.array().first();
}

} // namespace

std::optional<QList<QJsonObject>> RestResult::rows() const
{
    QList<QJsonObject> list;
    if (!json.isArray())
        return list;
    const QJsonArray array = json.toArray();
    list.reserve(array.size());
    for (const QJsonValue &item : array) {
        // One element that is not an object discards the whole list, so callers never get a
        // partial one. An empty list still counts as valid.
        if (!item.isObject())
            return std::nullopt;
        list.append(item.toObject());
    }
    return list;
}

ReadResult<QJsonValue> RestResult::asRead() const
{
    if (!answered())
        return ReadError{ReadFailure::noAnswer, status, error};
    // sendOnce() clears the error text of an answered request, so the reason for a refusal is
    // found in the body.
    if (!isSuccess())
        return ReadError{ReadFailure::refused, status, QString::fromUtf8(body)};
    // With a 2xx status, a remaining error text can only come from decoding the body.
    if (!error.isEmpty())
        return ReadError{ReadFailure::unreadable, status, error};
    return {json, status};
}

ReadResult<QList<QJsonObject>> RestResult::asRows() const
{
    const ReadResult<QJsonValue> answer = asRead();
    if (!answer.ok())
        return answer.error();
    // isSuccess() also accepts 206, whose rows are only part of the result, so the exact status is
    // checked before the list is taken as complete.
    if (status != 200)
        return ReadError{ReadFailure::unreadable, status, QString::fromUtf8(body)};
    if (!json.isArray())
        return ReadError{ReadFailure::unreadable, status, u"not a list of rows"_s};
    const std::optional<QList<QJsonObject>> list = rows();
    if (!list)
        return ReadError{ReadFailure::unreadable, status, u"a row that is not an object"_s};
    return {*list, status};
}

bool RestResult::saysColumnMissing(QStringView column) const
{
    if (status != 400)
        return false;
    // PostgREST names a body column it does not know with PGRST204, the database a filter or
    // conflict column it does not have with 42703.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    // A body that is not a JSON object leaves the code empty, and the answer is then not taken for
    // a missing column.
    const QString code = answer.value(u"code"_s).toString();
    return (code == u"PGRST204"_s || code == u"42703"_s)
        && answer.value(u"message"_s).toString().contains(column);
}

bool RestResult::saysProcedureMissing() const
{
    return status == 404;
}

QJsonObject RestResult::firstObject() const
{
    if (json.isObject())
        return json.toObject();
    // A null or bare value converts to an empty list, and a first element that is not an object
    // converts to an empty object.
    const QJsonArray array = json.toArray();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

QByteArray RestResult::header(const QByteArray &name) const
{
    // HTTP header names ignore case. The first match wins, and an absent header looks the same as
    // one with an empty value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The network manager, endpoint and clock are kept as references, so they must outlive the client
// and its running requests.
RestClient::RestClient(QNetworkAccessManager &network, SupabaseEndpoint &endpoint, Clock &clock,
                       std::chrono::milliseconds timeout)
    : m_network(network)
    , m_endpoint(endpoint)
    , m_clock(clock)
    , m_timeout(timeout)
{
}

QString RestClient::tableUrl(const QString &table, const QString &query) const
{
    // The query is appended as it is and must already be encoded. An empty one adds no "?", so the
    // address then covers the whole table.
    QString url = m_endpoint.restUrl() + u'/' + table;
    if (!query.isEmpty())
        url += u'?' + query;
    return url;
}

QCoro::Task<RestResult> RestClient::get(QString table, QString query, Prefer prefer,
                                        TimeLimit timeLimit)
{
    // The arguments are taken by value because the coroutine outlives the call that started it.
    Request request{.verb = "GET",
                    .url = tableUrl(table, query),
                    .prefer = prefer,
                    .timeout = timeLimit.value_or(m_timeout),
                    .target = table};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::post(QString table, QJsonValue rows, Prefer prefer,
                                         QString query, TimeLimit timeLimit)
{
    Request request{.verb = "POST",
                    .url = tableUrl(table, query),
                    .body = compactJson(rows),
                    .contentType = "application/json",
                    .prefer = prefer,
                    .timeout = timeLimit.value_or(m_timeout),
                    .target = table};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::patch(QString table, QString filter, QJsonObject changes,
                                          Prefer prefer)
{
    // The filter is the only thing that narrows the update; with an empty one the request
    // addresses the table without any condition.
    Request request{.verb = "PATCH",
                    .url = tableUrl(table, filter),
                    .body = compactJson(changes),
                    .contentType = "application/json",
                    .prefer = prefer,
                    .timeout = m_timeout,
                    .target = table};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::remove(QString table, QString filter)
{
    // As with patch(), an empty filter leaves the deletion without any condition.
    Request request{
        .verb = "DELETE", .url = tableUrl(table, filter), .timeout = m_timeout, .target = table};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::rpc(QString procedure, QJsonObject arguments,
                                        std::chrono::milliseconds timeout, Prefer prefer)
{
    // The time limit is the caller's and does not fall back to m_timeout.
    Request request{.verb = "POST",
                    .url = m_endpoint.restUrl() + u"/rpc/"_s + procedure,
                    .body = compactJson(arguments),
                    .contentType = "application/json",
                    .prefer = prefer,
                    .timeout = timeout,
                    .target = procedure};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::upload(QString bucket, QString objectPath, QByteArray bytes,
                                           QByteArray contentType,
                                           std::chrono::milliseconds inactivityLimit)
{
    // A fixed deadline would cut off a large file on a slow line, so only the inactivity limit
    // ends the transfer. The path goes into the address unchanged and must already be encoded.
    Request request{.verb = "POST",
                    .url
                    = m_endpoint.baseUrl() + u"/storage/v1/object/"_s + bucket + u'/' + objectPath,
                    .body = bytes,
                    .contentType = contentType,
                    .extraHeaders = {{"x-upsert", "true"}},
                    .timeout = Http::noDeadline,
                    .inactivityLimit = inactivityLimit,
                    .target = bucket};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

QCoro::Task<RestResult> RestClient::download(QString bucket, QString objectPath,
                                             std::chrono::milliseconds inactivityLimit)
{
    // With rawBody the json field stays unset. After an error status the body holds the service's
    // error answer and not the file, so check isSuccess() before using the bytes.
    Request request{.verb = "GET",
                    .url = m_endpoint.baseUrl() + u"/storage/v1/object/authenticated/"_s + bucket
                        + u'/' + objectPath,
                    .timeout = Http::noDeadline,
                    .inactivityLimit = inactivityLimit,
                    .target = bucket,
                    .rawBody = true};
    RestResult result = co_await send(std::move(request));
    co_return result;
}

bool RestClient::sessionExpiresSoon() const
{
    const QDateTime expiresAt = m_endpoint.sessionExpiresAt();
    // With an expiry of 12:00 this turns true at 11:50. The anonymous key, or a token without a
    // valid expiry, is never renewed ahead of time.
    return m_endpoint.hasSessionToken() && expiresAt.isValid()
        && m_clock.now().addSecs(std::chrono::seconds(refreshMargin).count()) >= expiresAt;
}

QCoro::Task<RestResult> RestClient::send(Request request)
{
    // If the renewal gets no answer or a server fault, the old token stays and the request still
    // goes out with it.
    if (sessionExpiresSoon()) {
        const bool renewed = co_await refreshSession();
        Q_UNUSED(renewed) // a refused renewal sends the request as the anonymous client
    }
    // Read after the early renewal and before sending, so that a later comparison shows whether
    // the token changed while the request was under way.
    const QString bearer = m_endpoint.bearerToken();
    // Sends a copy, because the request may be needed again below.
    RestResult result = co_await sendOnce(request);
    // A 401 without a session token is final: there is nothing to renew, also when the token was
    // dropped while this request was under way.
    if (result.status != 401 || !m_endpoint.hasSessionToken())
        co_return result;
    // Refused with the session token: renew it (unless another request already did) and try
    // once more.
    if (m_endpoint.bearerToken() == bearer) {
        const bool renewed = co_await refreshSession();
        // Without a new token a repeat would be pointless, so the caller gets the first refusal.
        if (!renewed)
            co_return result;
    }
    // sendOnce() reads the credentials afresh and so picks up the new token. Its answer is final
    // even if it is another 401, which rules out a loop.
    RestResult retried = co_await sendOnce(request);
    co_return retried;
}

QCoro::Task<bool> RestClient::refreshSession()
{
    // Later callers wait for the signal of the running renewal and share its outcome.
    if (m_refreshing) {
        const bool renewed = co_await qCoro(this, &RestClient::sessionRefreshed);
        co_return renewed;
    }
    m_refreshing = true;
    Request request = refreshRequest("{}");
    // Must not go through send(): with a token close to expiry that would call refreshSession()
    // again, which would wait for the signal only this call emits.
    const RestResult result = co_await sendOnce(std::move(request));
    // A 2xx answer without a usable token gives no session, yet it is no refusal either, so the
    // old token stays and the caller gets false.
    const std::optional<SessionToken> session
        = result.ok() ? SessionToken::fromAnswer(result.json.toObject()) : std::nullopt;
    // Only the backend's refusal ends the session; no answer or a server fault keeps it.
    const bool refused = result.status == 401 || result.status == 403;
    // The endpoint is updated before the signals, so whoever they wake already finds the new
    // token, or none.
    if (session)
        m_endpoint.renewSessionToken(*session);
    else if (refused)
        m_endpoint.dropRefusedSessionToken();
    // Cleared before the signal, since code woken by it may ask for another renewal and would
    // otherwise wait for a signal that has already passed.
    m_refreshing = false;
    Q_EMIT sessionRefreshed(session.has_value());
    if (refused)
        Q_EMIT sessionRefused();
    co_return session.has_value();
}

RestClient::Request RestClient::refreshRequest(QByteArray arguments) const
{
    // Plain renewals and scope changes call the same procedure and differ only in the arguments.
    return {.verb = "POST",
            .url = m_endpoint.restUrl() + u"/rpc/app_refresh_token"_s,
            .body = std::move(arguments),
            .contentType = "application/json",
            .timeout = m_timeout,
            .target = u"app_refresh_token"_s};
}

QCoro::Task<bool> RestClient::changeSessionScope(bool platformWide)
{
    const QJsonObject arguments{{u"p_platform_mode"_s, platformWide}};
    const bool changed = co_await rescope(arguments);
    co_return changed;
}

QCoro::Task<bool> RestClient::testOrganisation(QString companyId, QString role)
{
    const QJsonObject arguments{{u"p_company_id"_s, companyId}, {u"p_role"_s, role}};
    const bool changed = co_await rescope(arguments);
    co_return changed;
}

QCoro::Task<bool> RestClient::rescope(QJsonObject arguments)
{
    Request request = refreshRequest(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    // Sent once, with neither a renewal beforehand nor a repeat after a 401.
    const RestResult result = co_await sendOnce(std::move(request));
    const std::optional<SessionToken> session
        = result.ok() ? SessionToken::fromAnswer(result.json.toObject()) : std::nullopt;
    // Unlike refreshSession(), a 401 or 403 does not drop the token here. A new token counts as
    // the same session, so sessionChanges() stays as it was.
    if (session)
        m_endpoint.renewSessionToken(*session);
    co_return session.has_value();
}

QCoro::Task<RestResult> RestClient::sendOnce(Request request)
{
    // Strict parsing makes a wrongly encoded address invalid instead of quietly correcting it, so
    // callers have to encode their parts properly.
    QNetworkRequest networkRequest{QUrl(request.url, QUrl::StrictMode)};
    for (const auto &[name, value] : m_endpoint.authHeaders())
        networkRequest.setRawHeader(name, value);
    if (!request.contentType.isEmpty())
        networkRequest.setRawHeader("Content-Type", request.contentType);
    if (!request.prefer.isEmpty())
        networkRequest.setRawHeader("Prefer", request.prefer);
    // Set last, so an extra header replaces an earlier one of the same name.
    for (const auto &[name, value] : std::as_const(request.extraHeaders))
        networkRequest.setRawHeader(name, value);
    // Qt aborts the transfer once no bytes have moved for this long; this works independently of
    // the overall limit passed to Http::send().
    if (request.inactivityLimit.count() > 0)
        networkRequest.setTransferTimeout(int(request.inactivityLimit.count()));

    const Http::Response response = co_await Http::send(m_network, networkRequest, request.verb,
                                                        request.body, request.timeout);
    RestResult result{.status = response.status,
                      .body = response.body,
                      .error = response.errorText,
                      .headers = response.headers};
    const QString verb = QString::fromLatin1(request.verb);
    if (!result.answered()) {
        qCDebug(lcSupabase).noquote()
            << u"[Supabase] %1 %2 error: %3"_s.arg(verb, request.target, result.error);
        co_return result;
    }
    // An error status may bring an error text of its own. Clearing it keeps the rule ok() and
    // asRead() rely on: an answered result has an error text only if its body could not be
    // decoded.
    result.error.clear();
    if (!result.isSuccess()) {
        qCDebug(lcSupabase).noquote() << u"[Supabase] %1 %2 %3: %4"_s.arg(
            verb, request.target, QString::number(result.status), QString::fromUtf8(result.body));
        co_return result;
    }
    // Must come before decoding, which would report an ordinary file as broken JSON.
    if (request.rawBody)
        co_return result;
    // A decoding failure leaves the 2xx status in place, so isSuccess() stays true while ok()
    // turns false.
    result.json = decodedBody(result.body, result.error);
    if (!result.error.isEmpty())
        qCDebug(lcSupabase).noquote()
            << u"[Supabase] %1 %2 error: %3"_s.arg(verb, request.target, result.error);
    co_return result;
}
