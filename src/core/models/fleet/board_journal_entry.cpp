/*
 * Converts board journal entries to and from rows. The local form is the backend row with two more
 * keys, so one reader serves both. Reading is lenient: amounts may be numbers or text, and missing
 * values get fallbacks instead of making the read fail.
 */
#include "board_journal_entry.h"

#include "core/models/common/json_fields.h"
#include "fleet_unit_ref.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Odometer and litres arrive as numbers, or as typed text with a decimal comma.
std::optional<double> readAmount(const QJsonValue &value)
{
    // Missing and null mean that no amount was given, which is kept apart from an amount of 0.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    // The text "12,5" becomes "12.5" and is read as 12.5. Text that is still not a number after
    // the replacement gives no amount.
    const double amount = JsonFields::text(value).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(amount) ? std::optional(amount) : std::nullopt;
}

std::optional<QDateTime> readTime(const QJsonObject &row, QStringView key)
{
    return JsonFields::parseDateTime(JsonFields::text(row, key));
}

} // namespace

QString BoardJournalEntry::unitTypeLabel() const
{
    // The label lookup compares with lower-case "chassis" exactly, which is why fromRow
    // lower-cases the unit type.
    return FleetUnitRef::typeLabelOf(unitType);
}

QJsonObject BoardJournalEntry::toRow() const
{
    QJsonObject row{
        {u"company_id"_s, companyId},
        {u"unit_type"_s, unitType},
        {u"unit_label"_s, unitLabel},
        {u"unit_plate"_s, unitPlate},
        {u"unit_internal"_s, unitInternal},
        {u"entry_type"_s, BoardJournalEntryTypes::code(entryType)},
        {u"entry_at"_s, JsonFields::dateTimeText(entryAt.toUTC())},
        {u"body"_s, body},
        {u"created_by_phone"_s, createdByPhone},
        {u"created_by_name"_s, createdByName},
    };
    if (!id.isEmpty())
        row.insert(u"id"_s, id);
    // The test asks whether a value is set, not whether it is nonzero, so a reading of 0 is
    // written.
    if (odometerKm)
        row.insert(u"odometer_km"_s, *odometerKm);
    if (liters)
        row.insert(u"liters"_s, *liters);
    return row;
}

QJsonObject BoardJournalEntry::toLocalJson(const QDateTime &now) const
{
    QJsonObject json = toRow();
    json.insert(u"created_at"_s, JsonFields::dateTimeText(createdAt.value_or(now.toUTC())));
    json.insert(u"local_only"_s, localOnly);
    return json;
}

BoardJournalEntry BoardJournalEntry::fromRow(const QJsonObject &row, const QDateTime &now)
{
    // Read ahead of the other fields because it also stands in for the entry time: a row created
    // at 08:00 without "entry_at" gets 08:00 for both.
    const std::optional<QDateTime> createdAt = readTime(row, u"created_at");
    // Presence decides here, not content. An empty "body" stays empty, and only a missing or null
    // one falls back to "text".
    const QJsonValue body = row.value(u"body");
    // The local mark needs a JSON true, so a row without "local_only", or with the text "true", is
    // not local.
    return BoardJournalEntry{
        .id = JsonFields::text(row, u"id"),
        .companyId = JsonFields::text(row, u"company_id"),
        .unitType = JsonFields::text(row, u"unit_type", u"truck"_s).toLower(),
        .unitLabel = JsonFields::text(row, u"unit_label"),
        .unitPlate = JsonFields::text(row, u"unit_plate"),
        .unitInternal = JsonFields::text(row, u"unit_internal"),
        .entryType = BoardJournalEntryTypes::fromCode(JsonFields::text(row, u"entry_type")),
        .entryAt = readTime(row, u"entry_at").value_or(createdAt.value_or(now.toUTC())),
        .odometerKm = readAmount(row.value(u"odometer_km")),
        .liters = readAmount(row.value(u"liters")),
        .body = body.isUndefined() || body.isNull() ? JsonFields::text(row, u"text")
                                                    : JsonFields::text(row, u"body"),
        .createdByPhone = JsonFields::text(row, u"created_by_phone"),
        .createdByName = JsonFields::text(row, u"created_by_name"),
        .createdAt = createdAt,
        .localOnly = row.value(u"local_only") == QJsonValue(true),
    };
}
