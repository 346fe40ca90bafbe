#pragma once

#include "core/models/gate_definition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>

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

    // The core rule on comparison forms that the caller computed once (normalizeLocationKey),
    // as the geofence engine holds them for every pin: no text is normalised per comparison.
    [[nodiscard]] static bool keysMatchCoreNormalized(QStringView normalizedA,
                                                      QStringView normalizedB, bool loose);
    // The installed same-place hook; an empty function while none is installed.
    [[nodiscard]] static const SamePlaceHook &currentSamePlaceHook();

    // The name shown for a place: its display form (LocationNameFilter::normalizeDisplay) when
    // that is usable, else the name of the location profile it is the key or id of, else
    // empty. A weak label that some writer took from a location id thus shows the profile's
    // name.
    [[nodiscard]] static QString displayLocationName(QStringView name);
    // The name shown for a gate's place: from its name, else from the profile of its location
    // id.
    [[nodiscard]] static QString displayLocationNameFromGate(const GateDefinition &gate);
    // Replaces the process-wide map of location id to profile display name, in one step, on
    // every fetch of the gate pins; never stored on the device.
    static void setLocationProfileNames(const QHash<QString, QString> &displayNameById);
    // Sets one entry of the map after a place was renamed.
    static void patchLocationProfileName(QStringView locationId, QStringView displayName);

    // A gate's location key: its location id, else its gate id.
    [[nodiscard]] static QString locationKey(const GateDefinition &gate);
    // The role of a pin row's role word; anything unknown (also empty) is an entry.
    [[nodiscard]] static GateRole parseRole(QStringView word);
    // The clean pins of the crowd-built terminal rows: unusable rows dropped, pins of one place
    // and role within 35 m merged, exits next to a busier entry of their place dropped.
    [[nodiscard]] static QList<GateDefinition> fromTerminalRows(const QList<QVariantMap> &rows);
    // The merging step alone.
    [[nodiscard]] static QList<GateDefinition>
    mergeNearbyDuplicates(const QList<GateDefinition> &gates);
};
