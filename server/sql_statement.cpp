/*
 * Builds the PostgreSQL text and bound values that read and write one table, and those that call a
 * function. Statements grow from SqlStatement pieces; appending a piece brings its values along,
 * so the n-th value stays with the n-th placeholder. The filters become a WHERE through where(),
 * node() and condition(), and the inserts, updates and deletes are wrapped by written(), so that
 * they answer in the same three columns as select(). The builders do not call checkQuery() or
 * checkBody(): names have to be checked before.
 */
#include "sql_statement.h"

using namespace Qt::StringLiterals;

namespace {

// These aliases go into the text unquoted, so they must stay plain lower-case words. An alias
// given to json_agg() means the whole row only while no column has the same name; the prefix keeps
// them apart.
const QString rowsAlias = u"_trabbet_rows"_s;
const QString writeAlias = u"_trabbet_write"_s;
const QString elementsAlias = u"_trabbet_elements"_s;
const QString elementAlias = u"_trabbet_element"_s;
const QString ordinalAlias = u"_trabbet_ordinal"_s;
const QString payloadAlias = u"_trabbet_payload"_s;
const QString argumentsAlias = u"_trabbet_args"_s;
const QString resultAlias = u"_trabbet_result"_s;

QString quoted(const QString &name)
{
    return SchemaCatalogue::quoted(name);
}

QString quotedList(const QStringList &names)
{
    QString list;
    for (const QString &name : names) {
        if (!list.isEmpty())
            list += u", "_s;
        list += quoted(name);
    }
    return list;
}

// A PostgreSQL array literal in which every element is quoted, so no element can be read as
// NULL or split at a comma.
QString arrayLiteral(const QStringList &values)
{
    QStringList elements;
    for (QString value : values) {
        // Backslashes first: the other order would double those just put before the quotes. The
        // values a,b and c"d end as {"a,b","c\"d"}.
        value.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        elements.append(u'"' + value + u'"');
    }
    // No values give {}, and "= ANY" of an empty array is false for every row.
    return u'{' + elements.join(u',') + u'}';
}

QString comparison(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Eq:
        return u" = "_s;
    case FilterOperator::Neq:
        return u" <> "_s;
    case FilterOperator::Gt:
        return u" > "_s;
    case FilterOperator::Gte:
        return u" >= "_s;
    case FilterOperator::Lt:
        return u" < "_s;
    case FilterOperator::Lte:
        return u" <= "_s;
    case FilterOperator::Like:
        return u" LIKE "_s;
    case FilterOperator::Ilike:
        return u" ILIKE "_s;
    case FilterOperator::In:
    case FilterOperator::Is:
        // condition() writes these two itself. Without a default, a compiler that checks enum
        // switches can point at an operator added later.
        break;
    }
    return {};
}

// The SQL of "is": the grammar admits only these four words, and none of them is pasted.
QString isTest(const QString &word)
{
    if (word == "null"_L1)
        return u" IS NULL"_s;
    if (word == "true"_L1)
        return u" IS TRUE"_s;
    if (word == "false"_L1)
        return u" IS FALSE"_s;
    // Whatever is not one of the three words above ends here, so this relies on the grammar having
    // refused other words.
    return u" IS UNKNOWN"_s;
}

} // namespace

SqlStatement &SqlStatement::operator<<(const QString &fragment)
{
    text += fragment;
    return *this;
}

SqlStatement &SqlStatement::operator<<(const SqlStatement &other)
{
    text += other.text;
    values += other.values;
    return *this;
}

SqlStatement &SqlStatement::bind(const QVariant &value)
{
    text += u'?';
    values.append(value);
    return *this;
}

// The text holds no "?" but placeholders outside its quoted literals: it is built by this server
// alone.
QByteArray SqlStatement::numberedText() const
{
    QString numbered;
    numbered.reserve(text.size() + 16);
    // A doubled quote inside a literal flips this twice and so leaves it as it was. For example, a
    // = ? AND b = '?' AND c = ? becomes a = $1 AND b = '?' AND c = $2.
    bool inLiteral = false;
    int next = 0;
    for (const QChar c : text) {
        if (c == u'\'')
            inLiteral = !inLiteral;
        if (c == u'?' && !inLiteral)
            numbered += u'$' + QString::number(++next);
        else
            numbered += c;
    }
    return numbered.toUtf8();
}

TableStatements::TableStatements(const TableInfo &table, const QString &role)
    : m_table(table)
    , m_role(role)
{
}

