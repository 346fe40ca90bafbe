#pragma once

#include <QByteArray>
#include <QString>

struct DatabaseError;

// An error answer in the hosted service's form {"code","message","details","hint"}. The
// texts never carry SQL: database errors keep only their primary message, detail and hint.
struct ApiError
{
    int status = 400;
    QString code;
    QString message;
    QString details;
    QString hint;
    // Sent as Retry-After with a 503 or a 429.
    int retryAfterSeconds = 1;

    [[nodiscard]] QByteArray toJson() const;

    // A malformed query string (filter, select, order, limit).
    static ApiError badQuery(const QString &message, const QString &details = {});
    // A body that is not the JSON the endpoint takes.
    static ApiError badBody(const QString &message);
    static ApiError unknownTable(const QString &table);
    static ApiError unknownColumn(const QString &table, const QString &column);
    static ApiError unknownBodyColumn(const QString &table, const QString &column);
    static ApiError unknownFunction(const QString &name, const QStringList &argumentNames);
    // A path the service does not serve.
    static ApiError unknownPath();
    static ApiError unsupportedMethod(const QByteArray &method);
    // One object was asked for (Accept: application/vnd.pgrst.object+json) but rowCount rows
    // answer.
    static ApiError notOneRow(qint64 rowCount);
    static ApiError rangeNotSatisfiable(const QString &details);
    static ApiError databaseUnavailable(int retryAfterSeconds);
    static ApiError tooManyRequests(int retryAfterSeconds);
    static ApiError internal();
    // Answers of the HTTP front and the storage, whose code is the status itself.
    static ApiError plain(int status, const QString &message);

    // The answer the hosted service gives for a database error; anonymous callers get 401 for
    // a missing privilege, signed-in ones 403.
    static ApiError fromDatabase(const DatabaseError &error, bool anonymous);
};
