#pragma once

#include <QString>

// A label split into the emoji it begins with and the words after it, for rows that show an
// icon beside their text: the label's own emoji stands as that icon, so no row shows two.
struct LeadingEmoji
{
    QString emoji; // empty when the label's first word has a letter or a digit
    QString text; // the whole label when it has no emoji of its own

    [[nodiscard]] static LeadingEmoji of(const QString &label);
};
