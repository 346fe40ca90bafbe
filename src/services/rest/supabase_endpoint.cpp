/*
 * Chooses the credentials of each request: authHeaders() takes its token from bearerToken(), so a
 * changed session token applies to all headers built afterwards.
 */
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

QString SupabaseEndpoint::bearerToken() const
{
    return m_sessionToken.isEmpty() ? m_anonKey : m_sessionToken;
}

QList<std::pair<QByteArray, QByteArray>> SupabaseEndpoint::authHeaders() const
{
    // The apikey header keeps the anonymous key even while a session token is the bearer.
    return {
        {"apikey", m_anonKey.toUtf8()},
        {"Authorization", "Bearer " + bearerToken().toUtf8()},
    };
}

QString SupabaseEndpoint::withoutTrailingSlashes(const QString &address)
{
    // For "host//" the end moves from 6 to 4, leaving "host"; an address of slashes alone becomes
    // empty.
    qsizetype end = address.size();
    while (end > 0 && address.at(end - 1) == QLatin1Char('/'))
        --end;
    return address.left(end);
}
