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

    // Replaces a header of the name, or adds it.
    void setHeader(const QByteArray &name, const QByteArray &value);

    static HttpResponse json(int status, QByteArray body);
    static HttpResponse error(const ApiError &error);
    static HttpResponse empty(int status);
};
