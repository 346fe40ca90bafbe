/*
 * Gives the display label of a driver action by passing a Ukrainian source text through S::u.
 * TripActionRecord::toJson stores this label beside the action's name, so the stored label depends
 * on the language at the time of writing.
 */
#include "trip_action.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace TripActions {

QString label(TripAction action)
{
    // There is no default case, so a compiler that checks enum switches can point out an action
    // added without a label.
    switch (action) {
    case TripAction::shiftStart:
        return S::u(u"🚀 СТАРТ ЗМІНИ"_s);
    case TripAction::shiftEnd:
        return S::u(u"🛑 КІНЕЦЬ ЗМІНИ"_s);
    case TripAction::gateIn:
        return S::u(u"📥 ПРИБУВ"_s);
    case TripAction::gateOut:
        return S::u(u"📤 ВІДБУВ"_s);
    case TripAction::couple:
        return S::u(u"🔗 ПРИЧЕПИТИ ШАСІ"_s);
    case TripAction::uncouple:
        return S::u(u"🔓 ВІДЧЕПИТИ ШАСІ"_s);
    case TripAction::pickupContainer:
        return S::u(u"📥 ВЗЯВ КОНТЕЙНЕР"_s);
    case TripAction::dropContainer:
        return S::u(u"📤 ВІДДАВ КОНТЕЙНЕР"_s);
    case TripAction::swapTruck:
        return S::u(u"🔄 ЗМІНА ТРАКА"_s);
    case TripAction::swapChassis:
        return S::u(u"🔄 ЗМІНА ШАСІ"_s);
    case TripAction::queue:
        return S::u(u"📍 СТАВ У ЧЕРГУ"_s);
    case TripAction::finishTrip:
        return S::u(u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s);
    case TripAction::breakStart:
        return S::u(u"☕ ПЕРЕРВА"_s);
    case TripAction::breakEnd:
        return S::u(u"▶️ КІНЕЦЬ ПЕРЕРВИ"_s);
    case TripAction::trafficJam:
        return S::u(u"🚦 ЗАТОР"_s);
    }
    // Reached only by a value that matches no enumerator, which gets an empty label.
    return {};
}

} // namespace TripActions
