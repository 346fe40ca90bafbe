/*
 * Cuts a label at its first space and takes the first word as its emoji if no code point in it is
 * a letter or a digit.
 */
#include "leading_emoji.h"

#include <QList>

#include <algorithm>

LeadingEmoji LeadingEmoji::of(const QString &label)
{
    const QString trimmed = label.trimmed();
    const qsizetype space = trimmed.indexOf(u' ');
    // A label of one word, even a lone emoji, is returned whole as text.
    if (space <= 0)
        return {{}, label};
    const QString first = trimmed.first(space);
    // Whole code points, because an emoji may take two UTF-16 units, which can't be judged one by
    // one.
    const QList<uint> codePoints = first.toUcs4();
    const bool symbol = std::ranges::none_of(
        codePoints, [](uint point) { return QChar::isLetterOrNumber(char32_t(point)); });
    if (!symbol)
        return {{}, label};
    return {first, trimmed.sliced(space + 1).trimmed()};
}
