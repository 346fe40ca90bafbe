#include "cargo_ocr_multi_result.h"

#include "core/models/enum_names.h"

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
    const std::array<const std::optional<QString> *, 4> counted{&containerType, &tareKg, &payloadKg,
                                                                &cubatureM3};
    return int(results.size()) + (internalNumber ? 1 : 0)
        + int(std::count_if(counted.begin(), counted.end(),
                            [](const auto *value) { return isFilled(*value); }));
}

bool CargoOcrMultiResult::isEmpty() const
{
    return results.isEmpty() && !isFilled(internalNumber) && !isFilled(containerType)
        && !isFilled(tareKg) && !isFilled(payloadKg) && !isFilled(cubatureM3);
}

QJsonObject CargoOcrMultiResult::toJson() const
{
    QJsonObject fields;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        fields.insert(enumName(it.key()), it.value().toJson());
    QJsonObject json{{u"results"_s, fields}, {u"lines"_s, QJsonArray::fromStringList(lines)}};
    const std::array<std::pair<QString, const std::optional<QString> *>, 6> optionalValues{{
        {u"internalNumber"_s, &internalNumber},
        {u"containerType"_s, &containerType},
        {u"tareKg"_s, &tareKg},
        {u"maxGrossKg"_s, &maxGrossKg},
        {u"payloadKg"_s, &payloadKg},
        {u"cubatureM3"_s, &cubatureM3},
    }};
    for (const auto &[key, value] : optionalValues) {
        if (*value)
            json.insert(key, **value);
    }
    return json;
}
