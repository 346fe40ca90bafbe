/*
 * Turns a role word into the title and hint shown to the user. The word is read as a GateRole,
 * whose numeric value picks a row from a table of literals, and S::u is applied to the text found.
 * A word that is no role falls through to the title fallbacks, while its hint is empty.
 */
#include "gate_role_labels.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Both views point at string literals, which live as long as the program, so copies stay valid.
struct RoleTexts
{
    QStringView title;
    QStringView hint;
};

// In the order of GateRole.
constexpr std::array<RoleTexts, 8> textsByRole{{
    {u"🚪 Ворота ВʼЇЗДУ", u"Тут трак заїжджає. Додаток сам поставить ПРИБУВ."},
    {u"🚪 Ворота ВИЇЗДУ", u"Тут трак виїжджає. Додаток сам поставить ВІДБУВ."},
    {u"🚦 Черга / стоп", u"Орієнтир (черга/стоп). НЕ ворота — авто не спрацює."},
    {u"🅿\uFE0F Паркінг на дворі", u"Де стоїте всередині двору. НЕ ворота."},
    {u"🏢 Офіс / прохідна", u"Маяк всередині. НЕ ворота."},
    {u"🔍 Інспекція / вагова", u"Маяк всередині. НЕ ворота."},
    {u"🚢 Док / рампа / блок", u"Маяк на дворі (розвантаження). НЕ ворота."},
    {u"📍 Свій орієнтир на дворі", u"Стоп, модуль, блок… лише орієнтир. НЕ ворота."},
}};

[[nodiscard]] std::optional<RoleTexts> textsOf(const QString &roleWord)
{
    const std::optional<GateRole> role = enumFromName<GateRole>(roleWord.trimmed().toLower());
    if (!role)
        return std::nullopt;
    // The role's numeric value is the index, so a change to GateRole's order needs the same change
    // in the table.
    return textsByRole.at(std::size_t(*role));
}

} // namespace

QString GateRoleLabels::title(const QString &roleWord)
{
    if (const std::optional<RoleTexts> texts = textsOf(roleWord))
        return S::u(texts->title.toString());
    if (roleWord.trimmed().isEmpty())
        return S::u(u"Точка"_s);
    return roleWord;
}

QString GateRoleLabels::hint(const QString &roleWord)
{
    const std::optional<RoleTexts> texts = textsOf(roleWord);
    return texts ? S::u(texts->hint.toString()) : QString();
}

QString GateRoleLabels::titleFor(GateRole role)
{
    return title(enumName(role));
}
