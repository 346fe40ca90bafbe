#include "rest_api.h"

#include "database_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The rows of a write body: their columns and the JSON text handed to the database.
struct BodyRows
{
    QStringList columns;
    QString json;
    qsizetype count = 0;
};

// A POST takes one object or a list of objects with the same keys; a PATCH one object. The
// text is passed on as received, so text columns keep exactly what the client sent.
std::optional<BodyRows> readBody(const QByteArray &body, bool listAllowed, ApiError *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = ApiError::badBody(u"Empty or invalid json"_s);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(body);
    if (document.isObject()) {
        return BodyRows{document.object().keys(), listAllowed ? u'[' + text + u']' : text, 1};
    }
    if (!document.isArray() || !listAllowed) {
        *error = ApiError::badBody(listAllowed ? u"Expected a JSON object or a list of objects"_s
                                               : u"Expected a JSON object"_s);
        return std::nullopt;
    }
    const QJsonArray rows = document.array();
    BodyRows result{{}, text, rows.size()};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject()) {
            *error = ApiError::badBody(u"Expected a list of objects"_s);
            return std::nullopt;
        }
        const QStringList keys = rows.at(i).toObject().keys();
        if (i == 0) {
            result.columns = keys;
        } else if (keys != result.columns) {
            *error = ApiError::badBody(u"All object keys must match"_s);
            return std::nullopt;
        }
    }
    return result;
}

QByteArray contentRange(qint64 offset, qint64 count, const QVariant &total)
{
    const QByteArray range = count == 0
        ? QByteArray("*")
        : QByteArray::number(offset) + '-' + QByteArray::number(offset + count - 1);
    return range + '/'
        + (total.isNull() ? QByteArray("*") : QByteArray::number(total.toLongLong()));
}

} // namespace

Preferences Preferences::parse(const QByteArray &header)
{
    Preferences preferences;
    for (const QByteArray &raw : header.split(',')) {
        const QByteArray token = raw.trimmed().toLower();
        if (token == "return=representation")
            preferences.representation = true;
        else if (token == "return=minimal" || token == "return=headers-only")
            preferences.representation = false;
        else if (token == "count=exact")
            preferences.countExact = true;
        else if (token == "resolution=merge-duplicates")
            preferences.resolution = ConflictResolution::MergeDuplicates;
        else if (token == "resolution=ignore-duplicates")
            preferences.resolution = ConflictResolution::IgnoreDuplicates;
    }
    return preferences;
}

RestApi::RestApi(DatabaseSession &database, qint64 maxRows)
    : m_database(database)
    , m_maxRows(maxRows)
{
}

HttpResponse RestApi::table(const Identity &identity, QHttpServerRequest::Method method,
                            const QString &table, const QList<QPair<QString, QString>> &queryItems,
                            const Preferences &preferences, const QByteArray &body)
{
    const TableInfo *info = m_database.catalogue().table(table);
    if (!info)
        return HttpResponse::error(ApiError::unknownTable(table));
    ApiError error;
    const auto query = QueryGrammar::parse(queryItems, &error);
    if (!query)
        return HttpResponse::error(error);
    const TableStatements statements(*info, identity.role);
    if (const auto unknown = statements.checkQuery(*query))
        return HttpResponse::error(*unknown);
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return read(identity, statements, *query, preferences);
    case QHttpServerRequest::Method::Post:
        return insert(identity, *info, statements, *query, preferences, body);
    case QHttpServerRequest::Method::Patch:
    case QHttpServerRequest::Method::Delete:
        return change(identity, method, statements, *query, preferences, body);
    default:
        return HttpResponse::error(ApiError::plain(405, u"Method not allowed"_s));
    }
}

HttpResponse RestApi::read(const Identity &identity, const TableStatements &statements,
                           const TableQuery &query, const Preferences &preferences)
{
    ApiError error;
    const auto row = m_database.run(
        identity, statements.select(query, preferences.countExact, m_maxRows), &error);
    if (!row)
        return HttpResponse::error(error);
    const qint64 count = row->at(0).toLongLong();
    const QVariant total = row->at(2);
    const qint64 offset = query.offset.value_or(0);
    if (!total.isNull() && offset > total.toLongLong()) {
        return HttpResponse::error(
            {416,
             u"PGRST103"_s,
             u"Requested range not satisfiable"_s,
             u"An offset of %1 was requested, but there are only %2 rows."_s.arg(offset).arg(
                 total.toLongLong()),
             {}});
    }
    const bool partial = !total.isNull() && count < total.toLongLong();
    HttpResponse response = HttpResponse::json(partial ? 206 : 200, row->at(1).toString().toUtf8());
    response.headers.append({QByteArray("Content-Range"), contentRange(offset, count, total)});
    return response;
}

