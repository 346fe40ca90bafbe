/*
 * Runs database requests over one PostgreSQL connection with libpq's non-blocking calls and
 * pipeline mode. open() connects step by step as the socket becomes ready; execute() queues a
 * request's commands together, and collect() suspends until their results are in, woken by
 * onSocketActivity(). One request runs at a time: the state must be Ready and is Busy until the
 * results are read. Prepared statements are remembered for the life of a connection. Failures of
 * the connection go through drop(), which keeps the reason, closes and then signals.
 */
#include "pg_connection.h"

#include "server_logging.h"

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace {

// Prepared statements kept on a connection; the least recently used one goes beyond this.
constexpr std::size_t maxPreparedStatements = 256;
// libpq keeps its buffers as large as the largest message they held: a connection that moved
// more than this in one request is opened anew, so that the memory goes back.
constexpr qint64 renewAfterBytes = 1024 * 1024;
// Kept by a timer of our own, since libpq does not apply its connect_timeout when the caller
// drives PQconnectPoll.
constexpr std::chrono::seconds connectTimeout{5};

// Sets a request's role, claims, client address and time until the end of its transaction,
// and refuses the request when its token no longer names what its account is.
const SqlStatement contextStatement{u"SELECT set_config('role', ?, true), "
                                    "app_private.token_is_current("
                                    "set_config('request.jwt.claims', ?, true)), "
                                    "set_config('request.client_address', ?, true), "
                                    "set_config('request.time', ?, true)"_s,
                                    {}};

// A PGresult is allocated by libpq and must be given back through PQclear, not delete.
struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using ResultPointer = std::unique_ptr<PGresult, ResultDeleter>;

// Parameter values as text, the form the database reads them in; a null variant is NULL.
struct Parameters
{
    QList<QByteArray> values;
    QList<bool> nulls;

    // A null adds a value too, so that both lists keep the same indexes. Byte arrays go in as they
    // are, because a detour through QString could change bytes that are not valid text.
    void append(const QVariant &value)
    {
        nulls.append(value.isNull());
        if (value.typeId() == QMetaType::Bool)
            values.append(value.toBool() ? "true" : "false");
        else if (value.typeId() == QMetaType::QByteArray)
            values.append(value.toByteArray());
        else
            values.append(value.toString().toUtf8());
    }
};

// A field the server did not send is a null pointer and becomes an empty string. Errors that libpq
// raises itself can lack the primary message, so the full message text stands in for it.
DatabaseError errorOf(const PGresult *result)
{
    const auto field = [result](int code) {
        const char *value = PQresultErrorField(result, code);
        return value ? QString::fromUtf8(value) : QString();
    };
    DatabaseError error{field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_PRIMARY),
                        field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT)};
    if (error.message.isEmpty())
        error.message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    return error;
}

qint64 bytesOf(const DatabaseResult &result)
{
    qint64 bytes = 0;
    if (result.row) {
        for (const std::optional<QByteArray> &value : result.row->values)
            bytes += value ? value->size() : 0;
    }
    return bytes;
}

// A result without rows gives a row without values, which is not an error. PQgetvalue returns an
// empty string for NULL as well, so PQgetisnull has to be asked to keep the two apart.
DatabaseRow firstRow(const PGresult *result)
{
    DatabaseRow row;
    if (PQntuples(result) == 0)
        return row;
    const int columns = PQnfields(result);
    row.values.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        if (PQgetisnull(result, 0, column))
            row.values.append(std::nullopt);
        else
            row.values.append(
                QByteArray(PQgetvalue(result, 0, column), PQgetlength(result, 0, column)));
    }
    return row;
}

} // namespace

// The results of a pipeline, one per command and one per sync point, in order.
class PgConnection::PipelineResults
{
public:
    // Takes over the ownership of the result.
    void append(PGresult *result) { m_results.emplace_back(result); }
    [[nodiscard]] int size() const { return int(m_results.size()); }
    // Commands the server skipped after an error have the status PGRES_PIPELINE_ABORTED: they
    // count as failed here, while firstError() passes over them to the error that caused the
    // skipping.
    [[nodiscard]] bool failed(int index) const
    {
        const ExecStatusType status = PQresultStatus(m_results.at(index).get());
        return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK
            && status != PGRES_PIPELINE_SYNC;
    }
    [[nodiscard]] std::optional<DatabaseError> firstError() const
    {
        for (const ResultPointer &result : m_results) {
            if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR)
                return errorOf(result.get());
        }
        return std::nullopt;
    }
    [[nodiscard]] DatabaseRow row(int index) const { return firstRow(m_results.at(index).get()); }

