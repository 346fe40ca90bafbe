#pragma once

#include "core/models/company/company_profile.h"
#include "core/models/fleet/cargo_card.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// The signed-in user as every screen sees it: who signed in, in which organisation, with
// which roles, which organisation and role are active now, and the cargo card and company
// profile once known. Immutable: a change of organisation, role or platform mode is a copy.
//
// The record keeps what it is given, but what a session allows is checked against the roles
// the user holds: an active role ranked above all of them, or platform mode without the
// super-admin role, grants nothing beyond the user's own roles.
class AuthSession
{
public:
    // What a sign-in or restore may know besides who signed in; left out, a field is empty.
    struct Details
    {
        // The company id when not given; stored trimmed and in lower case.
        std::optional<QString> homeCompanyId{};
        QStringList linkedGroups{};
        // None: all of the user's roles apply.
        std::optional<QString> activeRole{};
        bool isPlatformMode = false;
        std::optional<CargoCard> cargoCard{};
        std::optional<CompanyProfile> companyProfile{};
        QString cargoCardNumberHint{};
        // Issued by the backend at sign-in. A credential: never logged, never stored in the
        // clear.
        QString sessionToken{};
    };

    // A context change; a value left out keeps its field.
    struct ContextChange
    {
        std::optional<QString> companyId{};
        std::optional<QString> activeRole{};
        std::optional<bool> isPlatformMode{};
    };

    AuthSession(QString phone, QString companyId, QString name, QStringList roles);
    AuthSession(QString phone, QString companyId, QString name, QStringList roles, Details details);

    // The session of a user record as the user lookup and the sign-in check return it.
    [[nodiscard]] static AuthSession fromUserMap(const QString &companyId, const QString &phone,
                                                 const QJsonObject &user);

    // Cannot remove the active role: resetContext() does that.
    [[nodiscard]] AuthSession withContext(const ContextChange &change) const;
    // Back at home: the home organisation, no active role, no platform mode.
    [[nodiscard]] AuthSession resetContext() const;
    // The card's number becomes the hint; its driver name fills an empty name only.
    [[nodiscard]] AuthSession withCargoCard(const CargoCard &card,
                                            const std::optional<CompanyProfile> &profile) const;

    [[nodiscard]] const QString &phone() const { return m_phone; }
    [[nodiscard]] const QString &companyId() const { return m_companyId; }
    [[nodiscard]] const QString &homeCompanyId() const { return m_homeCompanyId; }
    [[nodiscard]] const QStringList &roles() const { return m_roles; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QStringList &linkedGroups() const { return m_linkedGroups; }
    [[nodiscard]] const std::optional<QString> &activeRole() const { return m_activeRole; }
    // Only a user who holds the super-admin role works across all organisations.
    [[nodiscard]] bool isPlatformMode() const;
    [[nodiscard]] const std::optional<CargoCard> &cargoCard() const { return m_cargoCard; }
    [[nodiscard]] const std::optional<CompanyProfile> &companyProfile() const
    {
        return m_companyProfile;
    }
    [[nodiscard]] const QString &cargoCardNumberHint() const { return m_cargoCardNumberHint; }
    [[nodiscard]] const QString &sessionToken() const { return m_sessionToken; }

    // The canonical active role alone when one is set and the user's roles reach its rank;
    // otherwise all of the user's roles.
    [[nodiscard]] QStringList effectiveRoles() const;
    [[nodiscard]] bool isGroupAdmin() const;
    [[nodiscard]] bool isSuperAdmin() const;
    [[nodiscard]] bool isMechanic() const;
    [[nodiscard]] bool isOfficeOrganizer() const;
    // A super-administrator who entered a role: its home is the hub it came from.
    [[nodiscard]] bool returnsToHub() const;
    // Super-admin among all of the user's roles, whatever the active role.
    [[nodiscard]] bool hasSuperAdminSeat() const;
    [[nodiscard]] bool hasMultipleRoles() const;
    // The labels of the effective roles joined with " · ".
    [[nodiscard]] QString rolesLabel() const;
    // "Platform Admin", the organisation, or the active role's label and the organisation.
    [[nodiscard]] QString contextLabel() const;
    // The organisations whose data is shown; empty in platform mode.
    [[nodiscard]] QStringList visibleCompanyIds() const;
    // Home and linked organisations, trimmed, lower case, once each, sorted.
    [[nodiscard]] QStringList switchableCompanyIds() const;
    [[nodiscard]] bool canSwitchLogistics() const;

    friend bool operator==(const AuthSession &, const AuthSession &) = default;

private:
    [[nodiscard]] static QStringList parseLinkedGroups(QStringView text);

    QString m_phone;
    QString m_companyId;
    QString m_homeCompanyId;
    QStringList m_roles;
    QString m_name;
    QStringList m_linkedGroups;
    std::optional<QString> m_activeRole;
    bool m_isPlatformMode = false;
    std::optional<CargoCard> m_cargoCard;
    std::optional<CompanyProfile> m_companyProfile;
    QString m_cargoCardNumberHint;
    QString m_sessionToken;
};

Q_DECLARE_METATYPE(AuthSession)
