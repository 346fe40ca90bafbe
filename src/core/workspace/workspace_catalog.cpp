#include "workspace_catalog.h"

using namespace Qt::StringLiterals;

namespace {

QList<WorkspaceTileDef> catalog()
{
    const QSet<QString> everyone{u"driver"_s, u"planner"_s,     u"owner"_s,     u"mechanic"_s,
                                 u"logist"_s, u"group_admin"_s, u"superadmin"_s};
    const QSet<QString> office{u"planner"_s, u"owner"_s, u"logist"_s, u"group_admin"_s,
                               u"superadmin"_s};
    const QSet<QString> driver{u"driver"_s};
    const QColor lightBlue(0x40, 0xC4, 0xFF);
    const QColor green(0x69, 0xF0, 0xAE);
    const QColor amber(0xFF, 0xC1, 0x07);
    const QColor orange(0xFF, 0xAB, 0x40);
    const QColor teal(0x64, 0xFF, 0xDA);
    const QColor red(0xFF, 0x52, 0x52);
    const QColor cyan(0x18, 0xFF, 0xFF);
    const QColor deepPurple(0x7C, 0x4D, 0xFF);
    return {
        {u"map"_s, u"Мапа"_s, u"🗺"_s, lightBlue, everyone},
        {u"chat"_s, u"Чат"_s, u"💬"_s, green, everyone},
        {u"passes"_s, u"Перепустки"_s, u"🪪"_s, green, driver},
        {u"cmr"_s, u"Створити CMR"_s, u"📄"_s, amber, driver},
        {u"mechanic"_s, u"Звіт механіку"_s, u"🔧"_s, orange, driver},
        {u"help"_s, u"Допомога"_s, u"❓"_s, std::nullopt, driver},
        {u"feedback"_s, u"Написати нам"_s, u"✉"_s, std::nullopt, everyone},
        {u"password"_s, u"Пароль / PIN"_s, u"🔒"_s, std::nullopt, everyone},
        {u"sounds"_s, u"Звуки подій"_s, u"🔊"_s, std::nullopt, driver},
        {u"cleanup_apk"_s, u"Прибрати старі APK"_s, u"🧹"_s, teal, driver},
        {u"end_shift"_s, u"Завершити зміну"_s, u"⏹"_s, red, driver},
        {u"reload"_s, u"Оновити екран"_s, u"⟳"_s, cyan, everyone},
        {u"planner_lite"_s, u"Маршрут водія"_s, u"🛣"_s, lightBlue, office},
        {u"admin"_s, u"Панель менеджера"_s, u"🛠"_s, amber, office},
        {u"superadmin"_s, u"Super-Admin Hub"_s, u"⚙"_s, deepPurple, {u"superadmin"_s}},
        {u"workspace_settings"_s, u"Робочий простір"_s, u"▦"_s, cyan, everyone},
    };
}

bool allowedBeyondRole(const QString &id, const WorkspaceCatalog::Allowances &allowances)
{
    if (id == u"cleanup_apk")
        return allowances.cleanupAllowed;
    if (id == u"end_shift")
        return allowances.shiftActive;
    if (id == u"planner_lite" || id == u"admin")
        return allowances.adminAllowed;
    if (id == u"superadmin")
        return allowances.superAdminAllowed;
    return true;
}

} // namespace

QList<WorkspaceTileDef> WorkspaceCatalog::all()
{
    return catalog();
}

QStringList WorkspaceCatalog::defaultOrder()
{
    QStringList ids;
    for (const WorkspaceTileDef &tile : all())
        ids << tile.id;
    return ids;
}

QString WorkspaceCatalog::roleKey(const QString &role)
{
    const QString key = role.trimmed().toLower();
    return key.isEmpty() ? u"driver"_s : key;
}

QList<WorkspaceTileDef> WorkspaceCatalog::forRole(const QString &role, const Allowances &allowances)
{
    const QString key = roleKey(role);
    QList<WorkspaceTileDef> tiles;
    for (const WorkspaceTileDef &tile : all()) {
        // A driver who may open the administration reaches it from his grid as well.
        const bool listed = tile.roles.contains(key)
            || (tile.id == u"admin" && allowances.adminAllowed && key == u"driver");
        if (listed && allowedBeyondRole(tile.id, allowances))
            tiles << tile;
    }
    return tiles;
}

QList<WorkspaceTileDef> WorkspaceCatalog::ordered(const QList<WorkspaceTileDef> &tiles,
                                                  const QStringList &savedOrder)
{
    const QStringList order = savedOrder.isEmpty() ? defaultOrder() : savedOrder;
    QList<WorkspaceTileDef> result;
    QSet<QString> placed;
    for (const QString &id : order) {
        if (placed.contains(id))
            continue;
        for (const WorkspaceTileDef &tile : tiles) {
            if (tile.id == id) {
                result << tile;
                placed.insert(id);
                break;
            }
        }
    }
    for (const WorkspaceTileDef &tile : tiles) {
        if (!placed.contains(tile.id))
            result << tile;
    }
    return result;
}
