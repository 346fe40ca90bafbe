#pragma once

#include <QString>
#include <QStringList>

class AuthSession;

// Whose live statuses the office user sees: the active company with its linked groups, or every
// company for a super-administrator and in platform mode; and how the screens name that.
struct FleetScope
{
    QString companyId{};
    QStringList linkedGroups{};
    bool allCompanies = false;
    // "Усі групи" for a super-administrator, else the visible companies joined by ", ".
    QString groupLabel{};

    [[nodiscard]] static FleetScope of(const AuthSession &session);

    friend bool operator==(const FleetScope &, const FleetScope &) = default;
};
