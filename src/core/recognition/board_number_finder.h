#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The fleet's own board number of a truck or chassis among recognised lines: a labelled
// number (INTERNAL 1234, BORT 77, № 12), a letter with two dashed groups (K 12-345), a letter
// and four to six digits (A12345), or three or four digits alone.
class BoardNumberFinder
{
public:
    // The best board number of the lines; texts of `exclude` (the plates just read) are never
    // taken, compared without blanks and dashes.
    [[nodiscard]] static std::optional<QString>
    findInternalNumber(const QStringList &lines, const QSet<QString> &exclude = {});
};
