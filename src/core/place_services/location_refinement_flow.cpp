/*
 * Follows up a gate crossing: it sends a sample to the backend, updates the local counters and, on
 * an entry with a screen present, may ask the driver about the gate point. afterCrossing() decides
 * whether to ask and packs the answer into a pick; applyModerationPick() turns the pick into a
 * rename, a confirmation, a new point or a replaced pin, and gives a word for the outcome. Backend
 * failures mostly do not stop the flow; only a refused new point changes the outcome.
 */
#include "location_refinement_flow.h"

#include "core/places/gate_loader.h"
#include "core/places/geo_point.h"
#include "core/places/rejected_pins_store.h"
#include "services/backend/places_backend.h"

using namespace Qt::StringLiterals;

namespace {

const QString nothingHereCode = u"nothing_here"_s;
const QString confirmCode = u"confirm_ok"_s;

// The id wins and the name is only a fallback. Both callers stop when the result is empty, as
// there is then no place to record anything for.
[[nodiscard]] QString placeIdOf(const QString &locationId, const QString &locationName)
{
    const QString id = locationId.trimmed();
    return id.isEmpty() ? GateLoader::slug(locationName) : id;
}

// Which question an entry asks, if any: the first visit of the place on this device, else the
// hundredth crossing of the gate, else the first entry of the month.
[[nodiscard]] std::optional<RefinementTrigger> dueTrigger(const LocationRefinementService &counters,
                                                          const QString &placeId, bool hundredth)
{
    // The order allows one question per entry: a first visit that is also the hundredth crossing
    // asks only the first-visit question.
    if (counters.isFirstVisit(placeId))
        return RefinementTrigger::firstVisit;
    if (hundredth)
        return RefinementTrigger::crossing100;
    if (counters.shouldMonthlyConfirm(placeId))
        return RefinementTrigger::monthly;
    return std::nullopt;
}

} // namespace

// The arguments are copies because the coroutine runs on after its caller has returned. The screen
// may be destroyed during a wait; its QPointer then reads as null, so it is tested after the wait
// and before use.
QCoro::Task<> LocationRefinementFlow::afterCrossing(Services services, Crossing crossing,
                                                    QPointer<PlaceGatePointAsker> screen)
{
    const GateCrossingUiEvent event = crossing.event;
    const QString placeId = placeIdOf(event.locationId, event.label);
    if (placeId.isEmpty())
        co_return;
    const PlacesBackend::TerminalSample sample{
        .companyId = crossing.companyId,
        .driverPhone = crossing.driverPhone,
        .direction = event.direction,
        .gateId = event.gateId,
        .gateRole = event.gateRole,
        .lat = event.lat,
        .lng = event.lng,
        .speedMps = event.speedMps,
        .locationId = placeId,
    };
    auto recorded = services.backend->recordTerminalSample(sample);
    const bool sampleStored = co_await recorded;
    Q_UNUSED(sampleStored) // the counters and the question do not depend on the backend

    const bool hundredth = services.counters.recordCrossingAndCheck100(placeId, event.gateId);
    // Exits are sampled and counted too but ask nothing. An entry without a screen also ends here,
    // before the place is marked as visited, so that the entry does not use up the first-visit
    // question.
    if (event.direction != GateDirection::in || !screen)
        co_return;
    const std::optional<RefinementTrigger> trigger
        = dueTrigger(services.counters, placeId, hundredth);
    // Must come after dueTrigger(), which still has to see the place as unvisited. The visit is
    // marked even if no question is due or the driver later gives no answer.
    services.counters.markVisited(placeId);
    if (!trigger || !screen)
        co_return;

    const GatePointQuestion question{
        .locationName = event.label,
        .trigger = *trigger,
        .lat = event.lat,
        .lng = event.lng,
        .currentRole = event.gateRole,
    };
    auto asked = screen->askGatePoint(question);
    const std::optional<PlaceGatePointResult> answer = co_await asked;
    // The month counts as asked whatever the answer, also when the question was put off.
    if (*trigger == RefinementTrigger::monthly)
        services.counters.markMonthlyConfirmed(placeId);
    // Without an answer nothing is applied. A monthly question has been marked by now, while a
    // first-visit or hundredth-crossing question leaves the month unmarked.
    if (!answer)
        co_return;

    // The position is that of the crossing, not of the moment when the driver answered.
    const ModerationPick pick{
        .companyId = crossing.companyId,
        .locationName = event.label,
        .driverPhone = crossing.driverPhone,
        .currentGateRole = event.gateRole,
        .locationId = placeId,
        .locationTypeCode = crossing.locationTypeCode,
        .lat = event.lat,
        .lng = event.lng,
        .result = *answer,
        .trigger = *trigger,
        .gateId = event.gateId,
    };
    auto applied = applyModerationPick(services, pick);
    const QString outcome = co_await applied;
    Q_UNUSED(outcome) // the driver screen shows no notice after an automatic crossing
}

