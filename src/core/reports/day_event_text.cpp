/*
 * Turns one journal text into a set of flags by searching its upper-case copy for known words. The
 * constructor stores that copy and runs each reads test once; from then on the header's is tests
 * only look at the stored flags, and gateMove ranks four of them into a single answer. Some reads
 * tests call one another to rule a meaning out, and they do so on the text, not on the flags, so
 * the order in which the flags are set does not matter. Several flags can hold for the same text.
 */
#include "day_event_text.h"

#include <algorithm>

DayEventText::DayEventText(QStringView eventText)
    : m_upper(eventText.toString().toUpper())
{
    const auto set = [this](Reading reading, bool holds) {
        if (holds)
            m_readings |= reading;
    };
    set(Reading::exitUndone, readsExitUndone());
    set(Reading::cancelledEntry, readsCancelledEntry());
    set(Reading::shiftStart, readsShiftStart());
    set(Reading::realShiftStart, readsRealShiftStart());
    set(Reading::shiftEnd, readsShiftEnd());
    set(Reading::realShiftEnd, readsRealShiftEnd());
    set(Reading::containerDrop, readsContainerDrop());
    set(Reading::chassisUncouple, readsChassisUncouple());
    set(Reading::containerTake, readsContainerTake());
    set(Reading::chassisCouple, readsChassisCouple());
    set(Reading::cargoWorkEnd, readsCargoWorkEnd());
    set(Reading::gateExit, readsGateExit());
    set(Reading::gateEntry, readsGateEntry());
    set(Reading::queueArrival, readsQueueArrival());
    set(Reading::tripStart, isStartLabel());
    set(Reading::tripFinish, isFinishLabel());
}

bool DayEventText::containsAny(std::initializer_list<QStringView> words) const
{
    // The search is case-sensitive and the text is in upper case, so a word passed in lower case
    // would not match.
    return std::any_of(words.begin(), words.end(),
                       [this](QStringView word) { return m_upper.contains(word); });
}

