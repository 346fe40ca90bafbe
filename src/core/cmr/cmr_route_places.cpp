/*
 * Works out which places of a note a driver's route lacks and sends them to the backend as new
 * stops, one after another. The names come from the note's text, are checked against the fetched
 * stops, then matched to gate pins that supply the final id and name. A local copy of the route
 * grows with each stop the backend accepts, and both the next sort order and the last duplicate
 * check are taken from it, so the additions have to stay sequential.
 */
#include "cmr_route_places.h"

#include "cmr_route_bridge.h"

#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

CmrRoutePlaces::CmrRoutePlaces(DataSender &backend, const GateLoader &places, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_places(places)
{
}

QString CmrRoutePlaces::placeKey(const QString &name) const
{
    return m_places.displayLocationName(name).toLower().trimmed();
}

QStringList CmrRoutePlaces::missingPlaces(const QStringList &notePlaces,
                                          const QList<PlannedStop> &stops) const
{
    const PlannedStopUtils rules(m_places);
    // Accepted places join this copy, so a repeat within the note is caught too: after "ECT
    // Delta", the entry "ECT Delta · 09:30" loses its time and counts as on the route.
    QList<PlannedStop> known = stops;
    QStringList missing;
    for (const QString &notePlace : notePlaces) {
        const QString place = CmrRouteBridge::withoutScheduledTime(notePlace);
        const bool onRoute = std::any_of(known.cbegin(), known.cend(), [&](const auto &stop) {
            return rules.samePlace(stop, place);
        });
        if (onRoute || place.isEmpty())
            continue;
        missing << place;
        known << PlannedStop{.locationName = place, .locationId = rules.slugFor(place)};
    }
    return missing;
}

std::optional<GateDefinition> CmrRoutePlaces::gateFor(const QString &place,
                                                      const QList<GateDefinition> &gates) const
{
    const QString key = placeKey(place);
    // An empty key is a prefix of every other key and would match the first pin below; pins with
    // an empty key are left out for the same reason.
    if (key.isEmpty())
        return std::nullopt;
    QList<std::pair<QString, const GateDefinition *>> keyed;
    for (const GateDefinition &gate : gates) {
        const QString gateKey = placeKey(gate.name);
        if (!gateKey.isEmpty())
            keyed.append({gateKey, &gate});
    }
    // Equal keys are tried over all pins before prefixes. For "ect delta" with the pins "ect" and
    // "ect delta" this returns the second, although the first also matches by prefix. Among prefix
    // matches the earliest in the list wins.
    for (const auto &[gateKey, gate] : std::as_const(keyed)) {
        if (gateKey == key)
            return *gate;
    }
    for (const auto &[gateKey, gate] : std::as_const(keyed)) {
        if (gateKey.startsWith(key) || key.startsWith(gateKey))
            return *gate;
    }
    return std::nullopt;
}

// The arguments are taken by value because the coroutine still uses them after its suspensions,
// when a caller's own objects may be gone.
Guarded<CmrRoutePlaces::Outcome> CmrRoutePlaces::pushToRoute(CmrDocument document, Route route)
{
    Outcome outcome;
    const QStringList notePlaces = CmrRouteBridge::locationNamesFromDocument(document);
    outcome.placeCount = int(notePlaces.size());
    if (notePlaces.isEmpty())
        co_return outcome;

    // Against a route that could not be read every place would look missing and be added a
    // second time: nothing is added.
    const ReadResult<QList<PlannedStop>> stops
        = co_await m_backend.fetchPlannedStops(route.companyId, route.driverPhone);
    if (!stops.ok())
        co_return outcome;
    // Without the pins the places go to the route under their own names.
    const ReadResult<QList<GateDefinition>> pins = co_await m_backend.fetchGates();
    const QList<GateDefinition> gates = pins.valueOr({});
    const PlannedStopUtils rules(m_places);
    const QStringList missing = missingPlaces(notePlaces, *stops);
    // The route as it grows: each stop goes after the one added before it.
    QList<PlannedStop> grown = *stops;
    for (const QString &place : missing) {
        const std::optional<GateDefinition> gate = gateFor(place, gates);
        RoutesBackend::NewPlannedStop stop{
            .companyId = route.companyId,
            .createdBy = route.createdBy,
            .driverPhone = route.driverPhone,
            .locationId = rules.slugFor(place),
            .locationName = m_places.displayLocationName(place),
            .locationType = u"terminal"_s,
            .sortOrder = PlannedStopUtils::nextSortOrder(grown),
            .scheduledAt = std::nullopt,
        };
        if (gate) {
            const QString gateId = gate->locationId.trimmed();
            stop.locationId = gateId.isEmpty() ? GateLoader::slug(gate->name) : gateId;
            stop.locationName = m_places.displayLocationName(gate->name);
        }
        if (stop.locationName.isEmpty())
            stop.locationName = place;
        // The pin may have changed the name since missingPlaces compared it: two different note
        // places can lead to the same gate, and the second is dropped here.
        if (rules.isDuplicate(grown, stop.locationName))
            continue;
        const bool added = co_await m_backend.addPlannedStop(stop);
        // A refused stop is neither counted nor added to the copy, so the next place is tried with
        // the route as it was.
        if (!added)
            continue;
        ++outcome.addedCount;
        grown << PlannedStop{.locationName = stop.locationName,
                             .locationId = stop.locationId,
                             .sortOrder = stop.sortOrder};
    }
    co_return outcome;
}
