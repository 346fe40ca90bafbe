/*
 * Decides, fix by fix, whether a truck inside a place has left it. A switch to another place's
 * entry pin is tried first; otherwise the fix goes to hold or attempt, which count checks and,
 * once there are enough, run the exits by distance and by pin. The counts, the pin being confirmed
 * and the inside anchor live in the shared GeofenceState, so each fix continues where the last one
 * stopped. In the exit methods a true result means the fix has been dealt with, not that an exit
 * was recorded.
 */
#include "exit_detection.h"

#include "arrival_filters.h"
#include "core/places/gate_loader.h"
#include "core/places/place_distances.h"
#include "crossing_recorder.h"
#include "geofence_limits.h"
#include "geofence_logging.h"
#include "geofence_map.h"
#include "geofence_state.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = GeofenceStatus::Kind;

} // namespace

ExitDetection::ExitDetection(Services services)
    : m_map(services.map)
    , m_filters(services.filters)
    , m_state(services.state)
    , m_recorder(services.recorder)
{
}

void ExitDetection::process(const FixContext &context)
{
    // An inside place may have no key; the steps below then work with an empty one.
    const QString key = m_state.insideKey.value_or(QString());
    if (trySwitchToForeignTerminal(context, key))
        return;
    if (m_state.isAutoActionSuppressed(GateDirection::out, context.now)
        || !shouldAttemptAutoOut(context, key))
        hold(context, key);
    else
        attempt(context, key);
}

bool ExitDetection::trySwitchToForeignTerminal(const FixContext &context, const QString &key)
{
    // A negative index means there is no such pin. A switch reports an exit and an entry together,
    // so a pause in either direction blocks it, and so does an inside state set by a manual tap.
    const int foreign = m_map.nearestForeignEntryGate(key, context.at, m_state.insideAt);
    if (foreign < 0 || m_state.insideFromManualTap
        || m_state.isAutoActionSuppressed(GateDirection::out, context.now)
        || m_state.isAutoActionSuppressed(GateDirection::in, context.now))
        return false;
    const GeofencePin &pin = m_map.pin(foreign);
    if (MotionTests::isPassing(context.fix, context.motion)
        || !m_state.isClearlyStopped(context, pin.trust, context.motion.driftMeters))
        return false;
    // The allowlist counts only while a route is active; without one, a stop at any foreign entry
    // pin found above is enough.
    if (m_filters.isRouteActive() && !m_filters.matchesRouteAllowlist(pin.keyed)) {
        qCDebug(lcGeofence).noquote()
            << u"[Geofence] B25 skip foreign «%1» — inside + off-route"_s.arg(pin.gate().name);
        return false;
    }
    switchInsideToForeignTerminal(context, foreign);
    return true;
}

void ExitDetection::switchInsideToForeignTerminal(const FixContext &context, int index)
{
    const GeofencePin &pin = m_map.pin(index);
    const QString insideKey = m_state.insideKey.value_or(QString());
    // Name and key are worked out as copies before the state moves on, since setInsideAnchor
    // replaces them. The name falls back to the key, then to a generic text, and a missing key to
    // the slug of that name.
    const QString oldName = !m_state.insideName.isEmpty() ? m_state.insideName
        : !insideKey.isEmpty()                            ? insideKey
                                                          : u"попередня локація"_s;
    const QString oldKey = !insideKey.isEmpty() ? insideKey : GateLoader::slug(oldName);
    const QString &newKey = pin.locationKey();
    const QString &newName = pin.displayName();
    qCDebug(lcGeofence).noquote() << u"[Geofence] B179 switch «%1» → «%2» (OUT then IN)"_s.arg(
        oldName, newName);
    m_recorder.status({.kind = Kind::switchedPlace, .place = oldName, .nextPlace = newName});
    // Both directions are free here: the switch is tried only then.
    m_recorder.announceSwitchExit(oldName, oldKey, context.fix);
    // tryExitGeofence ignores a pin listed as triggered, so the old place's pins are taken off the
    // list to be usable on a later visit.
    if (!oldKey.isEmpty()) {
        for (const int oldPin : m_map.placePins(oldKey))
            m_state.triggeredGateIds.remove(m_map.pin(oldPin).gate().gateId);
    }
    // The old place must be left before the new anchor is set, or leaving would act on the new
    // place. The anchor is the truck's position, not the pin's.
    m_state.leavePlace(oldKey, context.now);
    m_state.resetConfirmation();
    m_state.setInsideAnchor(newName, context.at, newKey);
    for (const int newPin : m_map.placePins(newKey)) {
        if (m_map.pin(newPin).isEntry())
            m_state.triggeredGateIds.insert(m_map.pin(newPin).gate().gateId);
    }
    // Adds the pin stopped at by itself, so it is marked even if the loop did not cover it; adding
    // an id twice to a set changes nothing.
    m_state.triggeredGateIds.insert(pin.gate().gateId);
    m_recorder.announceSwitchEntry(pin.gate(), newName, context.fix);
}

