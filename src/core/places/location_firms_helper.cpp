/*
 * Turns a name picked by the user into a location id, and that id into the firms found there. The
 * id comes from a chain of ever weaker sources, where the first hit ends the search, so the order
 * of the steps decides the result. Place comparisons go through the GateLoader, while firm and pin
 * names are compared directly as trimmed text without regard to case.
 */
#include "location_firms_helper.h"

#include "gate_loader.h"

#include <algorithm>

// Keeps a reference, not a copy: the GateLoader must outlive this helper.
LocationFirmsHelper::LocationFirmsHelper(const GateLoader &places)
    : m_places(places)
{
}

std::optional<QString> LocationFirmsHelper::resolveLocationId(const QList<LocationFirm> &firms,
                                                              const QList<GateDefinition> &gates,
                                                              const QString &name) const
{
    const QString picked = name.trimmed();
    if (picked.isEmpty())
        return std::nullopt;
    // A firm's own name goes first, so it wins even when a pin bears the same name.
    if (const std::optional<LocationFirm> firm = firmByName(picked, firms))
        return firm->locationId;
    const QString key = GateLoader::slug(picked);
    const auto isPlace = [&](const QString &locationId) {
        return m_places.locationKeysMatch(locationId, key, {}, picked);
    };
    for (const GateDefinition &gate : gates) {
        const QString id = gate.locationId.trimmed();
        // A pin without a location id is passed over even when its name matches, as it has no id
        // to give; a later pin or firm may still answer.
        if (!id.isEmpty()
            && (isPlace(id) || gate.name.trimmed().compare(picked, Qt::CaseInsensitive) == 0))
            return id;
    }
    for (const LocationFirm &firm : firms) {
        if (isPlace(firm.locationId))
            return firm.locationId;
    }
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

QList<LocationFirm> LocationFirmsHelper::firmsForPick(const QList<LocationFirm> &firms,
                                                      const QList<GateDefinition> &gates,
                                                      const QString &name) const
{
    // No result and an empty location id, which a firm may carry, are treated alike: no firms.
    const QString place = resolveLocationId(firms, gates, name).value_or(QString());
    if (place.isEmpty())
        return {};
    QList<LocationFirm> atPlace;
    std::copy_if(firms.cbegin(), firms.cend(), std::back_inserter(atPlace),
                 [&](const LocationFirm &firm) {
                     return m_places.locationKeysMatch(firm.locationId, place);
                 });
    std::stable_sort(
        atPlace.begin(), atPlace.end(),
        [](const LocationFirm &a, const LocationFirm &b) { return a.popularity > b.popularity; });
    return atPlace;
}

std::optional<LocationFirm> LocationFirmsHelper::firmByName(const QString &name,
                                                            const QList<LocationFirm> &firms)
{
    const QString wanted = name.trimmed();
    // When several firms share the name, the first in the list is taken.
    const auto found = std::find_if(firms.cbegin(), firms.cend(), [&wanted](const auto &firm) {
        return firm.firmName.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return found == firms.cend() ? std::nullopt : std::optional(*found);
}