// The rename is handled first, so that a point created later carries the new name; the role code
// then picks the branch. The result is empty when there is no place or no role code, even if a
// rename was made.
QCoro::Task<QString> LocationRefinementFlow::applyModerationPick(Services services,
                                                                 ModerationPick pick)
{
    const QString placeId = placeIdOf(pick.locationId, pick.locationName);
    if (placeId.isEmpty())
        co_return QString();
    const QString triggerWord = RefinementTriggers::word(pick.trigger);
    const QString knownRole = pick.currentGateRole.trimmed();
    const QString role = knownRole.isEmpty() ? u"entry"_s : knownRole;
    const QString gateId = pick.gateId.trimmed();
    // A crossing without a gate id still needs a stable pin id, so one is built from place and
    // role: place depot with no known role gives depot_entry.
    const QString pinId = gateId.isEmpty() ? placeId + u'_' + role : gateId;
    const QString coordinates = GeoPoint{pick.lat, pick.lng}.toText();
    QString shownName = pick.locationName.trimmed();
    if (shownName.isEmpty())
        shownName = placeId;

    const QString newName = pick.result.renameTo.trimmed();
    // Giving the name already shown is no rename. For a place without a name that is the place id,
    // which stands in as the shown name.
    const bool renamed = !newName.isEmpty() && newName != shownName;
    if (renamed) {
        auto profiled
            = services.backend->upsertLocationProfile(newName, placeId, pick.locationTypeCode);
        const bool profileStored = co_await profiled;
        Q_UNUSED(profileStored) // the new name is used here whatever the backend answered
        services.places->patchLocationProfileName(placeId, newName);
        // newPoint captures this variable by reference and reads it when called, so a point
        // created below gets the new name.
        shownName = newName;
    }

    const auto confirmation
        = [&](const QString &action, const QString &confirmedPinId, const QString &confirmedRole) {
              return PlacesBackend::PointConfirmation{
                  .action = action,
                  .driverPhone = pick.driverPhone,
                  .gateId = confirmedPinId,
                  .gateRole = confirmedRole,
                  .locationId = placeId,
                  .lat = pick.lat,
                  .lng = pick.lng,
                  .triggerType = triggerWord,
              };
          };
    // The driver stands at the point, so the point may take the place of a pin deleted there.
    const auto newPoint = [&](const QString &pointRole, bool newBarrier) {
        return PlacesBackend::NewTerminalPoint{
            .allowReviveTombstone = true,
            .companyId = pick.companyId,
            .coordinates = coordinates,
            .creatorPhone = pick.driverPhone,
            .gateRole = pointRole,
            .locationId = placeId,
            .terminalName = shownName,
            .locationType = pick.locationTypeCode,
            .pointLabel = pick.result.label,
            .forceNewBarrier = newBarrier,
        };
    };

    const QString roleCode = pick.result.roleCode.trimmed();
    // A rename alone ends here. Without this check an empty role would fall through to the last
    // branch and create a point with no role.
    if (roleCode.isEmpty())
        co_return QString();
    if (roleCode == nothingHereCode) {
        // Rejected locally before the backend is told, so the rejection does not depend on the
        // backend's answer. This branch creates no point.
        services.rejectedPins->reject(pinId);
        const PlacesBackend::PointConfirmation faded = confirmation(nothingHereCode, pinId, role);
        auto recorded = services.backend->recordPointConfirmation(faded);
        co_await recorded;
        co_return u"faded"_s;
    }
    if (roleCode == confirmCode) {
        // The confirmation is recorded before the point is sent, so it is sent even when the
        // backend then refuses the point.
        const PlacesBackend::PointConfirmation confirmed = confirmation(u"confirm"_s, pinId, role);
        auto recorded = services.backend->recordPointConfirmation(confirmed);
        co_await recorded;
        const PlacesBackend::NewTerminalPoint point = newPoint(role, false);
        auto creating = services.backend->createNewTerminal(point);
        const WriteResult created = co_await creating;
        if (PlacesBackend::refusesPinChange(created))
            co_return refusedOutcome.toString();
        co_return renamed ? u"confirmed_renamed"_s : u"confirmed"_s;
    }

    // Only a crossing with a gate id has a pin to replace. If gate g7 is an entry and the answer
    // is exit, g7 is rejected and deleted and an exit point is created; without a gate id the same
    // answer only adds a point. Case is ignored, so Entry and entry are the same role.
    const bool reclassified = !gateId.isEmpty() && roleCode.compare(role, Qt::CaseInsensitive) != 0;
    if (reclassified) {
        services.rejectedPins->reject(pinId);
        const PlacesBackend::PinDeletion deletion{
            .gateId = pinId, .locationId = placeId, .latitude = pick.lat, .longitude = pick.lng};
        auto deleted = services.backend->softDeleteTerminalPin(deletion);
        co_await deleted;
    }
    const PlacesBackend::NewTerminalPoint point = newPoint(roleCode, true);
    auto creating = services.backend->createNewTerminal(point);
    const WriteResult created = co_await creating;
    // Returns before the confirmation, so a refused point is not recorded as added or
    // reclassified.
    if (PlacesBackend::refusesPinChange(created))
        co_return refusedOutcome.toString();
    // The confirmation names the new pin by place and new role, such as depot_exit, not the old
    // pin id.
    const PlacesBackend::PointConfirmation added = confirmation(
        reclassified ? u"reclassify"_s : u"add"_s, placeId + u'_' + roleCode, roleCode);
    auto recorded = services.backend->recordPointConfirmation(added);
    co_await recorded;
    co_return reclassified ? u"reclassified"_s : u"added"_s;
}
