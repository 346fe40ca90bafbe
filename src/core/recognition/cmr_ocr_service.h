#pragma once

#include "cmr_ocr_parse_result.h"

#include <QString>
#include <QStringView>

// Reads the texts that fill a CMR note: the planning of a container trip (a transport order
// with its header, pickup, unloading and empty-return sections, pasted or recognised from a
// photo) and the text of a paper or container photographed at the terminal. Pure functions:
// any text is accepted, and what cannot be read stays ''.
class CmrOcrService
{
public:
    // The planning text prepared for the parser: marker words repaired and put on lines of
    // their own, split container numbers joined.
    [[nodiscard]] static QString normalizeOcrText(QStringView text);
    // The boxes a planning text fills, from its normalised form (raw text may be passed).
    [[nodiscard]] static CmrOcrParseResult parsePlanningText(QStringView text);
    // The vehicle and container numbers, the plate markings and the box 6 text of the raw
    // text of a terminal photo.
    [[nodiscard]] static CmrOcrParseResult parseTerminalText(QStringView text);
};
