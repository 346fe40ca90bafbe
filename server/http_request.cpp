/*
 * Derives views of a parsed request on demand: its URL, decoded query pairs, header lookups and
 * whether the connection persists. Nothing is cached, so each call works from the raw fields
 * again.
 */
#include "http_request.h"

#include <QUrlQuery>

namespace {

bool listsToken(const QByteArray &value, QByteArrayView token)
{
    for (const QByteArray &item : value.split(',')) {
        // Whole items are compared, so "Keep-Alive, Upgrade" lists "keep-alive".
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QUrl HttpRequest::url() const
{
    QUrl url;
    // Tolerant mode reads "%20" as an escape; the default mode would take its percent sign
    // literally.
    url.setPath(QString::fromUtf8(path), QUrl::TolerantMode);
    // A null query means no "?" at all; an empty one keeps the bare "?".
    if (!query.isNull())
        url.setQuery(QString::fromUtf8(query));
    return url;
}

QList<QPair<QString, QString>> HttpRequest::queryItems() const
{
    if (query.isEmpty())
        return {};
    QUrl url;
    url.setQuery(QString::fromUtf8(query));
    // Pairs are split before decoding, so "a=1%262" gives the one value "1&2".
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

QByteArray HttpRequest::header(QByteArrayView lowerCaseName) const
{
    for (const auto &[name, value] : headers) {
        // An exact match: a name passed with capitals finds nothing.
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(QByteArrayView lowerCaseName) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [lowerCaseName](const auto &header) {
        return header.first == lowerCaseName;
    });
}

bool HttpRequest::keepsConnection() const
{
    const QByteArray connection = header("connection");
    if (minorVersion == 0)
        return listsToken(connection, "keep-alive");
    return !listsToken(connection, "close");
}

HttpMethod HttpRequest::methodNamed(QByteArrayView name)
{
    static const QList<QPair<QByteArrayView, HttpMethod>> methods{
        {"GET", HttpMethod::Get},        {"HEAD", HttpMethod::Head},
        {"POST", HttpMethod::Post},      {"PUT", HttpMethod::Put},
        {"PATCH", HttpMethod::Patch},    {"DELETE", HttpMethod::Delete},
        {"OPTIONS", HttpMethod::Options}};
    for (const auto &[text, method] : methods) {
        // Method names are case-sensitive, so "get" becomes Other.
        if (name == text)
            return method;
    }
    return HttpMethod::Other;
}
