#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A table or view of the exposed schema, as the catalogue describes it.
struct TableInfo
{
    QString name;
    // In the table's own order.
    QStringList columns;
    QHash<QString, QString> columnTypes;
    QStringList primaryKey;
    // Per role, the columns it may read: what "select=*" stands for.
    QHash<QString, QStringList> readableColumns;

    [[nodiscard]] bool hasColumn(const QString &column) const;
};

struct FunctionArgument
{
    QString name;
    QString type;
    bool hasDefault = false;
};

// A remote procedure: a function of the exposed schema whose arguments all have names.
struct FunctionInfo
{
    QString name;
    QList<FunctionArgument> arguments;
    QString returnType;
    bool returnsSet = false;

    // True when a call naming exactly these arguments can reach it.
    [[nodiscard]] bool acceptsArguments(const QStringList &names) const;
};

// The tables, columns, keys and functions of the exposed schema ("public"). Every name a
// request uses is looked up here before it reaches SQL; names that are not plain lower-case
// identifiers are not exposed at all.
class SchemaCatalogue
{
public:
    // The query that describes the schema: one row, one JSON value.
    [[nodiscard]] static QString query();
    // The catalogue that query's answer describes; none when it is not such a description.
    static std::optional<SchemaCatalogue> fromJson(const QByteArray &description);

    [[nodiscard]] const TableInfo *table(const QString &name) const;
    [[nodiscard]] const FunctionInfo *function(const QString &name,
                                               const QStringList &argumentNames) const;

    [[nodiscard]] static bool isPlainIdentifier(const QString &name);
    [[nodiscard]] static QString quoted(const QString &identifier);

private:
    QHash<QString, TableInfo> m_tables;
    QMultiHash<QString, FunctionInfo> m_functions;
};
