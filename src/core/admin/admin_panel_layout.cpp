/*
 * Works out an administration panel from the session and the company id, keeping no state of its
 * own. tabsFor appends in display order, so moving a block of it moves tabs on the screen. It asks
 * managesAccountsOf about the users tab, the same rule the user management goes by.
 */
#include "admin_panel_layout.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"

using namespace Qt::StringLiterals;

QList<AdminPanelLayout::Tab> AdminPanelLayout::tabsFor(const AuthSession &session,
                                                       const QString &companyId)
{
    // Two role sets are in play: the effective roles decide the office tabs and the planning flag,
    // while all the roles held decide the chat, live and route block below.
    const QStringList effective = session.effectiveRoles();
    const bool organizer = RoleAccess::isOfficeOrganizer(effective);
    const bool managesSettings = RoleAccess::canManageUsers(effective);
    QList<Tab> tabs;
    if (organizer) {
        if (managesAccountsOf(session, companyId))
            tabs.append({Panel::users, S::u(u"Користувачі"_s)});
        if (managesSettings) {
            tabs.append({Panel::carrier, S::u(u"Перевізник"_s)});
            tabs.append({Panel::groupChat, S::u(u"💬 Група"_s)});
        }
        tabs.append({Panel::reporting, S::u(u"Звітність"_s)});
        if (managesSettings)
            tabs.append({Panel::messengers, u"Зв'язок"_s});
    }
    if (RoleAccess::canOpenAdminPanel(session.roles())) {
        // For company "acme" the key is "chat-acme", so another company gets another key.
        tabs.append({Panel::fleetChat, S::u(u"💬 Чат"_s), u"chat-"_s + companyId, organizer});
        tabs.append({Panel::live, S::u(u"Live статус"_s), u"live-"_s + companyId});
        if (organizer)
            tabs.append({Panel::route, S::u(u"Маршрут"_s), u"route-"_s + companyId});
    }
    // The list is never returned empty: a session that matches no rule still gets a live tab, here
    // without a key.
    if (tabs.isEmpty())
        tabs.append({Panel::live, u"Live"_s});
    return tabs;
}

bool AdminPanelLayout::managesAccountsOf(const AuthSession &session, const QString &companyId)
{
    if (!RoleAccess::canManageUsers(session.effectiveRoles()))
        return false;
    // Only the passed id is cleaned; the home id is compared as the session gives it.
    return session.isPlatformMode()
        || InputNormalizer::cleanCompanyId(companyId) == session.homeCompanyId();
}

// The first match wins: platform mode, then an active role, then the general title. Company "acme"
// in platform mode gives "Platform · ACME".
QString AdminPanelLayout::title(const AuthSession &session)
{
    if (session.isPlatformMode())
        return u"Platform · "_s + session.companyId().toUpper();
    if (session.activeRole())
        return session.contextLabel();
    QString title = session.isGroupAdmin() ? S::u(u"Керування групою"_s) : S::u(u"Панель"_s);
    if (session.canSwitchLogistics())
        title += u" · "_s + session.companyId().toUpper();
    return title;
}

bool AdminPanelLayout::offersCmrList(const AuthSession &session)
{
    return session.isOfficeOrganizer();
}

bool AdminPanelLayout::offersHub(const AuthSession &session)
{
    return session.returnsToHub();
}
