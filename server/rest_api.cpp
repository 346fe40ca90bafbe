/*
 * Answers REST requests on tables and database functions with JSON. table checks the names and the
 * query before it hands over to read, insert or change; the last two finish in written, and call
 * serves functions. Statements go through execute, which runs them as the caller and turns a
 * failure into the answer's error. Write bodies are parsed only to learn their keys and shape,
 * while their values go to the database as the client's own text. Insert texts are shared between
 * requests in m_insertTexts, keyed by insertShape. The coroutines take their arguments by value,
 * so that these live on while the database works.
 */
#include "rest_api.h"

#include "database_pool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Insert statements kept per worker; beyond this many shapes they are all made anew.
constexpr qsizetype maxKnownInsertShapes = 256;

// The rows of a write body: their column groups and the JSON text handed to the database.
struct BodyRows
{
    QList<InsertGroup> groups;
    QByteArray json;
    // Kept apart from groups, because a single group lists no row numbers.
    qsizetype count = 0;
};

// The body as the database is given it: the parser has checked that it is UTF-8, and a byte
// order mark, which the parser skips, is no part of the JSON text.
QByteArray jsonText(const QByteArray &body)
{
    static const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    return body.startsWith(byteOrderMark) ? body.sliced(byteOrderMark.size()) : body;
}

std::optional<QJsonDocument> parseJson(const QByteArray &body, ApiError *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = ApiError::badBody(u"Empty or invalid json"_s);
        return std::nullopt;
    }
    return document;
}

// The keys of the row that an insert takes: all of them, or those of the chosen columns it
// has, in the order they were chosen.
QStringList keysTaken(const QJsonObject &row, const QStringList &chosen)
{
    // QJsonObject sorts its keys, so objects that name the same columns in a different order give
    // equal lists.
    if (chosen.isEmpty())
        return row.keys();
    QStringList keys;
    for (const QString &column : chosen) {
        if (row.contains(column))
            keys.append(column);
    }
    return keys;
}

// A POST takes one object or a list of objects. Without chosen columns every object has the
// same keys; with them (the "columns" parameter) each object gives the chosen columns it has,
// and the ones it lacks take their defaults. The text is passed on as received, so text
// columns keep exactly what the client sent.
std::optional<BodyRows> readRows(const QByteArray &body, const QStringList &chosen, qint64 maxRows,
                                 ApiError *error)
{
    const auto document = parseJson(body, error);
    if (!document)
        return std::nullopt;
    // The byte order mark goes before the text may be wrapped in brackets, or it would stand in
    // the middle of the list.
    const QByteArray text = jsonText(body);
    QJsonArray rows;
    if (document->isObject()) {
        rows.append(document->object());
    } else if (document->isArray()) {
        rows = document->array();
    } else {
        *error = ApiError::badBody(u"Expected a JSON object or a list of objects"_s);
        return std::nullopt;
    }
    if (rows.size() > maxRows) {
        *error = ApiError::badBody(
            u"Too many rows: one request inserts at most %1, this one has %2"_s.arg(maxRows).arg(
                rows.size()));
        return std::nullopt;
    }
    BodyRows result{{}, document->isObject() ? '[' + text + ']' : text, rows.size()};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject()) {
            *error = ApiError::badBody(u"Expected a list of objects"_s);
            return std::nullopt;
        }
        const QStringList keys = keysTaken(rows.at(i).toObject(), chosen);
        // Rows with the same columns share a group. With a and b chosen, the rows {a,b}, {a},
        // {a,b} give the group a,b with rows 1 and 3 and the group a with row 2.
        const auto group
            = std::find_if(result.groups.begin(), result.groups.end(),
                           [&keys](const InsertGroup &g) { return g.columns == keys; });
        if (group != result.groups.end()) {
            group->rows.append(i + 1);
        } else if (result.groups.isEmpty() || !chosen.isEmpty()) {
            result.groups.append({keys, {i + 1}});
        } else {
            *error = ApiError::badBody(u"All object keys must match"_s);
            return std::nullopt;
        }
    }
    // An empty list of rows still gives one group, so that callers find at least one.
    if (result.groups.isEmpty())
        result.groups.append({chosen, {}});
    // One group is every row.
    if (result.groups.size() == 1)
        result.groups.first().rows.clear();
    return result;
}

