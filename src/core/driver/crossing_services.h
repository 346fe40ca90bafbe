#pragma once

class Clock;
class CorvaneGeofenceService;
class DataSender;
class DriverEventLog;
class GateActionsController;
class GateLoader;
class GeocodingService;
class LiveStatusPusher;
class PositionSource;
class TerminalSuggestionsService;
class TripController;

// What the crossing actions (the automatic crossings, the manual entries and exits, the queue
// arrival and the corrections) work with: the shift's engine and gate state, the trip and its
// live row, the journal, the backend, the position and its address, the place names and the
// clock.
struct CrossingServices
{
    CorvaneGeofenceService &geofence;
    GateActionsController &gates;
    TripController &trip;
    LiveStatusPusher &liveStatus;
    DriverEventLog &eventLog;
    DataSender &sender;
    PositionSource &positions;
    GeocodingService &geocoding;
    TerminalSuggestionsService &suggestions;
    const GateLoader &places;
    Clock &clock;
};
