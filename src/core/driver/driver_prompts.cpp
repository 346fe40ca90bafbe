/*
 * Supplies the localized texts of the traffic jam question and the logistics switch notice,
 * without showing either. Titles and buttons are fixed, while the bodies are filled in from the
 * fields.
 */
#include "driver_prompts.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QString TrafficJamQuestion::title()
{
    return S::u(u"🚦 Затор ще є?"_s);
}

QString TrafficJamQuestion::text() const
{
    // The key in the argument list has to match the {name} placeholder in the text.
    return S::fmt(
        u"jam_confirm_body"_s, {{u"name"_s, locationName}},
        u"На «{name}» затор відмічали 30+ хв тому.\nЩе стоїть, чи зняти попередження для всіх?"_s);
}

QString TrafficJamQuestion::goneButton()
{
    return S::u(u"Вже можна — зняти"_s);
}

QString TrafficJamQuestion::stillThereButton()
{
    return S::u(u"Ще затор (+30 хв)"_s);
}

QString LogisticsSwitchNotice::title()
{
    return S::u(u"Логістику змінено"_s);
}

QString LogisticsSwitchNotice::text() const
{
    // Upper case is for display only: "abc" and "xyz" read "ABC → XYZ", and the fields stay as
    // they are.
    return S::fmt(
        u"s_logistics_switched_driver"_s,
        {{u"from"_s, fromCompanyId.toUpper()}, {u"to"_s, toCompanyId.toUpper()}},
        u"Власник перемкнув логістику:\n{from} → {to}\n\nЗвіт для попередньої логістики — "
        u"кінець зміни.\nТвоя зміна триває. Чат/завдання — лише нова логістика."_s);
}

QString LogisticsSwitchNotice::closeButton()
{
    return S::u(u"Зрозуміло"_s);
}
