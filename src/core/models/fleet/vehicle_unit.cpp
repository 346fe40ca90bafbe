/*
 * Keeps a vehicle's numbers as an ordered list and converts it to and from stored JSON, including
 * records that hold only a plate and an internal number. Position carries the meaning: the first
 * number is the plate, the second the internal number. Numbers are stored and merged trimmed and
 * upper-cased, but searched in the looser form of InputNormalizer. The methods clean the list
 * through normalizedNumbers first, so it may hold raw text.
 */
#include "vehicle_unit.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString numberForm(const QString &number)
{
    return number.trimmed().toUpper();
}

QStringList numbersFromArray(const QJsonArray &array)
{
    QStringList numbers;
    for (const QJsonValue item : array) {
        const QString number = numberForm(JsonFields::text(item));
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

// The numbers as stored: a list, or a text holding one; nothing when neither is there.
std::optional<QStringList> storedNumbers(const QJsonValue &value)
{
    // A list counts as found even when it is empty, so fromJson does not then fall back to the
    // plate and internal keys.
    if (value.isArray())
        return numbersFromArray(value.toArray());
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    // toJson writes the list as JSON text, so its output is read back here. Text that does not
    // parse gives a document that is not an array, and the caller falls back to the older keys.
    const QJsonDocument decoded = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!decoded.isArray())
        return std::nullopt;
    return numbersFromArray(decoded.array());
}

// Whether one of the numbers, normalised, stands to the normalised text as `matches` asks; never
// for a text of separators alone.
template<typename Matches>
bool anyNumber(const QStringList &numbers, const QString &text, Matches matches)
{
    // The empty check matters most for the prefix search, since every number starts with an empty
    // text and any unit would match.
    const QString wanted = InputNormalizer::normalizeVehicleNumber(text);
    return !wanted.isEmpty() && std::ranges::any_of(numbers, [&](const QString &candidate) {
        return matches(InputNormalizer::normalizeVehicleNumber(candidate), wanted);
    });
}

} // namespace

// Blank entries are dropped and later ones move up, so a blank followed by "ab1" gives "AB1" as
// the first number, the plate.
QStringList VehicleUnit::normalizedNumbers() const
{
    QStringList normalized;
    for (const QString &number : numbers) {
        const QString form = numberForm(number);
        if (!form.isEmpty())
            normalized.append(form);
    }
    return normalized;
}

QString VehicleUnit::primaryPlate() const
{
    // value() gives an empty text when the list is too short, where at() would assert. A unit with
    // one number thus has a plate and an empty internal number.
    return normalizedNumbers().value(0);
}

QString VehicleUnit::primaryInternal() const
{
    return normalizedNumbers().value(1);
}

bool VehicleUnit::containsNumber(const QString &number) const
{
    return anyNumber(normalizedNumbers(), number, std::equal_to<>());
}

bool VehicleUnit::hasNumberStartingWith(const QString &typed) const
{
    // anyNumber passes the unit's own number first and the typed text second; swapped, a unit
    // would match only when the typed text starts with its number.
    return anyNumber(normalizedNumbers(), typed, [](const QString &own, const QString &start) {
        return own.startsWith(start);
    });
}

VehicleUnit VehicleUnit::mergeNumber(const QString &number, const QString &updater,
                                     const QString &organisation, const QDateTime &changedAt) const
{
    const QString added = numberForm(number);
    // A blank number leaves the whole unit as it was, including who changed it and when.
    if (added.isEmpty())
        return *this;
    QStringList merged = normalizedNumbers();
    merged.append(added);
    // removeDuplicates keeps the first occurrence, so plate and internal number hold their places:
    // merging "b2" into A1, B2 gives A1, B2 again. Updater, organisation and time are replaced
    // even then.
    merged.removeDuplicates();
    return VehicleUnit{
        .unitId = unitId,
        .vehicleType = vehicleType,
        .numbers = merged,
        .lastKnownOrg = organisation,
        .updatedBy = updater,
        .updatedAt = changedAt,
    };
}

VehicleUnit VehicleUnit::mergeNumbers(const QStringList &newNumbers, const QString &updater,
                                      const QString &organisation, const QDateTime &changedAt) const
{
    // Each round merges into the result of the one before, so new numbers are added in the given
    // order. An empty list returns the unit unchanged.
    VehicleUnit unit = *this;
    for (const QString &number : newNumbers)
        unit = unit.mergeNumber(number, updater, organisation, changedAt);
    return unit;
}

QJsonObject VehicleUnit::toJson() const
{
    // The list, the plate and the internal number are all written from this one cleaned copy, so
    // they agree with each other.
    const QStringList own = normalizedNumbers();
    QJsonObject json{
        {u"unitId"_s, unitId},
        {u"vehicleType"_s, enumName(vehicleType)},
        {u"numbers"_s,
         QString::fromUtf8(
             QJsonDocument(QJsonArray::fromStringList(own)).toJson(QJsonDocument::Compact))},
        {u"lastKnownOrg"_s, lastKnownOrg},
        {u"updatedBy"_s, updatedBy},
        {u"updatedAt"_s, JsonFields::dateTimeText(updatedAt)},
    };
    // The first two numbers are repeated under the older keys. A unit with one number gets a plate
    // key and no internal key.
    if (!own.isEmpty())
        json.insert(u"plate"_s, own.at(0));
    if (own.size() >= 2)
        json.insert(u"internal"_s, own.at(1));
    return json;
}

VehicleUnit VehicleUnit::fromJson(const QJsonObject &json, const QDateTime &now)
{
    const QString plate = numberForm(JsonFields::text(json, u"plate"));
    const QString internal = numberForm(JsonFields::text(json, u"internal"));
    QStringList legacyNumbers{plate, internal};
    // An empty text equals a null QString, so this drops whichever of the two is missing.
    legacyNumbers.removeAll(QString());
    const VehicleType type = VehicleTypes::fromString(JsonFields::text(json, u"vehicleType"))
                                 .value_or(VehicleType::truck);
    const QString storedId = JsonFields::text(json, u"unitId");
    // The made-up id depends only on the record's type, plate and internal number, so reading the
    // same record again gives the same id. A truck with plate AA1 and internal number 7 becomes
    // "legacy_truck_AA1_7". A stored id is used as it stands, without trimming.
    const QString unitId = storedId.trimmed().isEmpty()
        ? u"legacy_"_s + enumName(type) + u'_' + plate + u'_' + internal
        : storedId;
    // The plate and internal keys supply the numbers only when storedNumbers finds no list.
    // Likewise, the company id serves as the organisation only when "lastKnownOrg" gives no value.
    return VehicleUnit{
        .unitId = unitId,
        .vehicleType = type,
        .numbers = storedNumbers(json.value(u"numbers")).value_or(legacyNumbers),
        .lastKnownOrg = JsonFields::optionalText(json, u"lastKnownOrg")
                            .value_or(JsonFields::text(json, u"companyId")),
        .updatedBy = JsonFields::text(json, u"updatedBy"),
        .updatedAt = JsonFields::dateTime(json, u"updatedAt").value_or(now),
    };
}
