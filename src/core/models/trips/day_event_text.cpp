/*
 * Reads what a journal row says happened from its text alone, by looking for known words in
 * Ukrainian, English, Dutch and Polish. The constructor upper-cases the text once, runs the
 * readers over it and stores their answers as flags, after which the tests of DayEvent need no
 * text. Readers call one another to rule out overlapping phrases, so a change to one word list can
 * alter several readings. The static helpers stand apart and judge captions, targets and
 * addresses.
 */
#include "day_event_text.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

// The upper-cased text must be ready before the readers run, since they search it for upper-case
// words; a lower-case word added to a list would not match.
DayEventText::DayEventText(QStringView eventText)
    : m_upper(eventText.toString().toUpper())
{
    // Flags are only added, so one text may hold several: "SHIFT_START" sets both shiftStart and
    // realShiftStart.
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
    set(Reading::breakStart, readsBreakStart());
    set(Reading::breakEnd, readsBreakEnd());
    set(Reading::roadLegEnd, readsRoadLegEnd());
    set(Reading::hopTake, readsHopTake());
    set(Reading::hopDrop, readsHopDrop());
    set(Reading::gateRow, readsGateRow());
    set(Reading::shiftReport, m_upper.contains(u"SHIFT_REPORT"));
    set(Reading::bareEntry, readsBareEntry());
    set(Reading::bareExit, readsBareExit());
    set(Reading::placeEntry, readsPlaceEntry());
    set(Reading::documentRow,
        containsAny({u"TRIP_REPORT", u"SHIFT_REPORT", u"CMR_DOCUMENT", u"CMR_REPORT"}));
}

bool DayEventText::isShiftRowCaption(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    // The two shift captions must match whole, while the report caption may go on, for example
    // with a date.
    return lower == u"старт зміни" || lower == u"кінець зміни" || lower.startsWith(u"звіт зміни");
}

bool DayEventText::isShiftEndTarget(QStringView target)
{
    const QString upper = target.toString().toUpper();
    return upper.contains(u"SHIFT_END") || upper.contains(u"КІНЕЦЬ");
}

bool DayEventText::saysOnRoad(QStringView address)
{
    const QString lower = address.toString().toLower();
    // The stem covers several endings, such as "дорога" and "дорогою".
    return lower.contains(u"дорог") || lower.contains(u"on_road");
}

bool DayEventText::isPlacelessCaption(QStringView place)
{
    const QStringView trimmed = place.trimmed();
    // Unlike the helpers above, this one is case-sensitive. The space after "CMR" is required:
    // "CMR 15" matches, "CMRX" does not.
    return trimmed.contains(u"Звіт зміни") || trimmed.startsWith(u"CMR ")
        || trimmed == u"Далекі підступи (Черга)";
}

bool DayEventText::containsAny(std::initializer_list<QStringView> words) const
{
    // Plain substring search, with no word boundaries: a short word also matches inside a longer
    // one, which is why several readers exclude phrases first.
    return std::any_of(words.begin(), words.end(),
                       [this](QStringView word) { return m_upper.contains(word); });
}

bool DayEventText::readsExitUndone() const
{
    if (m_upper.contains(u"ENTRY CORRECTION"))
        return true;
    // The entry word is accepted with a straight apostrophe, with the letter apostrophe or with
    // none. A text that also names an exit is refused, because correcting an exit is a different
    // event.
    return m_upper.contains(u"КОРЕКЦІЯ") && containsAny({u"В'ЇЗДУ", u"ВʼЇЗДУ", u"ВЇЗДУ"})
        && !m_upper.contains(u"ВИЇЗДУ");
}

bool DayEventText::readsCancelledEntry() const
{
    if (containsAny({u"CANCELLED ENTRY", u"CANCEL ENTRY"}))
        return true;
    // The stems accept several forms of "cancelled" and of "entry", but a text that also mentions
    // an exit is not a cancelled entry.
    return containsAny({u"СКАСОВАНО", u"СКАСУВАН"}) && containsAny({u"В'ЇЗД", u"ВʼЇЗД", u"ВЇЗД"})
        && !m_upper.contains(u"ВИЇЗД");
}

