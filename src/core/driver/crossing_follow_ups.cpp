/*
 * Runs the steps that come after a crossing: journal rows for road segments, CMR times, the alias
 * question and the refresh of place names. Each step that needs the screen takes a Situation from
 * the source when it runs, and takes a new one where a wait may have made it stale. One flag,
 * m_questionOpen, is shared by the refinement and the alias question, and has to be checked again
 * after a wait. Failed writes and reads are logged or replaced by what is at hand, and do not stop
 * the remaining work.
 */
#include "crossing_follow_ups.h"

#include "busy_flag.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_registry.h"
#include "core/places/location_name_filter.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/clock.h"
#include "driver_event_log.h"
#include "driver_logging.h"
#include "driver_prompts.h"
#include "services/backend/data_sender.h"
#include "services/backend/write_result.h"

using namespace Qt::StringLiterals;

namespace {

// How many visited places the suggestions are seeded with.
constexpr int visitedNamesLimit = 40;

// Matches equal slugs, or one name containing the other regardless of case: "Nord" matches "NORD
// Terminal 2", in either order.
[[nodiscard]] bool sameStopPlace(const QString &name, const QString &stopName)
{
    if (GateLoader::slug(name) == GateLoader::slug(stopName))
        return true;
    const QString upperName = name.trimmed().toUpper();
    const QString upperStop = stopName.trimmed().toUpper();
    // An empty text is contained in every string, so without this check a stop with a blank name
    // would match any place.
    if (upperName.isEmpty() || upperStop.isEmpty())
        return false;
    return upperName.contains(upperStop) || upperStop.contains(upperName);
}

} // namespace

