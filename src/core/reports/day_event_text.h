#pragma once

#include <QString>
#include <QStringView>

// What one event text of the day's journal says happened. The journal holds the program's own
// texts in Ukrainian or translated ("📥 АВТО В'ЇЗД", "📤 РУЧНИЙ ВИЇЗД",
// "🛠 КОРЕКЦІЯ В'ЇЗДУ"), older codes ("GATE_IN") and English labels; every analysis of the day
// (trip counters, fleet timers, owner hops) asks these tests, so an entry or an exit means the same
// in all of them. Each test looks for words in the text in upper case, apostrophe variants
// included.
class DayEventText
{
public:
    // The reading of a gate row, the corrections first: a cancelled entry is no entry, and the
    // correction of a false exit is no exit.
    enum class GateMove {
        none,
        entry,
        exit,
        cancelledEntry, // a false entry taken back: the truck never went in
        exitUndone, // a false exit corrected: the truck is still inside
    };

    explicit DayEventText(QStringView eventText);

    [[nodiscard]] GateMove gateMove() const;

    [[nodiscard]] bool isExitUndone() const;
    [[nodiscard]] bool isCancelledEntry() const;
    [[nodiscard]] bool isShiftStart() const;
    // A shift start as the owner's reports read it: no trip's start ("🚛", "РЕЙС").
    [[nodiscard]] bool isRealShiftStart() const;
    [[nodiscard]] bool isShiftEnd() const;
    [[nodiscard]] bool isContainerDrop() const;
    [[nodiscard]] bool isChassisUncouple() const;
    [[nodiscard]] bool isContainerTake() const;
    [[nodiscard]] bool isChassisCouple() const;
    // Loading or unloading finished.
    [[nodiscard]] bool isCargoWorkEnd() const;
    // The truck left a place (a handed-over container or chassis is no exit).
    [[nodiscard]] bool isGateExit() const;
    // The truck entered a place or joined its queue. Also true for some exit texts: ask
    // isGateExit first, or gateMove().
    [[nodiscard]] bool isGateEntry() const;
    [[nodiscard]] bool isQueueArrival() const;

    // The upper-case text the tests read, for the tests of one analysis alone.
    [[nodiscard]] const QString &upper() const { return m_upper; }
    // Whether the upper-case text contains one of the words.
    [[nodiscard]] bool containsAny(std::initializer_list<QStringView> words) const;

private:
    QString m_upper;
};
