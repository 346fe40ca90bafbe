#pragma once

#include "api_error.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// One answer, independent of the socket it goes to.
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpResponse json(int status, QByteArray body);
    static HttpResponse error(const ApiError &error);
    static HttpResponse empty(int status);
};
