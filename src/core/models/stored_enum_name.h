#pragma once

#include "enum_names.h"

#include <QStringView>

// The enumerator whose stored name is exactly the given text. QMetaEnum also accepts names
// with a scope ("TripActions::gateIn", "::gateIn"), which this program never writes, so a
// stored text only counts when the name of the value found spells it back.
template<typename E> [[nodiscard]] E storedEnumFromName(QStringView name, E fallback)
{
    const std::optional<E> value = enumFromName<E>(name);
    return value && enumName(*value) == name ? *value : fallback;
}
