#pragma once

#include <QStringView>

// Tests of single lines of a planning text, shared by the section parser and the field
// finders: which lines are labels, field lines, gate numbers or dates rather than parts of an
// address, and which values are too poor to keep.
class PlanningLineTests
{
public:
    // A field line (date, container, type, seal, weight, reference, vehicle ... lines), a gate
    // line, a short TYPE or TAR line, or any line holding UUR (hours).
    [[nodiscard]] static bool isMetaLine(QStringView upperLine);
    // A gate number or a line that starts with a gate word (GATE 3, BRAMA, ВОРОТА ...).
    [[nodiscard]] static bool isGateNoiseLine(QStringView line);
    // A line holding a date, or only a time window.
    [[nodiscard]] static bool looksLikeDateLine(QStringView line);
    // A line of more than three characters that starts with a label word or holds one followed
    // by ":".
    [[nodiscard]] static bool looksLikeLabel(QStringView line);
    // One character, only digits and separators, or a short word in capitals.
    [[nodiscard]] static bool isGarbage(QStringView value);
};