private:
    std::vector<ResultPointer> m_results;
};

PgConnection::PgConnection(DatabaseSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { drop(u"the database did not answer in time"_s); });
}

PgConnection::~PgConnection()
{
    if (m_connection)
        PQfinish(m_connection);
}

// Returns at once; the outcome comes as connected() or connectFailed(), the latter possibly before
// this returns. Does nothing unless the connection is closed.
void PgConnection::open()
{
    if (m_state != State::Disconnected)
        return;
    // Owns the texts that the two pointer arrays below refer to, so it must live until
    // PQconnectStartParams has returned.
    const QList<QPair<const char *, QByteArray>> parameters{
        {"host", m_settings.host.toUtf8()},
        {"port", QByteArray::number(m_settings.port)},
        {"dbname", m_settings.name.toUtf8()},
        {"user", m_settings.user.toUtf8()},
        {"application_name", "trabbet-server"},
        {"client_encoding", "UTF8"},
        // The time limit is the same for every request, so it is set once for the session.
        {"options",
         "-c statement_timeout=" + QByteArray::number(m_settings.statementTimeout.count())}};
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    // An empty setting is left out, which leaves libpq to its own default for it. The null
    // pointers added after the loop mark the end of the arrays.
    for (const auto &[keyword, value] : parameters) {
        if (value.isEmpty())
            continue;
        keywords.push_back(keyword);
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    m_state = State::Connecting;
    if (!m_connection || PQstatus(m_connection) == CONNECTION_BAD) {
        drop(m_connection ? QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()
                          : u"out of memory"_s);
        return;
    }
    m_connectTimer.start(connectTimeout);
    // libpq's protocol: begin as if PQconnectPoll had asked to wait for writing.
    watchSocket(false, true);
}

// One step of the handshake for each socket event, with libpq naming the direction to wait for
// next. The state becomes Ready only in non-blocking pipeline mode, which execute() and collect()
// depend on.
void PgConnection::continueConnecting()
{
    switch (PQconnectPoll(m_connection)) {
    case PGRES_POLLING_READING:
        watchSocket(true, false);
        return;
    case PGRES_POLLING_WRITING:
        watchSocket(false, true);
        return;
    case PGRES_POLLING_OK:
        m_connectTimer.stop();
        if (PQsetnonblocking(m_connection, 1) != 0 || PQenterPipelineMode(m_connection) != 1) {
            drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
            return;
        }
        m_state = State::Ready;
        watchSocket(true, false);
        // Sent last, since a receiver may start a request at once and needs the state and the
        // notifiers in place.
        Q_EMIT connected();
        return;
    default:
        drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
    }
}

// Aims both notifiers at libpq's current socket and switches each on or off. The write side must
// be off when nothing waits to be sent: a socket is writable nearly all the time, and the notifier
// would keep the event loop spinning.
void PgConnection::watchSocket(bool read, bool write)
{
    const int socket = PQsocket(m_connection);
    if (socket != m_socket) {
        // The socket changes while connecting, when libpq tries another address.
        for (auto *notifier : {&m_readNotifier, &m_writeNotifier}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        }
        m_socket = socket;
        if (socket < 0)
            return;
        m_readNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        m_writeNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        connect(m_readNotifier.get(), &QSocketNotifier::activated, this,
                &PgConnection::onSocketActivity);
        connect(m_writeNotifier.get(), &QSocketNotifier::activated, this,
                &PgConnection::onSocketActivity);
    }
    if (m_readNotifier) {
        m_readNotifier->setEnabled(read);
        m_writeNotifier->setEnabled(write);
    }
}

void PgConnection::onSocketActivity()
{
    switch (m_state) {
    case State::Connecting:
        continueConnecting();
        return;
    case State::Busy:
        // The handle is cleared before resuming, because the coroutine may wait again and store a
        // new one before resume() returns.
        if (m_waiting)
            std::exchange(m_waiting, {}).resume();
        return;
    case State::Ready:
        // Nothing is expected: this is the server going away (or a notice).
        if (!PQconsumeInput(m_connection) || PQstatus(m_connection) == CONNECTION_BAD)
            drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
        return;
    case State::Disconnected:
        return;
    }
}

void PgConnection::drop(const QString &reason)
{
    // Read before close() resets the state. The signal comes after closing, so a receiver finds
    // the connection Disconnected and can call open() right away.
    const bool wasOpen = m_state == State::Ready || m_state == State::Busy;
    m_lastError = reason.isEmpty() ? u"the connection closed"_s : reason;
    close();
    if (wasOpen)
        Q_EMIT lost();
    else
        Q_EMIT connectFailed();
}

// No lost() is sent, as the connection is given up on purpose; the new attempt reports connected()
// or connectFailed() as usual.
void PgConnection::renew()
{
    close();
    open();
}

void PgConnection::close()
{
    m_connectTimer.stop();
    for (auto *notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            // It may be the one whose signal is being delivered.
            notifier->release()->deleteLater();
        }
    }
    // Makes the next watchSocket() build new notifiers even when the system hands out the same
    // descriptor number again.
    m_socket = -1;
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
    // Prepared statements belong to the server session and end with it, so names kept here would
    // point at nothing on the next connection.
    m_statements.clear();
    m_state = State::Disconnected;
}

