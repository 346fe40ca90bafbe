/*
 * Runs requests over a single named Qt SQL connection. run() gets a server-side name for the
 * statement from prepared(), turns its values into literals and sends context and statement
 * together. open() must succeed first, since it connects and loads the catalogue. m_statements
 * mirrors what is prepared on the current connection, so forgetConnection() empties it when the
 * connection is replaced.
 */
#include "database_session.h"

#include "server_logging.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Prepared statements kept on the connection; the least recently used one goes beyond this.
constexpr std::size_t maxPreparedStatements = 256;

// Sets a request's role, claims and client address for its transaction; prepared with the
// connection.
const QString contextStatement = u"trabbet_context"_s;

// "?" placeholders as PostgreSQL numbers them ($1, $2, ...). Statements are built by this
// server alone and hold no "?" but placeholders outside their quoted literals.
QString numberedPlaceholders(const QString &text)
{
    // "a = ? and b = 'x?'" becomes "a = $1 and b = 'x?'". A doubled quote inside a literal flips
    // the flag twice and leaves it as it was.
    QString numbered;
    numbered.reserve(text.size() + 16);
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
    return numbered;
}

bool holdsNul(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

} // namespace

// Qt finds connections by name, so the object's address in the name keeps sessions that live at
// the same time apart.
DatabaseSession::DatabaseSession(DatabaseSettings settings,
                                 std::chrono::milliseconds statementTimeout)
    : m_settings(std::move(settings))
    , m_statementTimeout(QString::number(statementTimeout.count()))
    , m_connectionName(u"trabbet-server-%1"_s.arg(quintptr(this)))
{
}

DatabaseSession::~DatabaseSession()
{
    // The temporary handle is gone before removeDatabase() runs, which warns when a connection is
    // still in use.
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase DatabaseSession::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool DatabaseSession::connect(QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? database()
        : QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.name);
    db.setUserName(m_settings.user);
    // The time limit is the same for every request, so it is set once for the connection.
    if (db.open() && QSqlQuery(db).exec(u"SET statement_timeout = "_s + literal(m_statementTimeout))
        && QSqlQuery(db).exec(u"PREPARE "_s + contextStatement
                              + u" AS SELECT set_config('role', $1, true), "
                                "set_config('request.jwt.claims', $2, true), "
                                "set_config('request.client_address', $3, true)"_s))
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

bool DatabaseSession::open(QString *error)
{
    if (!connect(error))
        return false;
    // Loaded once: a reconnection goes through connect() alone and keeps this catalogue.
    m_catalogue = SchemaCatalogue::load(database(), error);
    return m_catalogue.has_value();
}

// The connection broke (the database restarted, say): the next request opens a new one, on
// which nothing is prepared yet.
void DatabaseSession::forgetConnection()
{
    qCWarning(lcServer) << "[Server] database connection lost; reconnecting";
    // These names belong to the broken session; kept, they would make EXECUTE ask the new one for
    // statements it does not have.
    m_statements.clear();
    database().close();
    // If this fails too, the next request fails without a native error code and comes back here to
    // try again.
    connect(nullptr);
}

QString DatabaseSession::literal(const QVariant &value) const
{
    QSqlField field(QString(), value.metaType());
    if (value.isNull())
        field.clear();
    else
        field.setValue(value);
    return database().driver()->formatValue(field);
}

std::optional<QString> DatabaseSession::prepared(const QString &text, QSqlError *error)
{
    const auto found = m_statements.find(text);
    if (found != m_statements.end()) {
        found->second.lastUse = ++m_useCounter;
        return found->second.name;
    }
    // The 257th distinct text drops the entry with the smallest lastUse, on the server as well as
    // here.
    if (m_statements.size() >= maxPreparedStatements) {
        const auto oldest = std::min_element(
            m_statements.begin(), m_statements.end(),
            [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; });
        QSqlQuery(database()).exec(u"DEALLOCATE "_s + oldest->second.name);
        m_statements.erase(oldest);
    }
    // The counter only goes up, even across reconnections, so a new name does not meet one still
    // prepared.
    const QString name = u"trabbet_"_s + QString::number(++m_nameCounter);
    QSqlQuery query(database());
    if (!query.exec(u"PREPARE "_s + name + u" AS "_s + numberedPlaceholders(text))) {
        *error = query.lastError();
        return std::nullopt;
    }
    m_statements.emplace(text, Prepared{name, ++m_useCounter});
    return name;
}

std::optional<QVariantList> DatabaseSession::run(const Identity &identity,
                                                 const SqlStatement &statement, ApiError *error)
{
    // Checked before anything is prepared or sent, as PostgreSQL text cannot hold a zero
    // character.
    if (std::any_of(statement.values.cbegin(), statement.values.cend(), holdsNul)) {
        *error = ApiError::badQuery(u"NUL characters are not allowed"_s);
        return std::nullopt;
    }
    QSqlError sqlError;
    const auto name = prepared(statement.text, &sqlError);
    std::optional<QVariantList> row;
    if (name) {
        // Values 5 and "x" give "EXECUTE trabbet_1 (5, 'x')" after the context's EXECUTE; without
        // values the parentheses go too, since PostgreSQL rejects an empty list.
        QStringList parameters;
        for (const QVariant &value : statement.values)
            parameters.append(literal(value));
        // The context is set transaction-locally, so it ends with this request's transaction.
        const QString request = u"EXECUTE "_s + contextStatement + u" ("_s + literal(identity.role)
            + u", "_s + literal(QString::fromUtf8(identity.claimsJson)) + u", "_s
            + literal(identity.clientAddress) + u"); EXECUTE "_s + *name
            + (parameters.isEmpty() ? QString() : u" ("_s + parameters.join(u", "_s) + u')');
        QSqlQuery query(database());
        // The first result is the context's own row; nextResult() steps to the statement's, which
        // has to hold a row to count as success.
        if (query.exec(request) && query.nextResult() && query.next()) {
            row.emplace();
            const int count = query.record().count();
            for (int i = 0; i < count; ++i)
                row->append(query.value(i));
            return row;
        }
        sqlError = query.lastError();
    }
    *error = ApiError::fromDatabase(sqlError, identity.isAnonymous());
    // An error the server reports carries an SQLSTATE; without one the connection is taken as
    // broken.
    if (sqlError.nativeErrorCode().isEmpty())
        forgetConnection();
    return std::nullopt;
}
