#pragma once

#include <QByteArray>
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
    void setSessionToken(const QString &token) { m_sessionToken = token; }
    void clearSessionToken() { m_sessionToken.clear(); }

    // Every trailing "/" removed.
    [[nodiscard]] static QString withoutTrailingSlashes(const QString &address);

private:
    QString m_baseUrl;
    QString m_anonKey;
    QString m_sessionToken;
};