// PQflush gives 1 while the socket cannot take everything; the write notifier then reports when
// sending can go on. 0 means all is sent and turns the notifier off. False means the connection
// failed.
bool PgConnection::flushOutput()
{
    const int pending = PQflush(m_connection);
    if (pending < 0)
        return false;
    m_writeNotifier->setEnabled(pending == 1);
    return true;
}

// The name under which the server knows this text, preparing it on first use. Each command queued
// here is added to commands, since collect() must wait for exactly as many results, and the index
// of a preparation is noted in preparing, so that execute() can forget it if it fails. An empty
// name means that sending failed.
QByteArray PgConnection::preparedName(const SqlStatement &statement, int *commands,
                                      QList<QPair<int, QString>> *preparing)
{
    const QString &text = statement.text;
    const auto found = m_statements.find(text);
    if (found != m_statements.end()) {
        // A running counter serves as the time of use: the lowest number belongs to the statement
        // unused the longest.
        found->second.lastUse = ++m_useCounter;
        return found->second.name;
    }
    if (m_statements.size() >= maxPreparedStatements) {
        const auto oldest = std::min_element(
            m_statements.begin(), m_statements.end(),
            [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; });
        if (!sendCommand(QByteArray("DEALLOCATE " + oldest->second.name).constData()))
            return {};
        ++*commands;
        m_statements.erase(oldest);
    }
    const QByteArray name = "trabbet_" + QByteArray::number(++m_nameCounter);
    if (!PQsendPrepare(m_connection, name.constData(), statement.numberedText().constData(), 0,
                       nullptr))
        return {};
    preparing->append({(*commands)++, text});
    m_statements.emplace(text, Prepared{name, ++m_useCounter});
    return name;
}

// A null pointer stands for NULL. The values travel as null-terminated text, so neither lengths
// nor formats are passed. Their sizes add to m_movedBytes, which decides about renewing the
// connection after the request.
bool PgConnection::sendPrepared(const QByteArray &name, const QVariantList &values)
{
    Parameters parameters;
    parameters.values.reserve(values.size());
    parameters.nulls.reserve(values.size());
    for (const QVariant &value : values)
        parameters.append(value);
    std::vector<const char *> pointers;
    pointers.reserve(parameters.values.size());
    for (qsizetype i = 0; i < parameters.values.size(); ++i) {
        pointers.push_back(parameters.nulls.at(i) ? nullptr : parameters.values.at(i).constData());
        m_movedBytes += parameters.values.at(i).size();
    }
    return PQsendQueryPrepared(m_connection, name.constData(), int(pointers.size()),
                               pointers.data(), nullptr, nullptr, 0)
        == 1;
}

