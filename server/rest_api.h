#pragma once

#include "authenticator.h"
#include "http_response.h"
#include "sql_statement.h"

#include <QHttpServerRequest>
#include <QList>
#include <QPair>
#include <QString>

class DatabaseSession;

// The request preferences of the "Prefer" header that the service honours.
struct Preferences
{
    bool representation = false;
    bool countExact = false;
    ConflictResolution resolution = ConflictResolution::None;

    static Preferences parse(const QByteArray &header);
};

// The tables under /rest/v1/<table> and the remote procedures under /rest/v1/rpc/<name>.
class RestApi
{
public:
    // maxRows caps every read, as the hosted service caps its answers.
    RestApi(DatabaseSession &database, qint64 maxRows);

    [[nodiscard]] HttpResponse table(const Identity &identity, QHttpServerRequest::Method method,
                                     const QString &table,
                                     const QList<QPair<QString, QString>> &queryItems,
                                     const Preferences &preferences, const QByteArray &body);
    [[nodiscard]] HttpResponse call(const Identity &identity, QHttpServerRequest::Method method,
                                    const QString &function, const QByteArray &body);

private:
    [[nodiscard]] HttpResponse read(const Identity &identity, const TableStatements &statements,
                                    const TableQuery &query, const Preferences &preferences);
    [[nodiscard]] HttpResponse insert(const Identity &identity, const TableInfo &table,
                                      const TableStatements &statements, const TableQuery &query,
                                      const Preferences &preferences, const QByteArray &body);
    [[nodiscard]] HttpResponse change(const Identity &identity, QHttpServerRequest::Method method,
                                      const TableStatements &statements, const TableQuery &query,
                                      const Preferences &preferences, const QByteArray &body);
    [[nodiscard]] HttpResponse written(const Identity &identity, const SqlStatement &statement,
                                       const Preferences &preferences, int minimalStatus,
                                       int representationStatus);

    DatabaseSession &m_database;
    qint64 m_maxRows;
};
