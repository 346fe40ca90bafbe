#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// JSON Web Tokens signed with HMAC-SHA256 under one secret, as the hosted service issues
// them: the anonymous key and every signed-in user's token are such tokens.
class JwtSigner
{
public:
    enum class Failure { Malformed, BadSignature, Expired, NotYetValid };

    struct Verified
    {
        QJsonObject claims;
        // The claims exactly as signed, handed to SQL as request.jwt.claims.
        QByteArray claimsJson;
    };

    explicit JwtSigner(QByteArray secret);

    [[nodiscard]] QByteArray sign(const QJsonObject &claims) const;
    // The token's claims when its signature holds and it is valid at nowSeconds (Unix time).
    [[nodiscard]] std::optional<Verified> verify(const QByteArray &token, qint64 nowSeconds,
                                                 Failure *failure = nullptr) const;

private:
    [[nodiscard]] QByteArray signature(const QByteArray &signingInput) const;

    QByteArray m_secret;
};
