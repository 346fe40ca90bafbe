/*
 * Turns the roles of a session into the list of apps its desktop shows, and gives a module window
 * its title. DeskApps decides which ids a set of roles gets and in what order; the constant table
 * here adds icon, colour, title and subtitle to each id. Two ids have their texts adjusted
 * afterwards, and the maintenance apps carry the badge number.
 */
#include "desk_app_catalog.h"

#include "core/app/desk_apps.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace {

// The views point at string literals, which live as long as the program, so the table can be
// constexpr and copies nothing until a DeskApp is built.
struct Look
{
    QStringView id;
    QStringView icon;
    // As 0xAARRGGBB: 0xFF42A5F5 is opaque with red 66, green 165 and blue 245.
    QRgb color;
    QStringView title;
    QStringView subtitle;
};

constexpr Look looks[] = {
    {u"mechanic_queue", u"🛠", 0xFFAB47BC, u"Черга сервісу", u"Відкриті рапорти водіїв"},
    {u"mechanic_fleet", u"🚗", 0xFF42A5F5, u"Транспорт / техніка", u"Список одиниць · бортжурнал"},
    {u"mechanic_todo", u"☑", 0xFFFFA726, u"TODO (скоро)", u"Замовлення робіт · запчастини"},
    {u"mechanic_history", u"🕘", 0xFF66BB6A, u"Історія ремонтів", u"Бортовий журнал одиниць"},
    {u"live", u"📡", 0xFF42A5F5, u"Live флот", u"Хто де зараз"},
    {u"routes", u"🛣", 0xFF66BB6A, u"Маршрути", u"Точки для водія"},
    {u"progress", u"📊", 0xFFFFA726, u"Прогрес", u"Смужки завдань флоту"},
    {u"cmr", u"📄", 0xFFFFB74D, u"CMR", u"По рейсу · контейнеру"},
    {u"map", u"🗺", 0xFF26A69A, u"Карта", u"Ворота · інструкції"},
    {u"mechanic", u"🛠", 0xFFAB47BC, u"Механік", u"Ремонти · сервіс"},
    {u"board_journal", u"📘", 0xFF66BB6A, u"Бортжурнал", u"Трак / шасі · заправки"},
    {u"repair_history", u"🕘", 0xFF26A69A, u"Історія ремонтів", u"Усі записи бортжурналу"},
    {u"admin", u"🛡", 0xFFEF5350, u"Адмін", u"Чат · Live · звіти"},
    {u"super", u"⚙", 0xFF7E57C2, u"Super-Admin", u"Максимум · усі орг"},
};

// Linear search by exact id; nullptr when the table has no row for it.
const Look *lookOf(QStringView id)
{
    for (const Look &look : looks) {
        if (look.id == id)
            return &look;
    }
    return nullptr;
}

bool carriesMechanicBadge(QStringView id)
{
    return id == u"mechanic_queue" || id == u"mechanic";
}

} // namespace

QList<DeskApp> DeskAppCatalog::appsFor(const AuthSession &session, int mechanicBadge)
{
    const QStringList roles = session.effectiveRoles();
    const bool owner = RoleAccess::hasGroupAdmin(roles) || RoleAccess::hasSuperAdmin(roles);
    QList<DeskApp> apps;
    for (const QString &id : DeskApps::idsFor(roles)) {
        // The result is used without a null check, so an id that DeskApps can return needs a row
        // in the table.
        const Look *look = lookOf(id);
        DeskApp app{id,
                    look->icon.toString(),
                    QColor::fromRgba(look->color),
                    S::u(look->title.toString()),
                    S::u(look->subtitle.toString()),
                    carriesMechanicBadge(id) ? mechanicBadge : 0};
        // The super title bypasses S::u and reads the same in every language. The admin tile gets
        // group management texts when the roles include a group or super administrator; others
        // keep the table's texts.
        if (id == u"super")
            app.title = look->title.toString();
        else if (id == u"admin" && owner) {
            app.title = S::u(u"Керування групою"_s);
            app.subtitle = S::u(u"Користувачі · звіти · доступи"_s);
        }
        apps << app;
    }
    return apps;
}

QString DeskAppCatalog::moduleTitle(const QString &moduleId)
{
    if (!DeskApps::isModule(moduleId))
        return moduleId;
    if (moduleId == u"super")
        return u"Super-Admin"_s;
    // Reached only by module ids other than "super", and each of those needs a row in the table,
    // since the pointer is used directly.
    return S::u(lookOf(moduleId)->title.toString());
}
