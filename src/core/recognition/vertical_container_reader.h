#pragma once

#include "recognized_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Container numbers painted one character under the other, or split into short groups (ABC,
// U, 123, 456, 0), which the recogniser returns as many short lines or elements. These rules
// put the characters back together, by line order or by the elements' positions, and pick the
// best ISO 6346 window of the result, read forwards or backwards.
class VerticalContainerReader
{
public:
    // The best window of the stacked short lines, the run of short tokens of the whole text,
    // the whole text and all lines, in that order.
    [[nodiscard]] static std::optional<QString>
    findVerticalOrCompactContainer(const QStringList &lines, QStringView fullText);
    // Whether a compact line is a weight-plate or type word (KG, MAX, 45G1 ...) that stands
    // among the characters of a vertical number.
    [[nodiscard]] static bool isVerticalStackNoise(QStringView compactLine);
    // The best-scoring container number in any window of eleven (or ten, completed with its
    // check digit) characters of the sources, forwards and reversed; the first of equal
    // scores wins.
    [[nodiscard]] static std::optional<QString>
    bestIsoFromCompactSources(const QStringList &sources);
    // The characters of the widest column of element boxes, read top to bottom.
    [[nodiscard]] static std::optional<QString>
    verticalContainerFromGeometry(const RecognizedText &recognized);
};