DayEventText::GateMove DayEventText::gateMove() const
{
    // The order decides when several flags hold. "РУЧНИЙ ВИЇЗД" reads as an exit and also as an
    // entry, because it contains "РУЧНИЙ В" and "ЇЗД"; asking for the exit first gives the right
    // move.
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

bool DayEventText::readsExitUndone() const
{
    if (m_upper.contains(u"ENTRY CORRECTION"))
        return true;
    // The entry word is looked for with a plain apostrophe, with the letter apostrophe and with
    // none. A text that also names "ВИЇЗДУ" is left to readsGateExit, which lists "КОРЕКЦІЯ
    // ВИЇЗДУ".
    return m_upper.contains(u"КОРЕКЦІЯ") && containsAny({u"В'ЇЗДУ", u"ВʼЇЗДУ", u"ВЇЗДУ"})
        && !m_upper.contains(u"ВИЇЗДУ");
}

bool DayEventText::readsCancelledEntry() const
{
    if (containsAny({u"CANCELLED ENTRY", u"CANCEL ENTRY"}))
        return true;
    // "СКАСУВАН" is a stem, so it also finds "СКАСУВАННЯ".
    return containsAny({u"СКАСОВАНО", u"СКАСУВАН"}) && containsAny({u"В'ЇЗД", u"ВʼЇЗД", u"ВЇЗД"})
        && !m_upper.contains(u"ВИЇЗД");
}

bool DayEventText::isLabel(QStringView emoji, std::initializer_list<QStringView> labels) const
{
    // The whole text must equal a label, so a longer text that merely contains one does not count.
    // "🚀 СТАРТ ЗМІНИ" loses its emoji, the second trim drops the space left behind, and "СТАРТ
    // ЗМІНИ" is compared. A text without the emoji is accepted too.
    QStringView trimmed = QStringView(m_upper).trimmed();
    if (trimmed.startsWith(emoji))
        trimmed = trimmed.sliced(emoji.size()).trimmed();
    return std::find(labels.begin(), labels.end(), trimmed) != labels.end();
}

bool DayEventText::isStartLabel() const
{
    // The label of the start action, also as the English, Dutch and Polish packs write it.
    return isLabel(u"🚀", {u"СТАРТ ЗМІНИ", u"SHIFT START", u"START DIENST", u"START ZMIANY"});
}

bool DayEventText::isFinishLabel() const
{
    return isLabel(u"✅",
                   {u"ЗАВЕРШЕННЯ РЕЙСУ", u"TRIP FINISHED", u"RIT AFGEROND", u"ZAKOŃCZENIE KURSU"});
}

bool DayEventText::readsShiftStart() const
{
    return containsAny({u"SHIFT_START", u"START SHIFT", u"ПОЧАТОК ЗМІНИ"}) || isStartLabel();
}

bool DayEventText::readsRealShiftStart() const
{
    // The code settles it before the trip words are looked at, so a text with both "SHIFT_START"
    // and "РЕЙС" is still a shift start.
    if (m_upper.contains(u"SHIFT_START"))
        return true;
    if (containsAny({u"🚛", u"РЕЙС"}))
        return false;
    return (m_upper.contains(u"СТАРТ") && m_upper.contains(u"ЗМІН")) || isStartLabel();
}

bool DayEventText::readsShiftEnd() const
{
    return containsAny({u"SHIFT_END", u"КІНЕЦЬ ЗМІНИ", u"END SHIFT", u"SHIFT END", u"EINDE DIENST",
                        u"KONIEC ZMIANY"});
}

bool DayEventText::readsRealShiftEnd() const
{
    // As with the start, the code outranks the trip words that reject a text below.
    if (m_upper.contains(u"SHIFT_END"))
        return true;
    if (containsAny({u"🚛", u"РЕЙС"}))
        return false;
    // "КIНЕЦЬ" with a Latin I, as some keyboards type it.
    return (containsAny({u"КІНЕЦЬ", u"КIНЕЦЬ"}) && m_upper.contains(u"ЗМІН"))
        || containsAny({u"SHIFT END", u"EINDE DIENST", u"KONIEC ZMIANY"});
}

bool DayEventText::readsContainerDrop() const
{
    return containsAny({u"CONTAINER_DROP", u"DROP CONTAINER", u"ЗДАВ КОНТЕЙНЕР",
                        u"ВІДДАВ КОНТЕЙНЕР", u"GIVE CONTAINER", u"CONTAINER DROPPED",
                        u"CONTAINER AFGEZET", u"ZDANIE KONTENERA"});
}

bool DayEventText::readsChassisUncouple() const
{
    return containsAny({u"CHASSIS_UNCOUPLE", u"UNCOUPLE", u"ВІДЧЕПИВ", u"ВІДЧЕПИТИ ШАСІ",
                        u"ВІДДАВ ШАСІ", u"CHASSIS AFKOPPELEN", u"🔓 ODPIĘCIE PODWOZIA"});
}

bool DayEventText::readsContainerTake() const
{
    return containsAny({u"CONTAINER_TAKE", u"PICKUP", u"ВЗЯВ КОНТЕЙНЕР", u"TAKE CONTAINER",
                        u"CONTAINER PICKED UP", u"CONTAINER OPGEHAALD", u"ODBIÓR KONTENERA"});
}

bool DayEventText::readsChassisCouple() const
{
    // "UNCOUPLE" contains "COUPLE", so uncoupling has to be ruled out before the words below are
    // tried.
    if (readsChassisUncouple() || m_upper.contains(u"ВІДЧЕП"))
        return false;
    return containsAny({u"CHASSIS_COUPLE", u"COUPLE", u"ПРИЧЕПИВ", u"ПІДЧЕПИВ", u"ПРИЧЕПИТИ ШАСІ",
                        u"CHASSIS AANKOPPELEN", u"PODPIĘCIE PODWOZIA"});
}

bool DayEventText::readsCargoWorkEnd() const
{
    return containsAny(
        {u"КІНЕЦЬ ВАНТАЖНИХ", u"CARGO_WORK_END", u"UNLOAD_DONE", u"LOAD_DONE", u"РОЗВАНТАЖЕН"});
}

bool DayEventText::readsGateExit() const
{
    // These texts are turned away before the exit words are tried, so one that holds both "ВІДДАВ"
    // and "ВІДБУВ" is no exit. "OUT" counts only as the whole text, since it also occurs inside
    // words such as "ROUTE".
    if (readsExitUndone()
        || containsAny({u"ВІДДАВ", u"CONTAINER_DROP", u"DROP CONTAINER", u"GIVE CONTAINER"}))
        return false;
    // ВІДБУВ twice: with a Cyrillic and with a Latin "I"; then the label as the English,
    // Dutch and Polish packs write it.
    return containsAny({u"ВІДБУВ", u"ВIДБУВ", u"GATE_OUT", u"GATE OUT", u"РУЧНИЙ ВИЇЗД",
                        u"АВТО ВИЇЗД", u"MANUAL GATE OUT", u"AUTO GATE OUT", u"КОРЕКЦІЯ ВИЇЗДУ",
                        u"EXIT CORRECTION", u"📤 DEPARTED", u"📤 VERTROKKEN", u"📤 ODJAZD"})
        || QStringView(m_upper).trimmed() == u"OUT";
}

bool DayEventText::readsGateEntry() const
{
    // A container action wins over entry words in the same text.
    if (readsContainerTake() || readsContainerDrop())
        return false;
    if (readsQueueArrival()
        || containsAny({u"ПРИБУВ", u"GATE_IN", u"GATE IN", u"📥 ARRIVED", u"📥 AANGEKOMEN",
                        u"📥 PRZYJAZD"}))
        return true;
    // Testing "ЇЗД" apart from "АВТО В" accepts any apostrophe between them, or none. It lets
    // "АВТО ВИЇЗД" through as well, which is why the exit is asked first.
    const bool byHandOrAuto = m_upper.contains(u"ЇЗД")
        && (m_upper.contains(u"РУЧНИЙ В") || m_upper.contains(u"АВТО В"));
    return byHandOrAuto || containsAny({u"MANUAL GATE IN", u"AUTO GATE IN"});
}

bool DayEventText::readsQueueArrival() const
{
    return containsAny({u"СТАВ У ЧЕРГУ", u"QUEUE_ARRIVAL", u"FAR APPROACH (QUEUE)",
                        u"JOINED THE QUEUE", u"IN DE WACHTRIJ", u"📍 W KOLEJCE"});
}
