#pragma once

#include <QString>
#include <QStringList>

class AuthSession;
class SupabaseEndpoint;

// The companies the signed-in user may act for: those the session token that requests carry
// names (the home company and the linked groups the platform has linked to it), or every one
// for a super-administrator working across the platform. A linked group that only the account
// record or a live-status row names is not among them: the backend would refuse its rows.
class LogisticsCompanies
{
public:
    explicit LogisticsCompanies(const SupabaseEndpoint &endpoint);

    [[nodiscard]] bool actsFor(const QString &companyId) const;
    // The session's switchable companies (home and linked, lower case, sorted) it acts for.
    [[nodiscard]] QStringList switchableFor(const AuthSession &session) const;
    // A group or super-administrator with more than one company to switch between.
    [[nodiscard]] bool canSwitch(const AuthSession &session) const;

private:
    const SupabaseEndpoint &m_endpoint;
};
