/*
 * Builds the two sheets as plain values, one per enum, with every visible text passed through
 * S::u. Nothing is kept between calls, so each call assembles its sheet anew and the caller owns
 * the result.
 */
#include "arrival_departure_options.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

DriverChoices<ArrivalMenuAction> ArrivalDepartureOptions::arrival()
{
    // The rows stand in the order of the enumerators, queue 0, adjustGate 1, newLocation 2, so a
    // row's index and its value name the same action. Insert or move a row in both places
    // together.
    return {
        .title = S::u(u"📥 ПРИБУВ — додаткові дії"_s),
        .notes = {S::u(u"Утримуйте кнопку ПРИБУВ для цього меню"_s)},
        .choices = {
            {.value = ArrivalMenuAction::queue,
             .title = S::u(u"📍 Став у чергу на в'їзд"_s),
             .subtitle = S::u(
                 u"Прибуття + час на локації. Точку в'їзду не чіпає (разово до воріт)."_s)},
            {.value = ArrivalMenuAction::adjustGate,
             .title = S::u(u"📍 Уточнити координати воріт"_s),
             .subtitle = S::u(u"Поставити/зсунути точку в'їзду тут"_s)},
            {.value = ArrivalMenuAction::newLocation,
             .title = S::u(u"➕ Наступна точка маршруту"_s),
             .subtitle = S::u(u"Відкрити чергу маршруту (не окреме «Куди»)"_s)},
        },
    };
}

DriverChoices<DepartureMenuAction> ArrivalDepartureOptions::departure()
{
    // The same rule holds here: adjustExit is row 0 and addPlannedStop row 1.
    return {
        .title = S::u(u"📤 ВІДБУВ — додаткові дії"_s),
        .notes = {S::u(u"Утримуйте кнопку ВІДБУВ для цього меню"_s)},
        .choices = {
            {.value = DepartureMenuAction::adjustExit,
             .title = S::u(u"📤 Уточнити точку ВИЇЗДУ"_s),
             .subtitle = S::u(u"Якщо виїзд на карті всередині терміналу — поставте тут"_s)},
            {.value = DepartureMenuAction::addPlannedStop,
             .title = S::u(u"➕ Наступна точка в маршруті"_s),
             .subtitle = S::u(u"Додати одну або кілька зупинок наперед"_s)},
        },
    };
}
