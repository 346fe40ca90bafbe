/*
 * Builds the error answers the server sends: each factory pairs an HTTP status with a code and
 * message, and toJson() writes the body. Reports from the database come in through fromDatabase(),
 * which lets statusForState() choose the status from the SQLSTATE and replaces anything that ends
 * as 500 with the bare internal() answer. Names taken from the request are cut before they are
 * echoed, so a long one cannot swell the answer.
 */
#include "api_error.h"

#include "database_result.h"
#include "server_logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// An empty text becomes JSON null, so "details" and "hint" keep their keys in every body.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The order of the tests matters: single states come before the two-character classes that would
// also match them, and whatever no test claims ends as 500.
int statusForState(const QString &state, bool anonymous)
{
    // A procedure names its own answer with the SQLSTATE "PT" and an HTTP status, as the
    // hosted service reads it.
    static const QRegularExpression chosenStatus(u"^PT[1-5][0-9][0-9]$"_s);
    // "PT404" loses its first two characters and answers 404; the pattern admits 100 to 599, so
    // toInt() cannot fail.
    if (chosenStatus.match(state).hasMatch())
        return state.mid(2).toInt();
    if (state == "42501"_L1)
        return anonymous ? 401 : 403;
    // Unique and foreign-key violations conflict with stored rows. Tested after the "23" class
    // below they would answer 400, as a not-null violation (23502) does.
    if (state == "23505"_L1 || state == "23503"_L1)
        return 409;
    // Connection trouble, exhausted resources, a database shutting down or starting.
    if (state.startsWith("08"_L1) || state.startsWith("53"_L1) || state.startsWith("57P"_L1))
        return 503;
    // A cancelled query, as by a statement timeout; "57P" above does not match it.
    if (state == "57014"_L1)
        return 504;
    static const QStringList clientClasses{u"22"_s, u"23"_s, u"P0"_s, u"21"_s};
    for (const QString &prefix : clientClasses) {
        if (state.startsWith(prefix))
            return 400;
    }
    // Class 42 is listed state by state: others in it, such as the syntax error 42601, fall
    // through to 500.
    static const QStringList clientStates{u"42703"_s, u"42883"_s, u"42P10"_s,
                                          u"42804"_s, u"42P18"_s, u"42846"_s};
    if (clientStates.contains(state))
        return 400;
    return 500;
}

} // namespace

QByteArray ApiError::toJson() const
{
    // The status and retryAfterSeconds are not part of the body.
    const QJsonObject body{{u"code"_s, code},
                           {u"message"_s, message},
                           {u"details"_s, textOrNull(details)},
                           {u"hint"_s, textOrNull(hint)}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

ApiError ApiError::badQuery(const QString &message, const QString &details)
{
    return {400, u"PGRST100"_s, message, details, {}};
}

ApiError ApiError::badBody(const QString &message)
{
    return {400, u"PGRST102"_s, message, {}, {}};
}

ApiError ApiError::unknownTable(const QString &table)
{
    return {404,
            u"PGRST205"_s,
            u"Could not find the table 'public.%1' in the schema cache"_s.arg(table.left(64)),
            {},
            {}};
}

ApiError ApiError::unknownColumn(const QString &table, const QString &column)
{
    // Same status and code as fromDatabase() gives for a 42703 raised by the database itself.
    return {400, u"42703"_s, u"column %1.%2 does not exist"_s.arg(table, column.left(64)), {}, {}};
}

ApiError ApiError::unknownBodyColumn(const QString &table, const QString &column)
{
    return {
        400,
        u"PGRST204"_s,
        u"Could not find the '%1' column of '%2' in the schema cache"_s.arg(column.left(64), table),
        {},
        {}};
}

ApiError ApiError::unknownFunction(const QString &name, const QStringList &argumentNames)
{
    // Names are cut, then sorted, so the message does not depend on the order in which arguments
    // came: b, a reads "(a, b)".
    QStringList sorted;
    for (const QString &argument : argumentNames)
        sorted.append(argument.left(64));
    sorted.sort();
    return {404,
            u"PGRST202"_s,
            u"Could not find the function public.%1(%2) in the schema cache"_s.arg(
                name.left(64), sorted.join(u", "_s)),
            {},
            {}};
}

ApiError ApiError::unknownPath()
{
    return {404, u"PGRST125"_s, u"Invalid path specified in request URL"_s, {}, {}};
}

ApiError ApiError::unsupportedMethod(const QByteArray &method)
{
    // Latin-1 turns each byte into one character, so a method of arbitrary bytes still makes a
    // valid string.
    return {405,
            u"PGRST117"_s,
            u"Unsupported HTTP method: %1"_s.arg(QString::fromLatin1(method.left(32))),
            {},
            {}};
}

ApiError ApiError::notOneRow(qint64 rowCount)
{
    return {406,
            u"PGRST116"_s,
            u"JSON object requested, multiple (or no) rows returned"_s,
            u"The result contains %1 rows"_s.arg(rowCount),
            {}};
}

ApiError ApiError::rangeNotSatisfiable(const QString &details)
{
    return {416, u"PGRST103"_s, u"Requested range not satisfiable"_s, details, {}};
}

ApiError ApiError::databaseUnavailable(int retryAfterSeconds)
{
    // This answer and tooManyRequests() set the retry time; the other factories leave it at its
    // default of 1.
    return {503, u"PGRST000"_s,    u"The database is unavailable; try again shortly"_s, {},
            {},  retryAfterSeconds};
}

ApiError ApiError::tooManyRequests(int retryAfterSeconds)
{
    return {429, u"429"_s, u"Too many requests; try again shortly"_s, {}, {}, retryAfterSeconds};
}

ApiError ApiError::internal()
{
    return {500, u"PGRSTX00"_s, u"Internal server error"_s, {}, {}};
}

ApiError ApiError::plain(int status, const QString &message)
{
    return {status, QString::number(status), message, {}, {}};
}

ApiError ApiError::fromDatabase(const DatabaseError &error, bool anonymous)
{
    const int status = statusForState(error.state, anonymous);
    if (status == 500) {
        // A statement the server built was refused: our own fault, not the caller's, so the
        // caller learns nothing about it and the log keeps the report.
        qCWarning(lcServer).noquote()
            << "[Server] database error" << error.state << error.message.section(u'\n', 0, 0);
        return internal();
    }
    // The SQLSTATE itself becomes the code, so a procedure's "PT404" is still readable in the
    // body.
    return {status, error.state, error.message, error.details, error.hint};
}
