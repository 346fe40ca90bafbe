/*
 * Plans where a new pin goes and under which id, without writing anything itself. place settles
 * the name and location id, checkTombstoneArea tests the spot, planTarget picks the role, id and
 * coordinates, and planWrite adjusts that plan to the stored pin. The outcome travels in a
 * PlacementStep: whether the pin is absorbed, a note, and the tombstones to clear or mark. The
 * snapshot and the pins passed in are only read.
 */
#include "pin_placement.h"

#include "core/models/common/enum_names.h"
#include "gate_coordinate_averager.h"
#include "gate_loader.h"
#include "location_name_filter.h"
#include "place_distances.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] double metersTo(const GateDefinition &gate, GeoPoint point)
{
    return greatCircleMeters({gate.lat, gate.lng}, point);
}

[[nodiscard]] bool isNearTombstone(const DeletedPinsSnapshot &tombstones, GeoPoint point)
{
    return tombstones.isNearDeleted(point.lat, point.lng);
}

[[nodiscard]] QString rolePrefix(const NewPin &pin, const QString &roleText)
{
    return pin.place.locationId + u'_' + roleText;
}

// The first free "<place>_<role>_<n>" from the number after the next one of the role: free of
// every tombstoned id, every pin read and the id being replaced.
[[nodiscard]] QString mintFreshGateId(const NewPin &pin, const PinPlan &plan,
                                      const QList<GateDefinition> &pins,
                                      const DeletedPinsSnapshot &tombstones)
{
    QSet<QString> taken = tombstones.ids;
    for (const GateDefinition &gate : pins)
        taken.insert(gate.gateId);
    taken.insert(plan.gateId);
    // planTarget may already have used the count plus one, so the search starts one later: with
    // two pins of the role, it used "_3" at most by counting and the first candidate ends in "_4".
    for (qsizetype n = plan.sameRoleCount + 2;; ++n) {
        const QString candidate = rolePrefix(pin, plan.roleText) + u'_' + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// The note and the fresh id for a target whose id may not be used again.
void replaceGateId(PinPlan &plan, PlacementNote note, const NewPin &pin,
                   const QList<GateDefinition> &pins, const DeletedPinsSnapshot &tombstones)
{
    plan.step.note = note;
    // The old id must be noted before the next line overwrites it; mintFreshGateId also reads it
    // from the plan to keep it out of the candidates.
    plan.step.notedGateId = plan.gateId;
    plan.gateId = mintFreshGateId(pin, plan, pins, tombstones);
    plan.label.clear();
}

} // namespace

std::variant<PinPlace, PinPlaceRefusal> PinPlacement::place(QStringView terminalName,
                                                            QStringView locationId)
{
    using Reason = PinPlaceRefusal::Reason;
    // Cleaned before the tests, so a bare "Gate 3" becomes empty and is refused as noName, not as
    // junkName.
    const QString name = LocationNameFilter::normalizeDisplay(terminalName.trimmed());
    if (name.isEmpty())
        return PinPlaceRefusal{Reason::noName, name};
    if (LocationNameFilter::shouldRejectTerminalCreate(name))
        return PinPlaceRefusal{Reason::junkName, name};
    const QString id = locationId.trimmed().toString();
    if (id.isEmpty())
        return PinPlace{name, GateLoader::slug(name)};
    if (LocationNameFilter::isJunkSeedLocationId(id))
        return PinPlaceRefusal{Reason::junkLocationId, id};
    return PinPlace{name, id};
}

PlacementStep PinPlacement::checkTombstoneArea(const NewPin &pin,
                                               const DeletedPinsSnapshot &tombstones)
{
    if (!isNearTombstone(tombstones, pin.at))
        return {};
    // Inside a deleted area the pin is absorbed unless reviving is allowed; then the step clears
    // the tombstones around the spot instead.
    if (!pin.allowReviveTombstone)
        return {.absorbed = true, .note = PlacementNote::nearTombstone};
    return {.tombstones = {.clearAround = pin.at}};
}

PinPlan PinPlacement::planTarget(const NewPin &pin, const QList<GateDefinition> &pins,
                                 const DeletedPinsSnapshot &tombstones)
{
    PinPlan plan{.roleText = pin.roleText, .coordinates = pin.coordinates, .label = pin.label};
    const auto ofPlace
        = [&pin](const GateDefinition &gate) { return gate.locationId == pin.place.locationId; };
    if (GateLoader::parseRole(plan.roleText) == GateRole::exit) {
        const bool nearEntry = std::any_of(pins.cbegin(), pins.cend(), [&](const auto &gate) {
            return ofPlace(gate) && gate.role == GateRole::entry
                && metersTo(gate, pin.at) < PlaceDistances::exitNextToEntryMeters;
        });
        // Changed before the role and the id are worked out, so the pin is compared with the
        // parking pins of the place and its id is built with "parking".
        if (nearEntry)
            plan.roleText = u"parking"_s;
    }
    // Among the pins the role text is read by the English role names only: a point with the
    // word "виїзд" far from the entry counts among the entries.
    const GateRole role = enumFromName(plan.roleText, GateRole::entry);
    QList<GateDefinition> sameRole;
    std::copy_if(pins.cbegin(), pins.cend(), std::back_inserter(sameRole),
                 [&](const GateDefinition &gate) { return ofPlace(gate) && gate.role == role; });
    plan.sameRoleCount = sameRole.size();
    const auto nearest = std::min_element(
        sameRole.cbegin(), sameRole.cend(),
        [&pin](const auto &a, const auto &b) { return metersTo(a, pin.at) < metersTo(b, pin.at); });
    // The search gives the end iterator when the place has no pin of this role, so that test must
    // come before nearest is read. forceNewBarrier rules out merging at any distance.
    const bool merge = !pin.forceNewBarrier && nearest != sameRole.cend()
        && metersTo(*nearest, pin.at) <= PlaceDistances::samePinMeters;

    // A label comes before merging: the id is built from it even when a pin of the role is close
    // by, and the coordinates stay as given.
    if (!plan.label.isEmpty()) {
        plan.gateId = rolePrefix(pin, plan.roleText) + u'_' + GateLoader::slug(plan.label);
    } else if (merge) {
        plan.gateId = nearest->gateId;
        plan.coordinates
            = GateCoordinateAverager::average({*nearest}, pin.at.lat, pin.at.lng).toText();
    } else if (!sameRole.isEmpty()) {
        // The first pin of a role has no number, so with one present the next id ends in "_2",
        // with two in "_3".
        plan.gateId = rolePrefix(pin, plan.roleText) + u'_' + QString::number(sameRole.size() + 1);
    } else {
        plan.gateId = rolePrefix(pin, plan.roleText);
    }

    // The spot is tested before the id, so a pin near a tombstone is absorbed even when its id was
    // never deleted.
    if (isNearTombstone(tombstones, pin.at)) {
        if (!pin.allowReviveTombstone)
            plan.step = {.absorbed = true, .note = PlacementNote::nearNewTombstone};
        else
            plan.step.tombstones = {.clearIds = {plan.gateId}, .clearAround = pin.at};
    } else if (tombstones.isDeleted(plan.gateId)) {
        // Here the spot itself is free and only the id was deleted, so reviving clears the id
        // alone and no area.
        if (pin.allowReviveTombstone)
            plan.step.tombstones = {.clearIds = {plan.gateId}};
        else
            replaceGateId(plan, PlacementNote::tombstonedId, pin, pins, tombstones);
    }
    return plan;
}

PinPlan PinPlacement::planWrite(const NewPin &pin, const PinPlan &target,
                                const std::optional<StoredPin> &stored,
                                const QList<GateDefinition> &pins,
                                const DeletedPinsSnapshot &tombstones)
{
    PinPlan plan = target;
    // The returned step holds only what this stage adds. The tombstone changes planned by
    // planTarget stay in the target's step and have to be taken from there.
    plan.step = {};
    plan.updateStored = stored.has_value();
    if (stored && stored->deleted) {
        if (pin.allowReviveTombstone) {
            plan.revive = true;
            plan.step.tombstones = {.clearIds = {plan.gateId}, .clearAround = pin.at};
        } else if (stored->at
                   && greatCircleMeters(*stored->at, pin.at) <= PlaceDistances::samePinMeters) {
            // The deleted pin was at this same spot, so the new one is absorbed and the deletion
            // is marked again, by id and by position. A stored pin without a position never gets
            // here and is handled as deleted elsewhere.
            plan.updateStored = false;
            plan.step = {
                .absorbed = true,
                .note = PlacementNote::deletedAtSameSpot,
                .notedGateId = plan.gateId,
                .tombstones = {.markIds = {plan.gateId},
                               .markPositions = {{plan.gateId, pin.at.lat, pin.at.lng}}},
            };
            return plan;
        } else {
            // Marks the old id while the plan still holds it. replaceGateId then sets only the
            // note and the noted id in the step, so the mark is kept.
            plan.step.tombstones = {.markIds = {plan.gateId}};
            replaceGateId(plan, PlacementNote::deletedElsewhere, pin, pins, tombstones);
            // The fresh id is not that of the stored pin, so the plan no longer updates it and the
            // popularity starts again at 1.
            plan.updateStored = false;
        }
    }
    // updateStored is true only when a stored pin was given, which makes reading it valid here. A
    // stored popularity of 4 becomes 5.
    plan.popularity = plan.updateStored ? stored->popularity + 1 : 1;
    return plan;
}
