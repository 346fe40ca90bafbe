#include "exit_detection.h"

#include "core/places/place_distances.h"
#include "crossing_recorder.h"
#include "geofence_limits.h"
#include "geofence_map.h"
#include "geofence_state.h"
#include "meters_text.h"

using namespace Qt::StringLiterals;

ExitDetection::ExitDetection(const GeofenceMap &map, GeofenceState &state,
                             CrossingRecorder &recorder)
    : m_map(map)
    , m_state(state)
    , m_recorder(recorder)
{
}

void ExitDetection::process(const FixContext &context)
{
    const QString key = m_state.insideKey.value_or(QString());
    if (m_state.isAutoActionSuppressed(u"OUT"_s, context.now)
        || !shouldAttemptAutoOut(context, key))
        hold(context, key);
    else
        attempt(context, key);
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
    if (m_map.isWithinLocationYard(key, context.at, m_state.insideAt)) {
        m_state.resetCheckCounts();
        m_state.resetConfirmation();
        const double fromAnchor
            = m_state.insideAt ? greatCircleMeters(*m_state.insideAt, context.at) : 0;
        m_recorder.status(u"📍 На локації: "_s + m_state.insideName + u" ("_s
                          + wholeMetersText(fromAnchor) + u" м від IN)"_s);
        return;
    }
    ++m_state.exitChecks;
    if (m_state.exitChecks >= GeofenceLimits::exitChecks)
        tryExits(context, key);
    else
        showCheck(GeofenceLimits::exitChecks);
}

void ExitDetection::attempt(const FixContext &context, const QString &key)
{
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
    if (!tryAnchorExit(context) && !m_map.locationUsesAnchorOutOnly(key))
        tryExitGeofence(context, key);
}

void ExitDetection::showCheck(int needed) const
{
    m_recorder.status(
        u"🛰️ Перевірка виїзду з «%1» (%2/%3)"_s.arg(m_state.insideName)
            .arg(m_state.exitChecks)
            .arg(needed));
}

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
    if (stillThere)
        m_state.resetCheckCounts();
    return stillThere;
}

bool ExitDetection::tryAnchorExit(const FixContext &context)
{
    if (!m_state.insideKey || !m_state.insideAt)
        return false;
    const QString key = *m_state.insideKey;
    if (m_map.isNearInteriorOutBlock(key, context.at)) {
        m_state.anchorExitChecks = 0;
        return true;
    }
    const bool compact = m_map.isCompact(key);
    const bool inYard = m_map.isWithinLocationYard(key, context.at, m_state.insideAt);
    const double limit = anchorLimit(key) * (inYard && !compact ? 2 : 1);
    const int needed = inYard ? GeofenceLimits::exitChecksInYard : GeofenceLimits::exitChecks;
    // The inside anchor's own position counts, so there always is a distance.
    const double distance
        = m_map.minDistanceToAnyYardAnchor(key, context.at, m_state.insideAt).value_or(0);
    if (distance <= limit) {
        m_state.anchorExitChecks = 0;
        return false;
    }
    ++m_state.anchorExitChecks;
    m_recorder.status(u"🛣 Виїзд? "_s + wholeMetersText(distance)
                      + (compact ? u" м від воріт "_s : u" м від "_s) + m_state.insideName
                      + u" (%1/%2)"_s.arg(m_state.anchorExitChecks).arg(needed));
    if (m_state.anchorExitChecks >= needed && !stayInsideIfStillAtTerminal(context, key)) {
        const QString name
            = m_state.insideName.isEmpty() ? u"Виїзд з локації"_s : m_state.insideName;
        m_recorder.recordAnchorExit(context.fix, name);
        m_state.clearInsideAnchor();
        m_state.resetConfirmation();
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
        m_state.resetConfirmation();
        m_recorder.status(
            u"🚗 Проїзд повз точку виїзду — AUTO OUT лише після зупинки або від'їзду з двору"_s);
        return false;
    }
    m_recorder.status(u"🛰️ Виїзд "_s + pin.gate().name + u": "_s
                      + wholeMetersText(pin.metersTo(context.at)) + u" м"_s);
    const QString &gateId = pin.gate().gateId;
    if (m_state.triggeredGateIds.contains(gateId))
        return true;
    std::optional<PinConfirmation> &confirmation = m_state.confirmation;
    if (!confirmation || confirmation->gate.gateId != gateId) {
        confirmation = PinConfirmation{pin.gate(), 1, context.now, context.at};
        return true;
    }
    ++confirmation->count;
    const std::chrono::milliseconds needed = m_map.confirmTimeAt(key, context.at);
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
    m_state.clearInsideAnchor();
    m_state.triggeredGateIds.insert(gateId);
    m_state.resetConfirmation();
    m_recorder.recordExit(pin.gate(), pin.displayName(), context.fix);
    return true;
}
