/*
 * Turns what the user typed in the add dialog into a journal entry or a translated notice, and
 * formats stored entries for their cards. Times enter as local time, are stored in UTC and are
 * turned back to local time for display.
 */
#include "board_journal_draft.h"

#include "core/l10n/s.h"

#include <QColor>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<double> BoardJournalDraft::number(const QString &typed)
{
    bool ok = false;
    const double value = typed.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool BoardJournalDraft::isFuel(BoardJournalEntryType type)
{
    return type == BoardJournalEntryType::fuelDiesel || type == BoardJournalEntryType::fuelAdblue;
}

QDate BoardJournalDraft::earliestDate()
{
    return QDate(2018, 1, 1);
}

QDate BoardJournalDraft::latestDate(const QDateTime &now)
{
    // A day is added before the change to local time, so the month or year may roll over: noon on
    // 31 December gives 1 January.
    return now.addSecs(86400).toLocalTime().date();
}

std::variant<BoardJournalEntry, QString> BoardJournalDraft::read(const AuthSession &author,
                                                                 const FleetUnitRef &unit,
                                                                 const QDateTime &now) const
{
    // The checks run in the order of the notices: missing text first, then the odometer.
    // Refuelling passes the first check without text and gets its body only once the odometer is
    // accepted.
    QString body = text.trimmed();
    const bool fuel = isFuel(type);
    if (body.isEmpty() && !fuel)
        return S::u(u"Введіть текст запису"_s);
    // Other entry types may leave the odometer out; text that is no number then counts as left out
    // and raises no notice. The litres are treated so for every type, refuelling included.
    const std::optional<double> odometerKm = number(odometer);
    if (fuel && !(odometerKm && *odometerKm > 0))
        return S::u(u"Для заправки вкажіть кілометраж"_s);
    if (body.isEmpty())
        body = BoardJournalEntryTypes::sourceLabel(type);
    BoardJournalEntry entry;
    entry.companyId = author.companyId();
    entry.unitType = unit.unitType;
    entry.unitLabel = unit.label;
    entry.unitPlate = unit.plate;
    entry.unitInternal = unit.internal;
    entry.entryType = type;
    entry.entryAt = when.toUTC();
    entry.odometerKm = odometerKm;
    entry.liters = number(liters);
    entry.body = body;
    entry.createdByPhone = author.phone();
    entry.createdByName = author.name();
    entry.createdAt = now.toUTC();
    return entry;
}

namespace BoardJournalCard {

QString localTime(const QDateTime &at)
{
    return at.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s);
}

QString metaLine(const BoardJournalEntry &entry)
{
    // Parts without a value are left out together with their separator. An odometer of 120500 and
    // 45.5 litres give "120500 км · 45.5 л" after the time, with the units in the current
    // language.
    QStringList parts{localTime(entry.entryAt)};
    if (entry.odometerKm)
        parts.append(QString::number(*entry.odometerKm, 'f', 0) + u' ' + S::u(u"км"_s));
    if (entry.liters)
        parts.append(QString::number(*entry.liters, 'f', 1) + u' ' + S::u(u"л"_s));
    // The phone stands in only when the name is empty, with a "+" put before it.
    if (!entry.createdByName.isEmpty())
        parts.append(entry.createdByName);
    else if (!entry.createdByPhone.isEmpty())
        parts.append(u'+' + entry.createdByPhone);
    return parts.join(u" · "_s);
}

QColor typeColor(BoardJournalEntryType type)
{
    // There is no default case, so a compiler can warn when a new type lacks a colour. Running
    // past the switch is undefined behaviour.
    switch (type) {
    case BoardJournalEntryType::remark:
        return QColor(0xFFC107);
    case BoardJournalEntryType::breakdown:
        return QColor(0xFF5252);
    case BoardJournalEntryType::service:
        return QColor(0x40C4FF);
    case BoardJournalEntryType::fuelDiesel:
        return QColor(0xFFAB40);
    case BoardJournalEntryType::fuelAdblue:
        return QColor(0x448AFF);
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace BoardJournalCard