std::optional<ApiError> TableStatements::checkQuery(const TableQuery &query) const
{
    for (const QString &name : query.namedColumns()) {
        if (!m_table.hasColumn(name))
            return ApiError::unknownColumn(m_table.name, name);
    }
    // Beyond this, the database refuses the statement as if the server had built it wrong.
    constexpr qsizetype maxSelectedColumns = 1664;
    // Counted after "*" is replaced: with three readable columns, a select of "*" and one more
    // name counts four.
    if (const qsizetype selected = selectedColumns(query).size(); selected > maxSelectedColumns)
        return ApiError::badQuery(
            u"The select names %1 columns; at most %2 are read at once"_s.arg(selected).arg(
                maxSelectedColumns));
    return std::nullopt;
}

std::optional<ApiError> TableStatements::checkBody(const QStringList &columns) const
{
    for (const QString &name : columns) {
        if (!m_table.hasColumn(name))
            return ApiError::unknownBodyColumn(m_table.name, name);
    }
    return std::nullopt;
}

// A repeated name stays repeated. A role without an entry in the catalogue adds nothing for "*",
// and the list may then be empty, which columnList() turns into all columns.
QStringList TableStatements::selectedColumns(const TableQuery &query) const
{
    QStringList columns;
    for (const QString &name : query.select) {
        if (name == "*"_L1)
            columns += m_table.readableColumns.value(m_role);
        else
            columns.append(name);
    }
    return columns;
}

// Qualified by the table's name, because in update() the payload record has columns of the same
// names and a bare one would be ambiguous. The writes therefore give their target the table's name
// as its alias.
QString TableStatements::column(const QString &name) const
{
    const auto reference = m_table.columnReferences.constFind(name);
    if (reference != m_table.columnReferences.cend())
        return *reference;
    return quoted(m_table.name) + u'.' + quoted(name);
}

QString TableStatements::columnList(const QStringList &names) const
{
    // Qualified here too: a bare "*" after an update's RETURNING would include the payload's
    // columns.
    if (names.isEmpty())
        return quoted(m_table.name) + u".*"_s;
    QStringList columns;
    for (const QString &name : names)
        columns.append(column(name));
    return columns.join(u", "_s);
}

// "*" alone, the common case, is the select list of the role's columns, made once.
QString TableStatements::selectList(const TableQuery &query) const
{
    if (query.select.size() == 1 && query.select.first() == "*"_L1) {
        const auto list = m_table.readableSelectLists.constFind(m_role);
        if (list != m_table.readableSelectLists.cend())
            return *list;
    }
    return columnList(selectedColumns(query));
}

QString TableStatements::qualifiedTable() const
{
    return u"public."_s + quoted(m_table.name);
}

// The whole list of an "in" is one value, so the text is the same for two values as for twenty.
// Negation wraps the finished test: where a comparison with a null column gives NULL, NOT gives
// NULL as well, and the row stays left out.
SqlStatement TableStatements::condition(const FilterCondition &condition) const
{
    SqlStatement sql;
    sql << column(condition.column);
    switch (condition.op) {
    case FilterOperator::In:
        sql << u" = ANY("_s;
        sql.bind(arrayLiteral(condition.values)) << u")"_s;
        break;
    case FilterOperator::Is:
        sql << isTest(condition.value);
        break;
    default:
        sql << comparison(condition.op);
        sql.bind(condition.value);
    }
    if (!condition.negated)
        return sql;
    SqlStatement negated;
    negated << u"NOT ("_s << sql << u")"_s;
    return negated;
}

// Groups call this again for their children, and their parentheses keep AND and OR from
// regrouping. A negated "or" of two conditions gives NOT (a = ? OR b = ?). A group needs at least
// one child, since "()" is not SQL. For a single condition its own negation counts, not the
// node's.
SqlStatement TableStatements::node(const FilterNode &node) const
{
    if (node.kind == FilterNode::Kind::Condition)
        return condition(node.condition);
    SqlStatement sql;
    sql << (node.negated ? u"NOT ("_s : u"("_s);
    const QString joint = node.kind == FilterNode::Kind::All ? u" AND "_s : u" OR "_s;
    for (qsizetype i = 0; i < node.children.size(); ++i) {
        if (i > 0)
            sql << joint;
        sql << this->node(node.children.at(i));
    }
    sql << u")"_s;
    return sql;
}

// No filters give no WHERE at all: an update() or remove() then covers the whole table.
SqlStatement TableStatements::where(const QList<FilterNode> &filters) const
{
    SqlStatement sql;
    for (qsizetype i = 0; i < filters.size(); ++i)
        sql << (i == 0 ? u" WHERE "_s : u" AND "_s) << node(filters.at(i));
    return sql;
}

