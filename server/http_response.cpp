/*
 * Builds answers as plain values; error() goes through json() and then adds Retry-After for the
 * two statuses that ask a client to wait.
 */
#include "http_response.h"

HttpResponse HttpResponse::json(int status, QByteArray body)
{
    return {status, "application/json; charset=utf-8", std::move(body), {}};
}

HttpResponse HttpResponse::error(const ApiError &error)
{
    HttpResponse response = json(error.status, error.toJson());
    if (error.status == 503 || error.status == 429)
        response.setHeader("Retry-After", QByteArray::number(error.retryAfterSeconds));
    return response;
}

HttpResponse HttpResponse::empty(int status)
{
    return {status, {}, {}, {}};
}

void HttpResponse::setHeader(const QByteArray &name, const QByteArray &value)
{
    // A match keeps its place and its old spelling; setting "retry-after" after "Retry-After"
    // changes only the value.
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}