double ExitDetection::anchorLimit(const QString &key) const
{
    return m_map.isCompact(key) ? PlaceDistances::compactAnchorMeters
                                : PlaceDistances::anchorMeters;
}

int ExitDetection::trustedExitPin(const FixContext &context, const QString &key) const
{
    return m_map.nearestTrustedExitGate(key, context.at, m_state.insideAt);
}

void ExitDetection::hold(const FixContext &context, const QString &key)
{
    // Within the yard the counts and the pin confirmation start again, so checks gathered outside
    // it do not carry over once the truck is back.
    if (m_map.isWithinLocationYard(key, context.at, m_state.insideAt)) {
        m_state.resetCheckCounts();
        m_state.resetConfirmation();
        const double fromAnchor
            = m_state.insideAt ? greatCircleMeters(*m_state.insideAt, context.at) : 0;
        m_recorder.status(
            {.kind = Kind::onLocation, .place = m_state.insideName, .meters = fromAnchor});
        return;
    }
    ++m_state.exitChecks;
    // The count is not cleared on reaching the limit, so each further fix tries the exits again
    // until something resets it.
    if (m_state.exitChecks >= GeofenceLimits::exitChecks)
        tryExits(context, key);
    else
        showCheck(GeofenceLimits::exitChecks);
}

void ExitDetection::attempt(const FixContext &context, const QString &key)
{
    // A usable exit pin goes first and needs no exit checks. While the truck is stopped there the
    // result is true and the count below stands still; a passing truck gives false and is counted.
    if (trustedExitPin(context, key) >= 0 && tryExitGeofence(context, key))
        return;
    const bool inYard = m_map.isWithinLocationYard(key, context.at, m_state.insideAt);
    const int needed = inYard ? GeofenceLimits::exitChecksInYard : GeofenceLimits::exitChecks;
    ++m_state.exitChecks;
    if (m_state.exitChecks < needed)
        showCheck(needed);
    else
        tryExits(context, key);
}

void ExitDetection::tryExits(const FixContext &context, const QString &key)
{
    if (stayInsideIfStillAtTerminal(context, key))
        return;
    // The distance exit has priority: once the truck is beyond its limit, the pin is not tried on
    // this fix. The pin gets its turn when the truck is within the limit, unless the place allows
    // exits by distance only.
    if (!tryAnchorExit(context) && !m_map.locationUsesAnchorOutOnly(key))
        tryExitGeofence(context, key);
}

void ExitDetection::showCheck(int needed) const
{
    m_recorder.status({.kind = Kind::exitCheck,
                       .place = m_state.insideName,
                       .count = m_state.exitChecks,
                       .needed = needed});
}

// The tests run from the strongest reason to the weakest: an inner point forbids an exit, a usable
// exit pin allows one, and only then do distances count.
bool ExitDetection::shouldAttemptAutoOut(const FixContext &context, const QString &key) const
{
    if (m_map.isNearInteriorOutBlock(key, context.at))
        return false;
    if (trustedExitPin(context, key) >= 0)
        return true;
    double limit = anchorLimit(key);
    const std::optional<double> fromAnchors
        = m_map.minDistanceToAnyYardAnchor(key, context.at, m_state.insideAt);
    if (fromAnchors && *fromAnchors <= limit)
        return false;
    if (!m_map.isWithinLocationYard(key, context.at, m_state.insideAt))
        return true;
    // Inside the yard of a place that is not compact the truck must be twice as far away. At 1.5
    // times the limit from the nearest anchor, a compact place allows the attempt and another
    // place does not.
    if (!m_map.isCompact(key))
        limit *= 2;
    if (fromAnchors && *fromAnchors > limit)
        return true;
    if (!m_state.insideAt || greatCircleMeters(*m_state.insideAt, context.at) <= limit)
        return false;
    return !fromAnchors;
}

bool ExitDetection::stayInsideIfStillAtTerminal(const FixContext &context, const QString &key)
{
    const std::optional<double> fromAnchors
        = m_map.minDistanceToAnyYardAnchor(key, context.at, m_state.insideAt);
    const bool stillThere = m_map.isNearInteriorOutBlock(key, context.at)
        || (fromAnchors && *fromAnchors <= anchorLimit(key));
    // Finding the truck still there also clears the counts, so calling this is more than a
    // question.
    if (stillThere)
        m_state.resetCheckCounts();
    return stillThere;
}

