#pragma once

#include "api_error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

enum class FilterOperator { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, In, Is };

// One comparison of a column with a value ("phone=eq.123", "status=in.(a,b)").
struct FilterCondition
{
    QString column;
    FilterOperator op = FilterOperator::Eq;
    bool negated = false;
    // The value of every operator but "in"; for "is" one of null, true, false, unknown.
    QString value;
    QStringList values;
};

// A filter: a condition, or a group of filters of which all ("and") or any ("or") must hold.
struct FilterNode
{
    enum class Kind { Condition, All, Any };
    Kind kind = Kind::Condition;
    bool negated = false;
    FilterCondition condition;
    QList<FilterNode> children;
};

struct OrderTerm
{
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

// What the query string of a table request asks for, in the REST conventions of the hosted
// service: filters, "select", "order", "limit", "offset", "on_conflict" and, for an insert,
// "columns". Names are not yet checked against the schema.
struct TableQuery
{
    // "*" stands for every column the caller may read.
    QStringList select{QStringLiteral("*")};
    // All of them must hold.
    QList<FilterNode> filters;
    QList<OrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
    QStringList onConflict;
    // The columns an insert takes from the body; none: the keys of its objects.
    QStringList columns;

    // Every column the query names but "columns", for the check against the schema.
    [[nodiscard]] QStringList namedColumns() const;
};

class QueryGrammar
{
public:
    // Items as decoded from the query string, in their order.
    [[nodiscard]] static std::optional<TableQuery>
    parse(const QList<QPair<QString, QString>> &items, ApiError *error);
};
