#pragma once

#include "board_journal_entry_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of a vehicle's board journal (a vehicle_board_journal row). Entries that did not
// reach the backend wait in a local store in the same row form, marked local only.
struct BoardJournalEntry
{
    QString id{}; // empty until stored
    QString companyId{};
    QString unitType = QStringLiteral("truck"); // "truck" or "chassis", lower case
    QString unitLabel{};
    QString unitPlate{};
    QString unitInternal{};
    BoardJournalEntryType entryType = BoardJournalEntryType::remark;
    QDateTime entryAt{}; // written in UTC
    std::optional<double> odometerKm{};
    std::optional<double> liters{};
    QString body{};
    QString createdByPhone{};
    QString createdByName{};
    std::optional<QDateTime> createdAt{};
    bool localOnly = false; // exists only in the local store

    bool operator==(const BoardJournalEntry &) const = default;

    // "Шасі" or "Трак" in the interface language.
    [[nodiscard]] QString unitTypeLabel() const;

    // The backend row: "id" only once stored, odometer and litres only when set.
    [[nodiscard]] QJsonObject toRow() const;
    // The row with the creation time (now, in UTC, when the entry has none) and the local-only
    // mark, for the local store.
    [[nodiscard]] QJsonObject toLocalJson(const QDateTime &now) const;
    // Reads backend rows and the local form alike. Without a readable entry time the entry was
    // made when it was created, else now (in UTC).
    [[nodiscard]] static BoardJournalEntry fromRow(const QJsonObject &row, const QDateTime &now);
};
