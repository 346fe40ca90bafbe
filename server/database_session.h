#pragma once

#include "api_error.h"
#include "authenticator.h"
#include "schema_catalogue.h"
#include "sql_statement.h"

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <optional>
#include <unordered_map>

struct DatabaseSettings
{
    QString host;
    int port = 5432;
    QString name;
    QString user;
    // The password, if any, comes from PGPASSWORD in the environment, not from an option.
};

// The server's one connection. Each request runs in a transaction of its own, as the role its
// token names, with the token's claims in request.jwt.claims and the caller's address in
// request.client_address (all set transaction-locally), so that row-level policies and column
// privileges decide what it may touch.
//
// Statements are prepared once and kept. A request then is one message to the server: the
// request context followed by EXECUTE of the prepared statement, which PostgreSQL runs as one
// implicit transaction. Its values travel as the EXECUTE's parameters, formatted by the
// driver's own QSqlDriver::formatValue, exactly as QSqlQuery's bound values do with this
// driver; they never become part of a statement's text.
class DatabaseSession
{
public:
    DatabaseSession(DatabaseSettings settings, std::chrono::milliseconds statementTimeout);
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession &) = delete;
    DatabaseSession &operator=(const DatabaseSession &) = delete;

    // Connects and reads the schema catalogue.
    bool open(QString *error);
    [[nodiscard]] const SchemaCatalogue &catalogue() const { return *m_catalogue; }

    // The values of the first row the statement answers; none, with the error, when it fails
    // (nothing of it is then kept).
    [[nodiscard]] std::optional<QVariantList> run(const Identity &identity,
                                                  const SqlStatement &statement, ApiError *error);

private:
    struct Prepared
    {
        QString name;
        quint64 lastUse = 0;
    };

    [[nodiscard]] QSqlDatabase database() const;
    bool connect(QString *error);
    void forgetConnection();
    [[nodiscard]] std::optional<QString> prepared(const QString &text, QSqlError *error);
    [[nodiscard]] QString literal(const QVariant &value) const;

    DatabaseSettings m_settings;
    QString m_statementTimeout;
    QString m_connectionName;
    std::optional<SchemaCatalogue> m_catalogue;
    std::unordered_map<QString, Prepared> m_statements;
    quint64 m_useCounter = 0;
    quint64 m_nameCounter = 0;
};