SqlStatement TableStatements::select(const TableQuery &query, bool countTotal, qint64 maxRows) const
{
    // Appended twice when the total is wanted, and its values with it. A filter on 5 with limit 10
    // and offset 20 binds 5, 5, 10, 20; without the total, 5, 10, 20. The total ignores limit and
    // offset, while the outer count(*) sees just the rows of the page.
    const SqlStatement filter = where(query.filters);
    SqlStatement sql;
    sql << u"SELECT count(*), coalesce(json_agg("_s + rowsAlias + u"), '[]'), "_s;
    if (countTotal)
        sql << u"(SELECT count(*) FROM "_s + qualifiedTable() << filter << u")"_s;
    else
        sql << u"NULL"_s;
    sql << u" FROM (SELECT "_s + selectList(query) + u" FROM "_s + qualifiedTable() << filter;
    QStringList order;
    for (const OrderTerm &term : query.order) {
        QString item = column(term.column) + (term.descending ? u" DESC"_s : u" ASC"_s);
        // Left unset, PostgreSQL's own order holds: nulls last when ascending, first when
        // descending.
        if (term.nullsFirst)
            item += *term.nullsFirst ? u" NULLS FIRST"_s : u" NULLS LAST"_s;
        order.append(item);
    }
    if (!order.isEmpty())
        sql << u" ORDER BY "_s + order.join(u", "_s);
    sql << u" LIMIT "_s;
    // With maxRows 1000, a limit of 50 stays 50, while 5000 or no limit becomes 1000.
    sql.bind(std::min(query.limit.value_or(maxRows), maxRows)) << u" OFFSET "_s;
    sql.bind(query.offset.value_or(0)) << u") AS "_s + rowsAlias;
    return sql;
}

// The writes' rows, counted and (when asked for) as a JSON array. Several writes (the groups
// of an insert) answer their rows together, group after group.
SqlStatement TableStatements::written(const QList<SqlStatement> &writes,
                                      const Returning &returning) const
{
    // RETURNING is needed even when no rows are asked for, as the outer count(*) counts what it
    // yields; a constant 1 will do. Rows skipped by DO NOTHING are not returned and so not
    // counted.
    const QString returned = returning.rows ? columnList(returning.columns) : u"1"_s;
    SqlStatement sql;
    sql << u"WITH "_s;
    if (writes.size() == 1) {
        sql << rowsAlias + u" AS ("_s << writes.first() << u" RETURNING "_s + returned + u")"_s;
    } else {
        QStringList parts;
        for (qsizetype i = 0; i < writes.size(); ++i) {
            const QString name = writeAlias + QString::number(i + 1);
            sql << name + u" AS ("_s << writes.at(i) << u" RETURNING "_s + returned + u"), "_s;
            parts.append(u"SELECT * FROM "_s + name);
        }
        // UNION ALL, since a plain UNION would merge equal rows: with the constant 1 it would
        // count a single row.
        sql << rowsAlias + u" AS ("_s + parts.join(u" UNION ALL "_s) + u")"_s;
    }
    sql << u" SELECT count(*), "_s
        << (returning.rows ? u"coalesce(json_agg("_s + rowsAlias + u"), '[]')"_s : u"NULL"_s)
        << u", NULL FROM "_s + rowsAlias;
    return sql;
}

SqlStatement TableStatements::insertOne(const InsertGroup &group, ConflictResolution resolution,
                                        const QStringList &conflictColumns) const
{
    // The placeholders follow insertValues(): the rows, then the places of this group's rows.
    QString rows = u"CAST(? AS json)"_s;
    // The "?"s are written as plain text and the statement gets no values here; insert() sets them
    // afterwards. A change to the placeholders needs the same change in insertValues().
    if (!group.rows.isEmpty()) {
        rows = u"(SELECT json_agg("_s + elementAlias + u" ORDER BY "_s + ordinalAlias
            + u") FROM json_array_elements("_s + rows + u") WITH ORDINALITY AS "_s + elementsAlias
            + u'(' + elementAlias + u", "_s + ordinalAlias + u") WHERE "_s + ordinalAlias
            + u" = ANY(CAST(? AS bigint[])))"_s;
    }
    SqlStatement write;
    write << u"INSERT INTO "_s + qualifiedTable() + u" AS "_s + quoted(m_table.name);
    if (group.columns.isEmpty()) {
        // Rows of defaults only: one per element of the array.
        write << u" SELECT FROM json_array_elements("_s + rows + u")"_s;
    } else {
        // Columns outside the group must not be named: json_populate_recordset() yields NULL for a
        // missing key, and naming them would store that instead of the default.
        const QString columns = quotedList(group.columns);
        write << u" ("_s + columns + u") SELECT "_s + columns
                + u" FROM json_populate_recordset(CAST(NULL AS "_s + qualifiedTable() + u"), "_s
                + rows + u")"_s;
    }
    if (resolution != ConflictResolution::None) {
        QStringList updates;
        for (const QString &name : group.columns) {
            if (!conflictColumns.contains(name))
                updates.append(quoted(name) + u" = EXCLUDED."_s + quoted(name));
        }
        write << u" ON CONFLICT ("_s + quotedList(conflictColumns) + u") DO "_s;
        // DO UPDATE needs at least one assignment. With columns id and name and a conflict on id,
        // name is updated; with id alone nothing is left to set, and the existing row stays.
        if (resolution == ConflictResolution::MergeDuplicates && !updates.isEmpty())
            write << u"UPDATE SET "_s + updates.join(u", "_s);
        else
            write << u"NOTHING"_s;
    }
    return write;
}

