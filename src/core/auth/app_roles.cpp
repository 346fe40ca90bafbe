#include "app_roles.h"

#include "core/l10n/s.h"
#include "list_field.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct RoleDefinition
{
    QString name;
    int priority;
    QString ukrainianLabel;
};

const std::vector<RoleDefinition> &roleDefinitions()
{
    static const std::vector<RoleDefinition> definitions{
        {AppRoles::superAdmin.toString(), 100, u"Super-Admin (розробник)"_s},
        {AppRoles::groupAdmin.toString(), 80, u"Адмін групи (власник)"_s},
        {AppRoles::planner.toString(), 60, u"Планер, логіст"_s},
        {AppRoles::mechanic.toString(), 50, u"Механік"_s},
        {AppRoles::locationStaff.toString(), 40, u"Співробітник локації"_s},
        {AppRoles::driver.toString(), 20, u"Водій"_s},
    };
    return definitions;
}

// One test on a cleaned role text and the role it gives; the first rule that holds decides.
struct MatchingRule
{
    enum class Test { contains, equals };

    Test test;
    QStringView text;
    QStringView role;

    [[nodiscard]] bool holdsFor(const QString &cleanedText) const
    {
        return test == Test::equals ? cleanedText == text : cleanedText.contains(text);
    }
};

using enum MatchingRule::Test;

constexpr std::array<MatchingRule, 21> matchingRules{{
    {contains, u"super", AppRoles::superAdmin},
    {equals, u"admin", AppRoles::groupAdmin},
    {contains, u"group_admin", AppRoles::groupAdmin},
    {contains, u"owner", AppRoles::groupAdmin},
    {contains, u"ovner", AppRoles::groupAdmin},
    {contains, u"planner", AppRoles::planner},
    {contains, u"planer", AppRoles::planner},
    {contains, u"dispatch", AppRoles::planner},
    {contains, u"logist", AppRoles::planner},
    {contains, u"mechanic", AppRoles::mechanic},
    {contains, u"monteur", AppRoles::mechanic},
    {contains, u"mekanik", AppRoles::mechanic},
    {equals, u"service", AppRoles::mechanic},
    {contains, u"workshop", AppRoles::mechanic},
    {contains, u"location_staff", AppRoles::locationStaff},
    {equals, u"terminal", AppRoles::locationStaff},
    {contains, u"gate_ops", AppRoles::locationStaff},
    {contains, u"yard_staff", AppRoles::locationStaff},
    {contains, u"warehouse_staff", AppRoles::locationStaff},
    {contains, u"driver", AppRoles::driver},
    {contains, u"vodiy", AppRoles::driver},
}};

// Whether a cleaned text that a rule gives the role may take it. The roles that grant
// administration go only to their exact spellings ("-" read as "_"), so that a text that merely
// contains one ("SUPERVISOR", "co-owner assistant") gains nothing; being asked only after a
// rule gave the role, the spellings narrow the rules and never widen them.
bool mayTakeRole(QStringView role, QString cleanedText)
{
    static const QHash<QString, QStringList> spellings{
        {AppRoles::superAdmin.toString(),
         {u"superadmin"_s, u"super_admin"_s, u"super_administrator"_s}},
        {AppRoles::groupAdmin.toString(),
         {u"admin"_s, u"group_admin"_s, u"owner"_s, u"ovner"_s, u"fleet_owner"_s,
          u"company_owner"_s}},
    };
    const auto known = spellings.constFind(role.toString());
    return known == spellings.cend() || known->contains(cleanedText.replace(u'-', u'_'));
}

QString cleaned(QStringView text)
{
    return text.trimmed().toString().toLower().replace(u' ', u'_');
}

// The canonical name of a role text, or nullopt when no rule gives it a role.
std::optional<QString> roleOf(QStringView text)
{
    const QString key = cleaned(text);
    if (key.isEmpty())
        return AppRoles::driver.toString();
    for (const MatchingRule &rule : matchingRules) {
        if (rule.holdsFor(key) && mayTakeRole(rule.role, key))
            return rule.role.toString();
    }
    return std::nullopt;
}

// The definition a role text names; an empty text names the driver, an unknown one nothing.
const RoleDefinition *definitionOf(QStringView text)
{
    const std::optional<QString> role = roleOf(text);
    if (!role)
        return nullptr;
    const auto &definitions = roleDefinitions();
    const auto found
        = std::find_if(definitions.cbegin(), definitions.cend(),
                       [&role](const RoleDefinition &each) { return each.name == *role; });
    return found == definitions.cend() ? nullptr : &*found;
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
