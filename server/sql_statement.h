#pragma once

#include "api_error.h"
#include "query_grammar.h"
#include "schema_catalogue.h"

#include <QString>
#include <QVariantList>

#include <optional>

// SQL text with "?" placeholders and the values bound to them, in order. Text only ever
// comes from this server's own fragments and catalogue names; every value is bound.
struct SqlStatement
{
    QString text;
    QVariantList values;

    SqlStatement &operator<<(const QString &fragment);
    SqlStatement &operator<<(const SqlStatement &other);
    SqlStatement &bind(const QVariant &value);

    // The text with its placeholders as PostgreSQL numbers them ($1, $2, ...).
    [[nodiscard]] QByteArray numberedText() const;
};

// How a write answers: with the written rows, or with nothing ("return=minimal").
struct Returning
{
    bool rows = false;
    QStringList columns;
};

enum class ConflictResolution { None, MergeDuplicates, IgnoreDuplicates };

// Rows of an insert that give the same columns: the others take their defaults.
struct InsertGroup
{
    QStringList columns;
    // The rows' places in the body, from 1; none: every row.
    QList<qint64> rows;
};

// The statements of one table. Each answers one row: the number of rows read or written, the
// rows as a JSON array (or NULL) and, when asked for, the number of rows the filters match.
class TableStatements
{
public:
    TableStatements(const TableInfo &table, const QString &role);

    // An error when the query names a column the table lacks, or more than can be read at once.
    [[nodiscard]] std::optional<ApiError> checkQuery(const TableQuery &query) const;
    [[nodiscard]] std::optional<ApiError> checkBody(const QStringList &columns) const;
    // The select list with "*" replaced by the columns the role may read.
    [[nodiscard]] QStringList selectedColumns(const TableQuery &query) const;

    [[nodiscard]] SqlStatement select(const TableQuery &query, bool countTotal,
                                      qint64 maxRows) const;
    // The rows are a JSON array; each group of them is inserted with its own columns.
    [[nodiscard]] SqlStatement insert(const QList<InsertGroup> &groups, const QByteArray &rowsJson,
                                      ConflictResolution resolution,
                                      const QStringList &conflictColumns,
                                      const Returning &returning) const;
    // The values an insert of these groups binds, in the order of its placeholders: its text
    // depends on the groups' columns alone, not on the rows, so it can be kept and reused.
    [[nodiscard]] static QVariantList insertValues(const QList<InsertGroup> &groups,
                                                   const QByteArray &rowsJson);
    [[nodiscard]] SqlStatement update(const TableQuery &query, const QStringList &columns,
                                      const QByteArray &changesJson,
                                      const Returning &returning) const;
    [[nodiscard]] SqlStatement remove(const TableQuery &query, const Returning &returning) const;

private:
    [[nodiscard]] QString column(const QString &name) const;
    // The columns as a select list; none stands for all of them, which the database then
    // refuses unless the role may read every one.
    [[nodiscard]] QString columnList(const QStringList &names) const;
    [[nodiscard]] QString selectList(const TableQuery &query) const;
    [[nodiscard]] QString qualifiedTable() const;
    [[nodiscard]] SqlStatement where(const QList<FilterNode> &filters) const;
    [[nodiscard]] SqlStatement condition(const FilterCondition &condition) const;
    [[nodiscard]] SqlStatement node(const FilterNode &node) const;
    // The text of one group's insert; its values are those of insertValues().
    [[nodiscard]] SqlStatement insertOne(const InsertGroup &group, ConflictResolution resolution,
                                         const QStringList &conflictColumns) const;
    [[nodiscard]] SqlStatement written(const QList<SqlStatement> &writes,
                                       const Returning &returning) const;

    const TableInfo &m_table;
    QString m_role;
};

// The call of a remote procedure with the given arguments, whose values come as one JSON
// object; the others keep their defaults. It answers one value: the result as JSON.
[[nodiscard]] SqlStatement functionCall(const FunctionInfo &function,
                                        const QStringList &givenArguments,
                                        const QString &argumentsJson);