CrossingFollowUps::CrossingFollowUps(Services services, SituationSource situation, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_situation(std::move(situation))
{
}

// The caller must keep the returned flag in a named local; its lifetime is what holds the question
// open.
BusyFlag CrossingFollowUps::markQuestionOpen()
{
    return BusyFlag(this, [this](bool open) { m_questionOpen = open; });
}

// The rows are written one after the other, each awaited, so a start comes before an end when the
// effect has both. A row that is not accepted is only logged, and the other is still tried.
Guarded<> CrossingFollowUps::logTransitEffect(TransitGateEffect effect, QString coordinates)
{
    DriverEventLog *const eventLog = &m_services.eventLog;
    if (effect.opened) {
        const OpenTransitSegment opened = *effect.opened;
        const DriverEventLog::Entry start{
            .kind = DayEventKind::roadLegStart,
            .eventType = u"🛣 ON_ROAD_START"_s,
            .terminalName = opened.from,
            .coordinates = coordinates,
            .addressGps = u"transit_start; from="_s + opened.from + u"; started="_s
                + opened.startedAt.toString(Qt::ISODateWithMs),
            // The row may be written long after the exit (a question held open meanwhile).
            .happenedAt = opened.startedAt,
        };
        auto writing = eventLog->write(start);
        const WriteResult written = co_await writing;
        if (!written.accepted())
            qCDebug(lcDriver).noquote() << u"[Transit] ON_ROAD_START log failed: not stored"_s;
    }
    // A segment from A to B is titled "A → B" and filed under the slug of B, the place where it
    // ended.
    if (effect.closed) {
        const ClosedTransitSegment closed = *effect.closed;
        const DriverEventLog::Entry end{
            .kind = DayEventKind::roadLegEnd,
            .eventType = u"🛣 ON_ROAD_END"_s,
            .terminalName = closed.from + u" → "_s + closed.to,
            .coordinates = coordinates,
            .addressGps = closed.logMeta(),
            .locationId = GateLoader::slug(closed.to),
            .happenedAt = closed.endedAt,
        };
        auto writing = eventLog->write(end);
        const WriteResult written = co_await writing;
        if (!written.accepted())
            qCDebug(lcDriver).noquote() << u"[Transit] ON_ROAD_END log failed: not stored"_s;
    }
}

// The first matching stop decides. With stops A, B, A the name A gives loading, from index 0, even
// on the second visit; B gives unload.
CmrStopRole CrossingFollowUps::inferCmrStopRole(const QString &name,
                                                const QList<PlannedStop> &stops)
{
    if (name.trimmed().isEmpty())
        return CmrStopRole::unknown;
    for (qsizetype index = 0; index < stops.size(); ++index) {
        if (sameStopPlace(name, stops.at(index).locationName))
            return index == 0 ? CmrStopRole::loading : CmrStopRole::unload;
    }
    return CmrStopRole::unknown;
}

// Uses the role from the planned stops for the visit, and the container only on an exit. A time
// that could not be stored is logged and not retried here.
Guarded<> CrossingFollowUps::recordCmrTerminalTime(GateDirection direction, QString locationId,
                                                   QString name)
{
    const Situation situation = m_situation();
    const CmrStopRole role = inferCmrStopRole(name, situation.plannedStops);
    const QDateTime now = m_services.clock.now();
    bool stored = false;
    if (direction == GateDirection::in) {
        // The arrival is the start of the terminal clock, not the moment this step runs. If the
        // clock started at 08:00 and the step runs at 08:07, 08:00 is recorded; now is used only
        // without a clock.
        stored = m_services.cmrTimes.recordArrival(situation.terminalStartedAt.value_or(now),
                                                   locationId, name, situation.driverPhone, role);
    } else {
        stored = m_services.cmrTimes.recordDeparture(locationId, name, situation.driverPhone, role);
        const QString container = situation.tripContainer.trimmed();
        if (!container.isEmpty())
            m_services.cmrDrafts.stampLegTime(container, name, situation.driverPhone,
                                              {.leftTerminal = now});
    }
    if (!stored)
        qCDebug(lcDriver).noquote() << u"[CMR] terminal time queue failed: not stored"_s;
    co_return;
}

// The step is taken by value because a coroutine lambda reads its captures from the function
// object, which has to live until the step has finished.
Guarded<> CrossingFollowUps::refineAfterCrossing(std::function<Guarded<>()> refinement)
{
    if (m_questionOpen)
        co_return;
    {
        // Cleared when the question is over, a failure of the step included; the reloads after
        // it leave the other questions free.
        const BusyFlag questionOpen = markQuestionOpen();
        auto refining = refinement();
        co_await refining;
    }
    // The situation is read afresh, as the shift may have ended while the question stood open.
    if (!m_situation().shiftOpen)
        co_return;
    auto reloading = m_services.geofence.reloadGates();
    co_await reloading;
    auto refreshing = refreshLocationSuggestions();
    co_await refreshing;
}

// Asks only about a name that is long enough, was not asked about before and has likely
// duplicates. The place is compared by its slug, so spellings with the same slug count as one.
Guarded<> CrossingFollowUps::promptLocationAliasMerge(QString name)
{
    if (m_questionOpen || !m_prompts)
        co_return;
    const QString shown = m_services.places.displayLocationName(name);
    if (shown.size() < minAliasNameLength)
        co_return;
    const QString key = GateLoader::slug(shown);
    if (m_promptedKeys.contains(key))
        co_return;
    m_services.aliases.ensureLoaded();

    auto gathering = aliasCandidates(m_situation());
    const QStringList candidates = co_await gathering;
    const QStringList suggestions
        = m_services.aliases.suggestDuplicates(candidates, m_services.geofence.gates(), shown);
    // Gathering candidates may wait for the backend. Another question can open or the prompts
    // disappear in that time, so both are checked again.
    if (suggestions.isEmpty() || m_questionOpen || !m_prompts)
        co_return;

    const BusyFlag questionOpen = markQuestionOpen();
    // Marked only when the question is really asked. A name without suggestions can be tried again
    // at a later crossing, while a dismissed question is not repeated until the keys are cleared.
    m_promptedKeys.insert(key);
    LocationAliasRegistry *const aliases = &m_services.aliases;
    auto asking = m_prompts->askLocationAliasMerge(shown, suggestions);
    const std::optional<bool> samePlace = co_await asking;
    // One place is merged by the question itself; nothing is kept of a question left open.
    if (samePlace == false)
        aliases->rememberDifferentPlaces(shown, suggestions.first());
}

// Collects the raw names first and filters them at the end, so every source passes the same rules.
// Duplicates are not removed here.
Guarded<QStringList> CrossingFollowUps::aliasCandidates(Situation situation)
{
    QStringList raw = m_services.suggestions.memoryNames();
    for (const PlannedStop &stop : std::as_const(situation.plannedStops))
        raw.append(stop.locationName);
    for (const QString &named : {situation.lastGateLocation, situation.destinationName}) {
        if (!named.isEmpty())
            raw.append(named);
    }
    // Counts raw names, before short ones and role labels are dropped. Two remembered names and
    // one stop make 3, so the saved names are fetched; with 4 the backend is not asked. A failed
    // read adds nothing.
    if (raw.size() < fewAliasCandidates) {
        auto fetching = m_services.sender.fetchSavedTerminalNames();
        const ReadResult<QStringList> saved = co_await fetching;
        raw += saved.valueOr({});
    }
    QStringList candidates;
    for (const QString &candidate : std::as_const(raw)) {
        // A name without a canonical form is kept as its trimmed text, and the length check
        // applies to the text that results.
        const QString display
            = LocationNameFilter::canonicalLocationDisplay(candidate).value_or(candidate.trimmed());
        if (display.size() >= minAliasNameLength
            && !LocationNameFilter::looksLikePinRoleLabel(display))
            candidates.append(display);
    }
    co_return candidates;
}

// Saved terminal names are returned as they come. A failed read and an empty list are treated
// alike: both fall back to the gate names.
Guarded<QStringList> CrossingFollowUps::placeNamesForSuggestions()
{
    DataSender *const sender = &m_services.sender;
    auto fetchingSaved = sender->fetchSavedTerminalNames();
    const ReadResult<QStringList> saved = co_await fetchingSaved;
    QStringList names = saved.valueOr({});
    if (!names.isEmpty())
        co_return names;
    auto fetchingGates = sender->fetchGates();
    const ReadResult<QList<GateDefinition>> gates = co_await fetchingGates;
    for (const GateDefinition &gate : gates.valueOr({})) {
        if (!gate.name.trimmed().isEmpty())
            names.append(gate.name);
    }
    // Several gates can carry the name of one place, so this list is reduced before it is
    // returned.
    co_return LocationNameFilter::dedupeAndFilter(names);
}

// The company and phone are those from before the first wait. A failed read of visited places or
// firms does not end the refresh, and the merged names are returned in either case.
Guarded<QStringList> CrossingFollowUps::refreshLocationSuggestions()
{
    TerminalSuggestionsService *const suggestions = &m_services.suggestions;
    DataSender *const sender = &m_services.sender;
    const Situation situation = m_situation();
    auto naming = placeNamesForSuggestions();
    const QStringList names = co_await naming;
    auto fetchingVisited = sender->fetchDriverVisitedTerminalNames(
        situation.companyId, situation.driverPhone, visitedNamesLimit);
    const ReadResult<QStringList> visited = co_await fetchingVisited;
    // Seeding comes before warmCache, so the visited places are already in the service when the
    // merged list is made. A failed or empty read leaves the service unseeded by this call.
    if (visited.ok() && !visited->isEmpty())
        suggestions->seedVisitedFromRemote(*visited);
    const QStringList merged = suggestions->warmCache(names);
    auto fetchingFirms = sender->fetchLocationFirms(QString());
    const ReadResult<QList<LocationFirm>> firms = co_await fetchingFirms;
    if (firms.ok())
        m_locationFirms = *firms;
    else
        qCDebug(lcDriver).noquote()
            << u"[Driver] location firms not read; keeping %1"_s.arg(m_locationFirms.size());
    co_return merged;
}
