/*
 * Turns the markings of a container door into a JSON object by walking one table that pairs each
 * key with its field, so an absent value leaves no key.
 */
#include "exterior_container_markings.h"

#include <array>

using namespace Qt::StringLiterals;

QJsonObject ExteriorContainerMarkings::toJson() const
{
    const std::array<std::pair<QString, const std::optional<QString> *>, 5> values{{
        {u"containerType"_s, &containerType},
        {u"tareKg"_s, &tareKg},
        {u"maxGrossKg"_s, &maxGrossKg},
        {u"payloadKg"_s, &payloadKg},
        {u"cubatureM3"_s, &cubatureM3},
    }};
    QJsonObject json;
    for (const auto &[key, value] : values) {
        if (*value)
            json.insert(key, **value);
    }
    return json;
}
