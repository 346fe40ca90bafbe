#pragma once

#include "core/auth/session_token.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

struct BuildSettings;

// Where the hosted database service lives and which credentials a request carries. One
// endpoint is shared by the sender, the retention purge and the sign-in probe, so that the
// choice of bearer token is made in one place: the anonymous key, or the signed-in user's
// session token once there is one.
class SupabaseEndpoint
{
public:
    SupabaseEndpoint(const QString &rootAddress, const QString &anonKey);
    explicit SupabaseEndpoint(const BuildSettings &settings);

    // The root address without trailing "/".
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    // baseUrl + "/rest/v1".
    [[nodiscard]] QString restUrl() const { return m_baseUrl + QStringLiteral("/rest/v1"); }
    [[nodiscard]] QString anonKey() const { return m_anonKey; }

    // The token after "Bearer ": the session token when signed in, else the anonymous key.
    [[nodiscard]] QString bearerToken() const;
    // apikey and Authorization, the headers every request to the service carries.
    [[nodiscard]] QList<std::pair<QByteArray, QByteArray>> authHeaders() const;
    // The signed-in user's token, which requests carry from now on: a session begins.
    void setSessionToken(const SessionToken &session)
    {
        replaceSessionToken(session);
        ++m_sessionChanges;
    }
    void setSessionToken(const QString &token) { setSessionToken(SessionToken{token, {}}); }
    // The token the backend renewed, for the session going on.
    void renewSessionToken(const SessionToken &session) { replaceSessionToken(session); }
    // Requests carry the anonymous key again: the session ends (a sign-out).
    void clearSessionToken() { setSessionToken(SessionToken{}); }
    // The backend refused the session token: requests carry the anonymous key, and the session
    // ends when the program signs out.
    void dropRefusedSessionToken() { replaceSessionToken(SessionToken{}); }
    [[nodiscard]] bool hasSessionToken() const { return !m_sessionToken.isEmpty(); }
    [[nodiscard]] QDateTime sessionExpiresAt() const { return m_sessionExpiresAt; }
    // Counts the sessions begun and ended here, so that work begun for one session can tell
    // that a sign-in or a sign-out has overtaken it.
    [[nodiscard]] quint64 sessionChanges() const { return m_sessionChanges; }

    // Every trailing "/" removed.
    [[nodiscard]] static QString withoutTrailingSlashes(const QString &address);

private:
    void replaceSessionToken(const SessionToken &session)
    {
        m_sessionToken = session.token;
        m_sessionExpiresAt = session.expiresAt;
    }

    QString m_baseUrl;
    QString m_anonKey;
    QString m_sessionToken;
    QDateTime m_sessionExpiresAt;
    quint64 m_sessionChanges = 0;
};
