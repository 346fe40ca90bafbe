/*
 * Gives the display label of a work state by passing a source text through S::u, with one case for
 * each enumerator.
 */
#include "trip_state.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace TripStates {

QString label(TripState state)
{
    // Without a default case, a compiler that checks enum switches can point out a state that
    // lacks a label.
    switch (state) {
    case TripState::idle:
        return S::u(u"Очікує"_s);
    case TripState::shiftActive:
        return S::u(u"Зміна активна"_s);
    case TripState::coupled:
        return S::u(u"Truck+Chassis"_s);
    case TripState::withContainer:
        return S::u(u"З контейнером"_s);
    case TripState::inQueue:
        return S::u(u"У черзі"_s);
    case TripState::tripFinished:
        return S::u(u"Зміна / рейс завершено"_s);
    case TripState::unavailable:
        return S::u(u"Недоступний"_s);
    case TripState::awaitingTask:
        return S::u(u"Очікує завдання"_s);
    }
    // Only a value outside the enumerators gets this empty label.
    return {};
}

} // namespace TripStates
