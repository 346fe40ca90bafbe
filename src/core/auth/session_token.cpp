/*
 * Reads a token from a backend answer, a user map or a kept JSON object, and writes it into the
 * latter two. The readers return nothing when the token text is empty, but a missing expiry still
 * gives a token, with an invalid expiresAt. Both writers store that as an empty string, which
 * reads back as invalid again.
 */
#include "session_token.h"

std::optional<SessionToken> SessionToken::fromAnswer(const QJsonObject &answer)
{
    const QString token = answer.value(QLatin1String("access_token")).toString();
    if (token.isEmpty())
        return std::nullopt;
    const QJsonValue expiresAt = answer.value(QLatin1String("expires_at"));
    // Only a JSON number counts as an expiry; one sent as text leaves expiresAt invalid. Fractions
    // of a second are cut: 1700000000.9 becomes 1700000000.
    return SessionToken{token,
                        expiresAt.isDouble()
                            ? QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()))
                            : QDateTime()};
}

void SessionToken::putInto(QMap<QString, QString> &userMap) const
{
    userMap.insert(tokenKey, token);
    userMap.insert(expiresAtKey, expiresAt.isValid() ? expiresAt.toString(Qt::ISODate) : QString());
}

std::optional<SessionToken> SessionToken::fromUserMap(const QMap<QString, QString> &userMap)
{
    const QString token = userMap.value(tokenKey);
    if (token.isEmpty())
        return std::nullopt;
    return SessionToken{token, QDateTime::fromString(userMap.value(expiresAtKey), Qt::ISODate)};
}

QJsonObject SessionToken::toJson() const
{
    return {{QLatin1String("token"), token},
            {QLatin1String("expiresAt"),
             expiresAt.isValid() ? expiresAt.toString(Qt::ISODate) : QString()}};
}

std::optional<SessionToken> SessionToken::fromJson(const QJsonObject &kept)
{
    const QString token = kept.value(QLatin1String("token")).toString();
    if (token.isEmpty())
        return std::nullopt;
    return SessionToken{
        token,
        QDateTime::fromString(kept.value(QLatin1String("expiresAt")).toString(), Qt::ISODate)};
}
