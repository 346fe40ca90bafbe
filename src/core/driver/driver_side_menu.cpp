/*
 * Builds the rows of the menu from two inputs, the session and the open-shift flag, and keeps no
 * state between calls. A fixed block comes first, then the rows that depend on the shift, the
 * number of roles, the super admin seat and the access to the admin panel. Rows are appended in
 * the order of the Entry numbers, so a new one has to be inserted at its place here as well as in
 * the enum.
 */
#include "driver_side_menu.h"

#include "core/auth/auth_session.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/models/fleet/cargo_card.h"
#include "core/session/parallel_role_open.h"

using namespace Qt::StringLiterals;

namespace DriverSideMenu {

namespace {

// Two or more roles with an office one open that role in a window of its own.
bool opensOfficeWindow(const AuthSession &session)
{
    // Both conditions are needed: a single office role does not count here, nor do two roles of
    // which none is an office one.
    return session.roles().size() >= 2 && ParallelRoleOpen::officeRoleFrom(session).has_value();
}

} // namespace

QList<Item> items(const AuthSession &session, bool shiftOpen)
{
    // An item with no fourth value, such as buttonLayout, keeps an empty tileId and so runs no
    // workspace tile.
    QList<Item> offered{
        {Entry::map, u"🗺"_s, S::u(u"Мапа"_s), u"map"_s},
        {Entry::workspace, u"🧩"_s, S::u(u"Робочий простір"_s), u"workspace_settings"_s},
        {Entry::reload, u"🔄"_s, S::u(u"Оновити екран"_s), u"reload"_s},
        {Entry::password, u"🔒"_s, S::u(u"Змінити пароль / PIN"_s), u"password"_s},
        {Entry::sounds, u"🔊"_s, soundsLabel(true), u"sounds"_s},
        {Entry::passes, u"🪪"_s, S::u(u"Перепустки (Cargo Card / Alfapass)"_s), u"passes"_s},
        {Entry::cmr, u"📄"_s, S::u(u"📄 Створити CMR (нова)"_s), u"cmr"_s},
        {Entry::mechanic, u"🔧"_s, S::u(u"🔧 Звіт механіку"_s), u"mechanic"_s},
        {Entry::buttonLayout, u"📐"_s, S::u(u"📐 Розташування кнопок"_s)},
        {Entry::help, u"❓"_s, S::u(u"❓ Допомога"_s), u"help"_s},
        {Entry::feedback, u"💬"_s, S::u(u"💬 Написати нам"_s), u"feedback"_s},
    };
    if (shiftOpen)
        offered << Item{Entry::finishShift, u"🛑"_s,
                        S::u(u"🛑 Завершити зміну"_s), u"end_shift"_s};
    offered << Item{Entry::chatHint, {}, S::u(u"💬 Чат — кнопка внизу справа. CMR — ☰ меню."_s)};
    if (session.roles().size() >= 2)
        offered << Item{Entry::otherRoles};
    // With a role active the hub replaces the whole navigation, without one only this screen.
    if (session.hasSuperAdminSeat())
        offered << Item{session.activeRole() ? Entry::backToHub : Entry::superAdminHub, u"🛡"_s,
                        u"Super-Admin Hub"_s, u"superadmin"_s};
    // The panel is judged by the effective roles, while the sections for several roles count all
    // roles of the session.
    const bool adminPanel = RoleAccess::canOpenAdminPanel(session.effectiveRoles());
    if (adminPanel)
        offered << Item{Entry::plannerLite, u"📋"_s, S::u(u"📋 Маршрут водія (швидко)"_s),
                        u"planner_lite"_s};
    // Wider than the condition for plannerLite: a session without panel access still gets this row
    // when its office role opens in a window.
    if (adminPanel || opensOfficeWindow(session)) {
        // The label follows the role count alone, whichever half of the condition above let the
        // row in.
        const QString label = session.roles().size() >= 2
            ? S::u(u"Кабінет власника/планера (окреме вікно)"_s)
            : S::u(u"Панель менеджера"_s);
        offered << Item{Entry::admin, u"🏢"_s, label, u"admin"_s};
    }
    return offered;
}

QString soundsLabel(bool on)
{
    return on ? S::u(u"🔊 Звуки подій: УВІМК"_s) : S::u(u"🔇 Звуки подій: ВИМК"_s);
}

QString subtitle(const AuthSession &session)
{
    const std::optional<CargoCard> &card = session.cargoCard();
    // A card that is present but has an empty number falls through to the hint.
    if (card && !card->cardNumber.isEmpty())
        return u"Cargo Card: "_s + card->cardNumber;
    return S::u(u"Пароль: свій PIN (меню ☰)"_s);
}

} // namespace DriverSideMenu