// Compares the whole text, not a part of it: with 🚀 as the emoji, "🚀 SHIFT START" and "SHIFT
// START" both match, but "SHIFT START 08:00" does not.
bool DayEventText::isLabel(QStringView emoji, std::initializer_list<QStringView> labels) const
{
    QStringView trimmed = QStringView(m_upper).trimmed();
    // The emoji is optional. Its size counts UTF-16 units, two for 🚀, so slicing by it removes the
    // whole character.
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
    // The stored code is decisive and so is tested before the exclusions: "🚛 SHIFT_START" is still
    // a real start.
    if (m_upper.contains(u"SHIFT_START"))
        return true;
    // A truck sign or the word for a trip marks a trip's row, which must not open a shift in the
    // owner's reports.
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
    // Same order as for the start: the code wins, then trip rows are refused, and only then do the
    // looser words count.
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
    // The 🔓 in the Polish label is needed: "ODPIĘCIE PODWOZIA" is also the tail of "PODPIĘCIE
    // PODWOZIA", the label for coupling.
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
    // Uncoupling has to be ruled out first, because "UNCOUPLE" contains "COUPLE" and would
    // otherwise read as both.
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
    // A corrected exit and a handed-over container or chassis are refused even when the text also
    // holds an exit word, so "ВІДДАВ" beats "GATE_OUT".
    if (readsExitUndone()
        || containsAny({u"ВІДДАВ", u"CONTAINER_DROP", u"DROP CONTAINER", u"GIVE CONTAINER"}))
        return false;
    // ВІДБУВ twice: with a Cyrillic and with a Latin "I".
    return containsAny({u"ВІДБУВ", u"ВIДБУВ", u"GATE_OUT", u"GATE OUT", u"РУЧНИЙ ВИЇЗД",
                        u"АВТО ВИЇЗД", u"MANUAL GATE OUT", u"AUTO GATE OUT", u"КОРЕКЦІЯ ВИЇЗДУ",
                        u"EXIT CORRECTION"})
        || readsTranslatedDeparture() || QStringView(m_upper).trimmed() == u"OUT";
}

bool DayEventText::readsGateEntry() const
{
    // Container work is no arrival, even when the same text names a gate.
    if (readsContainerTake() || readsContainerDrop())
        return false;
    if (readsQueueArrival() || containsAny({u"ПРИБУВ", u"GATE_IN", u"GATE IN"})
        || readsTranslatedArrival())
        return true;
    // Looks for the pieces around the apostrophe, so the spelling of the entry word does not
    // matter. "РУЧНИЙ ВИЇЗД" fits as well, which is why gateMove() asks for the exit before the
    // entry.
    const bool byHandOrAuto = m_upper.contains(u"ЇЗД")
        && (m_upper.contains(u"РУЧНИЙ В") || m_upper.contains(u"АВТО В"));
    return byHandOrAuto || containsAny({u"MANUAL GATE IN", u"AUTO GATE IN"});
}

bool DayEventText::readsQueueArrival() const
{
    return containsAny({u"СТАВ У ЧЕРГУ", u"QUEUE_ARRIVAL", u"FAR APPROACH (QUEUE)",
                        u"JOINED THE QUEUE", u"IN DE WACHTRIJ", u"📍 W KOLEJCE"});
}

bool DayEventText::readsBreak() const
{
    return m_upper.contains(u"ПЕРЕРВА");
}

bool DayEventText::readsBreakStart() const
{
    // The label of the break action also as the English, Dutch and Polish packs write it.
    if (containsAny({u"BREAK_START", u"ПАУЗА СТАРТ"})
        || isLabel(u"☕", {u"BREAK", u"PAUZE", u"PRZERWA"}))
        return true;
    // The word for a break without a closing word is a start: "ПЕРЕРВА" starts one, "ПЕРЕРВА
    // ЗАВЕРШЕНА" does not. Keep these closing words the same as in readsBreakEnd(), or a text
    // could count as both or as neither.
    return readsBreak() && !containsAny({u"КІНЕЦ", u"END", u"ЗАВЕР"});
}

bool DayEventText::readsBreakEnd() const
{
    if (containsAny({u"BREAK_END", u"ПАУЗА КІНЕЦ"}))
        return true;
    return readsBreak() && containsAny({u"КІНЕЦ", u"END", u"ЗАВЕР"});
}