// Two groups with the places 1, 3 and 2 give the body, {1,3}, the body, {2}. A group without
// places gives the body alone, just as insertOne() then writes a single placeholder.
QVariantList TableStatements::insertValues(const QList<InsertGroup> &groups,
                                           const QByteArray &rowsJson)
{
    QVariantList values;
    for (const InsertGroup &group : groups) {
        values.append(rowsJson);
        if (group.rows.isEmpty())
            continue;
        QByteArray ordinals = "{";
        for (const qint64 row : group.rows) {
            if (ordinals.size() > 1)
                ordinals += ',';
            ordinals += QByteArray::number(row);
        }
        values.append(QByteArray(ordinals + '}'));
    }
    return values;
}

SqlStatement TableStatements::insert(const QList<InsertGroup> &groups, const QByteArray &rowsJson,
                                     ConflictResolution resolution,
                                     const QStringList &conflictColumns,
                                     const Returning &returning) const
{
    QList<SqlStatement> writes;
    for (const InsertGroup &group : groups)
        writes.append(insertOne(group, resolution, conflictColumns));
    SqlStatement sql = written(writes, returning);
    sql.values = insertValues(groups, rowsJson);
    return sql;
}

SqlStatement TableStatements::update(const TableQuery &query, const QStringList &columns,
                                     const QByteArray &changesJson,
                                     const Returning &returning) const
{
    QStringList assignments;
    // SET takes bare column names, so column() cannot be used on the left. At least one column is
    // needed. A key missing from the JSON is NULL in the payload, but is not assigned unless it is
    // listed.
    for (const QString &name : columns)
        assignments.append(quoted(name) + u" = "_s + payloadAlias + u'.' + quoted(name));
    SqlStatement write;
    write << u"UPDATE "_s + qualifiedTable() + u" AS "_s + quoted(m_table.name) + u" SET "_s
            + assignments.join(u", "_s) + u" FROM json_populate_record(CAST(NULL AS "_s
            + qualifiedTable() + u"), CAST("_s;
    // The payload's placeholder comes before those of the filters, and so does its value.
    write.bind(changesJson) << u" AS json)) AS "_s + payloadAlias << where(query.filters);
    return written({write}, returning);
}

SqlStatement TableStatements::remove(const TableQuery &query, const Returning &returning) const
{
    SqlStatement write;
    write << u"DELETE FROM "_s + qualifiedTable() + u" AS "_s + quoted(m_table.name)
          << where(query.filters);
    return written({write}, returning);
}

SqlStatement functionCall(const FunctionInfo &function, const QStringList &givenArguments,
                          const QString &argumentsJson)
{
    // Goes by the function's own arguments, so a given name it lacks is passed over. For f(a
    // integer, b text) with only a given, the call is f(a => _trabbet_args.a), and the record is
    // defined as (a integer).
    QStringList passed;
    QStringList definitions;
    for (const FunctionArgument &argument : function.arguments) {
        if (!givenArguments.contains(argument.name))
            continue; // left to its default
        passed.append(quoted(argument.name) + u" => "_s + argumentsAlias + u'.'
                      + quoted(argument.name));
        definitions.append(quoted(argument.name) + u' ' + argument.type);
    }
    const QString call = u"public."_s + quoted(function.name) + u'(' + passed.join(u", "_s) + u')';
    SqlStatement sql;
    // A set is gathered into one array, "[]" when empty. A void function has no result to convert:
    // the first column is NULL, and the call stands second so that it still runs.
    if (function.returnsSet)
        sql << u"SELECT coalesce(json_agg("_s + resultAlias + u"), '[]')"_s;
    else if (function.returnType == "void"_L1)
        sql << u"SELECT NULL, "_s + call;
    else
        sql << u"SELECT to_json("_s + call + u')';
    // Without passed arguments the JSON is not bound, and the statement has no placeholder.
    if (!definitions.isEmpty()) {
        sql << u" FROM json_to_record(CAST("_s;
        sql.bind(argumentsJson) << u" AS json)) AS "_s + argumentsAlias + u'('
                + definitions.join(u", "_s) + u')';
    }
    // The call reads the arguments record, so it is joined to it; that record is a single row and
    // repeats no results.
    if (function.returnsSet)
        sql << (definitions.isEmpty() ? u" FROM "_s : u" CROSS JOIN LATERAL "_s) + call + u" AS "_s
                + resultAlias;
    return sql;
}
