#pragma once

#include "geocode_hit.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

// Reverse geocoding of a position into a short address and a place name, with one request to
// the "/reverse" path of the configured reverse geocoder. It never fails towards its caller:
// every problem gives the empty hit. Without a configured geocoder no request leaves the
// machine and every lookup gives the empty hit.
class GeocodingService final : public QObject
{
    Q_OBJECT

public:
    // baseUrl: the geocoder's root address; empty when none is configured.
    GeocodingService(QNetworkAccessManager &network, QUrl baseUrl, QObject *parent = nullptr);

    [[nodiscard]] bool isConfigured() const { return !m_baseUrl.isEmpty(); }

    // The hit at the position, or the empty hit when the geocoder has none, fails or does not
    // answer within the limit.
    Guarded<GeocodeHit> reverseLookup(double latitude, double longitude,
                                      std::chrono::milliseconds timeout = defaultTimeout);
    // The address text of reverseLookup() with the default limit.
    Guarded<QString> reverseAddress(double latitude, double longitude);

    static constexpr std::chrono::milliseconds defaultTimeout{2000};

private:
    [[nodiscard]] QUrl reverseUrl(double latitude, double longitude) const;

    QNetworkAccessManager &m_network;
    QUrl m_baseUrl;
};
