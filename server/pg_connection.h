#pragma once

#include "database_result.h"
#include "sql_statement.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <unordered_map>

struct pg_conn;

struct DatabaseSettings
{
    QString host;
    int port = 5432;
    QString name;
    QString user;
    // The password, if any, comes from PGPASSWORD in the environment, not from an option.
    // The longest a statement may run, the same for every request.
    std::chrono::milliseconds statementTimeout{8000};
};

// Who a request runs as: its database role, its token's claims and the client's address,
// which row-level policies and the sign-in throttle read; and the time on the server's clock,
// which the tokens that a sign-in issues are stamped with.
struct RequestContext
{
    QString role;
    QByteArray claimsJson;
    QString clientAddress;
    // Unix time.
    qint64 time = 0;
};

struct DatabaseRequest
{
    // None for the server's own statements, which run as the connecting user.
    std::optional<RequestContext> context;
    SqlStatement statement;
    // The statement's changes are kept only when the first value it answers (the rows
    // counted) is 1; otherwise they are rolled back and the answer still tells the count.
    bool keepOnlyOneRow = false;
    // Whose share of the connections the request takes (Identity::databaseUser()); empty for
    // the server's own statements, which are bounded by none.
    QString user{};
};

// One connection to PostgreSQL, driven on the event loop through libpq's asynchronous
// interface: it connects, sends and reads without ever blocking the loop. After a request that
// moved a large body or answer it connects anew (Connecting, then connected()), which gives
// back the memory libpq's buffers grew to.
//
// A request is one round trip in pipeline mode: the context of the request (its role, claims,
// client address and time, all set transaction-locally), then the statement, then a sync point that
// ends the implicit transaction, so the context ends with the request that set it. Statements
// are prepared once per connection and kept (the least recently used go beyond a limit); their
// values travel as parameters and never become part of a statement's text.
class PgConnection final : public QObject
{
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Ready, Busy };

    explicit PgConnection(DatabaseSettings settings, QObject *parent = nullptr);
    ~PgConnection() override;

    // Starts connecting; ends with connected() or connectFailed().
    void open();
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const QString &lastError() const { return m_lastError; }

    // Runs the request; the connection must be Ready, and is Ready again once the result is
    // there (or Disconnected, having emitted lost(), when the connection broke).
    QCoro::Task<DatabaseResult> execute(DatabaseRequest request);

Q_SIGNALS:
    void connected();
    void connectFailed();
    // An open connection broke, idle or during a request.
    void lost();

private:
    struct Prepared
    {
        QByteArray name;
        quint64 lastUse = 0;
    };

    // Resumed when the socket can be read or written.
    struct SocketActivity
    {
        PgConnection *connection;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept
        {
            connection->m_waiting = waiting;
        }
        void await_resume() const noexcept { }
    };

    class PipelineResults;

    void continueConnecting();
    void watchSocket(bool read, bool write);
    void onSocketActivity();
    // Closes the connection for the reason, and says it was lost or could not be made.
    void drop(const QString &reason);
    // Opens the connection anew, with no word to its users but connected().
    void renew();
    void close();
    bool flushOutput();
    // The name of the statement prepared on this connection, queueing its preparation (and
    // the release of the least recently used one) when it is new.
    QByteArray preparedName(const SqlStatement &statement, int *commands,
                            QList<QPair<int, QString>> *preparing);
    bool sendPrepared(const QByteArray &name, const QVariantList &values);
    bool sendCommand(const char *command);
    QCoro::Task<std::optional<PipelineResults>> collect(int count);
    DatabaseResult connectionFailure(bool sent);

    DatabaseSettings m_settings;
    pg_conn *m_connection = nullptr;
    State m_state = State::Disconnected;
    QString m_lastError;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QTimer m_connectTimer;
    std::coroutine_handle<> m_waiting;
    std::unordered_map<QString, Prepared> m_statements;
    quint64 m_useCounter = 0;
    quint64 m_nameCounter = 0;
    // The bytes of the running request's values sent so far.
    qint64 m_movedBytes = 0;
};
