#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete, Options, Other };

// One request as it arrived: its line, its headers (names in lower case, in their order) and
// its whole body.
struct HttpRequest
{
    HttpMethod method = HttpMethod::Other;
    QByteArray methodName;
    // Path and query (without its "?"), still percent-encoded where the client encoded them
    // (but for escaped unreserved characters in the path, which are unescaped).
    QByteArray path;
    QByteArray query;
    // 0 for HTTP/1.0, 1 for HTTP/1.1.
    int minorVersion = 1;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The client's address as text; an IPv4 client reached over a dual-stack socket is
    // written as IPv4.
    QString clientAddress;

    // The path and query as a URL; the fields are at hand without the cost of one.
    [[nodiscard]] QUrl url() const;
    // The query's name=value pairs, decoded.
    [[nodiscard]] QList<QPair<QString, QString>> queryItems() const;
    // The first value of the header, empty when there is none.
    [[nodiscard]] QByteArray header(QByteArrayView lowerCaseName) const;
    [[nodiscard]] bool hasHeader(QByteArrayView lowerCaseName) const;
    // Whether the connection stays open after the answer: HTTP/1.1 unless "Connection: close",
    // HTTP/1.0 only with "Connection: keep-alive".
    [[nodiscard]] bool keepsConnection() const;

    [[nodiscard]] static HttpMethod methodNamed(QByteArrayView name);
};
