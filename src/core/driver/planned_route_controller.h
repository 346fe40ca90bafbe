#pragma once

#include "core/models/places/location_pick_result.h"
#include "core/models/places/location_type.h"
#include "core/models/places/planned_stop.h"
#include "core/models/trips/trip_report.h"
#include "core/places/place_pick_lists.h"
#include "core/platform/guarded.h"
#include "core/platform/keyed_json_entries.h"
#include "core/platform/launched_task.h"
#include "planned_route_types.h"
#include "shift_scene.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class CorvaneGeofenceService;
class DataSender;
class DriverSoundService;
class GateLoader;
class PreferenceStore;
class TripController;

// The driver's planned route as the work screen follows it: the driver's open stops, the head of
// the route as the destination, the places the geofence engine may enter automatically, the
// head marked visited at an entry, the visited stops completed at the exit with a new trip to
// the next stop, and the driver shown as waiting for a task when no stop is left.
//
// A crossing's changes to the route are kept (lastCrossingEffect) so that a crossing the driver
// marks as false puts back every stop it completed, not only the one it visited.
class PlannedRouteController : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DataSender &sender;
        CorvaneGeofenceService &engine;
        TripController &trip;
        DriverSoundService &sounds;
        const GateLoader &places;
        Clock &clock;
        // Keeps the stops completed here until the backend has taken their completion.
        PreferenceStore &preferences;
    };
    // What the route reads of the rest of the screen when it acts.
    struct Situation
    {
        bool shiftOpen = false;
        QString companyId{};
        QString driverId{};
        // The place entered or left last.
        QString lastGateLocation{};
        // The break time of the visit, taken off a finished trip, and the visit's start.
        int pausedMinutes = 0;
        std::optional<QDateTime> terminalStartedAt{};
    };
    struct Host
    {
        std::function<Situation()> situation;
        // The gate record holds the visited stop: it is stored again when that changes.
        std::function<void()> persistGateState;
        // Sends the report of a trip the route closed to the company's channels.
        std::function<Guarded<>(TripReport)> sendTripReport;
        // Starts the question whether a place the driver just named is a known one written
        // otherwise; not awaited.
        std::function<void(QString)> askAliasMerge;
    };

    // Attempts of a failed completion after the first, 1 s, 2 s, 3 s and 4 s apart.
    static constexpr int completionRetries = 4;

    PlannedRouteController(Services services, ShiftScene &scene, Host host,
                           QObject *parent = nullptr);
    ~PlannedRouteController() override;

    // The open stops in route order; the first is the head.
    [[nodiscard]] const QList<PlannedStop> &stops() const { return m_stops; }
    // The last load could not read the route: the stops shown are the ones read before.
    [[nodiscard]] bool lastLoadFailed() const { return m_lastLoadFailed; }
    [[nodiscard]] LocationType destinationType() const { return m_destinationType; }
    // What the last crossing did to the route so far; empty before the first.
    [[nodiscard]] RouteCrossingEffect lastCrossingEffect() const
    {
        return m_lastEffect ? *m_lastEffect : RouteCrossingEffect{};
    }

    // Two lists with the same signature count as unchanged.
    [[nodiscard]] static QString signatureOf(const QList<PlannedStop> &stops);

    // Reads the stops again; notifyChange: a changed route sounds.
    Guarded<> load(bool notifyChange = false);
    void startLoad(bool notifyChange = false);

    // Hands the route's places, the destination's included, to the geofence engine.
    void syncRouteAllowlist();
    void applyDestination(const QString &name, std::optional<LocationType> type,
                          const QString &locationId);
    void syncDestinationFromRouteHead();
    // Every entry: the destination is put aside (for an undo) and cleared.
    void clearDestinationForArrival();
    void restoreSuspendedDestination();
    void clearSuspendedDestination();

    // An entry at the place: the stops before its first stop are completed, that stop arrived.
    Guarded<> markHeadVisited(QString placeName);
    void startMarkHeadVisited(const QString &placeName);
    // An exit from the last place: its visited stops are completed and the route moves on.
    Guarded<> advanceAfterDeparture();
    void startAdvanceAfterDeparture();
    // Puts back what a crossing did to the route: its completed stops and its visited mark.
    Guarded<> undoCrossing(RouteCrossingEffect effect);
    // Undoes the last crossing's changes once.
    Guarded<> undoLastCrossing();

    // A stop at the end of the route; refused when the last stop is at the same place. A place
    // none of the picker's lists knows gets its location profile first; once added, the driver
    // may be asked whether it is a known place written otherwise. True when it was added.
    Guarded<bool> addStopAhead(LocationPickResult pick, PlacePickLists offered);

    // The new place's location profile; its outcome does not stop the stop's addition.
    [[nodiscard]] static QCoro::Task<> storeNewPlaceProfile(DataSender &sender, QString name,
                                                            QString locationId, QString typeCode);

Q_SIGNALS:
    void changed();
    void noticeRaised(const RouteNotice &notice);

private:
    [[nodiscard]] QString destinationKeyFor(const QString &name, const QString &locationId) const;
    void clearDestination();
    void takeOver(const QList<PlannedStop> &stops);
    void markStopStatus(const QString &id, const QString &status);
    // Removes the stops locally, notes them in the crossing's record and on the device at once,
    // and completes them in the backend behind the route's next steps.
    void completeStopIds(const QSet<QString> &ids,
                         const std::shared_ptr<RouteCrossingEffect> &record);
    // The completions this device still owes the backend, restarts included.
    [[nodiscard]] QSet<QString> owedCompletions() const;
    void storeOwedCompletions(const QSet<QString> &ids);
    // The backend has taken the completion.
    void forgetOwedCompletion(const QString &id);
    // Stops a restart found owed: hidden, and their completion sent again.
    void resumeOwedCompletions(const QStringList &fetchedIds);
    LaunchedTask sendCompletion(QString id);
    // A new record for a crossing that starts now; it stands as the last one from now on.
    [[nodiscard]] std::shared_ptr<RouteCrossingEffect> beginCrossingEffect(bool entry,
                                                                           const QString &place);
    LaunchedTask retryCompletion(QString id);
    // Whether the exit completed a stop of the route: only that exit ends the open trip. The
    // completions go on to the backend without holding up the departure.
    bool completeVisitedStop(const QString &placeName,
                             const std::shared_ptr<RouteCrossingEffect> &record);
    Guarded<> autoAdvanceTrip();
    Guarded<> syncAwaitingAssignment();
    Guarded<> readdStops(QList<PlannedStop> stops);
    LaunchedTask sendStopStatus(QString id, QString status);
    LaunchedTask runLoad(bool notifyChange);
    LaunchedTask runMarkHeadVisited(QString placeName);
    LaunchedTask runAdvance();

    Services m_services;
    ShiftScene &m_scene;
    Host m_host;
    QList<PlannedStop> m_stops;
    std::optional<QString> m_signature;
    // Completed here and hidden from every load until the backend no longer returns them.
    QSet<QString> m_completedIds;
    KeyedJsonEntries m_owedCompletions;
    LocationType m_destinationType = LocationType::terminal;
    SuspendedDestination m_suspended;
    // Shared with the crossing's steps still running, which fill it in as they go.
    std::shared_ptr<RouteCrossingEffect> m_lastEffect;
    bool m_lastLoadFailed = false;
};
