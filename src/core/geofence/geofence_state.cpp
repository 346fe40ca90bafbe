/*
 * Changes and queries the memory the geofence engine keeps between fixes. Entering, leaving or
 * pausing restarts the exit check counts, so checks gathered before cannot count towards a later
 * exit. Pauses and the role question run on the caller's time and have no timer: the queries
 * themselves drop what has expired, which is why they are not const.
 */
#include "geofence_state.h"

#include "geofence_limits.h"

using namespace Qt::StringLiterals;

void GeofenceState::setInsideAnchor(const QString &name, std::optional<GeoPoint> at,
                                    const QString &key, bool fromManualTap)
{
    insideKey = key;
    insideName = name;
    insideAt = at;
    insideFromManualTap = fromManualTap;
    resetCheckCounts();
}

void GeofenceState::clearInsideAnchor()
{
    insideKey.reset();
    insideName.clear();
    insideAt.reset();
    insideFromManualTap = false;
    resetCheckCounts();
}

void GeofenceState::leavePlace(const QString &key, const QDateTime &now)
{
    // Stored before the clearing, since key may refer to insideKey's own string; an empty key
    // keeps the earlier record.
    if (!key.isEmpty())
        placeLeft = PlaceLeft{key, now};
    clearInsideAnchor();
}

void GeofenceState::resetCheckCounts()
{
    exitChecks = 0;
    anchorExitChecks = 0;
}

void GeofenceState::suppress(const QDateTime &now, std::optional<GateDirection> onlyDirection)
{
    // A new call replaces the running window and its direction, even a wider one.
    suppressUntil = now.addMSecs(GeofenceLimits::suppressionWindow.count());
    suppressOnly = onlyDirection;
    resetConfirmation();
    resetCheckCounts();
}

bool GeofenceState::isAutoActionSuppressed(GateDirection direction, const QDateTime &now)
{
    if (!suppressUntil)
        return false;
    // With suppressOnly set to exit, an entry gets false here while the window runs on.
    if (now < *suppressUntil)
        return !suppressOnly || *suppressOnly == direction;
    suppressUntil.reset();
    suppressOnly.reset();
    return false;
}

bool GeofenceState::autoCrossingsSuppressed(const QDateTime &now)
{
    if (awaitingRoleChoice(now))
        return true;
    if (!suppressUntil)
        return false;
    // A one-direction window does not count here; isAutoActionSuppressed() answers for it.
    if (now < *suppressUntil)
        return !suppressOnly;
    suppressUntil.reset();
    suppressOnly.reset();
    return false;
}

void GeofenceState::armRoleChoiceWait(const QDateTime &now)
{
    awaitingRole = true;
    roleChoiceUntil = now.addMSecs(GeofenceLimits::roleQuestionWindow.count());
}

void GeofenceState::clearRoleChoiceWait()
{
    awaitingRole = false;
    roleChoiceUntil.reset();
}

bool GeofenceState::awaitingRoleChoice(const QDateTime &now)
{
    if (!awaitingRole)
        return false;
    // Still open at the deadline itself, whereas a suppression window has ended at its own.
    if (roleChoiceUntil && now > *roleChoiceUntil) {
        clearRoleChoiceWait();
        return false;
    }
    return true;
}

bool GeofenceState::isClearlyStopped(const FixContext &context,
                                     std::optional<PinTrustLevel> pinTrust,
                                     std::optional<double> driftMeters) const
{
    // A confirmation under way overrides driftMeters, so slow creeping adds up from its first fix.
    const std::optional<double> drift = confirmation
        ? std::optional(greatCircleMeters(confirmation->at, context.at))
        : driftMeters;
    return MotionTests::isClearlyStopped(context.fix, drift, pinTrust);
}
