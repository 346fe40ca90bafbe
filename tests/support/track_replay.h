#pragma once

#include "core/geofence/geofence_status.h"
#include "core/models/gates/gate_crossing_event.h"
#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_boundary.h"
#include "core/positioning/position_fix.h"
#include "services/backend/event_log_backend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A recorded drive fed through the real geofence engine in virtual time, and the crossings it
// confirmed held against the ones expected. A case is a folder of small files:
//
//   pins.json      {"pins": [gate pins], "yards": [drawn yards, optional]}; a pin holds the
//                  fields of GateDefinition ("gateId", "name", "lat", "lng", "locationId",
//                  "role" by value name, "popularity", "confirmCount", "rejectCount",
//                  "uniqueDrivers"), a yard is a location_boundaries row as the backend sends
//                  it ("boundary_id", "location_id", "ring_latlng": [[lat, lng], ...],
//                  "status", "zone_kind")
//   track.csv      the drive (RecordedTrack: "time,lat,lng,accuracy,speed"), unless the test
//                  names a track file of its own
//   expected.json  {"crossings": [...]}: each crossing names the fields of GateCrossingUiEvent
//                  it must have ("direction", "gateId", "locationId", "gateRole", "label",
//                  "askRole"); fields left out are not compared. Optional members set the
//                  scene: "start" (the place the truck is in when tracking starts: "insideKey",
//                  "insideName", "insideLat", "insideLng", "fromManualTap"), "route" (the
//                  planned stops the engine is told: "names", "headNames", "headKeys", "keys")
//                  and "answers" (the driver's answers to the engine's entry-or-exit questions,
//                  in order: "IN", "OUT" or anything else to cancel)
//
// The drive is played by the replay position source on a virtual clock, at its recorded pace,
// through an engine over a scripted backend. The driver answers each question as soon as it
// is asked, naming the place, pin and position of the question.
class TrackReplay
{
public:
    struct ExpectedCrossing
    {
        std::optional<QString> direction;
        std::optional<QString> gateId;
        std::optional<QString> locationId;
        std::optional<QString> gateRole;
        std::optional<QString> label;
        std::optional<bool> askRole;
    };
    struct Start
    {
        std::optional<QString> insideKey;
        std::optional<QString> insideName;
        std::optional<double> insideLat;
        std::optional<double> insideLng;
        bool fromManualTap = false;
    };
    struct Route
    {
        QStringList names;
        QStringList headNames;
        QStringList headKeys;
        QStringList keys;
    };
    struct Case
    {
        QList<GateDefinition> pins;
        QList<LocationBoundary> yards;
        QList<PositionFix> track;
        Start start;
        Route route;
        QStringList answers;
        QList<ExpectedCrossing> expected;
    };
    struct Outcome
    {
        QList<GateCrossingUiEvent> crossings;
        QList<GeofenceStatus> statuses;
        // The shift buffer as saved, and the event-log rows the backend got.
        QList<GateCrossingEvent> buffer;
        QList<TerminalEvent> logged;
        // The place the engine holds the truck in after the drive; empty when outside.
        QString insideAtEnd;
    };

    // The case in the folder; its drive from trackFile when one is named. Nothing, with the
    // reason in *why, when a file is missing or unreadable.
    [[nodiscard]] static std::optional<Case>
    load(const QString &folder, const QString &trackFile = {}, QString *why = nullptr);
    // Plays the drive through a fresh engine and a few seconds beyond its end.
    [[nodiscard]] static Outcome run(const Case &replayCase);
    // How the crossings differ from the expected ones, one line each; empty when they agree.
    [[nodiscard]] static QStringList differences(const QList<GateCrossingUiEvent> &crossings,
                                                 const QList<ExpectedCrossing> &expected);
};
