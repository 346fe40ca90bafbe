#pragma once

#include "day_event.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

// The reader of the event texts of rows written before rows carried their kind (DayEvent), and
// the one place the day's analyses read words of the journal's texts. The journal holds the
// program's own texts in Ukrainian ("📥 АВТО В'ЇЗД", "📤 РУЧНИЙ ВИЇЗД"), the labels of the
// trip actions as the language packs translate them ("📥 ARRIVED", "📤 VERTROKKEN"), older
// codes ("GATE_IN") and English labels. Each test looks for words in the text in upper case,
// apostrophe variants included.
class DayEventText : public DayEvent
{
public:
    // Reads the text once; the tests of DayEvent answer from that reading.
    explicit DayEventText(QStringView eventText);

    // Whether an address text is only the Ukrainian caption of a shift row ("Старт зміни",
    // "Звіт зміни ..."), which names no place.
    [[nodiscard]] static bool isShiftRowCaption(QStringView text);
    // Whether the target of a road leg is the end of the shift, which is no place.
    [[nodiscard]] static bool isShiftEndTarget(QStringView target);
    // Whether a live status's address says the truck is on the road.
    [[nodiscard]] static bool saysOnRoad(QStringView address);
    // Whether the place column of a row without a kind holds a caption that names no place: a
    // shift report's ("Звіт зміни ..."), a CMR note's ("CMR ...") or the queue's of older rows.
    [[nodiscard]] static bool isPlacelessCaption(QStringView place);

private:
    // Whether the upper-case text contains one of the words.
    [[nodiscard]] bool containsAny(std::initializer_list<QStringView> words) const;
    // Whether the text, without its emoji, is one of the labels.
    [[nodiscard]] bool isLabel(QStringView emoji, std::initializer_list<QStringView> labels) const;
    [[nodiscard]] bool isStartLabel() const;
    [[nodiscard]] bool isFinishLabel() const;
    [[nodiscard]] bool readsExitUndone() const;
    [[nodiscard]] bool readsCancelledEntry() const;
    [[nodiscard]] bool readsShiftStart() const;
    [[nodiscard]] bool readsRealShiftStart() const;
    [[nodiscard]] bool readsShiftEnd() const;
    [[nodiscard]] bool readsRealShiftEnd() const;
    [[nodiscard]] bool readsContainerDrop() const;
    [[nodiscard]] bool readsChassisUncouple() const;
    [[nodiscard]] bool readsContainerTake() const;
    [[nodiscard]] bool readsChassisCouple() const;
    [[nodiscard]] bool readsCargoWorkEnd() const;
    [[nodiscard]] bool readsGateExit() const;
    [[nodiscard]] bool readsGateEntry() const;
    [[nodiscard]] bool readsQueueArrival() const;
    [[nodiscard]] bool readsBreak() const;
    [[nodiscard]] bool readsBreakStart() const;
    [[nodiscard]] bool readsBreakEnd() const;
    [[nodiscard]] bool readsRoadLegEnd() const;
    [[nodiscard]] bool readsUndone() const;
    [[nodiscard]] bool readsHopTake() const;
    [[nodiscard]] bool readsHopDrop() const;
    [[nodiscard]] bool readsTranslatedArrival() const;
    [[nodiscard]] bool readsTranslatedDeparture() const;
    [[nodiscard]] bool readsGateRow() const;
    [[nodiscard]] bool readsBareEntry() const;
    [[nodiscard]] bool readsBareExit() const;
    [[nodiscard]] bool readsPlaceEntry() const;

    QString m_upper;
};
