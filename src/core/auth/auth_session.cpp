/*
 * Holds the signed-in user's identity and context, and derives from them what the session allows
 * and shows. The context methods return changed copies and store an active role or platform mode
 * unchecked; the check against the held roles happens when the session is asked. Role questions
 * therefore go through effectiveRoles(), while those that must survive entering a lower role read
 * the held roles directly. The home organisation is fixed at construction, which is what lets
 * resetContext() find the way back.
 */
#include "auth_session.h"

#include "app_roles.h"
#include "core/models/common/json_fields.h"
#include "list_field.h"
#include "role_access.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The best rank among the roles the user holds; 0 when he holds none.
int heldRank(const QStringList &roles)
{
    int best = 0;
    for (const QString &role : roles)
        best = std::max(best, AppRoles::priorityRank(role));
    return best;
}

} // namespace

AuthSession::AuthSession(QString phone, QString companyId, QString name, QStringList roles)
    : AuthSession(std::move(phone), std::move(companyId), std::move(name), std::move(roles),
                  Details{})
{
}

// The home organisation falls back to m_companyId, not to the parameter, which has been moved from
// by then. This relies on m_companyId being declared before m_homeCompanyId, since members are
// initialised in declaration order. Only the home id is normalised: given " Acme " alone, the
// company stays " Acme " and home becomes "acme".
AuthSession::AuthSession(QString phone, QString companyId, QString name, QStringList roles,
                         Details details)
    : m_phone(std::move(phone))
    , m_companyId(std::move(companyId))
    , m_homeCompanyId(details.homeCompanyId.value_or(m_companyId).trimmed().toLower())
    , m_roles(std::move(roles))
    , m_name(std::move(name))
    , m_linkedGroups(std::move(details.linkedGroups))
    , m_activeRole(std::move(details.activeRole))
    , m_isPlatformMode(details.isPlatformMode)
    , m_cargoCard(std::move(details.cargoCard))
    , m_companyProfile(std::move(details.companyProfile))
    , m_cargoCardNumberHint(std::move(details.cargoCardNumberHint))
    , m_sessionToken(std::move(details.sessionToken))
{
}

AuthSession AuthSession::fromUserMap(const QString &companyId, const QString &phone,
                                     const QJsonObject &user)
{
    QString name;
    // The order of the keys is their priority: the first one that yields a text ends the search,
    // and the name stays empty when none does.
    for (const QStringView key : {u"name", u"display_name", u"displayName"}) {
        if (std::optional<QString> text = JsonFields::optionalText(user, key)) {
            name = *text;
            break;
        }
    }
    // No home organisation is given, so the company signed in to becomes home. The active role,
    // card, profile and session token stay empty as well.
    return AuthSession(
        phone, companyId, name,
        AppRoles::parseField(JsonFields::text(user, u"role"), JsonFields::text(user, u"roles")),
        Details{
            .linkedGroups = parseLinkedGroups(JsonFields::text(user, u"linked_groups")),
            .cargoCardNumberHint = JsonFields::text(user, u"cargoCardNumber").trimmed(),
        });
}

QStringList AuthSession::parseLinkedGroups(QStringView text)
{
    QStringList groups;
    for (const QStringView piece : splitListField(text)) {
        // Lower-casing before duplicates are removed lets spellings collapse: "A; b|a," gives "a"
        // and "b", with the empty last piece dropped.
        if (QString group = piece.trimmed().toString().toLower(); !group.isEmpty())
            groups.append(group);
    }
    groups.removeDuplicates();
    return groups;
}

AuthSession AuthSession::withContext(const ContextChange &change) const
{
    AuthSession copy = *this;
    copy.m_companyId = change.companyId.value_or(m_companyId);
    // An empty value means "keep", so it can't clear the role. The role is not compared with the
    // held ones here; effectiveRoles() does that.
    if (change.activeRole)
        copy.m_activeRole = change.activeRole;
    copy.m_isPlatformMode = change.isPlatformMode.value_or(m_isPlatformMode);
    return copy;
}

AuthSession AuthSession::resetContext() const
{
    AuthSession copy = *this;
    // Home is stored trimmed and in lower case, so the company id may differ in spelling from the
    // one given at sign-in.
    copy.m_companyId = m_homeCompanyId;
    copy.m_activeRole.reset();
    copy.m_isPlatformMode = false;
    return copy;
}

