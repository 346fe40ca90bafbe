/*
 * Builds three choosers for pin corrections as plain data: a title, notes where needed, and
 * answers in the order listed, each pairing a typed value with its text. The functions keep no
 * state and change nothing; the arguments alone decide which answers are offered. Place names are
 * filled into the texts through the placeholder in braces, whose name must match the argument
 * given beside it.
 */
#include "pin_correction_questions.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace PinCorrectionQuestions {

DriverChoices<bool> nothingHere(const QString &pinName)
{
    return {
        .title = S::u(u"Помилкове спрацювання?"_s),
        .notes = {S::fmt(u"s_prybraty_z_radaru_tochku_e8765ca8"_s, {{u"name"_s, pinName}},
                         u"Прибрати з радару точку «{name}»?\n"_s)
                  + S::u(u"Релевантність знизиться; з радару зникне після кількох позначок."_s)},
        .choices = {{.value = false, .title = S::u(u"Скасувати"_s)},
                    {.value = true, .title = S::u(u"Так, помилка"_s), .tone = DriverTone::red}},
    };
}

// pinKnown decides both the note and the answers. When true, the order is later, rejectPin,
// addParking and the place is not named; when false, rejectPin is missing and the note asks about
// parking inside placeName.
DriverChoices<FalseExitCleanup> falseExitCleanup(const QString &placeName, bool pinKnown)
{
    DriverChoices<FalseExitCleanup> choices{
        .title = S::u(u"📍 Хибний виїзд?"_s),
        .notes = {pinKnown ? S::u(u"Позначити помилкове спрацювання (релевантність ↓) і/або "
                                  u"додати паркінг?"_s)
                           : S::fmt(u"s_dodaty_parkinh_stop_vseredyni_8ffbb0e2"_s,
                                    {{u"name"_s, placeName}},
                                    u"Додати паркінг / стоп всередині «{name}»?"_s)},
        .choices = {{.value = FalseExitCleanup::later, .title = S::u(u"Пізніше"_s)}},
    };
    if (pinKnown) {
        choices.choices.append({.value = FalseExitCleanup::rejectPin,
                                .title = S::u(u"Помилкове спрацювання"_s),
                                .tone = DriverTone::red});
    }
    choices.choices.append({.value = FalseExitCleanup::addParking,
                            .title = S::u(u"Додати паркінг"_s),
                            .tone = DriverTone::teal});
    return choices;
}

DriverChoices<StatusCorrection> statusCorrection(const QString &knownPlace,
                                                 std::optional<GateDirection> lastGateAction)
{
    DriverChoices<StatusCorrection> choices{
        .title = S::u(u"✏️ Статус / точка"_s),
        .choices = {{.value = StatusCorrection::falseTrigger,
                     .title = S::u(u"Помилкове спрацювання"_s),
                     .subtitle = S::u(u"Скасувати AUTO + знизити релевантність точки"_s),
                     .tone = DriverTone::red}},
    };
    // A missing last action never equals out, so it needs no check of its own. After an exit from
    // a named place the menu has four answers, otherwise three.
    if (!knownPlace.isEmpty() && lastGateAction == GateDirection::out) {
        choices.choices.append(
            {.value = StatusCorrection::stillInside,
             .title = S::fmt(u"s_vse_shche_na_known_ca94cd67"_s, {{u"known"_s, knownPlace}},
                             u"📍 Все ще на «{known}»"_s)});
    }
    choices.choices.append(
        {.value = StatusCorrection::entry, .title = S::u(u"Я зараз НА локації…"_s)});
    choices.choices.append({.value = StatusCorrection::exit, .title = S::u(u"Я вже ВИЇХАВ"_s)});
    return choices;
}

} // namespace PinCorrectionQuestions
