#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// How likely two place names denote one place, from the names alone, as a number from 0 to 1;
// and the two guards that forbid merging two names outright: numbered units of one yard ("ECT 1"
// and "ECT 2" are different places) and names that carry different functions ("Delta Gate" is
// where trucks enter, "Delta Parking" where they wait).
class LocationNameSimilarity
{
public:
    // 0 when a guard holds; 1 for equal keys; a prefix or a contained key scores high; else the
    // overlap of the names' words.
    [[nodiscard]] static double score(QStringView a, QStringView b);
    // Whether one of the two guards holds.
    [[nodiscard]] static bool refuseMerge(QStringView a, QStringView b);
    // Two numbered units of one family with different numbers.
    [[nodiscard]] static bool distinctNumberedYardUnits(QStringView a, QStringView b);
    // Both names carry a function and the functions differ; a name without one never conflicts.
    [[nodiscard]] static bool hasConflictingFunctionTags(QStringView a, QStringView b);
    // The canonical function word of the name ("entry", "exit", "parking", "office", "dock",
    // "queue", "inspection", "warehouse"), or nothing.
    [[nodiscard]] static std::optional<QString> functionTag(QStringView name);
    // The name's key when the name is a numbered unit, else nothing.
    [[nodiscard]] static QSet<QString> yardUnitIds(QStringView name);
    // Whether the name's key is a family of letters followed by a unit number ("ect2").
    [[nodiscard]] static bool isNumberedYardUnit(QStringView name);
};
