#pragma once

#include "local_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <memory>

// What a test program of the local backend stands on: a backend of its own, started with the
// program's own SQL and server switches, one client that speaks to it, and what the tests do
// beside the API: SQL on the database, accounts, failed sign-ins counted, the server's clock
// moved. Made once in initTestCase.
class ServerFixture
{
public:
    struct Setup
    {
        // Names the test database.
        QString tag;
        // Run before the server starts (the program's own tables, functions, rows), since the
        // server reads the catalogue when it starts.
        QStringList statements;
        QStringList serverArguments;
    };

    // An account of public.users; the PIN is stored hashed.
    struct Account
    {
        QString phone;
        QString company;
        QString roles;
        QString pin;
        QString linkedGroups{};
        QString displayName{};
    };

    // Null, with the reason in *why, when the backend cannot be made or started.
    static std::unique_ptr<ServerFixture> start(const Setup &setup, QString *why);
    ~ServerFixture();

    [[nodiscard]] LocalBackend &backend() const { return *m_backend; }
    // The anonymous key, and the bearer token last given to as() (the anonymous key at first).
    [[nodiscard]] BackendClient &client() const { return *m_client; }
    // The client, sending this bearer token from now on.
    BackendClient &as(const QString &token) const;
    // A remote procedure called with the client's bearer token.
    BackendReply call(const QString &procedure, const QByteArray &arguments = "{}") const;

    // SQL on the database, outside the API, with the values bound in place of "?". A statement
    // that fails fails the running test with the database's message.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // The first value of the first row the query answers; invalid when it answers none.
    [[nodiscard]] QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // Adds the account, or gives the account of that phone and company these values.
    void putAccount(const Account &account) const;
    // The failed sign-ins of the phone, in any company, that the sign-in throttle still counts.
    [[nodiscard]] int signInFailures(const QString &phone) const;

    // Moves the server's clock forward; fails the running test when the server does not
    // confirm it. What fell due has started when it returns.
    void advanceClock(std::chrono::seconds step) const;
    // Waits until the server has read at least these bytes of requests it has not answered yet
    // (and finished handling them), so that a move of its clock comes after; fails the running
    // test when it does not within a few seconds.
    void waitUntilHeld(qint64 bytes) const;

private:
    ServerFixture() = default;

    std::unique_ptr<LocalBackend> m_backend;
    std::unique_ptr<BackendClient> m_client;
};

// A request body as the clients send it: compact JSON, of one row or of several.
[[nodiscard]] QByteArray jsonBody(const QJsonObject &object);
[[nodiscard]] QByteArray jsonArrayBody(const QJsonArray &array);
// Unpadded base64url, as a token encodes its parts.
[[nodiscard]] QByteArray base64Url(const QByteArray &bytes);
// The claims a token names, its signature unchecked.
[[nodiscard]] QJsonObject claimsOf(const QString &token);
// The arguments of app_verify_login and of the procedures that take the same credentials.
[[nodiscard]] QByteArray credentials(const QString &phone, const QString &company,
                                     const QString &pin);
