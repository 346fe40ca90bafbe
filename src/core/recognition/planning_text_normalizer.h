#pragma once

#include <QString>
#include <QStringView>

// Cleans a planning text (a transport order, pasted or recognised from a photo) for the
// line-based planning parser: repairs known misreadings of the Dutch and English marker words,
// joins container numbers split into groups, and moves every section or field marker to the
// start of a line of its own.
class PlanningTextNormalizer
{
public:
    [[nodiscard]] static QString normalize(QStringView text);
};
