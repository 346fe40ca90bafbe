#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Identity of places. A place is known under many spellings (a backend location id, a typed
// name, a planned stop's name, the first part of a gate's name); everywhere it is identified by
// its location key and two places are compared only through the matching rules below, so that a
// key made by one component equals the key any other makes of the same text.
//
// These run on the geofence engine's per-fix path: they scan characters by hand and allocate
// only for the keys they return.
class GateLoader
{
public:
    // Answers whether two texts (keys or display names) name the same place, from knowledge
    // beyond their spelling (the alias groups of the driver screen).
    using SamePlaceHook = std::function<bool(QStringView a, QStringView b)>;

    // A gate's place as the destination test sees it.
    struct GatePlace
    {
        QString locationKey; // the gate's location id, else its gate id
        QString name; // the gate's name: place, " — ", role or point label
        QString displayName; // the display name of the gate's place
    };

    // The location key: lower case, every run of characters outside a-z, 0-9 and the Cyrillic
    // block replaced by one "-", no "-" at either end. "DP World!" gives "dp-world".
    [[nodiscard]] static QString slug(QStringView text);
    // The comparison form: lower case with every character outside a-z, 0-9 and the Cyrillic
    // block removed. Never stored.
    [[nodiscard]] static QString normalizeLocationKey(QStringView text);

    // Equal normalised keys, or a prefix with at least 4 characters on both sides, or (loose)
    // containment with at least 5; never across a number ("ect1" is no prefix of "ect12").
    [[nodiscard]] static bool keysMatchCore(QStringView a, QStringView b, bool loose);
    // The loose test with display names, then the same-place hook.
    [[nodiscard]] static bool locationKeysMatch(QStringView a, QStringView b,
                                                QStringView displayA = {},
                                                QStringView displayB = {});
    // Equality and prefix only, with display names, never the hook.
    [[nodiscard]] static bool locationKeysMatchStrict(QStringView a, QStringView b,
                                                      QStringView displayA,
                                                      QStringView displayB = {});
    // Whether the gate belongs to the destination place; every gate does when no destination
    // is set.
    [[nodiscard]] static bool gateMatchesDestination(const GatePlace &gate,
                                                     QStringView destinationKey,
                                                     QStringView destinationDisplay);

    // Installs (or, with an empty function, removes) the process-wide same-place hook.
    static void setSamePlaceHook(SamePlaceHook hook);
};
