/*
 * Turns HTTP requests into calls on the database API or the photo storage and turns refusals into
 * answers. handle() answers a preflight itself and sends anything else through route(), which
 * splits the path and hands the segments to rest() or storage(). Both establish who is calling
 * through identify() before they reach a table, a procedure or a private object; only reads of a
 * public bucket skip that step. Helpers report a refusal by returning no value and filling in the
 * response their caller then sends. The coroutines take the request by value, since a reference
 * could dangle while they wait for the database.
 */
#include "rest_server.h"

#include "multipart_form.h"
#include "photo_storage.h"
#include "rest_api.h"
#include "server_clock.h"
#include "server_logging.h"

#include <QElapsedTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Called only on a segment already split off, so "a%2Fb" becomes the single name "a/b" and not two
// path levels.
QString decoded(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

bool isRead(HttpMethod method)
{
    return method == HttpMethod::Get || method == HttpMethod::Head;
}

// Lower-casing first makes the match ignore case, and searching inside the header lets the type
// stand among others or carry parameters.
bool wantsOneObject(const HttpRequest &request)
{
    return request.header("accept").toLower().contains("application/vnd.pgrst.object+json");
}

HttpResponse methodRefused(const HttpRequest &request)
{
    return HttpResponse::error(ApiError::unsupportedMethod(request.methodName));
}

// What the storage keeps of an upload: the file part of a form, or the body as it came.
std::optional<PhotoStorage::Upload> uploadOf(const HttpRequest &request, const QString &uploader)
{
    const QByteArray contentType = request.header("content-type");
    if (!MultipartForm::isMultipart(contentType))
        return PhotoStorage::Upload{request.body, contentType, uploader};
    // The file pointer refers into the parsed form, so the upload has to be built before the form
    // goes out of scope. A form that fails to parse and a form with no file end the same way, with
    // no upload.
    const auto form = MultipartForm::parse(contentType, request.body);
    const MultipartForm::Part *file = form ? form->file() : nullptr;
    if (!file)
        return std::nullopt;
    return PhotoStorage::Upload{file->data, file->contentType, uploader};
}

// What a session opened with a one-time password may call: the password change, and the check
// of the password that it makes first.
bool isPasswordChange(const QStringList &segments)
{
    // The path "/rest/v1/rpc/app_set_password" splits into "", "rest", "v1", "rpc" and the name,
    // hence five segments with the name at index 4. Anything after the name makes six and is no
    // match.
    static const QStringList procedures{u"app_set_password"_s, u"app_verify_login"_s};
    return segments.size() == 5 && segments.at(3) == "rpc"_L1
        && procedures.contains(decoded(segments.at(4)));
}

HttpResponse passwordChangeFirst()
{
    return HttpResponse::error({403, u"42501"_s, u"Choose a new password first"_s, {}, {}});
}

} // namespace

