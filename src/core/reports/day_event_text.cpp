#include "day_event_text.h"

#include <algorithm>

DayEventText::DayEventText(QStringView eventText)
    : m_upper(eventText.toString().toUpper())
{
}

bool DayEventText::containsAny(std::initializer_list<QStringView> words) const
{
    return std::any_of(words.begin(), words.end(),
                       [this](QStringView word) { return m_upper.contains(word); });
}

DayEventText::GateMove DayEventText::gateMove() const
{
    if (isExitUndone())
        return GateMove::exitUndone;
    if (isCancelledEntry())
        return GateMove::cancelledEntry;
    if (isGateExit())
        return GateMove::exit;
    if (isGateEntry())
        return GateMove::entry;
    return GateMove::none;
}

bool DayEventText::isExitUndone() const
{
    if (m_upper.contains(u"ENTRY CORRECTION"))
        return true;
    return m_upper.contains(u"КОРЕКЦІЯ") && containsAny({u"В'ЇЗДУ", u"ВʼЇЗДУ", u"ВЇЗДУ"})
        && !m_upper.contains(u"ВИЇЗДУ");
}

bool DayEventText::isCancelledEntry() const
{
    if (containsAny({u"CANCELLED ENTRY", u"CANCEL ENTRY"}))
        return true;
    return containsAny({u"СКАСОВАНО", u"СКАСУВАН"}) && containsAny({u"В'ЇЗД", u"ВʼЇЗД", u"ВЇЗД"})
        && !m_upper.contains(u"ВИЇЗД");
}

bool DayEventText::isShiftStart() const
{
    if (containsAny({u"SHIFT_START", u"START SHIFT", u"ПОЧАТОК ЗМІНИ"}))
        return true;
    const QStringView trimmed = QStringView(m_upper).trimmed();
    return trimmed == u"СТАРТ ЗМІНИ" || trimmed == u"🚀 СТАРТ ЗМІНИ";
}

bool DayEventText::isRealShiftStart() const
{
    if (m_upper.contains(u"SHIFT_START"))
        return true;
    if (containsAny({u"🚛", u"РЕЙС"}))
        return false;
    return m_upper.contains(u"СТАРТ") && m_upper.contains(u"ЗМІН");
}

bool DayEventText::isShiftEnd() const
{
    return containsAny({u"SHIFT_END", u"КІНЕЦЬ ЗМІНИ", u"END SHIFT"});
}

bool DayEventText::isContainerDrop() const
{
    return containsAny({u"CONTAINER_DROP", u"DROP CONTAINER", u"ЗДАВ КОНТЕЙНЕР",
                        u"ВІДДАВ КОНТЕЙНЕР", u"GIVE CONTAINER"});
}

bool DayEventText::isChassisUncouple() const
{
    return containsAny({u"CHASSIS_UNCOUPLE", u"UNCOUPLE", u"ВІДЧЕПИВ", u"ВІДДАВ ШАСІ"});
}

bool DayEventText::isContainerTake() const
{
    return containsAny({u"CONTAINER_TAKE", u"PICKUP", u"ВЗЯВ КОНТЕЙНЕР", u"TAKE CONTAINER"});
}

bool DayEventText::isChassisCouple() const
{
    if (containsAny({u"UNCOUPLE", u"ВІДЧЕП"}))
        return false;
    return containsAny({u"CHASSIS_COUPLE", u"COUPLE", u"ПРИЧЕПИВ", u"ПІДЧЕПИВ", u"ПРИЧЕПИТИ ШАСІ"});
}

bool DayEventText::isCargoWorkEnd() const
{
    return containsAny(
        {u"КІНЕЦЬ ВАНТАЖНИХ", u"CARGO_WORK_END", u"UNLOAD_DONE", u"LOAD_DONE", u"РОЗВАНТАЖЕН"});
}

bool DayEventText::isGateExit() const
{
    if (isExitUndone()
        || containsAny({u"ВІДДАВ", u"CONTAINER_DROP", u"DROP CONTAINER", u"GIVE CONTAINER"}))
        return false;
    // ВІДБУВ twice: with a Cyrillic and with a Latin "I".
    return containsAny({u"ВІДБУВ", u"ВIДБУВ", u"GATE_OUT", u"GATE OUT", u"РУЧНИЙ ВИЇЗД",
                        u"АВТО ВИЇЗД", u"MANUAL GATE OUT", u"AUTO GATE OUT", u"КОРЕКЦІЯ ВИЇЗДУ",
                        u"EXIT CORRECTION"})
        || QStringView(m_upper).trimmed() == u"OUT";
}

bool DayEventText::isGateEntry() const
{
    if (isContainerTake() || isContainerDrop())
        return false;
    if (isQueueArrival() || containsAny({u"ПРИБУВ", u"GATE_IN", u"GATE IN"}))
        return true;
    const bool byHandOrAuto = m_upper.contains(u"ЇЗД")
        && (m_upper.contains(u"РУЧНИЙ В") || m_upper.contains(u"АВТО В"));
    return byHandOrAuto || containsAny({u"MANUAL GATE IN", u"AUTO GATE IN"});
}

bool DayEventText::isQueueArrival() const
{
    return containsAny({u"СТАВ У ЧЕРГУ", u"QUEUE_ARRIVAL", u"FAR APPROACH (QUEUE)"});
}
