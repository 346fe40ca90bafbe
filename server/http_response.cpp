#include "http_response.h"

HttpResponse HttpResponse::json(int status, QByteArray body)
{
    return {status, "application/json; charset=utf-8", std::move(body), {}};
}

HttpResponse HttpResponse::error(const ApiError &error)
{
    return json(error.status, error.toJson());
}

HttpResponse HttpResponse::empty(int status)
{
    return {status, {}, {}, {}};
}
