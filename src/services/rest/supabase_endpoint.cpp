#include "supabase_endpoint.h"

#include "core/platform/build_settings.h"

SupabaseEndpoint::SupabaseEndpoint(const QString &rootAddress, const QString &anonKey)
    : m_baseUrl(withoutTrailingSlashes(rootAddress))
    , m_anonKey(anonKey)
{
}

SupabaseEndpoint::SupabaseEndpoint(const BuildSettings &settings)
    : SupabaseEndpoint(settings.supabaseUrl, settings.supabaseAnonKey)
{
}

std::optional<SessionToken> SessionToken::fromAnswer(const QJsonObject &answer)
{
    const QString token = answer.value(QLatin1String("access_token")).toString();
    if (token.isEmpty())
        return std::nullopt;
    const QJsonValue expiresAt = answer.value(QLatin1String("expires_at"));
    return SessionToken{token, expiresAt.isDouble()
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

QString SupabaseEndpoint::bearerToken() const
{
    return m_sessionToken.isEmpty() ? m_anonKey : m_sessionToken;
}

QList<std::pair<QByteArray, QByteArray>> SupabaseEndpoint::authHeaders() const
{
    return {
        {"apikey", m_anonKey.toUtf8()},
        {"Authorization", "Bearer " + bearerToken().toUtf8()},
    };
}

QString SupabaseEndpoint::withoutTrailingSlashes(const QString &address)
{
    qsizetype end = address.size();
    while (end > 0 && address.at(end - 1) == QLatin1Char('/'))
        --end;
    return address.left(end);
}
