#include "api_error.h"

#include "server_logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The parts of a PostgreSQL error report that may reach a client. QPSQL hands over the whole
// report ("ERROR:  ...", "DETAIL:  ...", "HINT:  ...", "LINE 1: <statement>", "CONTEXT: ...")
// followed by the SQLSTATE in brackets; only the first three kinds of line are kept, since
// the others quote the statement.
struct DatabaseReport
{
    QString message;
    QString details;
    QString hint;
};

DatabaseReport parseReport(const QString &text)
{
    static const QRegularExpression trailingState(u"\\([0-9A-Z]{5}\\)\\s*$"_s);
    DatabaseReport report;
    const QStringList lines = QString(text).remove(trailingState).split(u'\n');
    for (const QString &line : lines) {
        const auto take = [&line](const QString &prefix, QString &into) {
            if (!line.startsWith(prefix) || !into.isEmpty())
                return;
            into = line.mid(prefix.size()).trimmed();
        };
        take(u"ERROR:"_s, report.message);
        take(u"DETAIL:"_s, report.details);
        take(u"HINT:"_s, report.hint);
    }
    return report;
}

int statusForState(const QString &state, bool anonymous)
{
    // A procedure names its own answer with the SQLSTATE "PT" and an HTTP status, as the
    // hosted service reads it.
    static const QRegularExpression chosenStatus(u"^PT[1-5][0-9][0-9]$"_s);
    if (chosenStatus.match(state).hasMatch())
        return state.mid(2).toInt();
    if (state == "42501"_L1)
        return anonymous ? 401 : 403;
    if (state == "23505"_L1 || state == "23503"_L1)
        return 409;
    if (state.startsWith("08"_L1) || state.startsWith("53"_L1) || state == "57P03"_L1)
        return 503;
    if (state == "57014"_L1)
        return 504;
    static const QStringList clientClasses{u"22"_s, u"23"_s, u"P0"_s, u"21"_s};
    for (const QString &prefix : clientClasses) {
        if (state.startsWith(prefix))
            return 400;
    }
    static const QStringList clientStates{u"42703"_s, u"42883"_s, u"42P10"_s,
                                          u"42804"_s, u"42P18"_s, u"42846"_s};
    if (clientStates.contains(state))
        return 400;
    return 500;
}

} // namespace

QByteArray ApiError::toJson() const
{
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

ApiError ApiError::plain(int status, const QString &message)
{
    return {status, QString::number(status), message, {}, {}};
}

ApiError ApiError::internal()
{
    return plain(500, u"Internal server error"_s);
}

ApiError ApiError::fromDatabase(const QSqlError &error, bool anonymous)
{
    const QString state = error.nativeErrorCode();
    const int status = statusForState(state, anonymous);
    if (status == 500 || state.isEmpty()) {
        // A statement the server built was refused: our own fault, not the caller's, so the
        // caller learns nothing about it and the log keeps the report.
        qCWarning(lcServer).noquote()
            << "[Server] database error" << state << error.databaseText().section(u'\n', 0, 0);
        return state.isEmpty() ? plain(503, u"Database unavailable"_s) : internal();
    }
    const DatabaseReport report = parseReport(error.databaseText());
    return {status, state, report.message, report.details, report.hint};
}