HttpResponse RestApi::insert(const Identity &identity, const TableInfo &table,
                             const TableStatements &statements, const TableQuery &query,
                             const Preferences &preferences, const QByteArray &body)
{
    ApiError error;
    const auto rows = readBody(body, true, &error);
    if (!rows)
        return HttpResponse::error(error);
    if (const auto unknown = statements.checkBody(rows->columns))
        return HttpResponse::error(*unknown);
    const QStringList conflictColumns
        = query.onConflict.isEmpty() ? table.primaryKey : query.onConflict;
    if (preferences.resolution != ConflictResolution::None && conflictColumns.isEmpty()) {
        return HttpResponse::error(
            ApiError::badQuery(u"The table has no primary key to resolve conflicts on; "
                               "name the columns with on_conflict"_s));
    }
    if (rows->count == 0)
        return preferences.representation ? HttpResponse::json(201, "[]")
                                          : HttpResponse::empty(201);
    const Returning returning{preferences.representation, statements.selectedColumns(query)};
    return written(identity,
                   statements.insert(rows->columns, rows->json, preferences.resolution,
                                     conflictColumns, returning),
                   preferences, 201, 201);
}

HttpResponse RestApi::change(const Identity &identity, QHttpServerRequest::Method method,
                             const TableStatements &statements, const TableQuery &query,
                             const Preferences &preferences, const QByteArray &body)
{
    const bool isUpdate = method == QHttpServerRequest::Method::Patch;
    // Like the hosted service's safe-update guard: a write without a filter would touch every
    // row, which no client of ours ever means.
    if (query.filters.isEmpty()) {
        return HttpResponse::error(
            {400,
             u"21000"_s,
             isUpdate ? u"UPDATE requires a WHERE clause"_s : u"DELETE requires a WHERE clause"_s,
             {},
             {}});
    }
    if (query.limit || query.offset)
        return HttpResponse::error(ApiError::badQuery(u"limit and offset apply to reads only"_s));
    const Returning returning{preferences.representation, statements.selectedColumns(query)};
    if (!isUpdate)
        return written(identity, statements.remove(query, returning), preferences, 204, 200);
    ApiError error;
    const auto changes = readBody(body, false, &error);
    if (!changes)
        return HttpResponse::error(error);
    if (const auto unknown = statements.checkBody(changes->columns))
        return HttpResponse::error(*unknown);
    if (changes->columns.isEmpty())
        return preferences.representation ? HttpResponse::json(200, "[]")
                                          : HttpResponse::empty(204);
    return written(identity, statements.update(query, changes->columns, changes->json, returning),
                   preferences, 204, 200);
}

HttpResponse RestApi::written(const Identity &identity, const SqlStatement &statement,
                              const Preferences &preferences, int minimalStatus,
                              int representationStatus)
{
    ApiError error;
    const auto row = m_database.run(identity, statement, &error);
    if (!row)
        return HttpResponse::error(error);
    HttpResponse response = preferences.representation
        ? HttpResponse::json(representationStatus, row->at(1).toString().toUtf8())
        : HttpResponse::empty(minimalStatus);
    if (preferences.countExact)
        response.headers.append(
            {QByteArray("Content-Range"), "*/" + QByteArray::number(row->at(0).toLongLong())});
    return response;
}

HttpResponse RestApi::call(const Identity &identity, QHttpServerRequest::Method method,
                           const QString &function, const QByteArray &body)
{
    if (method != QHttpServerRequest::Method::Post)
        return HttpResponse::error(ApiError::plain(405, u"Method not allowed"_s));
    const QByteArray arguments = body.trimmed().isEmpty() ? QByteArray("{}") : body;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(arguments, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return HttpResponse::error(ApiError::badBody(u"Expected a JSON object of arguments"_s));
    const QStringList names = document.object().keys();
    const FunctionInfo *info = m_database.catalogue().function(function, names);
    if (!info)
        return HttpResponse::error(ApiError::unknownFunction(function, names));
    ApiError error;
    const auto row = m_database.run(
        identity, functionCall(*info, names, QString::fromUtf8(arguments)), &error);
    if (!row)
        return HttpResponse::error(error);
    if (info->returnType == "void"_L1)
        return HttpResponse::empty(204);
    const QVariant value = row->at(0);
    return HttpResponse::json(200, value.isNull() ? QByteArray("null") : value.toString().toUtf8());
}
