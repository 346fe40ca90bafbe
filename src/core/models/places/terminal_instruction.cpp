/*
 * Builds a driver's tip from a JSON row, filling absent fields with defaults and refusing the row
 * when its vote count cannot be read. The caller passes the current time, so the result depends on
 * the arguments alone.
 */
#include "terminal_instruction.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/row_values.h"

using namespace Qt::StringLiterals;

std::optional<TerminalInstruction> TerminalInstruction::fromRow(const QJsonObject &row,
                                                                const QDateTime &now)
{
    RowValues::NumberReader numbers(row);
    const std::optional<int> upvotes = numbers.integer(u"upvotes");
    // Must follow the read of "upvotes": the reader learns of a bad value only while reading it.
    // An absent count passes and becomes 0.
    if (numbers.failed())
        return std::nullopt;
    return TerminalInstruction{
        .id = JsonFields::text(row, u"id"),
        .locationId = JsonFields::text(row, u"location_id"),
        .authorPhone = JsonFields::text(row, u"author_phone"),
        .text = JsonFields::text(row, u"text"),
        .sourceLang = JsonFields::text(row, u"source_lang", u"en"_s),
        .upvotes = upvotes.value_or(0),
        .createdAt = JsonFields::parseDateTime(JsonFields::text(row, u"created_at")).value_or(now),
        .translatedText = {},
        .phase = JsonFields::text(row, u"phase", u"general"_s),
    };
}
