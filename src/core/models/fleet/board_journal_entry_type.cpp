/*
 * Translates journal entry kinds to stored codes and labels and back, and decides which units take
 * which kinds. The codes and labels come from a table indexed by the enum value, while reading
 * uses its own word list. A new kind therefore needs both a table row and a branch in fromCode, or
 * its code would read back as a remark.
 */
#include "board_journal_entry_type.h"

#include "core/l10n/s.h"

#include <QStringView>

#include <array>

namespace BoardJournalEntryTypes {

namespace {

struct EntryKind
{
    QStringView code;
    QStringView label;
};

// In the order of BoardJournalEntryType.
constexpr std::array<EntryKind, 5> entryKinds{{
    {u"remark", u"Зауваження"},
    {u"breakdown", u"Поломка"},
    {u"service", u"Сервіс / ремонт"},
    {u"fuel_diesel", u"Заправка дизеля"},
    {u"fuel_adblue", u"Заправка AdBlue"},
}};

} // namespace

QString code(BoardJournalEntryType type)
{
    // The checked access throws for a value without a table row instead of reading past the end.
    return entryKinds.at(std::size_t(type)).code.toString();
}

QString sourceLabel(BoardJournalEntryType type)
{
    return entryKinds.at(std::size_t(type)).label.toString();
}

QString label(BoardJournalEntryType type)
{
    return S::u(sourceLabel(type));
}

bool allowedForUnitType(BoardJournalEntryType type, const QString &unitType)
{
    // Only refuelling depends on the unit. The other kinds are allowed for any unit type, even an
    // empty or unknown one.
    const bool refuelling
        = type == BoardJournalEntryType::fuelDiesel || type == BoardJournalEntryType::fuelAdblue;
    return !refuelling || unitType.trimmed().toLower() == u"truck";
}

BoardJournalEntryType fromCode(const QString &code)
{
    // Trimming and lower-casing let " Fuel " match; the bare word "fuel" counts as diesel.
    const QString word = code.trimmed().toLower();
    if (word == u"breakdown" || word == u"fault" || word == u"damage")
        return BoardJournalEntryType::breakdown;
    if (word == u"service" || word == u"repair" || word == u"maintenance")
        return BoardJournalEntryType::service;
    if (word == u"fuel_diesel" || word == u"diesel" || word == u"fuel")
        return BoardJournalEntryType::fuelDiesel;
    if (word == u"fuel_adblue" || word == u"adblue" || word == u"ad_blue")
        return BoardJournalEntryType::fuelAdblue;
    return BoardJournalEntryType::remark;
}

QList<BoardJournalEntryType> forUnitType(const QString &unitType)
{
    QList<BoardJournalEntryType> allowed;
    // Casting the index back to the enum relies on the table order. For "chassis" the result is
    // remark, breakdown, service.
    for (std::size_t index = 0; index < entryKinds.size(); ++index) {
        const auto type = BoardJournalEntryType(index);
        if (allowedForUnitType(type, unitType))
            allowed.append(type);
    }
    return allowed;
}

} // namespace BoardJournalEntryTypes
