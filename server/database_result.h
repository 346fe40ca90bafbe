#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the database reported about a failed request, in its own words. A connection that
// failed, rather than a statement, has no SQLSTATE.
struct DatabaseError
{
    QString state;
    QString message;
    QString details;
    QString hint;

    [[nodiscard]] bool isConnectionFailure() const { return state.isEmpty(); }
};

// The values of the one row a statement answers, as the database's text; null values are
// none.
struct DatabaseRow
{
    QList<std::optional<QByteArray>> values;

    [[nodiscard]] bool isNull(qsizetype column) const;
    // Empty for a null or missing value.
    [[nodiscard]] QByteArray text(qsizetype column) const;
    // 0 for a null or missing value.
    [[nodiscard]] qint64 number(qsizetype column) const;
};

struct DatabaseResult
{
    // Set when the request succeeded.
    std::optional<DatabaseRow> row;
    DatabaseError error;
    // False when nothing of the request reached the database, so that it may be sent again.
    bool sent = true;

    [[nodiscard]] bool succeeded() const { return row.has_value(); }
    static DatabaseResult failure(DatabaseError error, bool sent = true);
};
