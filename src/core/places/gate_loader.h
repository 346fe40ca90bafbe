#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_keys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <functional>
#include <optional>

// Identity of places: everywhere a place is identified by its location key (LocationKeys) and
// two places are compared only through the matching rules here, which add what this process
// knows beyond spelling to the spelling rules: the names of the location profiles read with the
// pins, and the same-place hook of the alias registry. The composition root holds the one
// instance of the process; the pure rules are static.
class GateLoader : public LocationKeys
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

    // The loose test with display names, then the same-place hook.
    [[nodiscard]] bool locationKeysMatch(QStringView a, QStringView b, QStringView displayA = {},
                                         QStringView displayB = {}) const;
    // Whether the gate belongs to the destination place; every gate does when no destination
    // is set.
    [[nodiscard]] bool gateMatchesDestination(const GatePlace &gate, QStringView destinationKey,
                                              QStringView destinationDisplay) const;

    // Installs (or, with an empty function, removes) the same-place hook.
    void setSamePlaceHook(SamePlaceHook hook);
    // The installed same-place hook; an empty function while none is installed.
    [[nodiscard]] const SamePlaceHook &samePlaceHook() const { return m_samePlaceHook; }

    // The name shown for a place: its display form (LocationNameFilter::normalizeDisplay) when
    // that is usable, else the name of the location profile it is the key or id of, else
    // empty. A weak label that some writer took from a location id thus shows the profile's
    // name.
    [[nodiscard]] QString displayLocationName(QStringView name) const;
    // The name shown for a gate's place: from its name, else from the profile of its location
    // id.
    [[nodiscard]] QString displayLocationNameFromGate(const GateDefinition &gate) const;
    // Replaces the map of location id to profile display name, in one step, on every fetch of
    // the gate pins; never stored on the device.
    void setLocationProfileNames(const QHash<QString, QString> &displayNameById);
    // The map as the last fetch left it.
    [[nodiscard]] const QHash<QString, QString> &locationProfileNames() const
    {
        return m_profileDisplayById;
    }
    // Sets one entry of the map after a place was renamed.
    void patchLocationProfileName(QStringView locationId, QStringView displayName);
    // Replaces the map of location id to the stored type code of its profile, alike.
    void setLocationProfileTypes(const QHash<QString, QString> &typeCodeById);
    // The stored type code of the place's profile; none for a place without one.
    [[nodiscard]] std::optional<QString> locationProfileType(QStringView locationId) const;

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

private:
    QHash<QString, QString> m_profileDisplayById; // location id (trimmed, lower case) -> name
    QHash<QString, QString> m_profileTypeById; // location id (trimmed, lower case) -> type code
    SamePlaceHook m_samePlaceHook;
};
