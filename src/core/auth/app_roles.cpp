#include "app_roles.h"

#include "core/l10n/s.h"
#include "list_field.h"

#include <QHash>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct RoleDefinition
{
    QString name;
    int priority;
    QString ukrainianLabel;
    // Spellings that mean this role, in cleaned form with "-" written as "_".
    QStringList aliases;
};

const std::vector<RoleDefinition> &roleDefinitions()
{
    static const std::vector<RoleDefinition> definitions{
        {AppRoles::superAdmin.toString(),
         100,
         u"Super-Admin (розробник)"_s,
         {u"superadmin"_s, u"super_admin"_s, u"super_administrator"_s}},
        {AppRoles::groupAdmin.toString(),
         80,
         u"Адмін групи (власник)"_s,
         {u"group_admin"_s, u"groupadmin"_s, u"admin"_s, u"owner"_s, u"ovner"_s, u"fleet_owner"_s,
          u"company_owner"_s, u"власник"_s}},
        {AppRoles::planner.toString(),
         60,
         u"Планер, логіст"_s,
         {u"planner"_s, u"planer"_s, u"dispatch"_s, u"dispatcher"_s, u"logist"_s, u"logistic"_s,
          u"logistics"_s, u"logistician"_s, u"планер"_s, u"логіст"_s, u"диспетчер"_s}},
        {AppRoles::mechanic.toString(),
         50,
         u"Механік"_s,
         {u"mechanic"_s, u"monteur"_s, u"mekanik"_s, u"service"_s, u"workshop"_s, u"механік"_s}},
        {AppRoles::locationStaff.toString(),
         40,
         u"Співробітник локації"_s,
         {u"location_staff"_s, u"terminal"_s, u"gate_ops"_s, u"yard_staff"_s,
          u"warehouse_staff"_s}},
        {AppRoles::driver.toString(),
         20,
         u"Водій"_s,
         {u"driver"_s, u"truck_driver"_s, u"vodiy"_s, u"водій"_s}},
    };
    return definitions;
}

// Every predicate canonicalises every role it is given, so the lookup is built once.
const QHash<QString, const RoleDefinition *> &definitionByAlias()
{
    static const QHash<QString, const RoleDefinition *> byAlias = [] {
        QHash<QString, const RoleDefinition *> map;
        for (const RoleDefinition &definition : roleDefinitions()) {
            for (const QString &alias : definition.aliases)
                map.insert(alias, &definition);
        }
        return map;
    }();
    return byAlias;
}

QString cleaned(QStringView text)
{
    return text.trimmed().toString().toLower().replace(u' ', u'_');
}

// The definition a role text names; an empty text names the driver, an unknown one nothing.
const RoleDefinition *definitionOf(QStringView role)
{
    QString key = cleaned(role);
    if (key.isEmpty())
        key = AppRoles::driver.toString();
    key.replace(u'-', u'_');
    return definitionByAlias().value(key);
}

} // namespace

QString AppRoles::canonical(QStringView text)
{
    const RoleDefinition *definition = definitionOf(text);
    return definition ? definition->name : cleaned(text);
}

QStringList AppRoles::parseField(QStringView role, QStringView rolesField)
{
    QStringView chosen = rolesField.trimmed();
    if (chosen.isEmpty())
        chosen = role.trimmed();
    if (chosen.isEmpty())
        return {driver.toString()};
    QStringList roles;
    for (QStringView piece : splitListField(chosen))
        roles.append(canonical(piece));
    roles.removeDuplicates();
    return roles;
}

QString AppRoles::encode(const QStringList &roles)
{
    QStringList names;
    for (const QString &role : roles)
        names.append(canonical(role));
    names.removeDuplicates();
    return names.isEmpty() ? driver.toString() : names.join(u',');
}

int AppRoles::priorityRank(QStringView role)
{
    const RoleDefinition *definition = definitionOf(role);
    return definition ? definition->priority : 0;
}

QString AppRoles::highest(const QStringList &roles)
{
    int best = -1;
    QString top = driver.toString();
    for (const QString &role : roles) {
        const int rank = priorityRank(role);
        if (rank > best) {
            best = rank;
            top = canonical(role);
        }
    }
    return top;
}

QMap<QString, QString> AppRoles::labels()
{
    QMap<QString, QString> result;
    for (const RoleDefinition &definition : roleDefinitions())
        result.insert(definition.name, S::u(definition.ukrainianLabel));
    return result;
}

QString AppRoles::label(const QString &role)
{
    const RoleDefinition *definition = definitionOf(role);
    return definition ? S::u(definition->ukrainianLabel) : role;
}