// The API, storage, write budgets and clock are held by reference and must outlive this object;
// the authenticator and the CORS policy are its own.
RestServer::RestServer(RestApi &api, PhotoStorage &storage, AnonymousWrites &anonymousWrites,
                       Authenticator authenticator, CorsPolicy cors, const ServerClock &clock,
                       QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_storage(storage)
    , m_anonymousWrites(anonymousWrites)
    , m_authenticator(std::move(authenticator))
    , m_cors(std::move(cors))
    , m_clock(clock)
{
}

HttpResponse RestServer::refusal(int status, const QString &message)
{
    return HttpResponse::error(ApiError::plain(status, message));
}

std::optional<Identity> RestServer::identify(const HttpRequest &request,
                                             HttpResponse *refusal) const
{
    ApiError error;
    // Read once, so the time the token is checked against is the same one recorded in checkedAt.
    const qint64 now = m_clock.nowSeconds();
    auto identity = m_authenticator.identify(request.header("apikey"),
                                             request.header("authorization"), now, &error);
    if (!identity) {
        *refusal = HttpResponse::error(error);
        return identity;
    }
    // The authenticator sees just the two headers and the time, so the caller's address is added
    // here, once the identity is accepted.
    identity->clientAddress = request.clientAddress;
    identity->checkedAt = now;
    return identity;
}

QCoro::Task<HttpResponse> RestServer::handle(HttpRequest request)
{
    QElapsedTimer elapsed;
    elapsed.start();
    HttpResponse response;
    // Preflights are answered ahead of routing, so they need no key. An OPTIONS request that is
    // not a preflight goes on to route().
    if (CorsPolicy::isPreflight(request)) {
        response = m_cors.preflight(request);
    } else {
        // The request is copied into route(), because the CORS headers and the log line below
        // still need it afterwards.
        auto routing = route(request);
        response = co_await routing;
        // Applied to whatever route() returned, errors included, so a refusal gets the same
        // treatment as a success.
        m_cors.decorate(request, response);
    }
    qCDebug(lcServer).noquote() << "[Server]" << request.methodName << request.path
                                << response.status << elapsed.nsecsElapsed() / 1000 << "µs";
    co_return response;
}

QCoro::Task<HttpResponse> RestServer::route(HttpRequest request)
{
    // Split while still encoded, so an encoded "/" cannot make a segment of its own.
    const QStringList segments = QString::fromUtf8(request.path).split(u'/');
    // The leading "/" yields an empty first segment, so "/rest/v1/orders" has four, with the table
    // at index 3. The size is tested first because at() must not be given an index out of range.
    const bool underRest
        = segments.size() >= 4 && segments.at(1) == "rest"_L1 && segments.at(2) == "v1"_L1;
    const bool underStorage = segments.size() >= 5 && segments.at(1) == "storage"_L1
        && segments.at(2) == "v1"_L1 && segments.at(3) == "object"_L1;
    if (!underRest && !underStorage)
        co_return HttpResponse::error(ApiError::unknownPath());
    // Answered before any identification, so the caller's key is not looked at.
    if (request.method == HttpMethod::Options) {
        HttpResponse allowed = HttpResponse::empty(200);
        allowed.setHeader("Allow", "GET, HEAD, POST, PATCH, DELETE, OPTIONS");
        co_return allowed;
    }
    if (underStorage) {
        auto storing = storage(std::move(request), segments);
        HttpResponse answer = co_await storing;
        co_return answer;
    }
    auto answering = rest(std::move(request), segments);
    HttpResponse answer = co_await answering;
    co_return answer;
}

QCoro::Task<HttpResponse> RestServer::rest(HttpRequest request, QStringList segments)
{
    HttpResponse refused;
    const auto identity = identify(request, &refused);
    if (!identity)
        co_return refused;
    // Must precede the table and procedure branches below, or a session opened with a one-time
    // password could reach them.
    if (identity->passwordChangeOnly && !isPasswordChange(segments)) {
        // A session ended by the change is told so, as every other ended session is.
        auto checking = m_api.sessionRefusal(*identity);
        const std::optional<ApiError> sessionRefused = co_await checking;
        co_return sessionRefused ? HttpResponse::error(*sessionRefused) : passwordChangeFirst();
    }
    const bool read = isRead(request.method);
    // Checked before dispatch, so a refused write never reaches the database API. Four segments
    // mean a table, which alone draws on the address's budget.
    if (identity->isAnonymous() && !read) {
        if (auto writeRefused = anonymousWriteRefusal(request, segments.size() == 4))
            co_return *writeRefused;
    }
    if (segments.size() == 4) {
        TableRequest table{request.method,
                           request.methodName,
                           decoded(segments.at(3)),
                           request.queryItems(),
                           Preferences::parse(request.header("prefer")),
                           wantsOneObject(request),
                           read ? RowRange::parse(request.header("range")) : std::nullopt,
                           request.body};
        auto answering = m_api.table(*identity, std::move(table));
        HttpResponse answer = co_await answering;
        co_return answer;
    }
    if (segments.size() == 5 && segments.at(3) == "rpc"_L1) {
        auto calling = m_api.call(*identity, request.method, request.methodName,
                                  decoded(segments.at(4)), request.body);
        HttpResponse answer = co_await calling;
        co_return answer;
    }
    co_return HttpResponse::error(ApiError::unknownPath());
}

// The procedures the anonymous key may call bound their own writes (the sign-in and reset
// throttles); every write without a session is small.
std::optional<HttpResponse> RestServer::anonymousWriteRefusal(const HttpRequest &request,
                                                              bool writesTable)
{
    const AnonymousWrites::Limits &limits = m_anonymousWrites.limits();
    // A body of exactly the limit passes. The size is tested before the budget, so an oversized
    // request spends nothing from it.
    if (request.body.size() > limits.maxBodyBytes) {
        return HttpResponse::error(ApiError::plain(
            413,
            u"A request without a session may carry at most %1 bytes"_s.arg(limits.maxBodyBytes)));
    }
    if (!writesTable)
        return std::nullopt;
    const auto wait = m_anonymousWrites.take(request.clientAddress, m_clock.now());
    if (!wait)
        return std::nullopt;
    // Rounded up, so a wait of 1.2 s is given as 2 and the figure never falls short of the real
    // wait.
    return HttpResponse::error(
        ApiError::tooManyRequests(int(std::chrono::ceil<std::chrono::seconds>(*wait).count())));
}

QCoro::Task<HttpResponse> RestServer::storage(HttpRequest request, QStringList segments)
{
    const bool publicAddress = segments.at(4) == "public"_L1;
    if (publicAddress && !isRead(request.method))
        co_return methodRefused(request);
    // A public bucket's objects are read without a key, as through the hosted service's public
    // URLs; a private one's through that address too, by a signed-in user of their company.
    if (publicAddress && m_storage.isPublic(segments.value(5)))
        co_return m_storage.read(segments.mid(5));
    HttpResponse refused;
    auto signingIn = storageIdentity(request, &refused);
    const std::optional<Identity> identity = co_await signingIn;
    // The reason in refused is dropped on this address: a missing key, an ended session and a
    // pending password change all get the same 404.
    if (publicAddress) {
        // Nobody is told whether a private object exists.
        co_return identity ? m_storage.readOwn(segments.mid(5), companyCheck(*identity))
                           : HttpResponse::error(ApiError::plain(404, u"Object not found"_s));
    }
    if (!identity)
        co_return refused;
    co_return storageAnswer(request, segments, *identity);
}

// The refusal pointer leads into the frame of the awaiting storage(), which stays alive until this
// task finishes. It is written only when no identity is returned.
QCoro::Task<std::optional<Identity>> RestServer::storageIdentity(HttpRequest request,
                                                                 HttpResponse *refusal)
{
    auto identity = identify(request, refusal);
    if (!identity)
        co_return identity;
    // Turned away before the session check, which saves a query to the database.
    if (identity->isAnonymous()) {
        *refusal = HttpResponse::error(ApiError::plain(401, u"Sign in to use the storage"_s));
        co_return std::nullopt;
    }
    // The companies the token names count only while its account still is what it names.
    auto checking = m_api.sessionRefusal(*identity);
    const std::optional<ApiError> sessionRefused = co_await checking;
    if (sessionRefused) {
        *refusal = HttpResponse::error(*sessionRefused);
        co_return std::nullopt;
    }
    // Comes after the session check, so an ended session is reported as ended and not as one
    // awaiting a new password.
    if (identity->passwordChangeOnly) {
        *refusal = passwordChangeFirst();
        co_return std::nullopt;
    }
    co_return identity;
}

PhotoStorage::CompanyCheck RestServer::companyCheck(const Identity &identity)
{
    // The identity is captured by copy, so the check stays valid after the caller's reference is
    // gone.
    return [identity](const QString &company) { return identity.actsFor(company); };
}

HttpResponse RestServer::storageAnswer(const HttpRequest &request, const QStringList &segments,
                                       const Identity &identity) const
{
    const QString &area = segments.at(4);
    const PhotoStorage::CompanyCheck mayUse = companyCheck(identity);
    // "list" and "authenticated" are matched before the segment is taken as a bucket name. Paths
    // starting with "public" never get here, as storage() answers them itself.
    if (area == "list"_L1) {
        if (request.method != HttpMethod::Post || segments.size() != 6)
            return methodRefused(request);
        return m_storage.list(segments.at(5), request.body, mayUse);
    }
    if (area == "authenticated"_L1)
        return isRead(request.method) ? m_storage.readOwn(segments.mid(5), mayUse)
                                      : methodRefused(request);
    switch (request.method) {
    case HttpMethod::Get:
    case HttpMethod::Head:
        // Without a keyword in front, the bucket is index 4 itself, so the object path starts
        // there and not at 5.
        return m_storage.readOwn(segments.mid(4), mayUse);
    case HttpMethod::Delete:
        // The bucket alone: the objects named in the body.
        return segments.size() == 5 ? m_storage.removeMany(area, request.body, mayUse)
                                    : m_storage.remove(segments.mid(4), mayUse);
    case HttpMethod::Post: {
        const auto upload = uploadOf(request, identity.phone);
        if (!upload)
            return HttpResponse::error(ApiError::plain(400, u"No file in the form"_s));
        // An upload is filed under the uploader's company, the path's first folder.
        return m_storage.upload(segments.mid(4), *upload,
                                request.header("x-upsert").trimmed().toLower() == "true", mayUse);
    }
    default:
        return methodRefused(request);
    }
}
