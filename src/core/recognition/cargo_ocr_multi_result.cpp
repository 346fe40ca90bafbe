/*
 * Summarises one recognition result as a count, an emptiness test and a JSON object. count() and
 * isEmpty() are not opposites: a board number that is present but empty counts as one item, yet
 * leaves the result empty.
 */
#include "cargo_ocr_multi_result.h"

#include "core/models/common/enum_names.h"
#include "exterior_container_markings.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] bool isFilled(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

int CargoOcrMultiResult::count() const
{
    // Pointers, so that the optional strings are not copied just to be counted.
    const std::array<const std::optional<QString> *, 4> counted{&containerType, &tareKg, &payloadKg,
                                                                &cubatureM3};
    return int(results.size()) + (internalNumber ? 1 : 0)
        + int(std::count_if(counted.begin(), counted.end(),
                            [](const auto *value) { return isFilled(*value); }));
}

bool CargoOcrMultiResult::isEmpty() const
{
    // A result with only lines, a mode, an image path or a gross mass is still empty.
    return results.isEmpty() && !isFilled(internalNumber) && !isFilled(containerType)
        && !isFilled(tareKg) && !isFilled(payloadKg) && !isFilled(cubatureM3);
}

CargoOcrMultiResult CargoOcrMultiResult::withImagePath(const QString &path) const
{
    CargoOcrMultiResult copy = *this;
    copy.imagePath = path;
    return copy;
}

QJsonObject CargoOcrMultiResult::toJson() const
{
    // Filled by position, so the order here must follow the member order of
    // ExteriorContainerMarkings.
    const ExteriorContainerMarkings markings{containerType, tareKg, maxGrossKg, payloadKg,
                                             cubatureM3};
    QJsonObject json = markings.toJson();
    QJsonObject fields;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        fields.insert(enumName(it.key()), it.value().toJson());
    // Inserted even when there are no fields or lines, unlike the optional values below.
    json.insert(u"results"_s, fields);
    json.insert(u"lines"_s, QJsonArray::fromStringList(lines));
    if (internalNumber)
        json.insert(u"internalNumber"_s, *internalNumber);
    if (mode)
        json.insert(u"mode"_s, enumName(*mode));
    if (imagePath)
        json.insert(u"imagePath"_s, *imagePath);
    return json;
}
