#pragma once

#include "core/models/cmr/cmr_document.h"

#include <QString>
#include <QStringList>

// What the capture screen reads in the texts of a note: whether a text is a whole transport
// order, the lines offered as chips, the container type and tare a text names; and the tare line
// it writes into the note's marks.
class CmrPlanningText
{
public:
    static constexpr int maxChips = 12;

    // A text of more than 80 characters with one of the markers of a transport order.
    [[nodiscard]] static bool looksLikeFullPlanning(const QString &text);
    // The lines of 3 to 80 characters, trimmed, the first twelve.
    [[nodiscard]] static QStringList chipsFromPlanning(const QString &text);
    [[nodiscard]] static QString extractTypeHint(const QString &text);
    [[nodiscard]] static QString extractTareKg(const QString &text);
    [[nodiscard]] static CmrDocument upsertTareInMarks(const CmrDocument &document,
                                                       const QString &digits);
};
