#pragma once

#include <QByteArray>
#include <QString>

class QSqlError;

// An error answer in the hosted service's form {"code","message","details","hint"}. The
// texts never carry SQL: database errors keep only their primary message, detail and hint.
struct ApiError
{
    int status = 400;
    QString code;
    QString message;
    QString details;
    QString hint;

    [[nodiscard]] QByteArray toJson() const;

    // A malformed query string (filter, select, order, limit).
    static ApiError badQuery(const QString &message, const QString &details = {});
    // A body that is not the JSON the endpoint takes.
    static ApiError badBody(const QString &message);
    static ApiError unknownTable(const QString &table);
    static ApiError unknownColumn(const QString &table, const QString &column);
    static ApiError unknownBodyColumn(const QString &table, const QString &column);
    static ApiError unknownFunction(const QString &name, const QStringList &argumentNames);
    // Transport-level answers (storage, routing, limits) whose code is the status itself.
    static ApiError plain(int status, const QString &message);
    static ApiError internal();

    // The answer the hosted service gives for a database error; anonymous callers get 401 for
    // a missing privilege, signed-in ones 403.
    static ApiError fromDatabase(const QSqlError &error, bool anonymous);
};
