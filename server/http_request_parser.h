#pragma once

#include "http_request.h"

#include <QString>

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
// can be hidden inside another.
class HttpRequestParser
{
public:
    enum class Progress { NeedMore, Complete, Refused };

    explicit HttpRequestParser(HttpLimits limits);

    // Takes what it can from the front of the buffer.
    Progress parse(QByteArray &buffer);
    // The request that parse() completed; the parser then waits for the next one.
    [[nodiscard]] HttpRequest takeRequest();
    [[nodiscard]] const HttpRefusal &refusal() const { return m_refusal; }
    // True once for a request whose client waits for "100 Continue" before sending the body.
    [[nodiscard]] bool takeContinueRequest();
    // Whether a request has begun but not yet been read whole.
    [[nodiscard]] bool isMidRequest() const { return m_stage != Stage::Head; }

private:
    enum class Stage { Head, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailers };

    Progress refuse(int status, const QString &message);
    bool reject(int status, const QString &message);
    Progress parseHead(QByteArray &buffer);
    bool parseRequestLine(QByteArrayView line);
    bool parseHeaderLine(QByteArrayView line);
    // Complete: the head is read; the stage tells whether a body follows.
    Progress chooseFraming();
    Progress parseFixedBody(QByteArray &buffer);
    Progress parseChunked(QByteArray &buffer);

    HttpLimits m_limits;
    Stage m_stage = Stage::Head;
    HttpRequest m_request;
    HttpRefusal m_refusal;
    qint64 m_remaining = 0;
    qsizetype m_trailerBytes = 0;
    bool m_continueRequested = false;
};
