#pragma once

#include "test_database.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTcpSocket;

// The local backend for integration tests: a throwaway database holding server/schema.sql and
// a trabbet-server over it on a free loopback port, with a token secret and an anonymous key
// made for this run only, and a clock that the test moves forward. Needs the CTest cluster
// (TRABBET_TEST_PG_DIR), TRABBET_SERVER_BIN and TRABBET_SOURCE_DIR.
class LocalBackend
{
public:
    // Null, with the reason in *why, when the cluster, the server or the schema is missing.
    static std::unique_ptr<LocalBackend> create(const QString &tag, QString *why = nullptr);
    ~LocalBackend();

    // Starts the server; SQL a test needs before (its own tables, functions, rows) goes through
    // database() first, since the server reads the catalogue when it starts. Its clock starts at
    // the system's time.
    bool start(const QStringList &extraArguments = {}, QString *why = nullptr);
    void stop();
    // Starts the stopped server again at the root it had, with the arguments of its last
    // start, as a backend that was away comes back; false, with the reason in *why, when it
    // did not.
    bool startAgain(QString *why = nullptr);

    // Moves the started server's clock forward, as tokens expire and purges fall due by it;
    // false when the server did not confirm the move. What fell due has started by the answer,
    // and what has not started by then was not due.
    bool advanceClock(std::chrono::seconds step);
    // The bytes of the requests the started server has read and not answered yet, once it has
    // finished handling what it read: a request counted here has its times taken on the clock
    // as it was before any later move. Empty when the server did not answer.
    [[nodiscard]] std::optional<qint64> heldRequestBytes();

    // "http://127.0.0.1:<port>", the address the program takes as its backend root.
    [[nodiscard]] QUrl rootUrl() const { return m_root; }
    [[nodiscard]] QString anonKey() const { return m_anonKey; }
    // A token signed with this server's secret, for the lifetime on the server's clock; a
    // negative lifetime gives an expired one.
    [[nodiscard]] QString mintToken(const QString &role, const QJsonObject &claims = {},
                                    qint64 lifetimeSeconds = 3600) const;
    // The access token that app_verify_login answers for these credentials, as the program
    // signs in; empty when it refuses them. Needs a started server.
    [[nodiscard]] QString signIn(const QString &phone, const QString &companyId,
                                 const QString &pin) const;
    // Makes the account (or gives an existing one these roles and linked groups) with a fresh
    // PIN and signs it in; the token, empty on failure.
    [[nodiscard]] QString signInNewUser(const QString &phone, const QString &companyId,
                                        const QString &roles,
                                        const QString &linkedGroups = {}) const;
    // A super-administrator's token for the whole platform, which reads and writes every
    // company's rows: for tests of the operations rather than of who may use them. The shared
    // place tables record its phone as their writer.
    [[nodiscard]] QString platformToken(const QString &phone = QStringLiteral("31600000009")) const;
    [[nodiscard]] TestDatabase &database() const { return *m_database; }
    [[nodiscard]] QString storageFolder() const;
    // The started server's process, for a test that pauses it to see what the kernel does on
    // its behalf; 0 when none runs.
    [[nodiscard]] qint64 serverProcessId() const { return m_process ? m_process->processId() : 0; }

private:
    LocalBackend() = default;
    [[nodiscard]] QString runServerCommand(const QStringList &arguments) const;
    // Writes a line to the test clock's control and reads its one-line answer.
    QByteArray clockCommand(const QByteArray &command);

    QString m_serverBinary;
    std::unique_ptr<TestDatabase> m_database;
    QTemporaryDir m_folder;
    QString m_anonKey;
    QUrl m_root;
    std::unique_ptr<QProcess> m_process;
    QStringList m_extraArguments;
    // How far the server's clock was moved ahead of the system's.
    std::chrono::seconds m_clockAhead{0};
};

struct BackendReply
{
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names in lower case

    [[nodiscard]] QJsonValue json() const;
};

// Sends requests to the local backend the way the program does (QNetworkAccessManager), with
// the apikey and bearer headers set unless a test clears or replaces them.
class BackendClient
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    BackendClient(QUrl root, QString apiKey);
    ~BackendClient();

    void setApiKey(const QString &apiKey) { m_apiKey = apiKey; }
    // Empty: no Authorization header.
    void setBearer(const QString &token) { m_bearer = token; }

    // pathAndQuery is appended to the root as it stands ("/rest/v1/logs?select=id").
    BackendReply send(const QByteArray &method, const QString &pathAndQuery,
                      const QByteArray &body = {}, const Headers &headers = {}) const;
    BackendReply get(const QString &pathAndQuery, const Headers &headers = {}) const;
    BackendReply post(const QString &pathAndQuery, const QByteArray &body,
                      const Headers &headers = {}) const;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QUrl m_root;
    QString m_apiKey;
    QString m_bearer;
};

// One answer as it arrived on a raw connection.
struct RawHttpReply
{
    int status = 0;
    // The status line and the headers.
    QByteArray head;
    QByteArray body;

    // The value of the header, its name in any case; empty when there is none.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

// A connection that sends bytes exactly as given, so that the server, not a client library,
// decides what a malformed, ambiguous or pipelined request means.
class RawHttpConnection
{
public:
    // From the given local address when one is given (any of 127.0.0.0/8 reaches a server on
    // loopback), so that a test can stand for several clients.
    explicit RawHttpConnection(const QUrl &root, const QHostAddress &from = {});
    ~RawHttpConnection();

    [[nodiscard]] bool isConnected() const;
    void send(const QByteArray &bytes);
    // Whether all that was sent has left for the server within the time.
    bool waitForSent(int timeoutMs);
    // The next answer; status 0 when none arrives whole in time.
    RawHttpReply readReply(int timeoutMs = 10000);
    // Whether the server closes the connection within the time.
    bool waitForClose(int timeoutMs);

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};

// Sends one request on a connection of its own and reads the answer.
RawHttpReply sendRaw(const QUrl &root, const QByteArray &request);