AuthSession AuthSession::withCargoCard(const CargoCard &card,
                                       const std::optional<CompanyProfile> &profile) const
{
    AuthSession copy = *this;
    copy.m_cargoCard = card;
    // The profile is replaced even when none is passed, so a profile from an earlier card does not
    // stay beside the new one.
    copy.m_companyProfile = profile;
    copy.m_cargoCardNumberHint = card.cardNumber;
    if (m_name.isEmpty())
        copy.m_name = card.driverName;
    return copy;
}

bool AuthSession::isPlatformMode() const
{
    // The stored flag alone is not enough: without a held super-admin role the session behaves as
    // if the flag were off.
    return m_isPlatformMode && hasSuperAdminSeat();
}

QStringList AuthSession::effectiveRoles() const
{
    if (!m_activeRole)
        return m_roles;
    const QString active = AppRoles::canonical(*m_activeRole);
    // Ranks are compared, not membership, so the active role need not be in the held list. If the
    // best held rank were 3, an active role of rank 2 or 3 would apply alone, while one of rank 4
    // would be ignored and the held roles returned as they are stored.
    if (AppRoles::priorityRank(active) > heldRank(m_roles))
        return m_roles;
    return {active};
}

bool AuthSession::isGroupAdmin() const
{
    return RoleAccess::hasGroupAdmin(effectiveRoles());
}

bool AuthSession::isSuperAdmin() const
{
    return RoleAccess::hasSuperAdmin(effectiveRoles());
}

bool AuthSession::isMechanic() const
{
    return RoleAccess::hasMechanic(effectiveRoles());
}

bool AuthSession::returnsToHub() const
{
    // Reads the held roles because entering a lower role takes super-admin out of
    // effectiveRoles(), and the way back would vanish just when it is needed.
    return RoleAccess::hasSuperAdmin(m_roles) && m_activeRole.has_value();
}

bool AuthSession::isOfficeOrganizer() const
{
    return RoleAccess::isOfficeOrganizer(effectiveRoles());
}

bool AuthSession::hasSuperAdminSeat() const
{
    return RoleAccess::hasSuperAdmin(m_roles);
}

bool AuthSession::hasMultipleRoles() const
{
    return m_roles.size() > 1;
}

QString AuthSession::rolesLabel() const
{
    QStringList labels;
    for (const QString &role : effectiveRoles())
        labels.append(AppRoles::label(role));
    return labels.join(u" · "_s);
}

QString AuthSession::contextLabel() const
{
    // Platform mode is tested first, so its label wins even while an active role is set. Otherwise
    // company "acme" shows as "ACME", preceded by the role's label when there is one.
    if (isPlatformMode())
        return u"Platform Admin"_s;
    if (!m_activeRole)
        return m_companyId.toUpper();
    return AppRoles::label(*m_activeRole) + u" · "_s + m_companyId.toUpper();
}

QStringList AuthSession::visibleCompanyIds() const
{
    // Outside platform mode the list has at least one entry, so callers can tell an empty list
    // apart as platform mode and must not read it as "no organisations".
    if (isPlatformMode())
        return {};
    QStringList ids{m_companyId.toLower()};
    for (const QString &group : m_linkedGroups)
        ids.append(group.toLower());
    ids.removeDuplicates();
    return ids;
}

QStringList AuthSession::switchableCompanyIds() const
{
    QStringList ids;
    // Starts from home rather than the current company, so the choices stay the same after a
    // switch. Linked groups are cleaned again because a session built from Details keeps them as
    // given: home "acme" with "Beta" and "ACME" gives "acme" and "beta".
    for (const QString &id : QStringList{m_homeCompanyId} + m_linkedGroups) {
        if (QString cleaned = id.trimmed().toLower(); !cleaned.isEmpty())
            ids.append(cleaned);
    }
    ids.removeDuplicates();
    ids.sort();
    return ids;
}

bool AuthSession::canSwitchLogistics() const
{
    // Uses the effective roles, so an administrator who entered a role without user management
    // can't switch until the context is reset. A single distinct organisation leaves nothing to
    // switch to.
    return RoleAccess::canManageUsers(effectiveRoles()) && switchableCompanyIds().size() > 1;
}
