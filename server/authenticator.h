#pragma once

#include "api_error.h"
#include "jwt_signer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Who a request runs as: the database role and the token claims that SQL sees, with what the
// gateway itself decides on (the storage bucket) read from them.
struct Identity
{
    QString role;
    QByteArray claimsJson;
    // The companies a signed-in user's token names, and whether it is a super-administrator's
    // token for the whole platform.
    QStringList companies;
    bool platform = false;
    // The signed-in user's phone; empty for other tokens.
    QString phone;
    // A session opened with a one-time password, which may only change it.
    bool passwordChangeOnly = false;
    // The address the request came from, handed to SQL for the sign-in throttle.
    QString clientAddress;
    // When the token was checked, on the server's clock (Unix time): the request's time in SQL.
    qint64 checkedAt = 0;

    [[nodiscard]] bool isAnonymous() const;
    // Whose share of the database connections the request counts against: a signed-in user
    // (the phone within its companies) or, without a session, the client's address; empty for
    // the service role, the operator's own.
    [[nodiscard]] QString databaseUser() const;
    // Whether the request may write what is filed under the company: the service role and a
    // platform token anything, a signed-in user what belongs to its companies.
    [[nodiscard]] bool actsFor(const QString &companyId) const;
};

// Checks a request's apikey and bearer token the way the hosted service does: the apikey must
// be the anonymous key or a service-role token, and the bearer token (the apikey when there is
// none) must be signed with the server's secret, unexpired, and name one of the known roles.
class Authenticator
{
public:
    // Null, with the reason in *why, when the anonymous key is not a valid "anon" token of
    // this secret at nowSeconds (Unix time).
    static std::optional<Authenticator> create(JwtSigner signer, QByteArray anonKey,
                                               qint64 nowSeconds, QString *why = nullptr);

    [[nodiscard]] std::optional<Identity> identify(const QByteArray &apiKey,
                                                   const QByteArray &authorization,
                                                   qint64 nowSeconds, ApiError *error) const;

private:
    Authenticator(JwtSigner signer, QByteArray anonKey);

    [[nodiscard]] std::optional<Identity> identityOf(const QByteArray &token, qint64 nowSeconds,
                                                     ApiError *error) const;

    struct KnownToken
    {
        Identity identity;
        std::optional<double> expires;
    };

    JwtSigner m_signer;
    QByteArray m_anonKey;
    // Tokens already verified: most requests carry one of a few tokens (the anonymous key
    // above all), so their signature is checked once, their expiry every time.
    mutable QHash<QByteArray, KnownToken> m_known;
};
