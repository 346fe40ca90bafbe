/*
 * Answers company questions from the claims in the endpoint's current bearer token and keeps no
 * copy of them, so the answers follow the token.
 */
#include "logistics_companies.h"

#include "core/auth/auth_session.h"
#include "core/auth/session_claims.h"
#include "services/rest/supabase_endpoint.h"

LogisticsCompanies::LogisticsCompanies(const SupabaseEndpoint &endpoint)
    : m_endpoint(endpoint)
{
}

bool LogisticsCompanies::actsFor(const QString &companyId) const
{
    // Read at every question: a renewed token may name other companies.
    return SessionClaims::fromToken(m_endpoint.bearerToken()).actsFor(companyId);
}

QStringList LogisticsCompanies::switchableFor(const AuthSession &session) const
{
    // Parsed once, so the whole list is judged by one token.
    const SessionClaims claims = SessionClaims::fromToken(m_endpoint.bearerToken());
    QStringList companies = session.switchableCompanyIds();
    companies.removeIf([&claims](const QString &id) { return !claims.actsFor(id); });
    return companies;
}

bool LogisticsCompanies::canSwitch(const AuthSession &session) const
{
    // One remaining company leaves nowhere to switch to, hence more than one.
    return session.canSwitchLogistics() && switchableFor(session).size() > 1;
}