// Pipeline mode works with the extended query protocol, which PQsendQueryParams uses even when
// there are no parameters.
bool PgConnection::sendCommand(const char *command)
{
    return PQsendQueryParams(m_connection, command, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

// Gathers exactly count results, one for each command and one for each sync point. With a count
// too low, the next request would take the leftovers for its own; with one too high, this would
// wait for results that never come. Nothing is returned when the connection failed, and it has
// then been dropped already.
QCoro::Task<std::optional<PgConnection::PipelineResults>> PgConnection::collect(int count)
{
    PipelineResults results;
    for (;;) {
        // Repeated in every round, since a large request may not fit into the socket's buffer in
        // one go.
        if (!flushOutput()) {
            drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
            co_return std::nullopt;
        }
        // In pipeline mode a null result ends each command's results; two in a row mean
        // that the next result has not arrived yet.
        bool separator = false;
        while (results.size() < count && !PQisBusy(m_connection)) {
            PGresult *result = PQgetResult(m_connection);
            if (!result) {
                // Two commands read as result, null, result, null. A sync point's result has no
                // null after it.
                if (std::exchange(separator, true))
                    break;
                continue;
            }
            separator = false;
            results.append(result);
        }
        if (results.size() >= count)
            co_return results;
        // Input is read once the socket says there is some, not in vain right after sending.
        SocketActivity activity{this};
        co_await activity;
        if (!PQconsumeInput(m_connection)) {
            drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
            co_return std::nullopt;
        }
    }
}

// When collect() gave up, the connection is already dropped and only m_lastError is passed on; the
// drop here is for commands that could not be queued. With sent true, it is unknown whether the
// work took effect.
DatabaseResult PgConnection::connectionFailure(bool sent)
{
    if (m_state != State::Disconnected)
        drop(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
    return DatabaseResult::failure({{}, m_lastError, {}, {}}, sent);
}

// The request is taken by value, because a reference could dangle once the coroutine suspends.
// Normally the commands up to the sync point form one implicit transaction, so the context's
// settings still hold for the statement. With keepOnlyOneRow the transaction is explicit, and a
// second exchange ends it after a look at the result.
QCoro::Task<DatabaseResult> PgConnection::execute(DatabaseRequest request)
{
    Q_ASSERT(m_state == State::Ready);
    m_state = State::Busy;
    m_movedBytes = 0;
    int commands = 0;
    QList<QPair<int, QString>> preparing;
    // The indexes must match the order of sending. On a new connection with keepOnlyOneRow and a
    // context: BEGIN is 0, preparing the context 1, running it 2, preparing the statement 3,
    // running it 4, which makes five results.
    bool queued = !request.keepOnlyOneRow || sendCommand("BEGIN");
    if (request.keepOnlyOneRow)
        ++commands;
    if (queued && request.context) {
        const QByteArray name = preparedName(contextStatement, &commands, &preparing);
        queued = !name.isEmpty()
            && sendPrepared(name,
                            {request.context->role, request.context->claimsJson,
                             request.context->clientAddress, request.context->time});
        ++commands;
    }
    int statementIndex = -1;
    if (queued) {
        const QByteArray name = preparedName(request.statement, &commands, &preparing);
        queued = !name.isEmpty() && sendPrepared(name, request.statement.values);
        statementIndex = commands++;
    }
    // A flush request makes the server send its results while the transaction stays open for the
    // decision below; it yields no result of its own. A sync point does, hence the one added to
    // the count for collect().
    if (queued)
        queued = request.keepOnlyOneRow ? PQsendFlushRequest(m_connection) == 1
                                        : PQpipelineSync(m_connection) == 1;
    if (!queued)
        co_return connectionFailure(false);

    auto collecting = collect(commands + (request.keepOnlyOneRow ? 0 : 1));
    const std::optional<PipelineResults> results = co_await collecting;
    if (!results)
        co_return connectionFailure(true);
    // A statement whose preparation failed is not kept, so that it is prepared again.
    for (const auto &[index, text] : std::as_const(preparing)) {
        // A preparation skipped because of an earlier error counts as failed too, since the server
        // never carried it out.
        if (results->failed(index))
            m_statements.erase(text);
    }
    const std::optional<DatabaseError> error = results->firstError();
    DatabaseResult result = error ? DatabaseResult::failure(*error)
                                  : DatabaseResult{results->row(statementIndex), {}, true};
    if (request.keepOnlyOneRow) {
        // The first column must be the number 1: with 0 or 2 the transaction is rolled back. The
        // result still counts as a success and carries its row, so the caller can see the number.
        const bool keep = result.succeeded() && result.row->number(0) == 1;
        // After an error the pipeline skips all up to a sync point, and the transaction then
        // still waits for its end.
        int ending = 0;
        bool ended = !error || (PQpipelineSync(m_connection) == 1 && ++ending);
        ended = ended && sendCommand(keep ? "COMMIT" : "ROLLBACK")
            && PQpipelineSync(m_connection) == 1;
        if (!ended)
            co_return connectionFailure(true);
        // Two results for COMMIT or ROLLBACK and its sync point, and a third for the extra sync
        // point after an error.
        auto collectingEnd = collect(ending + 2);
        const std::optional<PipelineResults> end = co_await collectingEnd;
        if (!end)
            co_return connectionFailure(true);
        const std::optional<DatabaseError> endError = end->firstError();
        // The first error is the cause and stays. A COMMIT can fail by itself, for instance on a
        // deferred constraint, and then turns a success into a failure.
        if (endError && !error)
            result = DatabaseResult::failure(*endError);
    }
    m_state = State::Ready;
    // The result holds copies of its values, so the connection may go before it is returned.
    // Parameters of 600 KiB and an answer of 500 KiB together pass the limit of 1024 KiB, though
    // neither does alone.
    if (m_movedBytes + bytesOf(result) > renewAfterBytes)
        renew();
    co_return result;
}
