/*
 * Turns a latitude and longitude into a GET request and the answer into a GeocodeHit.
 * reverseLookup() takes the address from reverseUrl(), awaits the response and hands its body to
 * ReverseGeocodeAnswer. A failure on the way ends in the same empty hit as a place without an
 * address, so callers cannot tell the two apart; reverseAddress() passes on just the address text.
 */
#include "geocoding_service.h"

#include "core/places/geo_point.h"
#include "core/platform/http.h"
#include "positioning_logging.h"
#include "reverse_geocode_answer.h"

#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

constexpr char userAgent[] = "TrabbetApp/1.0 (logistics-driver-app)";

} // namespace

GeocodingService::GeocodingService(QNetworkAccessManager &network, QUrl baseUrl, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_baseUrl(std::move(baseUrl))
{
    if (!isConfigured()) {
        qCInfo(lcGeocoding).noquote()
            << u"[Geocoding] no reverse geocoder configured; positions stay without address"_s;
    }
}

QUrl GeocodingService::reverseUrl(double latitude, double longitude) const
{
    QUrl url = m_baseUrl;
    QString path = url.path();
    // A base path of "/geo//" becomes "/geo/reverse" and an empty one "/reverse"; untrimmed
    // slashes would end up doubled in the request.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/reverse"_s);
    url.setQuery(u"lat="_s + GeoPoint::degreesText(latitude) + u"&lon="_s
                 + GeoPoint::degreesText(longitude)
                 + u"&format=json&addressdetails=1&namedetails=1&accept-language=en,nl,de,uk"_s);
    return url;
}

Guarded<GeocodeHit> GeocodingService::reverseLookup(double latitude, double longitude,
                                                    std::chrono::milliseconds timeout)
{
    if (!isConfigured())
        co_return GeocodeHit{};

    QNetworkRequest request(reverseUrl(latitude, longitude));
    request.setRawHeader("User-Agent", userAgent);
    const QByteArray verb = "GET";
    const QByteArray body;
    const Http::Response response = co_await Http::send(m_network, request, verb, body, timeout);
    // Status 0 comes with an error text, which goes to the debug log; a status other than 0 and
    // 200 gives the empty hit without a log line.
    if (response.status == 0) {
        qCDebug(lcGeocoding).noquote() << u"[Geocoding] "_s + response.errorText;
        co_return GeocodeHit{};
    }
    if (response.status != 200)
        co_return GeocodeHit{};

    const std::variant<GeocodeHit, QString> answer = ReverseGeocodeAnswer::read(response.body);
    // The variant holds a text in place of a hit when the body gave none.
    if (const auto *problem = std::get_if<QString>(&answer)) {
        qCDebug(lcGeocoding).noquote() << u"[Geocoding] "_s + *problem;
        co_return GeocodeHit{};
    }
    co_return std::get<GeocodeHit>(answer);
}

Guarded<QString> GeocodingService::reverseAddress(double latitude, double longitude)
{
    const GeocodeHit hit = co_await reverseLookup(latitude, longitude);
    co_return hit.displayText;
}
