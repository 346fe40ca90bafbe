#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/fleet_unit_ref.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// A new board-journal entry as the add dialog holds it, typed by the user: read into an entry,
// or refused with the notice that says why.
struct BoardJournalDraft
{
    BoardJournalEntryType type = BoardJournalEntryType::remark;
    QString text;
    QString odometer;
    QString liters;
    QDateTime when; // local

    // Text needed unless refuelling; refuelling needs an odometer above 0. A refuelling without
    // text is named after its type.
    [[nodiscard]] std::variant<BoardJournalEntry, QString>
    read(const AuthSession &author, const FleetUnitRef &unit, const QDateTime &now) const;

    // Digits with "." or ","; null for anything else.
    [[nodiscard]] static std::optional<double> number(const QString &typed);
    [[nodiscard]] static bool isFuel(BoardJournalEntryType type);
    // The dates a journal entry may be made for: from 2018 to tomorrow.
    [[nodiscard]] static QDate earliestDate();
    [[nodiscard]] static QDate latestDate(const QDateTime &now);
};

// What an entry's card shows under its body: local time, odometer, litres and author.
namespace BoardJournalCard {

// dd.MM.yyyy HH:mm in local time.
[[nodiscard]] QString localTime(const QDateTime &at);
[[nodiscard]] QString metaLine(const BoardJournalEntry &entry);
[[nodiscard]] QColor typeColor(BoardJournalEntryType type);

} // namespace BoardJournalCard
