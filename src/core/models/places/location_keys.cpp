/*
 * Builds the two spellings of a place key and decides whether two keys name the same place. Both
 * spellings are made from one lower-casing pass and one character test, so they differ only in the
 * "-" between words. The public comparisons all end in one shared rule, which tries equality, then
 * a prefix, then, if loose, containment. Keys are normalised before that rule, except where the
 * caller passes forms it already holds.
 */
#include "location_keys.h"

#include <algorithm>

namespace {

// Both limits count UTF-16 units of the shorter normalised key, so "-" and spaces do not help a
// short key reach them.
constexpr qsizetype minPrefixLength = 4;
constexpr qsizetype minContainedLength = 5;

// Expects a lowered character: a capital Latin letter would count as a separator.
[[nodiscard]] bool isKeyChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= 0x0400 && c <= 0x04FF);
}

[[nodiscard]] bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Calls visit with every UTF-16 unit of the text after the locale-independent Unicode
// lower-case mapping. Plain ASCII, the usual case for backend ids, is lowered in place; other
// text goes through the full mapping once, which may change its length (U+0130 lowers to two
// units).
template<typename Visit> void forEachLowered(QStringView text, Visit &&visit)
{
    const bool ascii
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            visit(unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit);
        }
        return;
    }
    const QString lowered = text.toString().toLower();
    for (const QChar c : lowered)
        visit(c.unicode());
}

// True when the part of `longer` at [start, start + length) begins or ends inside a number:
// "ect1" found in "ect12" names terminal 12, not terminal 1.
[[nodiscard]] bool splitsNumber(QStringView longer, qsizetype start, qsizetype length)
{
    // Needs a length of at least 1 and a part that lies within `longer`, as it reads the part's
    // first and last characters; the callers' minimum lengths ensure the former.
    const qsizetype end = start + length;
    const bool cutBefore = start > 0 && isDigit(longer[start - 1]) && isDigit(longer[start]);
    const bool cutAfter = end < longer.size() && isDigit(longer[end - 1]) && isDigit(longer[end]);
    return cutBefore || cutAfter;
}

// Both texts must already be normalised. An empty one matches nothing, not even another empty one,
// so two names made only of punctuation are not the same place.
[[nodiscard]] bool normalizedKeysMatch(QStringView a, QStringView b, bool loose)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const bool aShorter = a.size() < b.size();
    const QStringView shorter = aShorter ? a : b;
    const QStringView longer = aShorter ? b : a;
    if (shorter.size() >= minPrefixLength && longer.startsWith(shorter)
        && !splitsNumber(longer, 0, shorter.size()))
        return true;
    if (!loose || shorter.size() < minContainedLength)
        return false;
    // One split number does not settle it, so later places are tried: "dock1" in "dock12dock1" is
    // cut at 0 but stands whole at 6.
    for (qsizetype at = longer.indexOf(shorter); at >= 0; at = longer.indexOf(shorter, at + 1)) {
        if (!splitsNumber(longer, at, shorter.size()))
            return true;
    }
    return false;
}

} // namespace

QString LocationKeys::slug(QStringView text)
{
    QString key;
    key.reserve(text.size());
    bool separatorPending = false;
    forEachLowered(text, [&](char16_t c) {
        if (!isKeyChar(c)) {
            // The "-" is only noted here and written before the next key character. Leading
            // separators are dropped because the key is still empty, and a trailing one, like the
            // "!" of "DP World!", is never written.
            separatorPending = !key.isEmpty();
            return;
        }
        if (separatorPending) {
            key.append(u'-');
            separatorPending = false;
        }
        key.append(QChar(c));
    });
    return key;
}

QString LocationKeys::normalizeLocationKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    forEachLowered(text, [&](char16_t c) {
        if (isKeyChar(c))
            key.append(QChar(c));
    });
    return key;
}

bool LocationKeys::keysMatchCore(QStringView a, QStringView b, bool loose)
{
    return normalizedKeysMatch(normalizeLocationKey(a), normalizeLocationKey(b), loose);
}

bool LocationKeys::locationKeysMatchStrict(QStringView a, QStringView b, QStringView displayA,
                                           QStringView displayB)
{
    return keysOrDisplaysMatch(a, b, displayA.trimmed(), displayB.trimmed(), false);
}

bool LocationKeys::keysMatchCoreNormalized(QStringView normalizedA, QStringView normalizedB,
                                           bool loose)
{
    return normalizedKeysMatch(normalizedA, normalizedB, loose);
}

bool LocationKeys::keysOrDisplaysMatch(QStringView a, QStringView b, QStringView displayA,
                                       QStringView displayB, bool loose)
{
    // The display names are normalised only if the keys themselves do not match.
    const QString keyA = LocationKeys::normalizeLocationKey(a);
    const QString keyB = LocationKeys::normalizeLocationKey(b);
    if (normalizedKeysMatch(keyA, keyB, loose))
        return true;
    const QString nameA = LocationKeys::normalizeLocationKey(displayA);
    const QString nameB = LocationKeys::normalizeLocationKey(displayB);
    // An empty display name adds no match, as the shared rule refuses empty texts.
    return normalizedKeysMatch(nameA, keyB, loose) || normalizedKeysMatch(keyA, nameB, loose)
        || normalizedKeysMatch(nameA, nameB, loose);
}