bool ExitDetection::tryAnchorExit(const FixContext &context)
{
    // Without a key and an anchor there is nothing to measure from; false lets the pin exit be
    // tried.
    if (!m_state.insideKey || !m_state.insideAt)
        return false;
    const QString key = *m_state.insideKey;
    if (m_map.isNearInteriorOutBlock(key, context.at)) {
        m_state.anchorExitChecks = 0;
        return true;
    }
    const bool compact = m_map.isCompact(key);
    const bool inYard = m_map.isWithinLocationYard(key, context.at, m_state.insideAt);
    // The same doubling as in shouldAttemptAutoOut; the two must agree, or attempts would be
    // allowed at distances this method turns down.
    const double limit = anchorLimit(key) * (inYard && !compact ? 2 : 1);
    const int needed = inYard ? GeofenceLimits::exitChecksInYard : GeofenceLimits::exitChecks;
    // The inside anchor's own position counts, so there always is a distance.
    const double distance
        = m_map.minDistanceToAnyYardAnchor(key, context.at, m_state.insideAt).value_or(0);
    if (distance <= limit) {
        m_state.anchorExitChecks = 0;
        return false;
    }
    // This count starts only after the exit checks are complete. If 3 checks were needed for both,
    // fixes 1 and 2 would only show the check, fix 3 would be the first counted here, and fix 5
    // would confirm the exit, provided nothing resets in between.
    ++m_state.anchorExitChecks;
    m_recorder.status({.kind = compact ? Kind::compactAnchorExitCheck : Kind::anchorExitCheck,
                       .place = m_state.insideName,
                       .count = m_state.anchorExitChecks,
                       .needed = needed,
                       .meters = distance});
    if (m_state.anchorExitChecks >= needed && !stayInsideIfStillAtTerminal(context, key)) {
        const QString name
            = m_state.insideName.isEmpty() ? u"Виїзд з локації"_s : m_state.insideName;
        if (compact) {
            // The pin only lends its id to the question, which is asked under the inside place's
            // key; with no pin found it is asked without one.
            const int entry = m_map.nearestAutoInEntry(context.at);
            const std::optional<GateDefinition> pin
                = entry >= 0 ? std::optional(m_map.pin(entry).gate()) : std::nullopt;
            m_recorder.askRole(pin, key, name, context.fix, GateDirection::out);
        } else {
            // Recording comes before leaving, because recordAnchorExit reads the inside key and
            // anchor from the state.
            m_recorder.recordAnchorExit(context.fix, name);
            m_state.leavePlace(key, context.now);
            m_state.resetConfirmation();
        }
    }
    return true;
}

bool ExitDetection::tryExitGeofence(const FixContext &context, const QString &key)
{
    const int exit = trustedExitPin(context, key);
    if (exit < 0) {
        m_state.resetConfirmation();
        return false;
    }
    const GeofencePin &pin = m_map.pin(exit);
    if (MotionTests::isPassing(context.fix, context.motion)
        || !m_state.isClearlyStopped(context, pin.trust, context.motion.driftMeters)) {
        // A truck that moves on loses its progress at the pin, so the confirming fixes must come
        // from one unbroken stop.
        m_state.resetConfirmation();
        m_recorder.status({.kind = Kind::passingExit});
        return false;
    }
    m_recorder.status(
        {.kind = Kind::atExitPin, .place = pin.gate().name, .meters = pin.metersTo(context.at)});
    const QString &gateId = pin.gate().gateId;
    if (m_state.triggeredGateIds.contains(gateId))
        return true;
    std::optional<PinConfirmation> &confirmation = m_state.confirmation;
    // The first fix at a pin, or a change to another pin, starts a new confirmation with a count
    // of 1.
    if (!confirmation || confirmation->gate.gateId != gateId) {
        confirmation = PinConfirmation{pin.gate(), 1, context.now, context.at};
        return true;
    }
    ++confirmation->count;
    const std::chrono::milliseconds needed = m_map.confirmTimeAt(key, context.at);
    // Both the number of fixes and the time must be reached. If 2 fixes and 5000 ms were needed,
    // fixes at 0 and 3000 ms would be enough in number but too early, and one at 6000 ms would
    // confirm.
    const bool confirmed = confirmation->count >= GeofenceLimits::confirmFixes
        && confirmation->startedAt.msecsTo(context.now) >= needed.count();
    if (!confirmed)
        return true;
    if (m_map.isNearInteriorOutBlock(key, context.at)) {
        m_state.resetConfirmation();
        return true;
    }
    if (stayInsideIfStillAtTerminal(context, key))
        return true;
    if (m_map.isCompact(key)) {
        // A compact place only gets the question; the truck stays inside it until the answer is
        // handled.
        m_recorder.askRole(pin.gate(), key, pin.displayName(), context.fix, GateDirection::out);
        return true;
    }
    m_state.leavePlace(key, context.now);
    m_state.triggeredGateIds.insert(gateId);
    m_state.resetConfirmation();
    // Unlike the exit by distance, this can follow leavePlace, as recordExit takes place and gate
    // from the pin and not from the inside state.
    m_recorder.recordExit(pin.gate(), pin.displayName(), context.fix);
    return true;
}
