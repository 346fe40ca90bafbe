/*
 * Turns crossings into an event in the shift buffer, a status, an event for the screen and a
 * background log entry. Each path produces its own mix: an exit or entry through a pin and an exit
 * by distance give all four, an answered question gives no status, the halves of a switch reach
 * only screen and log, and a manual crossing reaches only the buffer. Events for the buffer start
 * from bufferEvent and go through append, which also saves. The methods keep lastExitGateId in the
 * shared state current, but moving the truck into or out of a place is left to the caller.
 */
#include "crossing_recorder.h"

#include "core/places/gate_loader.h"
#include "core/places/geo_point.h"
#include "core/places/shift_buffer.h"
#include "core/places/shift_buffer_storage.h"
#include "core/platform/clock.h"
#include "crossing_log.h"
#include "geofence_state.h"
#include "shift_identity.h"

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] GeoPoint pointOf(const PositionFix &fix)
{
    return {fix.latitude, fix.longitude};
}

[[nodiscard]] GateCrossingUiEvent crossingEvent(GateDirection direction, const QString &label,
                                                const PositionFix &fix, const QString &locationId,
                                                const QString &gateId, const QString &gateRole)
{
    return {.direction = direction,
            .label = label,
            .lat = fix.latitude,
            .lng = fix.longitude,
            .locationId = locationId,
            .gateId = gateId,
            .gateRole = gateRole,
            .speedMps = fix.speedMps,
            .askRole = false};
}

// The gate id of a crossing at a place without a pin of it: the place's key and the role.
[[nodiscard]] QString placeGateId(const QString &locationKey, GateEventType type)
{
    return locationKey
        + (type == GateEventType::entry ? QStringView(u"_entry") : QStringView(u"_exit"));
}

} // namespace

// Services holds references, so the objects behind them must outlive the recorder, and a later
// change to the shift or the callbacks is seen without a new recorder.
CrossingRecorder::CrossingRecorder(Services services)
    : m_services(services)
{
}

void CrossingRecorder::status(const GeofenceStatus &status) const
{
    // Calling an empty std::function throws, so an unset callback is skipped here.
    if (m_services.callbacks.status)
        m_services.callbacks.status(status);
}

void CrossingRecorder::notify(const GateCrossingUiEvent &event) const
{
    // The callback runs synchronously: the crossing's log call that follows waits until the
    // screen's handler has returned.
    if (m_services.callbacks.crossing)
        m_services.callbacks.crossing(event);
}

void CrossingRecorder::persistBuffer() const
{
    // Without a driver there is no key to save under, so the events stay in the buffer and are
    // written by the next save made with a driver set. Each save passes the buffer's whole list,
    // not just the newest event.
    if (m_services.shift.driverId) {
        m_services.storage.save(m_services.buffer.events(), *m_services.shift.driverId,
                                m_services.shift.shiftStartedAt);
    }
}

// Fills the fields that do not depend on the gate. The caller adds the gate id, gate name and
// location id, and the distance where there is something to measure to.
GateCrossingEvent CrossingRecorder::bufferEvent(GateEventType type, const PositionFix &fix) const
{
    GateCrossingEvent event;
    event.type = type;
    event.timestamp = m_services.clock.now();
    event.coordinates = pointOf(fix).toText();
    event.cardNumber = m_services.shift.cardNumber;
    event.companyId = m_services.shift.companyId.value_or(QString());
    return event;
}

void CrossingRecorder::logCrossing(GateEventType type, const QString &locationId,
                                   const QString &name, const PositionFix &fix,
                                   bool reverseGeocode) const
{
    // Kind, label and role all follow from this one flag, so they cannot disagree; any type other
    // than entry is logged as an exit.
    const bool entry = type == GateEventType::entry;
    m_services.log.log(
        m_services.shift,
        {.coordinates = pointOf(fix).toText(),
         .kind = entry ? DayEventKind::autoGateEntry : DayEventKind::autoGateExit,
         .label = (entry ? CrossingLog::autoEntryLabel : CrossingLog::autoExitLabel).toString(),
         .role = entry ? u"entry"_s : u"exit"_s,
         .locationId = locationId,
         .name = name,
         .at = pointOf(fix),
         .reverseGeocode = reverseGeocode,
         .speedMps = fix.speedMps});
}

void CrossingRecorder::append(const GateCrossingEvent &event) const
{
    // The add must come first, because the save writes what the buffer holds at that moment.
    m_services.buffer.add(event);
    persistBuffer();
}

void CrossingRecorder::recordManual(GateEventType type, const QString &locationKey,
                                    const QString &placeName, const PositionFix &fix)
{
    GateCrossingEvent event = bufferEvent(type, fix);
    // Replaces the clock time set by bufferEvent.
    event.timestamp = fix.time;
    event.gateId = placeGateId(locationKey, type);
    event.gateName = placeName;
    event.locationId = locationKey;
    append(event);
}

void CrossingRecorder::forgetUndoneEntry()
{
    // Saves only when dropLastEntry reports true, so the stored copy follows the removal and is
    // not rewritten for nothing.
    if (m_services.buffer.dropLastEntry())
        persistBuffer();
}

void CrossingRecorder::recordEntry(const GateDefinition &pin, const QString &placeName,
                                   const PositionFix &fix)
{
    recordThroughPin(GateEventType::entry, pin, placeName, fix);
}

