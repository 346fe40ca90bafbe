#pragma once

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringView>

// What one event text of the day's journal says happened. The journal holds the program's own
// texts in Ukrainian ("📥 АВТО В'ЇЗД", "📤 РУЧНИЙ ВИЇЗД", "🛠 КОРЕКЦІЯ В'ЇЗДУ"), the labels of
// the trip actions as the language packs translate them ("📥 ARRIVED", "📤 VERTROKKEN"),
// older codes ("GATE_IN") and English labels; every analysis
// of the day (trip counters, fleet timers, owner hops) asks these tests, so an entry or an exit
// means the same in all of them. Each test looks for words in the text in upper case, apostrophe
// variants included.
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

    // Reads the text once; the tests below answer from that reading.
    explicit DayEventText(QStringView eventText);

    [[nodiscard]] GateMove gateMove() const;

    [[nodiscard]] bool isExitUndone() const { return m_readings.testFlag(Reading::exitUndone); }
    [[nodiscard]] bool isCancelledEntry() const
    {
        return m_readings.testFlag(Reading::cancelledEntry);
    }
    [[nodiscard]] bool isShiftStart() const { return m_readings.testFlag(Reading::shiftStart); }
    // The label of a trip's start action ("🚀 СТАРТ ЗМІНИ"). A journal that opens its shifts
    // with the program's own shift row writes it when a trip starts; an older one or a
    // spreadsheet opened the shift with it.
    [[nodiscard]] bool isTripStart() const { return m_readings.testFlag(Reading::tripStart); }
    // The start of a shift in a journal that does or does not open its shifts with the
    // program's shift row (DayLogRow::opensShiftsWithShiftRow): there a trip's start is no
    // shift start.
    [[nodiscard]] bool opensShift(bool journalHasShiftRows) const
    {
        return isShiftStart() && !(journalHasShiftRows && isTripStart());
    }
    // A shift start as the owner's reports read it, in such a journal.
    [[nodiscard]] bool opensRealShift(bool journalHasShiftRows) const
    {
        return isRealShiftStart() && !(journalHasShiftRows && isTripStart());
    }
    // The program finished a trip ("✅ ЗАВЕРШЕННЯ РЕЙСУ").
    [[nodiscard]] bool isTripFinish() const { return m_readings.testFlag(Reading::tripFinish); }
    // A shift start as the owner's reports read it: no trip's start ("🚛", "РЕЙС").
    [[nodiscard]] bool isRealShiftStart() const
    {
        return m_readings.testFlag(Reading::realShiftStart);
    }
    [[nodiscard]] bool isShiftEnd() const { return m_readings.testFlag(Reading::shiftEnd); }
    // A shift end as the owner's reports read it: no trip's end ("🚛", "РЕЙС").
    [[nodiscard]] bool isRealShiftEnd() const { return m_readings.testFlag(Reading::realShiftEnd); }
    [[nodiscard]] bool isContainerDrop() const
    {
        return m_readings.testFlag(Reading::containerDrop);
    }
    [[nodiscard]] bool isChassisUncouple() const
    {
        return m_readings.testFlag(Reading::chassisUncouple);
    }
    [[nodiscard]] bool isContainerTake() const
    {
        return m_readings.testFlag(Reading::containerTake);
    }
    [[nodiscard]] bool isChassisCouple() const
    {
        return m_readings.testFlag(Reading::chassisCouple);
    }
    // Loading or unloading finished.
    [[nodiscard]] bool isCargoWorkEnd() const { return m_readings.testFlag(Reading::cargoWorkEnd); }
    // The truck left a place (a handed-over container or chassis is no exit).
    [[nodiscard]] bool isGateExit() const { return m_readings.testFlag(Reading::gateExit); }
    // The truck entered a place or joined its queue. Also true for some exit texts: ask
    // isGateExit first, or gateMove().
    [[nodiscard]] bool isGateEntry() const { return m_readings.testFlag(Reading::gateEntry); }
    [[nodiscard]] bool isQueueArrival() const { return m_readings.testFlag(Reading::queueArrival); }

    // Whether the two texts say the same: every test above answers alike.
    [[nodiscard]] bool readsAs(const DayEventText &other) const
    {
        return m_readings == other.m_readings;
    }

    // The upper-case text the tests read, for the tests of one analysis alone.
    [[nodiscard]] const QString &upper() const { return m_upper; }
    // Whether the upper-case text contains one of the words.
    [[nodiscard]] bool containsAny(std::initializer_list<QStringView> words) const;

private:
    enum class Reading : quint16 {
        exitUndone = 1 << 0,
        cancelledEntry = 1 << 1,
        shiftStart = 1 << 2,
        realShiftStart = 1 << 3,
        shiftEnd = 1 << 4,
        containerDrop = 1 << 5,
        chassisUncouple = 1 << 6,
        containerTake = 1 << 7,
        chassisCouple = 1 << 8,
        cargoWorkEnd = 1 << 9,
        gateExit = 1 << 10,
        gateEntry = 1 << 11,
        queueArrival = 1 << 12,
        realShiftEnd = 1 << 13,
        tripStart = 1 << 14,
        tripFinish = 1 << 15,
    };
    Q_DECLARE_FLAGS(Readings, Reading)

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

    QString m_upper;
    Readings m_readings;
};

// What one analysis makes of the event texts of its rows, each text read once: a day's journal
// repeats a few texts many times.
template<typename Reading> class EventTextReadings
{
public:
    using Read = Reading (*)(const QString &eventText);

    explicit EventTextReadings(Read read)
        : m_read(read)
    {
    }

    [[nodiscard]] const Reading &of(const QString &eventText)
    {
        auto known = m_readings.constFind(eventText);
        if (known == m_readings.cend())
            known = m_readings.insert(eventText, m_read(eventText));
        return *known;
    }

private:
    Read m_read;
    QHash<QString, Reading> m_readings;
};

// The shared reading of the texts.
class DayEventTexts : public EventTextReadings<DayEventText>
{
public:
    DayEventTexts()
        : EventTextReadings([](const QString &eventText) { return DayEventText(eventText); })
    {
    }
};
