#pragma once

#include "http_request.h"

#include <QString>

#include <memory>

struct HttpLimits
{
    // The request line and the headers together.
    qsizetype maxHeadBytes = 32 * 1024;
    int maxHeaderCount = 100;
    qint64 maxBodyBytes = 10 * 1024 * 1024;
};

// Why a request is refused before it reaches the application. The connection is closed after
// the answer, since what follows on it can no longer be told apart from this request.
struct HttpRefusal
{
    int status = 400;
    QString message;
};

// Reads HTTP/1.0 and HTTP/1.1 requests from the bytes a connection receives, one at a time,
// within the limits. A body comes with a Content-Length or chunked; a request whose framing is
// ambiguous (both, or differing lengths) is refused rather than guessed at, so that no request
// can be hidden inside another. The syntax is read by Boost.Beast's request parser, fed the
// bytes as they come; the limits and the answers to what it refuses are this class's own.
class HttpRequestParser
{
public:
    enum class Progress { NeedMore, Complete, Refused };

    explicit HttpRequestParser(HttpLimits limits);
    HttpRequestParser(HttpRequestParser &&) noexcept;
    HttpRequestParser &operator=(HttpRequestParser &&) noexcept;
    ~HttpRequestParser();

    // Takes what it can from the front of the buffer.
    Progress parse(QByteArray &buffer);
    // The request that parse() completed; the parser then waits for the next one.
    [[nodiscard]] HttpRequest takeRequest();
    [[nodiscard]] const HttpRefusal &refusal() const { return m_refusal; }
    // True once for a request whose client waits for "100 Continue" before sending the body.
    [[nodiscard]] bool takeContinueRequest();
    // Whether a request has begun but not yet been read whole.
    [[nodiscard]] bool isMidRequest() const;

private:
    // The Beast parser of the request being read, kept out of this header.
    struct Reading;

    Progress refuse(int status, const QString &message);
    Progress parseHead(QByteArray &buffer);
    // Complete: the head is taken; whether a body follows, the Beast parser knows.
    Progress takeHead();
    Progress parseBody(QByteArray &buffer);
    // What remains unread of a chunked body's framing, within its bounds.
    Progress awaitChunkFraming(QByteArrayView unread);

    HttpLimits m_limits;
    std::unique_ptr<Reading> m_reading;
    HttpRequest m_request;
    HttpRefusal m_refusal;
    bool m_continueRequested = false;
};
