#pragma once

#include "day_event_kind.h"

#include <QFlags>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

// What one row of the day's journal says happened, as every analysis of the day (trip counters,
// fleet timers, owner hops, the daily and owner reports) asks it, so an entry or an exit means the
// same in all of them. A row the program wrote with its kind is read by the kind; a row written
// before rows carried one is read by its text (DayEventText).
class DayEvent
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

    // An event that reads as none of the tests below.
    DayEvent() = default;

    [[nodiscard]] static DayEvent ofKind(DayEventKind kind);
    // The reading of an event text, for a row without a kind.
    [[nodiscard]] static DayEvent ofText(QStringView eventText);
    // The row's stored kind; nothing for a row without one (or with a kind this program does
    // not know).
    [[nodiscard]] static std::optional<DayEventKind> kindOf(const QJsonObject &row);
    // The row's event text, from a backend row or a spreadsheet row.
    [[nodiscard]] static QString textOf(const QJsonObject &row);

    [[nodiscard]] GateMove gateMove() const;
    // gateMove(), and for a row without a known move the bare words of older rows ("IN",
    // "... ENTRY", "EXIT ..."); an entry wins over an exit.
    [[nodiscard]] GateMove gateMoveOrBareWord() const;

    [[nodiscard]] bool isExitUndone() const { return is(Reading::exitUndone); }
    [[nodiscard]] bool isCancelledEntry() const { return is(Reading::cancelledEntry); }
    [[nodiscard]] bool isShiftStart() const { return is(Reading::shiftStart); }
    // The trip's start action ("🚀 СТАРТ ЗМІНИ"). A journal that opens its shifts with the
    // program's own shift row writes it when a trip starts; an older one or a spreadsheet
    // opened the shift with it.
    [[nodiscard]] bool isTripStart() const { return is(Reading::tripStart); }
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
    [[nodiscard]] bool isTripFinish() const { return is(Reading::tripFinish); }
    // A shift start as the owner's reports read it: no trip's start.
    [[nodiscard]] bool isRealShiftStart() const { return is(Reading::realShiftStart); }
    [[nodiscard]] bool isShiftEnd() const { return is(Reading::shiftEnd); }
    // A shift end as the owner's reports read it: no trip's end.
    [[nodiscard]] bool isRealShiftEnd() const { return is(Reading::realShiftEnd); }
    [[nodiscard]] bool isContainerDrop() const { return is(Reading::containerDrop); }
    [[nodiscard]] bool isChassisUncouple() const { return is(Reading::chassisUncouple); }
    [[nodiscard]] bool isContainerTake() const { return is(Reading::containerTake); }
    [[nodiscard]] bool isChassisCouple() const { return is(Reading::chassisCouple); }
    // Loading or unloading finished.
    [[nodiscard]] bool isCargoWorkEnd() const { return is(Reading::cargoWorkEnd); }
    // The truck left a place (a handed-over container or chassis is no exit).
    [[nodiscard]] bool isGateExit() const { return is(Reading::gateExit); }
    // The truck entered a place or joined its queue. Also true for some exit texts: ask
    // isGateExit first, or gateMove().
    [[nodiscard]] bool isGateEntry() const { return is(Reading::gateEntry); }
    [[nodiscard]] bool isQueueArrival() const { return is(Reading::queueArrival); }
    [[nodiscard]] bool isBreakStart() const { return is(Reading::breakStart); }
    [[nodiscard]] bool isBreakEnd() const { return is(Reading::breakEnd); }
    // The end of a leg on the road between two places.
    [[nodiscard]] bool isRoadLegEnd() const { return is(Reading::roadLegEnd); }
    // A container taken or handed over as the owner's hops count it: an undone one is none.
    [[nodiscard]] bool isHopTake() const { return is(Reading::hopTake); }
    [[nodiscard]] bool isHopDrop() const { return is(Reading::hopDrop); }
    // A row of a gate (an entry, an exit, their corrections), which names where the truck is.
    [[nodiscard]] bool isGateRow() const { return is(Reading::gateRow); }
    // The report row of a closed shift.
    [[nodiscard]] bool isShiftReport() const { return is(Reading::shiftReport); }
    // The row of an entry into the place it names, as the list of the places a driver visited
    // reads the journal: an entry, also a corrected or a cancelled one; an exit or a queue is
    // none.
    [[nodiscard]] bool isPlaceEntry() const { return is(Reading::placeEntry); }
    // The row of a report or a CMR note, whose place column holds its caption, not a place. The
    // caption of a row without a kind is read by DayEventText::isPlacelessCaption.
    [[nodiscard]] bool isDocumentRow() const { return is(Reading::documentRow); }

    // Whether the two say the same: every test above answers alike.
    [[nodiscard]] bool readsAs(const DayEvent &other) const
    {
        return m_readings == other.m_readings;
    }

protected:
    enum class Reading : quint32 {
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
        breakStart = 1 << 16,
        breakEnd = 1 << 17,
        roadLegEnd = 1 << 18,
        hopTake = 1 << 19,
        hopDrop = 1 << 20,
        gateRow = 1 << 21,
        shiftReport = 1 << 22,
        bareEntry = 1 << 23, // older rows' bare words, read by gateMoveOrBareWord
        bareExit = 1 << 24,
        placeEntry = 1 << 25,
        documentRow = 1 << 26,
    };
    Q_DECLARE_FLAGS(Readings, Reading)

    explicit DayEvent(Readings readings)
        : m_readings(readings)
    {
    }

    [[nodiscard]] bool is(Reading reading) const { return m_readings.testFlag(reading); }

    Readings m_readings;
};

// What one analysis makes of the rows of a day, each kind and each text read once: a day's
// journal repeats a few of them many times.
template<typename Reading> class DayEventReadings
{
public:
    using Read = Reading (*)(const DayEvent &event);

    explicit DayEventReadings(Read read)
        : m_read(read)
    {
    }

    [[nodiscard]] const Reading &of(const QJsonObject &row)
    {
        if (const std::optional<DayEventKind> kind = DayEvent::kindOf(row)) {
            auto known = m_byKind.constFind(int(*kind));
            if (known == m_byKind.cend())
                known = m_byKind.insert(int(*kind), m_read(DayEvent::ofKind(*kind)));
            return *known;
        }
        const QString text = DayEvent::textOf(row);
        auto known = m_byText.constFind(text);
        if (known == m_byText.cend())
            known = m_byText.insert(text, m_read(DayEvent::ofText(text)));
        return *known;
    }

private:
    Read m_read;
    QHash<int, Reading> m_byKind;
    QHash<QString, Reading> m_byText;
};

// The shared reading of the rows.
class DayEvents : public DayEventReadings<DayEvent>
{
public:
    DayEvents()
        : DayEventReadings([](const DayEvent &event) { return event; })
    {
    }
};
