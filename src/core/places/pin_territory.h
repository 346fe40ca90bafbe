#pragma once

#include <QStringView>

// Which place names may take part in merging places (the alias registry's duplicate
// suggestions): a role word names no place of its own.
class PinTerritory
{
public:
    [[nodiscard]] static bool isLocationMergeCandidateName(QStringView name);
};