bool DayEventText::readsRoadLegEnd() const
{
    // The road sign alone is not enough; the text must also say "END".
    return containsAny({u"ON_ROAD_END", u"ON ROAD END"})
        || (m_upper.contains(u"🛣") && m_upper.contains(u"END"));
}

bool DayEventText::readsUndone() const
{
    // Only the hop readers ask this. "СКАСОВАНО: ВЗЯВ КОНТЕЙНЕР" still reads as a container take,
    // but not as a hop take.
    return containsAny({u"СКАСОВАНО", u"UNDO"});
}

bool DayEventText::readsHopTake() const
{
    if (readsUndone())
        return false;
    // Wider than readsContainerTake(): the verb and the noun may stand apart, as in "ВЗЯВ ПОРОЖНІЙ
    // КОНТЕЙНЕР".
    return readsContainerTake() || m_upper.contains(u"TAKE_CONTAINER")
        || (m_upper.contains(u"ВЗЯВ") && m_upper.contains(u"КОНТЕЙН"));
}

bool DayEventText::readsHopDrop() const
{
    if (readsUndone())
        return false;
    // Here too the words may be apart and in either order, so "CONTAINER 40 DROP" counts.
    return readsContainerDrop() || m_upper.contains(u"RETURN_CONTAINER")
        || (m_upper.contains(u"ВІДДАВ") && m_upper.contains(u"КОНТЕЙН"))
        || (m_upper.contains(u"DROP") && m_upper.contains(u"CONTAINER"));
}

bool DayEventText::readsTranslatedArrival() const
{
    // The "arrived" action as the English, Dutch and Polish packs write it.
    return containsAny({u"📥 ARRIVED", u"📥 AANGEKOMEN", u"📥 PRZYJAZD"});
}

bool DayEventText::readsTranslatedDeparture() const
{
    // The 📤 is part of the match: "DEPARTED" alone is no departure.
    return containsAny({u"📤 DEPARTED", u"📤 VERTROKKEN", u"📤 ODJAZD"});
}

bool DayEventText::readsGateRow() const
{
    // Corrections and cancellations match too, since they contain the entry or exit word.
    return containsAny(
               {u"В'ЇЗД", u"ВʼЇЗД", u"ВИЇЗД", u"GATE_IN", u"GATE_OUT", u"ПРИБУВ", u"ВІДБУВ"})
        || readsTranslatedArrival() || readsTranslatedDeparture();
}

bool DayEventText::readsBareEntry() const
{
    // "IN" must be the whole text, while "ENTRY" may stand anywhere. Corrections are left to
    // gateMove(), since "ENTRY CORRECTION" means an exit taken back.
    return m_upper == u"IN" || (m_upper.contains(u"ENTRY") && !m_upper.contains(u"CORRECTION"));
}

bool DayEventText::readsBareExit() const
{
    return m_upper == u"OUT" || (m_upper.contains(u"EXIT") && !m_upper.contains(u"CORRECTION"));
}

bool DayEventText::readsPlaceEntry() const
{
    // "IN" and "OUT" as words of their own: "LOGIN" is neither.
    static const QRegularExpression outWord(u"(^|[^A-Z])OUT([^A-Z]|$)"_s);
    // Digits, spaces and underscores end a word, so "IN 12:30" and "MANUAL_IN" both match. The
    // static patterns are built once, on the first call.
    static const QRegularExpression inWord(u"(^|[^A-Z])IN([^A-Z]|$)"_s);
    // Must come before the word search: the Dutch queue label "IN DE WACHTRIJ" contains "IN" as a
    // word of its own.
    if (readsQueueArrival())
        return false;
    if (readsTranslatedArrival())
        return true;
    // An exit word wins over an entry word.
    if (containsAny({u"GATE_OUT", u"ВІДБУВ", u"ВИЇЗД"}) || outWord.match(m_upper).hasMatch())
        return false;
    // "AUTO_GATE" can stand here without a direction only because the check above has already
    // refused "AUTO_GATE_OUT".
    return containsAny({u"GATE_IN", u"ПРИБУВ", u"В'ЇЗД", u"ВʼЇЗД", u"AUTO_GATE", u"MANUAL_IN"})
        || inWord.match(m_upper).hasMatch();
}
