#pragma once

#include "core/models/gates/gate_crossing_event.h"
#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/gates/gate_definition.h"
#include "core/positioning/position_fix.h"
#include "geofence_status.h"

#include <QString>

#include <functional>
#include <optional>

class Clock;
class CrossingLog;
class GateLoader;
class ShiftBuffer;
class ShiftBufferStorage;
struct GeofenceState;
struct ShiftIdentity;

// What the geofence engine tells its screen: its status, and the crossings (or the question
// whether a stop is an entry or an exit). Either may be unset.
struct GeofenceCallbacks
{
    std::function<void(const GeofenceStatus &)> status;
    std::function<void(const GateCrossingUiEvent &)> crossing;
};

// Records the crossings the engine confirmed, in this order: the crossing appended to the
// shift buffer and the buffer saved, the status, the crossing handed to the screen, then
// the background log to the event journal.
class CrossingRecorder
{
public:
    struct Services
    {
        GeofenceState &state;
        const ShiftIdentity &shift;
        ShiftBuffer &buffer;
        ShiftBufferStorage &storage;
        CrossingLog &log;
        const GeofenceCallbacks &callbacks;
        Clock &clock;
        const GateLoader &places;
    };

    explicit CrossingRecorder(Services services);

    void status(const GeofenceStatus &status) const;
    void notify(const GateCrossingUiEvent &event) const;
    // Saves the shift buffer under the driver's key, while a driver is set.
    void persistBuffer() const;

    // An entry through the pin; placeName is the display name of the pin's place.
    void recordEntry(const GateDefinition &pin, const QString &placeName, const PositionFix &fix);
    // An exit through the exit pin.
    void recordExit(const GateDefinition &pin, const QString &placeName, const PositionFix &fix);
    // An exit by the distance from the place the truck is in, under the name given (the inside
    // name, or the exit's generic name); called before the inside anchor is cleared.
    void recordAnchorExit(const PositionFix &fix, const QString &name);

    // Asks the driver whether the stop at the place is an entry or an exit (proposing one),
    // pausing automatic crossings until the answer comes or 45 s have passed. Nothing is
    // recorded, and the inside anchor stays as it is.
    void askRole(const std::optional<GateDefinition> &pin, const QString &locationKey,
                 const QString &placeName, const PositionFix &fix, GateDirection proposed);
    // The crossing the driver answered the question with, at the
    // place under its key: appended to the shift buffer, told to the screen and logged as an
    // automatic crossing, at the time of the answer. Without a pin its gate id is the place's
    // key and role, as a manual crossing's.
    void recordAnswered(const GateCrossingUiEvent &crossing, const QString &locationKey);
    // The two halves of a switch from one place to another: told to the screen and logged,
    // never appended to the shift buffer.
    void announceSwitchExit(const QString &oldName, const QString &oldKey, const PositionFix &fix);
    void announceSwitchEntry(const GateDefinition &pin, const QString &newName,
                             const PositionFix &fix);

    // A crossing the driver recorded by hand at the place: appended to the shift buffer under
    // the place's key and the role ("<key>_entry", "<key>_exit") at the fix's time, neither told
    // nor logged here.
    void recordManual(GateEventType type, const QString &locationKey, const QString &placeName,
                      const PositionFix &fix);
    // An entry taken back: out of the shift buffer when it is the newest crossing there.
    void forgetUndoneEntry();

    static constexpr QStringView anchorExitGatePrefix = u"anchor_out_";
    static constexpr QStringView switchExitGatePrefix = u"b179_out_";

private:
    void recordThroughPin(GateEventType type, const GateDefinition &pin, const QString &placeName,
                          const PositionFix &fix);
    [[nodiscard]] GateCrossingEvent bufferEvent(GateEventType type, const PositionFix &fix) const;
    void append(const GateCrossingEvent &event) const;
    // Starts the background log of an automatic entry or exit; the address is looked up only
    // when asked for.
    void logCrossing(GateEventType type, const QString &locationId, const QString &name,
                     const PositionFix &fix, bool reverseGeocode = false) const;

    Services m_services;
};
