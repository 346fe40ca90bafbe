/*
 * Holds the app tiles of two surfaces, the desktop shell and the workspace grid, in one constant
 * table, and answers questions about it by scanning the rows. of() and find() pick rows by
 * surface, and reaches() decides from a list of roles whether an audience takes a session in.
 * modules() derives the parts of the program from the rows themselves. Nothing here changes at run
 * time, so calls need no order. The order of the rows is the order the callers get.
 */
#include "app_catalog.h"

#include "core/auth/role_access.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using enum AppAudience;
using enum ProgramModule;
using Traits = AppEntry::DeskTraits;

// A desktop row must name a module, since the parameter is not optional. It leaves the entry's
// need at its default, nothing.
constexpr AppEntry deskApp(QStringView id, QStringView icon, QRgb accent, QStringView title,
                           QStringView subtitle, AppAudience audience, ProgramModule module,
                           Traits traits = {})
{
    return {AppSurface::desk, id, icon, accent, title, subtitle, audience, module, traits};
}

// Accent and module may be missing here, unlike on a desktop row. The subtitle stays empty and the
// desk traits keep their defaults, so no workspace tile counts as a module window.
constexpr AppEntry tile(QStringView id, QStringView icon, std::optional<QRgb> accent,
                        QStringView title, AppAudience audience,
                        std::optional<ProgramModule> module, WorkspaceNeed need = {})
{
    return {AppSurface::workspace, id, icon, accent, title, {}, audience, module, {}, need};
}

constexpr QRgb lightBlue = 0xFF40C4FF;
constexpr QRgb green = 0xFF69F0AE;
constexpr QRgb amber = 0xFFFFC107;
constexpr QRgb orange = 0xFFFFAB40;
constexpr QRgb teal = 0xFF64FFDA;
constexpr QRgb red = 0xFFFF5252;
constexpr QRgb cyan = 0xFF18FFFF;
constexpr QRgb deepPurple = 0xFF7C4DFF;
// An empty optional rather than a colour value: the tile brings no accent of its own.
constexpr std::optional<QRgb> plain;
// Stands in the module column of tiles that open no part of the program; modules() skips such
// rows.
constexpr std::nullopt_t screenAction = std::nullopt;

// A row: the id, icon, accent and title; on the desktop the subtitle; who sees the app, the part of
// the program it opens; then what only desktop apps have, or what a workspace tile needs beside
// its role. Each surface in its own order.
constexpr std::array apps{
    deskApp(u"mechanic_queue", u"🛠", 0xFFAB47BC, u"Черга сервісу", u"Відкриті рапорти водіїв",
            soleMechanic, admin, {.mechanicBadge = true}),
    deskApp(u"mechanic_fleet", u"🚗", 0xFF42A5F5, u"Транспорт / техніка",
            u"Список одиниць · бортжурнал", soleMechanic, admin),
    deskApp(u"mechanic_todo", u"☑", 0xFFFFA726, u"TODO (скоро)", u"Замовлення робіт · запчастини",
            soleMechanic, admin),
    deskApp(u"mechanic_history", u"🕘", 0xFF66BB6A, u"Історія ремонтів", u"Бортовий журнал одиниць",
            soleMechanic, admin),
    deskApp(u"live", u"📡", 0xFF42A5F5, u"Live флот", u"Хто де зараз", office, planning,
            {.window = true}),
    deskApp(u"routes", u"🛣", 0xFF66BB6A, u"Маршрути", u"Точки для водія", office, planning,
            {.window = true}),
    deskApp(u"progress", u"📊", 0xFFFFA726, u"Прогрес", u"Смужки завдань флоту", office, planning,
            {.window = true}),
    deskApp(u"cmr", u"📄", 0xFFFFB74D, u"CMR", u"По рейсу · контейнеру", office, cmr,
            {.window = true}),
    deskApp(u"map", u"🗺", 0xFF26A69A, u"Карта", u"Ворота · інструкції", officeOrLocationStaff,
            gates, {.window = true}),
    deskApp(u"mechanic", u"🛠", 0xFFAB47BC, u"Механік", u"Ремонти · сервіс", office, admin,
            {.window = true, .mechanicBadge = true}),
    deskApp(u"board_journal", u"📘", 0xFF66BB6A, u"Бортжурнал", u"Трак / шасі · заправки", office,
            admin),
    deskApp(u"repair_history", u"🕘", 0xFF26A69A, u"Історія ремонтів", u"Усі записи бортжурналу",
            office, admin),
    deskApp(u"admin", u"🛡", 0xFFEF5350, u"Адмін", u"Чат · Live · звіти", office, admin,
            {.window = true,
             .managerTitle = u"Керування групою",
             .managerSubtitle = u"Користувачі · звіти · доступи"}),
    deskApp(u"super", u"⚙", 0xFF7E57C2, u"Super-Admin", u"Максимум · усі орг", superAdmin, admin,
            {.window = true, .titleAsWritten = true}),

    tile(u"map", u"🗺", lightBlue, u"Мапа", everyRole, gates),
    tile(u"chat", u"💬", green, u"Чат", everyRole, reporting),
    tile(u"passes", u"🪪", green, u"Перепустки", driver, cargoCard),
    tile(u"cmr", u"📄", amber, u"Створити CMR", driver, cmr),
    tile(u"mechanic", u"🔧", orange, u"Звіт механіку", driver, admin),
    tile(u"help", u"❓", plain, u"Допомога", driver, reporting),
    tile(u"feedback", u"✉", plain, u"Написати нам", everyRole, reporting),
    tile(u"password", u"🔒", plain, u"Пароль / PIN", everyRole, auth),
    tile(u"sounds", u"🔊", plain, u"Звуки подій", driver, screenAction),
    tile(u"cleanup_apk", u"🧹", teal, u"Прибрати старі APK", driver, screenAction,
         WorkspaceNeed::cleanup),
    tile(u"end_shift", u"⏹", red, u"Завершити зміну", driver, screenAction,
         WorkspaceNeed::activeShift),
    tile(u"reload", u"⟳", cyan, u"Оновити екран", everyRole, screenAction),
    tile(u"planner_lite", u"🛣", lightBlue, u"Маршрут водія", officeRoles, planning,
         WorkspaceNeed::adminPanel),
    tile(u"admin", u"🛠", amber, u"Панель менеджера", officeRoles, admin,
         WorkspaceNeed::adminPanel),
    tile(u"superadmin", u"⚙", deepPurple, u"Super-Admin Hub", superAdminRole, admin,
         WorkspaceNeed::superAdmin),
    tile(u"workspace_settings", u"▦", cyan, u"Робочий простір", everyRole, screenAction),
};

