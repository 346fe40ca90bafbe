/*
 * Resolves a picked name against the firms, pins and names held in the lists. firmChoiceFor tells
 * whether the user must choose a firm, placeOf turns the name and that choice into a place, and
 * isNewPlace checks the name and id against what is known. The lists are only read here, and the
 * gate loader is passed in for matching keys.
 */
#include "place_pick_lists.h"

#include "gate_loader.h"
#include "location_firms_helper.h"
#include "location_name_filter.h"

#include <algorithm>

QStringList PlacePickLists::firmNames() const
{
    QStringList names;
    for (const LocationFirm &firm : firms) {
        if (const QString name = firm.firmName.trimmed(); !name.isEmpty())
            names.append(name);
    }
    return names;
}

QList<LocationFirm> PlacePickLists::firmChoiceFor(const QString &name,
                                                  const GateLoader &places) const
{
    // A name that is itself a firm's leaves nothing to ask; placeOf finds the same firm by that
    // name.
    if (LocationFirmsHelper::firmByName(name, firms))
        return {};
    QList<LocationFirm> atPlace = LocationFirmsHelper(places).firmsForPick(firms, gates, name);
    if (atPlace.size() < 2)
        return {};
    return atPlace;
}

PlacePickLists::Place PlacePickLists::placeOf(const QString &name,
                                              const std::optional<LocationFirm> &chosenFirm,
                                              const GateLoader &places) const
{
    // The user's choice wins over a firm that merely bears the picked name.
    const std::optional<LocationFirm> firm
        = chosenFirm ? chosenFirm : LocationFirmsHelper::firmByName(name, firms);
    if (!firm) {
        return {.name = name,
                .locationId = LocationFirmsHelper(places)
                                  .resolveLocationId(firms, gates, name)
                                  .value_or(GateLoader::slug(name))};
    }
    const QString firmName = firm->firmName.trimmed();
    // A firm with a blank name still gives its location id, while the picked name is kept.
    return {.name = firmName.isEmpty() ? name : firmName, .locationId = firm->locationId};
}

bool PlacePickLists::isNewPlace(const QString &name, const QString &locationId,
                                const GateLoader &places) const
{
    if (!LocationNameFilter::isUnknownLocationQuery(name, knownNames, firmNames(), visitedNames,
                                                    {}))
        return false;
    const QString id = locationId.trimmed();
    // Without an id there is nothing more to compare, so the unknown name alone makes the place
    // new.
    if (id.isEmpty())
        return true;
    // Blank keys are skipped, so a pin or firm without a location can't make the place count as
    // known.
    const auto isThisPlace = [&places, &id](const QString &known) {
        return !known.trimmed().isEmpty() && places.locationKeysMatch(id, known.trimmed());
    };
    // Kept in a local so that both iterators below come from the same list.
    const QList<QString> profiled = places.locationProfileNames().keys();
    return std::none_of(gates.cbegin(), gates.cend(),
                        [&](const GateDefinition &gate) {
                            return isThisPlace(GateLoader::locationKey(gate));
                        })
        && std::none_of(firms.cbegin(), firms.cend(),
                        [&](const LocationFirm &firm) { return isThisPlace(firm.locationId); })
        && std::none_of(profiled.cbegin(), profiled.cend(), isThisPlace);
}
