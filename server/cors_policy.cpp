#include "cors_policy.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QByteArray allowedMethods = "GET, HEAD, POST, PATCH, DELETE, OPTIONS";
// The headers the client libraries send besides the simple ones, for a preflight that names
// none.
const QByteArray usualHeaders
    = "apikey, authorization, content-type, prefer, range, range-unit, accept, accept-profile, "
      "content-profile, x-client-info, x-upsert, cache-control";
// What a script may read of an answer besides the simple headers.
const QByteArray exposedHeaders = "Content-Range, Content-Location, Retry-After";
const QByteArray preflightLifetime = "86400";

// Any request header may come from an allowed page: the ones the preflight names are allowed
// when they are a plain list of names.
QByteArray allowedHeaders(const QByteArray &requested)
{
    const bool plainList
        = !requested.isEmpty() && std::all_of(requested.cbegin(), requested.cend(), [](char c) {
              return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ','
                  || c == ' ';
          });
    return plainList ? requested : usualHeaders;
}

bool isLoopbackOrigin(const QByteArray &origin)
{
    const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http"_L1 && url.scheme() != "https"_L1)
        || !url.path().isEmpty() || url.hasQuery() || !url.userInfo().isEmpty())
        return false;
    if (url.host() == "localhost"_L1)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace

CorsPolicy::CorsPolicy(QByteArrayList extraOrigins)
    : m_extraOrigins(std::move(extraOrigins))
{
}

bool CorsPolicy::allows(const QByteArray &origin) const
{
    return !origin.isEmpty() && (m_extraOrigins.contains(origin) || isLoopbackOrigin(origin));
}

bool CorsPolicy::isPreflight(const HttpRequest &request)
{
    return request.method == HttpMethod::Options && request.hasHeader("origin")
        && request.hasHeader("access-control-request-method");
}

HttpResponse CorsPolicy::preflight(const HttpRequest &request) const
{
    HttpResponse response = HttpResponse::empty(200);
    response.setHeader("Allow", allowedMethods);
    if (!allows(request.header("origin")))
        return response;
    response.setHeader("Access-Control-Allow-Methods", allowedMethods);
    response.setHeader("Access-Control-Allow-Headers",
                       allowedHeaders(request.header("access-control-request-headers")));
    response.setHeader("Access-Control-Max-Age", preflightLifetime);
    decorate(request, response);
    return response;
}

void CorsPolicy::decorate(const HttpRequest &request, HttpResponse &response) const
{
    const QByteArray origin = request.header("origin");
    // The answer depends on the origin, so caches must keep one per origin.
    response.setHeader("Vary", "Origin");
    if (!allows(origin))
        return;
    response.setHeader("Access-Control-Allow-Origin", origin);
    response.setHeader("Access-Control-Expose-Headers", exposedHeaders);
}
