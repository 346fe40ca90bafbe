#pragma once

#include "cmr_field_id.h"

#include "core/models/cmr/cmr_document.h"

#include <QString>

// Reads the text of one box of a note and writes an edited text back. A box whose own field is
// empty reads as the text the program derives for it (the container and seal of box 6, the
// chassis and time captions of boxes 13 and 18, the carrier of box 16, the next carrier of box
// 17, the capture date of box 21). Writing boxes 6, 13 and 18 also takes the container, seal,
// chassis and truck numbers back out of the text, so the note's numbers follow what was typed.
class CmrFieldAccessor
{
public:
    [[nodiscard]] static QString read(const CmrDocument &document, CmrFieldId field);
    // The text is stored trimmed. Box 16 is never written: the carrier comes from the company
    // profile and the cargo card.
    [[nodiscard]] static CmrDocument write(const CmrDocument &document, CmrFieldId field,
                                           const QString &text);

    // The chassis plate and board number that are known, joined by " / ". A board number
    // without a plate keeps the separator in front ("/ 77"), so that writing the line back
    // does not take the board number for the plate.
    [[nodiscard]] static QString chassisLine(const CmrDocument &document);
    // The same of the truck.
    [[nodiscard]] static QString truckLine(const CmrDocument &document);

private:
    [[nodiscard]] static QString derived(const CmrDocument &document, CmrFieldId field);
    static void parseMarksAndNumbers(CmrDocument &document, const QString &text);
    static void parseSenderInstructions(CmrDocument &document, const QString &text);
    static void parseCarrierReservations(CmrDocument &document, const QString &text);
};
