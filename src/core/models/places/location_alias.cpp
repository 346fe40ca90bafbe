/*
 * Maps a place's alias to a table row and back; the row id is computed from the location id and
 * the name on each write and is not read back.
 */
#include "location_alias.h"

#include "core/models/common/json_fields.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString LocationAlias::aliasId() const
{
    // Lists lower-case letters only, so the name is lowered first: "Gate #5" at "dp" gives
    // "dp_gate_5".
    static const QRegularExpression otherCharacters(u"[^a-z0-9\u0400-\u04FF]+"_s);
    return locationId + u'_' + aliasName.toLower().replace(otherCharacters, u"_"_s);
}

QJsonObject LocationAlias::toRow() const
{
    return {
        {u"alias_id"_s, aliasId()},
        {u"location_id"_s, locationId},
        {u"alias_name"_s, aliasName},
        {u"source"_s, source},
        {u"created_by_phone"_s, createdByPhone},
        {u"company_id"_s, companyId},
        {u"updated_at"_s, updatedAt.toUTC().toString(Qt::ISODateWithMs)},
    };
}

LocationAlias LocationAlias::fromRow(const QJsonObject &row)
{
    // Trimmed because both go into aliasId(): a name read as "Port " would otherwise end in an
    // extra "_".
    return LocationAlias{
        .locationId = JsonFields::text(row, u"location_id").trimmed(),
        .aliasName = JsonFields::text(row, u"alias_name").trimmed(),
        .source = JsonFields::text(row, u"source"),
        .createdByPhone = JsonFields::text(row, u"created_by_phone"),
        .companyId = JsonFields::text(row, u"company_id"),
        .updatedAt = JsonFields::dateTime(row, u"updated_at").value_or(QDateTime()),
    };
}
