#pragma once

#include "core/geofence/corvane_geofence_service.h"

class CmrDraftStore;
class CmrTerminalTimesStore;
class DriverSoundService;
class FleetReportSink;
class GateLoader;
class LocaleService;
class LocationAliasRegistry;
class MessengerService;
class QueuedDataSender;
class SupabaseEndpoint;
class TerminalSuggestionsService;

// What the driver's work screen is built over, for the whole signed-in session: the root's
// services it shares with the rest of the program. Only references, all given where it is made;
// clang-tidy 14 takes the engine's references for fields left uninitialised.
struct DriverScreenServices // NOLINT(cppcoreguidelines-pro-type-member-init)
{
    // The shift's geofence engine is built over these; the gate actions controller and the
    // trip controller take theirs from them too.
    CorvaneGeofenceService::Services engine;
    // The offline post queue: its length is shown, and it is replayed at the start.
    QueuedDataSender &queue;
    // The shift's start and end sound, and the sounds of the crossings.
    DriverSoundService &sounds;
    // Which companies the session acts for: the close marks the driver unavailable there.
    const SupabaseEndpoint &endpoint;
    // The outside channels of the fleet reports, and the language they are written in.
    MessengerService &messenger;
    const LocaleService &locale;
    // The place names offered and remembered for the manual entries and exits.
    TerminalSuggestionsService &suggestions;
    // The place names a rename in the gate point question changes.
    GateLoader &places;
    // The names known as one place, which a crossing may ask the driver to extend.
    LocationAliasRegistry &aliases;
    // The driver's place visits and the CMR drafts: the process's own, so that an open CMR
    // note hears the crossings.
    CmrTerminalTimesStore &cmrTimes;
    CmrDraftStore &cmrDrafts;
    // A sink in place of the company's report dispatch (tests record the reports).
    FleetReportSink *reportDispatch = nullptr;
};