// A PATCH takes one object.
std::optional<BodyRows> readChanges(const QByteArray &body, ApiError *error)
{
    const auto document = parseJson(body, error);
    if (!document)
        return std::nullopt;
    if (!document->isObject()) {
        *error = ApiError::badBody(u"Expected a JSON object"_s);
        return std::nullopt;
    }
    // An empty object gives a group without columns, which change answers without a statement.
    return BodyRows{{{document->object().keys(), {}}}, jsonText(body), 1};
}

QByteArray contentRange(qint64 offset, qint64 count, const std::optional<qint64> &total)
{
    const QByteArray range = count == 0
        ? QByteArray("*")
        : QByteArray::number(offset) + '-' + QByteArray::number(offset + count - 1);
    return range + '/' + (total ? QByteArray::number(*total) : QByteArray("*"));
}

// The one element of a JSON array of one row, as the database wrote it.
QByteArray onlyElement(const QByteArray &array)
{
    // Only the brackets are cut off, with no parsing. Several rows would leave text that is no
    // valid JSON, so callers check first that the count is one.
    const QByteArray trimmed = array.trimmed();
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool holdsNul(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().contains('\0');
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

// The rows the Range header and the limit and offset parameters agree on.
std::optional<ApiError> restrictToRange(const RowRange &range, TableQuery &query)
{
    if (range.last && *range.last < range.first)
        return ApiError::rangeNotSatisfiable(u"The range ends before it begins"_s);
    const qint64 queryOffset = query.offset.value_or(0);
    // Both count from the first row of the result, so the later start and the earlier end win.
    // Range 10-29 with offset 5 and limit 10 gives first 10 and last 14, that is offset 10 and
    // limit 5.
    const qint64 first = std::max(range.first, queryOffset);
    std::optional<qint64> last = range.last;
    if (query.limit)
        last = std::min(last.value_or(std::numeric_limits<qint64>::max()),
                        queryOffset + *query.limit - 1);
    query.offset = first;
    // A limit of 0, or a range that begins after the limit's last row, would give a zero or
    // negative size: range 50-59 with limit 10 has last 9 and comes to -40, so the limit becomes
    // 0.
    query.limit = last ? std::optional(std::max<qint64>(0, *last - first + 1)) : std::nullopt;
    return std::nullopt;
}

// What the text of an insert depends on. Column names are plain identifiers of the table,
// so the separators cannot occur in them.
QString insertShape(const QString &table, const QString &role, const QList<InsertGroup> &groups,
                    ConflictResolution resolution, const QStringList &conflictColumns,
                    const Returning &returning)
{
    // With the conflict column id, returned columns id and title and one group of the same
    // columns, the text after the resolution's slash reads "id,(id,title,)/id,title,*".
    QString shape;
    shape.reserve(256);
    const auto appendList = [&shape](const QStringList &names) {
        for (const QString &name : names)
            shape += name + u',';
    };
    shape += table + u'/' + role + u'/' + QChar(u'0' + int(resolution)) + u'/';
    appendList(conflictColumns);
    if (returning.rows) {
        shape += u'(';
        appendList(returning.columns);
        shape += u')';
    }
    for (const InsertGroup &group : groups) {
        shape += u'/';
        appendList(group.columns);
        // A group with row numbers is told apart from one that takes every row. The numbers
        // themselves stay out of the key, because insertValues is given the groups anew for each
        // request.
        shape += group.rows.isEmpty() ? u'*' : u'#';
    }
    return shape;
}

} // namespace

// Tokens are compared in lower case, unknown ones are passed over, and of two that set the same
// preference the last one wins.
Preferences Preferences::parse(const QByteArray &header)
{
    Preferences preferences;
    for (const QByteArray &raw : header.split(',')) {
        const QByteArray token = raw.trimmed().toLower();
        if (token == "return=representation")
            preferences.representation = true;
        else if (token == "return=minimal" || token == "return=headers-only")
            preferences.representation = false;
        // Planned and estimated counts are answered with the exact one.
        else if (token == "count=exact" || token == "count=planned" || token == "count=estimated")
            preferences.countExact = true;
        else if (token == "resolution=merge-duplicates")
            preferences.resolution = ConflictResolution::MergeDuplicates;
        else if (token == "resolution=ignore-duplicates")
            preferences.resolution = ConflictResolution::IgnoreDuplicates;
    }
    return preferences;
}

// A header of another form gives the same empty result as none at all. "10-" leaves last unset, so
// the range has no end.
std::optional<RowRange> RowRange::parse(const QByteArray &header)
{
    // Most requests have none: no pattern is matched for them.
    if (header.isEmpty())
        return std::nullopt;
    // Eighteen digits at most always fit into a qint64, so the conversions below cannot overflow.
    static const QRegularExpression form(u"^\\s*(?:items=)?(\\d{1,18})-(\\d{0,18})\\s*$"_s);
    const auto match = form.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return std::nullopt;
    RowRange range{match.captured(1).toLongLong(), std::nullopt};
    if (!match.captured(2).isEmpty())
        range.last = match.captured(2).toLongLong();
    return range;
}

RestApi::RestApi(DatabasePool &database, SchemaCatalogue catalogue, Limits limits)
    : m_database(database)
    , m_catalogue(std::move(catalogue))
    , m_limits(limits)
{
}

// Returns either the database's row or an error, never both. Every value is searched for NUL
// first, so a statement that holds one does not reach the database. keepOnlyOneRow is handed on
// with the request and is not judged here.
QCoro::Task<RestApi::Outcome> RestApi::execute(Identity identity, SqlStatement statement,
                                               bool keepOnlyOneRow)
{
    if (std::any_of(statement.values.cbegin(), statement.values.cend(), holdsNul))
        co_return Outcome{std::nullopt, ApiError::badQuery(u"NUL characters are not allowed"_s)};
    // The identity is copied into the request, not moved, as the error branch below still asks it
    // whether the caller is anonymous.
    DatabaseRequest request{RequestContext{identity.role, identity.claimsJson,
                                           identity.clientAddress, identity.checkedAt},
                            std::move(statement), keepOnlyOneRow, identity.databaseUser()};
    auto running = m_database.run(std::move(request));
    const DatabaseResult result = co_await running;
    if (result.succeeded())
        co_return Outcome{result.row, {}};
    // A lost connection says nothing about the request itself, so the client is told when to try
    // again instead of being shown the database's error.
    if (result.error.isConnectionFailure())
        co_return Outcome{std::nullopt,
                          ApiError::databaseUnavailable(m_database.retryAfterSeconds())};
    co_return Outcome{std::nullopt, ApiError::fromDatabase(result.error, identity.isAnonymous())};
}

// Empty when the session stands. An error need not concern the session: an unreachable database
// comes back the same way.
QCoro::Task<std::optional<ApiError>> RestApi::sessionRefusal(Identity identity)
{
    // The request's context, set before any statement, is what checks the session.
    auto running = execute(std::move(identity), SqlStatement{u"SELECT true"_s, {}});
    const Outcome outcome = co_await running;
    if (outcome.row)
        co_return std::nullopt;
    co_return outcome.error;
}

// The table, the query's grammar and its column names are checked before the method, so a request
// wrong in several ways gets the first of these errors.
QCoro::Task<HttpResponse> RestApi::table(Identity identity, TableRequest request)
{
    const TableInfo *info = m_catalogue.table(request.table);
    if (!info)
        co_return HttpResponse::error(ApiError::unknownTable(request.table));
    ApiError error;
    auto query = QueryGrammar::parse(request.queryItems, &error);
    if (!query)
        co_return HttpResponse::error(error);
    const TableStatements statements(*info, identity.role);
    if (const auto unknown = statements.checkQuery(*query))
        co_return HttpResponse::error(*unknown);
    switch (request.method) {
    case HttpMethod::Get:
    // read makes no difference between the two and builds the body for HEAD as well.
    case HttpMethod::Head: {
        auto reading = read(std::move(identity), statements, std::move(*query), std::move(request));
        HttpResponse answer = co_await reading;
        co_return answer;
    }
    case HttpMethod::Post: {
        auto inserting
            = insert(std::move(identity), info, statements, std::move(*query), std::move(request));
        HttpResponse answer = co_await inserting;
        co_return answer;
    }
    case HttpMethod::Patch:
    case HttpMethod::Delete: {
        auto changing
            = change(std::move(identity), statements, std::move(*query), std::move(request));
        HttpResponse answer = co_await changing;
        co_return answer;
    }
    default:
        co_return HttpResponse::error(ApiError::unsupportedMethod(request.methodName));
    }
}

QCoro::Task<HttpResponse> RestApi::read(Identity identity, TableStatements statements,
                                        TableQuery query, TableRequest request)
{
    // Merged into the query first, so that the statement and the Content-Range header use the same
    // offset.
    if (request.range) {
        if (const auto refused = restrictToRange(*request.range, query))
            co_return HttpResponse::error(*refused);
    }
    auto selecting = execute(
        identity, statements.select(query, request.preferences.countExact, m_limits.maxRows));
    const Outcome outcome = co_await selecting;
    if (!outcome.row)
        co_return HttpResponse::error(outcome.error);
    const DatabaseRow &row = *outcome.row;
    // The statement gives one row: the number of rows, their JSON list, and the total, which is
    // null if none was counted.
    const qint64 count = row.number(0);
    const std::optional<qint64> total = row.isNull(2) ? std::nullopt : std::optional(row.number(2));
    const qint64 offset = query.offset.value_or(0);
    // Can be tested only with a total. Of 45 rows, offset 46 is refused while offset 45 gives an
    // empty list.
    if (total && offset > *total) {
        co_return HttpResponse::error(ApiError::rangeNotSatisfiable(
            u"An offset of %1 was requested, but there are only %2 rows."_s.arg(offset).arg(
                *total)));
    }
    if (request.singleObject) {
        if (count != 1)
            co_return HttpResponse::error(ApiError::notOneRow(count));
        co_return HttpResponse::json(200, onlyElement(row.text(1)));
    }
    // 10 rows of 45 are answered with 206. Without a total the status is 200 even when a limit cut
    // the list short.
    const bool partial = total && count < *total;
    HttpResponse response = HttpResponse::json(partial ? 206 : 200, row.text(1));
    response.headers.append({QByteArray("Content-Range"), contentRange(offset, count, total)});
    co_return response;
}

QCoro::Task<HttpResponse> RestApi::insert(Identity identity, const TableInfo *table,
                                          TableStatements statements, TableQuery query,
                                          TableRequest request)
{
    // Has to look at the chosen columns themselves: one that no row contains appears in no group,
    // so the check of the groups below would miss it.
    if (const auto unknown = statements.checkBody(query.columns))
        co_return HttpResponse::error(*unknown);
    ApiError error;
    const auto rows = readRows(request.body, query.columns, m_limits.maxInsertRows, &error);
    if (!rows)
        co_return HttpResponse::error(error);
    const QStringList conflictColumns
        = query.onConflict.isEmpty() ? table->primaryKey : query.onConflict;
    const Preferences &preferences = request.preferences;
    const Returning returning{preferences.representation,
                              preferences.representation ? statements.selectedColumns(query)
                                                         : QStringList()};
    const QString shape = insertShape(table->name, identity.role, rows->groups,
                                      preferences.resolution, conflictColumns, returning);
    // known is used again below, so no co_await may come between: another request could change
    // m_insertTexts meanwhile and leave the iterator invalid.
    const auto known = m_insertTexts.constFind(shape);
    // A known shape passed these checks when its statement was made.
    if (known == m_insertTexts.cend()) {
        for (const InsertGroup &group : rows->groups) {
            if (const auto unknown = statements.checkBody(group.columns))
                co_return HttpResponse::error(*unknown);
        }
        if (preferences.resolution != ConflictResolution::None && conflictColumns.isEmpty()) {
            co_return HttpResponse::error(
                ApiError::badQuery(u"The table has no primary key to resolve conflicts on; "
                                   "name the columns with on_conflict"_s));
        }
    }
    // An empty list needs no statement, but its answer comes after the checks, so an unknown
    // column is still refused. If one object was asked for, the statement runs and written judges
    // the count.
    if (rows->count == 0 && !request.singleObject)
        co_return preferences.representation ? HttpResponse::json(201, "[]")
                                             : HttpResponse::empty(201);
    SqlStatement statement;
    if (known != m_insertTexts.cend()) {
        statement = {*known, TableStatements::insertValues(rows->groups, rows->json)};
    } else {
        statement = statements.insert(rows->groups, rows->json, preferences.resolution,
                                      conflictColumns, returning);
        // Empties the whole map rather than dropping one entry. known is at the end here and is
        // not used again, so it may become invalid.
        if (m_insertTexts.size() >= maxKnownInsertShapes)
            m_insertTexts.clear();
        m_insertTexts.insert(shape, statement.text);
    }
    auto writing = written(std::move(identity), std::move(statement), std::move(request), 201, 201);
    HttpResponse answer = co_await writing;
    co_return answer;
}

QCoro::Task<HttpResponse> RestApi::change(Identity identity, TableStatements statements,
                                          TableQuery query, TableRequest request)
{
    const bool isUpdate = request.method == HttpMethod::Patch;
    // Like the hosted service's safe-update guard: a write without a filter would touch every
    // row, which no client of ours ever means.
    if (query.filters.isEmpty()) {
        co_return HttpResponse::error(
            {400,
             u"21000"_s,
             isUpdate ? u"UPDATE requires a WHERE clause"_s : u"DELETE requires a WHERE clause"_s,
             {},
             {}});
    }
    // Ignoring them would change more rows than the client asked for, so they are refused.
    if (query.limit || query.offset)
        co_return HttpResponse::error(
            ApiError::badQuery(u"limit and offset apply to reads only"_s));
    const Returning returning{request.preferences.representation,
                              statements.selectedColumns(query)};
    if (!isUpdate) {
        auto removing = written(std::move(identity), statements.remove(query, returning),
                                std::move(request), 204, 200);
        HttpResponse answer = co_await removing;
        co_return answer;
    }
    ApiError error;
    const auto changes = readChanges(request.body, &error);
    if (!changes)
        co_return HttpResponse::error(error);
    const QStringList columns = changes->groups.first().columns;
    if (const auto unknown = statements.checkBody(columns))
        co_return HttpResponse::error(*unknown);
    // An UPDATE must set at least one column, so {} never reaches the database.
    if (columns.isEmpty())
        co_return request.preferences.representation ? HttpResponse::json(200, "[]")
                                                     : HttpResponse::empty(204);
    auto updating
        = written(std::move(identity), statements.update(query, columns, changes->json, returning),
                  std::move(request), 204, 200);
    HttpResponse answer = co_await updating;
    co_return answer;
}

// The common end of insert and change. minimalStatus answers without a body, representationStatus
// with the written rows: 201 for both after an insert, 204 and 200 after a change.
QCoro::Task<HttpResponse> RestApi::written(Identity identity, SqlStatement statement,
                                           TableRequest request, int minimalStatus,
                                           int representationStatus)
{
    // One object asked for: the write stands only if it touched exactly one row.
    auto writing = execute(identity, std::move(statement), request.singleObject);
    const Outcome outcome = co_await writing;
    if (!outcome.row)
        co_return HttpResponse::error(outcome.error);
    const qint64 count = outcome.row->number(0);
    // execute was already told to keep the write for one row alone; here the count becomes the
    // error the client sees.
    if (request.singleObject && count != 1)
        co_return HttpResponse::error(ApiError::notOneRow(count));
    const QByteArray rows = outcome.row->text(1);
    HttpResponse response = !request.preferences.representation
        ? HttpResponse::empty(minimalStatus)
        : HttpResponse::json(representationStatus, request.singleObject ? onlyElement(rows) : rows);
    if (request.preferences.countExact)
        response.headers.append({QByteArray("Content-Range"), "*/" + QByteArray::number(count)});
    co_return response;
}

// A function is looked up by its name together with the names of its arguments, so the body has to
// be parsed first.
QCoro::Task<HttpResponse> RestApi::call(Identity identity, HttpMethod method, QByteArray methodName,
                                        QString function, QByteArray body)
{
    if (method != HttpMethod::Post)
        co_return HttpResponse::error(ApiError::unsupportedMethod(methodName));
    const QByteArray arguments = body.trimmed().isEmpty() ? QByteArray("{}") : body;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(arguments, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        co_return HttpResponse::error(ApiError::badBody(u"Expected a JSON object of arguments"_s));
    const QStringList names = document.object().keys();
    const FunctionInfo *info = m_catalogue.function(function, names);
    if (!info)
        co_return HttpResponse::error(ApiError::unknownFunction(function, names));
    // Noted before the wait, so that info is not needed after it.
    const bool returnsNothing = info->returnType == "void"_L1;
    auto calling
        = execute(std::move(identity), functionCall(*info, names, QString::fromUtf8(arguments)));
    const Outcome outcome = co_await calling;
    if (!outcome.row)
        co_return HttpResponse::error(outcome.error);
    if (returnsNothing)
        co_return HttpResponse::empty(204);
    // An SQL null becomes the JSON word null, so the body is valid JSON in that case too.
    co_return HttpResponse::json(
        200, outcome.row->isNull(0) ? QByteArray("null") : outcome.row->text(0));
}
