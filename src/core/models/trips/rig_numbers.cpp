#include "rig_numbers.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"

#include <array>

namespace {

constexpr std::array<QStringView, 6> jsonKeys{u"truckPlate",      u"truckInternal", u"chassisPlate",
                                              u"chassisInternal", u"containerNo",   u"sealNo"};

// The six numbers in the order of the keys above; const for a const rig.
template<typename Rig> auto numbersOf(Rig &rig)
{
    return std::array{&rig.truck.plate,      &rig.truck.internal,   &rig.chassis.plate,
                      &rig.chassis.internal, &rig.container.number, &rig.seal.number};
}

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
    const auto numbers = numbersOf(completed);
    const auto others = numbersOf(other);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i]->trimmed().isEmpty())
            *numbers[i] = *others[i];
    }
    return completed;
}

QJsonObject RigNumbers::toJson() const
{
    QJsonObject json;
    const auto numbers = numbersOf(*this);
    for (std::size_t i = 0; i < jsonKeys.size(); ++i)
        json.insert(jsonKeys[i], *numbers[i]);
    return json;
}

RigNumbers RigNumbers::fromJson(const QJsonObject &json)
{
    RigNumbers rig;
    const auto numbers = numbersOf(rig);
    for (std::size_t i = 0; i < jsonKeys.size(); ++i)
        *numbers[i] = JsonFields::text(json, jsonKeys[i]);
    return rig;
}
