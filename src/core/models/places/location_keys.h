#pragma once

#include <QString>
#include <QStringView>

// The location key of a place and the spelling rules that compare two keys. A place is known
// under many spellings (a backend location id, a typed name, a planned stop's name, the first
// part of a gate's name); a key made by one component equals the key any other makes of the
// same text.
//
// These run on the geofence engine's per-fix path: they scan characters by hand and allocate
// only for the keys they return.
class LocationKeys
{
public:
    // The location key: lower case, every run of characters outside a-z, 0-9 and the Cyrillic
    // block replaced by one "-", no "-" at either end. "DP World!" gives "dp-world".
    [[nodiscard]] static QString slug(QStringView text);
    // The comparison form: lower case with every character outside a-z, 0-9 and the Cyrillic
    // block removed. Never stored.
    [[nodiscard]] static QString normalizeLocationKey(QStringView text);

    // Equal normalised keys, or a prefix with at least 4 characters on both sides, or (loose)
    // containment with at least 5; never across a number ("ect1" is no prefix of "ect12").
    [[nodiscard]] static bool keysMatchCore(QStringView a, QStringView b, bool loose);
    // The core rule on comparison forms that the caller computed once (normalizeLocationKey),
    // as the geofence engine holds them for every pin: no text is normalised per comparison.
    [[nodiscard]] static bool keysMatchCoreNormalized(QStringView normalizedA,
                                                      QStringView normalizedB, bool loose);
    // The core rule on the keys and on each display name in place of its key. The slug of a
    // display name normalises to the display name's own normalised form, so no slug is built.
    [[nodiscard]] static bool keysOrDisplaysMatch(QStringView a, QStringView b,
                                                  QStringView displayA, QStringView displayB,
                                                  bool loose);
    // Equality and prefix only, with display names, never any knowledge beyond spelling.
    [[nodiscard]] static bool locationKeysMatchStrict(QStringView a, QStringView b,
                                                      QStringView displayA,
                                                      QStringView displayB = {});
};
