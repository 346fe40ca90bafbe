/*
 * Cleans, merges and stores the plates and cargo numbers of a rig. The setters clean text on the
 * way in, while completedFrom and fromJson copy it as it stands, which is why the cargo readers
 * clean it again. Merging and both JSON directions walk the fields by index through numbersOf, so
 * its order has to match jsonKeys.
 */
#include "rig_numbers.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The six numbers in the order of RigNumbers::jsonKeys; const for a const rig.
template<typename Rig> auto numbersOf(Rig &rig)
{
    // The pointers lead into the caller's rig and are valid only while it lives. Reordering them
    // would store values under the wrong keys.
    return std::array{&rig.truck.plate,      &rig.truck.internal,   &rig.chassis.plate,
                      &rig.chassis.internal, &rig.container.number, &rig.seal.number};
}

constexpr QChar numberSeparator = u',';

} // namespace

void RigUnit::setValues(const QString &newPlate, const QString &newInternal)
{
    plate = InputNormalizer::upperTrimmed(newPlate);
    internal = InputNormalizer::upperTrimmed(newInternal);
}

bool RigUnit::applyPlate(const QString &recognised)
{
    const QString upper = InputNormalizer::upperTrimmed(recognised);
    if (upper.isEmpty())
        return false;
    plate = upper;
    return true;
}

void RigCargoNumber::setPrimaryValue(const QString &value)
{
    number = InputNormalizer::upperTrimmed(value);
}

void RigCargoNumber::applyValue(const QString &value)
{
    if (!value.trimmed().isEmpty())
        setPrimaryValue(value);
}

RigNumbers RigNumbers::completedFrom(const RigNumbers &other) const
{
    RigNumbers completed = *this;
    // These pointers lead into the copy, so writing through them leaves this rig unchanged.
    const auto numbers = numbersOf(completed);
    const auto others = numbersOf(other);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Each number is decided alone, so a truck's plate and its board number may come from
        // different rigs.
        if (numbers[i]->trimmed().isEmpty())
            *numbers[i] = *others[i];
    }
    return completed;
}

QString RigCargoNumber::primaryValue() const
{
    // "ab1, cd2" gives "AB1", and ", cd2" gives an empty text.
    return InputNormalizer::upperTrimmed(number.section(numberSeparator, 0, 0));
}

QString RigCargoNumber::allValues() const
{
    QStringList values;
    // "ab1,, cd2" splits into "ab1", "" and " cd2", and comes back as "AB1, CD2".
    for (const QString &value : number.split(numberSeparator)) {
        const QString cleaned = InputNormalizer::upperTrimmed(value);
        if (!cleaned.isEmpty())
            values << cleaned;
    }
    return values.join(u", "_s);
}

std::array<QString *, 6> RigNumbers::numbers()
{
    return numbersOf(*this);
}

std::array<const QString *, 6> RigNumbers::numbers() const
{
    return numbersOf(*this);
}

QJsonObject RigNumbers::toJson() const
{
    QJsonObject json;
    const auto values = numbers();
    for (std::size_t i = 0; i < jsonKeys.size(); ++i)
        json.insert(jsonKeys[i], *values[i]);
    return json;
}

RigNumbers RigNumbers::fromJson(const QJsonObject &json)
{
    RigNumbers rig;
    const auto values = rig.numbers();
    for (std::size_t i = 0; i < jsonKeys.size(); ++i)
        *values[i] = JsonFields::text(json, jsonKeys[i]);
    return rig;
}
