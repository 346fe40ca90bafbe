/*
 * Reads columns of a row as text or numbers, treating missing and null columns alike, and builds
 * results that carry an error and no row.
 */
#include "database_result.h"

bool DatabaseRow::isNull(qsizetype column) const
{
    return column >= values.size() || !values.at(column).has_value();
}

QByteArray DatabaseRow::text(qsizetype column) const
{
    return isNull(column) ? QByteArray() : *values.at(column);
}

qint64 DatabaseRow::number(qsizetype column) const
{
    return text(column).toLongLong();
}

DatabaseResult DatabaseResult::failure(DatabaseError error, bool sent)
{
    return {std::nullopt, std::move(error), sent};
}