void CrossingRecorder::recordExit(const GateDefinition &pin, const QString &placeName,
                                  const PositionFix &fix)
{
    recordThroughPin(GateEventType::exit, pin, placeName, fix);
}

// The shared path of entries and exits through a pin. The buffer and the status get the pin's own
// name, while the screen and the log get the name of its place.
void CrossingRecorder::recordThroughPin(GateEventType type, const GateDefinition &pin,
                                        const QString &placeName, const PositionFix &fix)
{
    const bool entry = type == GateEventType::entry;
    GateCrossingEvent event = bufferEvent(type, fix);
    event.gateId = pin.gateId;
    event.gateName = pin.name;
    event.distanceMeters = greatCircleMeters(pointOf(fix), {pin.lat, pin.lng});
    event.locationId = pin.locationId;
    append(event);
    // Only an exit changes the last exit gate; an entry leaves the earlier value standing. It is
    // set before the callbacks run, so they already see it.
    if (!entry)
        m_services.state.lastExitGateId = pin.gateId;
    status(
        {.kind = entry ? GeofenceStatus::Kind::entryConfirmed : GeofenceStatus::Kind::exitConfirmed,
         .place = pin.name});
    notify(crossingEvent(entry ? GateDirection::in : GateDirection::out, placeName, fix,
                         pin.locationId, pin.gateId, entry ? u"entry"_s : u"exit"_s));
    logCrossing(type, pin.locationId, placeName, fix);
}

void CrossingRecorder::recordAnchorExit(const PositionFix &fix, const QString &name)
{
    const GeofenceState &state = m_services.state;
    // The slug of the name stands in when the place has no key. With the key "north" the gate id
    // below becomes "anchor_out_north".
    const QString key = state.insideKey ? *state.insideKey : GateLoader::slug(name);
    GateCrossingEvent event = bufferEvent(GateEventType::exit, fix);
    event.gateId = anchorExitGatePrefix + key;
    event.gateName = name;
    // Measured from the inside anchor, which is why the caller may leave the place only after this
    // call. Without an anchor the distance is 0.
    event.distanceMeters = state.insideAt ? greatCircleMeters(pointOf(fix), *state.insideAt) : 0;
    event.locationId = key;
    append(event);
    // No pin was used, so a pin left from an earlier exit must not pass for this one.
    m_services.state.lastExitGateId.reset();
    status({.kind = GeofenceStatus::Kind::exitConfirmed, .place = name});
    notify(crossingEvent(GateDirection::out, name, fix, key, event.gateId, u"exit"_s));
    // The only path that asks for the address lookup.
    logCrossing(GateEventType::exit, key, name, fix, true);
}

void CrossingRecorder::askRole(const std::optional<GateDefinition> &pin, const QString &locationKey,
                               const QString &placeName, const PositionFix &fix,
                               GateDirection proposed)
{
    const bool exit = proposed == GateDirection::out;
    // The wait is armed before the question goes out, so an answer given from within the callback
    // already finds it set.
    m_services.state.armRoleChoiceWait(m_services.clock.now());
    m_services.state.resetConfirmation();
    status({.kind = GeofenceStatus::Kind::roleQuestion, .place = placeName});
    // Without a pin the gate id stays empty, and recordAnswered builds one from the place's key.
    GateCrossingUiEvent question
        = crossingEvent(proposed, placeName, fix, locationKey, pin ? pin->gateId : QString(),
                        exit ? u"exit"_s : u"entry"_s);
    question.askRole = true;
    notify(question);
}

void CrossingRecorder::recordAnswered(const GateCrossingUiEvent &crossing,
                                      const QString &locationKey)
{
    const GateEventType type
        = crossing.direction == GateDirection::in ? GateEventType::entry : GateEventType::exit;
    // The answer carries position and speed but no time, so the fix is rebuilt around the current
    // clock time.
    const PositionFix fix{.latitude = crossing.lat,
                          .longitude = crossing.lng,
                          .speedMps = crossing.speedMps,
                          .time = m_services.clock.now()};
    GateCrossingEvent event = bufferEvent(type, fix);
    event.gateId = crossing.gateId.trimmed();
    // A blank id counts as none: for an entry at the key "north" it becomes "north_entry".
    if (event.gateId.isEmpty())
        event.gateId = placeGateId(locationKey, type);
    event.gateName = crossing.label;
    event.locationId = locationKey;
    append(event);
    notify(crossing);
    logCrossing(type, locationKey, crossing.label, fix);
}

void CrossingRecorder::announceSwitchExit(const QString &oldName, const QString &oldKey,
                                          const PositionFix &fix)
{
    // A switch leaves without an exit pin, so the last exit gate is cleared as for an exit by
    // distance.
    m_services.state.lastExitGateId.reset();
    notify(crossingEvent(GateDirection::out, oldName, fix, oldKey, switchExitGatePrefix + oldKey,
                         u"exit"_s));
    logCrossing(GateEventType::exit, oldKey, oldName, fix);
}

// Called after announceSwitchExit, so that screen and log get the old place's exit before this
// entry.
void CrossingRecorder::announceSwitchEntry(const GateDefinition &pin, const QString &newName,
                                           const PositionFix &fix)
{
    notify(crossingEvent(GateDirection::in, newName, fix, pin.locationId, pin.gateId, u"entry"_s));
    logCrossing(GateEventType::entry, pin.locationId, newName, fix);
}
