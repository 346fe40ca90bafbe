#pragma once

#include "http_request.h"
#include "http_response.h"

#include <QByteArrayList>

// Which web pages may call the service from a browser: pages served from this machine
// (http or https on localhost, 127.0.0.0/8 or [::1], any port) and the origins named in the
// settings. Their requests get the CORS headers and their preflight requests an answer;
// others get no CORS headers, so that browsers keep the answers from them.
class CorsPolicy
{
public:
    explicit CorsPolicy(QByteArrayList extraOrigins = {});

    [[nodiscard]] bool allows(const QByteArray &origin) const;
    // A browser's preflight: an OPTIONS request naming the method it means to send.
    [[nodiscard]] static bool isPreflight(const HttpRequest &request);
    [[nodiscard]] HttpResponse preflight(const HttpRequest &request) const;
    // Adds the CORS headers to the answer of a request from an allowed origin.
    void decorate(const HttpRequest &request, HttpResponse &response) const;

private:
    QByteArrayList m_extraOrigins;
};
