#pragma once

#include "authenticator.h"
#include "database_result.h"
#include "http_request.h"
#include "http_response.h"
#include "schema_catalogue.h"
#include "sql_statement.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

class DatabasePool;

// The request preferences of the "Prefer" header that the service honours.
struct Preferences
{
    bool representation = false;
    bool countExact = false;
    ConflictResolution resolution = ConflictResolution::None;

    static Preferences parse(const QByteArray &header);
};

// The rows a Range header asks for ("Range: 0-24"), from the first; the last may be open.
struct RowRange
{
    qint64 first = 0;
    std::optional<qint64> last;

    // None for a header that is absent or not of this form.
    static std::optional<RowRange> parse(const QByteArray &header);
};

// A request for a table: what the gateway read from the HTTP request.
struct TableRequest
{
    HttpMethod method = HttpMethod::Get;
    QByteArray methodName;
    QString table;
    QList<QPair<QString, QString>> queryItems;
    Preferences preferences;
    // "Accept: application/vnd.pgrst.object+json": one row, as an object.
    bool singleObject = false;
    std::optional<RowRange> range;
    QByteArray body;
};

// The tables under /rest/v1/<table> and the remote procedures under /rest/v1/rpc/<name>.
class RestApi
{
public:
    struct Limits
    {
        // Caps every read, as the hosted service caps its answers.
        qint64 maxRows = 1000;
        // Caps the rows one insert takes.
        qint64 maxInsertRows = 1000;
    };

    RestApi(DatabasePool &database, SchemaCatalogue catalogue, Limits limits);

    QCoro::Task<HttpResponse> table(Identity identity, TableRequest request);
    QCoro::Task<HttpResponse> call(Identity identity, HttpMethod method, QByteArray methodName,
                                   QString function, QByteArray body);
    // Why the database refuses the identity's session (its token no longer names what its
    // account is, or the database is unavailable); none while the session stands. For the
    // requests that reach no table.
    QCoro::Task<std::optional<ApiError>> sessionRefusal(Identity identity);

private:
    // A statement's answer row, or the error to answer with.
    struct Outcome
    {
        std::optional<DatabaseRow> row;
        ApiError error;
    };

    QCoro::Task<Outcome> execute(Identity identity, SqlStatement statement,
                                 bool keepOnlyOneRow = false);
    QCoro::Task<HttpResponse> read(Identity identity, TableStatements statements, TableQuery query,
                                   TableRequest request);
    QCoro::Task<HttpResponse> insert(Identity identity, const TableInfo *table,
                                     TableStatements statements, TableQuery query,
                                     TableRequest request);
    QCoro::Task<HttpResponse> change(Identity identity, TableStatements statements,
                                     TableQuery query, TableRequest request);
    QCoro::Task<HttpResponse> written(Identity identity, SqlStatement statement,
                                      TableRequest request, int minimalStatus,
                                      int representationStatus);

    DatabasePool &m_database;
    SchemaCatalogue m_catalogue;
    Limits m_limits;
    // The text of the inserts made so far, by their shape (see insertShape()): most requests
    // of a client repeat a few shapes.
    QHash<QString, QString> m_insertTexts;
};
