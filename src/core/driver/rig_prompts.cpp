/*
 * Builds the Ukrainian wording of the questions asked around rig actions. Each text is computed
 * from the question's own fields when called, so the structs hold only data and can be compared by
 * value. Optional parts, such as a seal, are left out together with their brackets when empty.
 */
#include "rig_prompts.h"

#include "core/l10n/s.h"
#include "core/trips/chassis_parked_guard.h"

using namespace Qt::StringLiterals;

namespace {

// " (seal)" after a container, nothing without a seal.
QString sealInParentheses(const QString &seal)
{
    return seal.isEmpty() ? QString() : u" ("_s + seal + u')';
}

} // namespace

QString SwapConfirmation::fromLine() const
{
    return S::fmt(u"s_bulo_from_f0be257b"_s, {{u"from"_s, from}}, u"Було: {from}"_s);
}

QString SwapConfirmation::toLine() const
{
    return S::fmt(u"s_stane_to_4e083a0e"_s, {{u"to"_s, to}}, u"Стане: {to}"_s);
}

QString UncoupleQuestion::title()
{
    return S::u(u"Відчепити шасі"_s);
}

// The first template ends with a space because the prompt to choose is appended straight after it.
QString UncoupleQuestion::text() const
{
    return S::fmt(u"chassis_has_container_no"_s, {{u"container"_s, container}},
                  u"На шасі контейнер {container}. "_s)
        + S::u(u"Оберіть:"_s);
}

QString RememberedContainerQuestion::title()
{
    return S::u(u"Контейнер на шасі"_s);
}

QString RememberedContainerQuestion::text() const
{
    // The seal is formatted first and then inserted as a single placeholder. With plate P1,
    // container C1 and seal S1 the first sentence reads "На шасі P1 стоїть контейнер C1 (пломба
    // S1)."
    const QString sealPart = seal.isEmpty()
        ? QString()
        : S::fmt(u"seal_in_parens"_s, {{u"seal"_s, seal}}, u" (пломба {seal})"_s);
    return S::fmt(u"chassis_has_container"_s,
                  {{u"plate"_s, plate}, {u"container"_s, container}, {u"sealPart"_s, sealPart}},
                  u"На шасі {plate} стоїть контейнер {container}{sealPart}."_s)
        + u"\n\n"_s + S::u(u"Взяти разом чи тільки шасі?"_s);
}

QString ContainerConflictQuestion::title()
{
    return S::u(u"Який контейнер правильний?"_s);
}

// One line for each side, the trip's container above the remembered one, each with its own seal,
// then a blank line and the request to choose.
QString ContainerConflictQuestion::text() const
{
    return S::u(u"У вас уже"_s) + u": "_s + tripContainer + sealInParentheses(tripSeal) + u'\n'
        + S::u(u"На шасі / у базі"_s) + u": "_s + rememberedContainer
        + sealInParentheses(rememberedSeal) + u"\n\n"_s
        + S::u(u"Не перезаписуємо мовчки — оберіть."_s);
}

QString ChassisElsewhereQuestion::title()
{
    return S::u(u"Шасі не там, де в базі"_s);
}

QString ChassisElsewhereQuestion::text() const
{
    // The distance arrives as finished text; the template adds only the "~" before it.
    const QString distance = ChassisParkedGuard::formatDistanceUk(metres);
    return S::fmt(u"chassis_parked_mismatch"_s, {{u"distance"_s, distance}},
                  u"У базі / на мапі шасі стоїть ~{distance} від тебе.\n\nМожливо його перевезли "
                  u"на іншу локацію і не відмітили в "
                  u"додатку.\n\nПеревір номер і місце. Підтвердити, що шасі ТУТ, і оновити "
                  u"мапу?"_s);
}
