#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The kind of a board-journal entry. Refuelling is recorded for trucks only.
namespace BoardJournalEntryTypes {
Q_NAMESPACE

enum class BoardJournalEntryType { remark, breakdown, service, fuelDiesel, fuelAdblue };
Q_ENUM_NS(BoardJournalEntryType)

// The stored code: "remark", "breakdown", "service", "fuel_diesel", "fuel_adblue".
[[nodiscard]] QString code(BoardJournalEntryType type);
// The Ukrainian source label as written, whatever the interface language.
[[nodiscard]] QString sourceLabel(BoardJournalEntryType type);
// The Ukrainian source label in the interface language.
[[nodiscard]] QString label(BoardJournalEntryType type);
// Whether a unit of this type ("truck" or "chassis", any case and padding) takes entries of
// this kind.
[[nodiscard]] bool allowedForUnitType(BoardJournalEntryType type, const QString &unitType);

// Reads a stored code or one of its synonyms; anything else, the empty text included, is
// `remark`.
[[nodiscard]] BoardJournalEntryType fromCode(const QString &code);
// The kinds a unit of this type takes, in order.
[[nodiscard]] QList<BoardJournalEntryType> forUnitType(const QString &unitType);

} // namespace BoardJournalEntryTypes

using BoardJournalEntryTypes::BoardJournalEntryType;