// True when at least one role matches a name exactly after trimming and lowering, so " Driver "
// matches "driver". The names passed in must be lower case themselves, and an empty role list
// gives false.
bool holdsRoleNamed(const QStringList &roles, std::initializer_list<QStringView> names)
{
    return std::ranges::any_of(roles, [names](const QString &role) {
        // The view points into a temporary string, which lives until the end of this full
        // expression and so through the search.
        return std::ranges::find(names, QStringView(role.trimmed().toLower())) != names.end();
    });
}

} // namespace

std::span<const AppEntry> AppCatalog::all()
{
    // The span views a constant with static storage, so callers may keep it.
    return apps;
}

// The entries are copies, but their texts are still views of string literals, so a copy stays
// valid after the list is gone.
QList<AppEntry> AppCatalog::of(AppSurface surface)
{
    QList<AppEntry> entries;
    std::ranges::copy_if(apps, std::back_inserter(entries),
                         [surface](const AppEntry &entry) { return entry.surface == surface; });
    return entries;
}

// The surface is part of the key because ids repeat across surfaces: "map", "cmr", "mechanic" and
// "admin" each have a desktop row and a workspace row. The id is compared as it stands, case
// included.
std::optional<AppEntry> AppCatalog::find(AppSurface surface, QStringView id)
{
    const auto found = std::ranges::find_if(apps, [surface, id](const AppEntry &entry) {
        return entry.surface == surface && entry.id == id;
    });
    return found == apps.end() ? std::nullopt : std::optional(*found);
}

// Judges the audience alone. An entry's need, such as an active shift, is not looked at here, so a
// caller that offers workspace tiles has to check it as well.
bool AppCatalog::reaches(AppAudience audience, const QStringList &roles)
{
    const bool officeRole = RoleAccess::canOpenAdminPanel(roles);
    switch (audience) {
    case soleMechanic:
        // A mechanic who also holds an office role is left out here and gets the office rows
        // instead, so the shell does not list both sets of maintenance apps.
        return RoleAccess::hasMechanic(roles) && !officeRole;
    case office:
        return officeRole;
    case officeOrLocationStaff:
        // On the desktop one row has this audience, the map, so location staff without another
        // role see just that app.
        return officeRole || RoleAccess::hasLocationStaff(roles);
    case superAdmin:
        return RoleAccess::hasSuperAdmin(roles);
    case everyRole:
        // A role name outside this list reaches none of the workspace audiences, because the three
        // below test subsets of it.
        return holdsRoleNamed(roles,
                              {u"driver", u"planner", u"owner", u"mechanic", u"logist",
                               u"group_admin", u"superadmin"});
    case driver:
        return holdsRoleNamed(roles, {u"driver"});
    case officeRoles:
        return holdsRoleNamed(roles,
                              {u"planner", u"owner", u"logist", u"group_admin", u"superadmin"});
    case superAdminRole:
        return holdsRoleNamed(roles, {u"superadmin"});
    }
    // Reached only by a value that is none of the enumerators; such an audience is shown to
    // nobody.
    return false;
}

// Several rows may share a part and the set keeps it once. Some parts hang on a single row:
// "cargo_card" comes from the passes tile and "auth" from the password tile. Removing such a row
// makes the part inactive in AppModuleRegistry.
QSet<QString> AppCatalog::modules()
{
    QSet<QString> names;
    for (const AppEntry &entry : apps) {
        if (entry.module)
            names.insert(moduleName(*entry.module));
    }
    return names;
}

// These strings are what AppModuleRegistry compares names with, so changing one here means
// changing the callers that ask for it. "cargo_card" is spelt differently from its enumerator.
QString AppCatalog::moduleName(ProgramModule module)
{
    switch (module) {
    case auth:
        return u"auth"_s;
    case planning:
        return u"planning"_s;
    case admin:
        return u"admin"_s;
    case gates:
        return u"gates"_s;
    case cmr:
        return u"cmr"_s;
    case cargoCard:
        return u"cargo_card"_s;
    case reporting:
        return u"reporting"_s;
    }
    return {};
}
