/*
 * Holds the state behind a sheet on which a driver's planned stops are reordered, edited, removed
 * and added. It starts from the caller's list and replaces it with the backend's on a timer and
 * after each stored change. A change is refused while another is running, then checked, sent under
 * the busy flag, and followed on success by a sound and a fresh read. Closing does not cancel a
 * request already sent: the change methods look at the open flag after the answer and stop there
 * without touching the list or raising a notice.
 */
#include "planned_route_sheet_model.h"

#include "busy_flag.h"
#include "core/l10n/s.h"
#include "core/place_services/place_pick_lists_loader.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "core/platform/clock.h"
#include "driver_logging.h"
#include "driver_sound_service.h"
#include "planned_route_controller.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

NoticeTone RouteSheetNotice::tone() const
{
    switch (kind) {
    case Kind::added:
        return NoticeTone::success;
    case Kind::reorderFailed:
    case Kind::addFailed:
        return NoticeTone::failure;
    // The refused duplicates and a failed read land here: in neither case was a change of the
    // driver's sent and lost.
    default:
        return NoticeTone::warning;
    }
}

QString RouteSheetNotice::text() const
{
    const S::Values name{{u"name"_s, placeName}};
    switch (kind) {
    case Kind::duplicateReorder:
        return S::fmt(u"route_dup_reorder"_s, name,
                      u"⚠️ «{name}» не можна двічі підряд"_s);
    case Kind::duplicateNear:
        return S::fmt(
            u"route_dup_near"_s, name,
            u"⚠️ «{name}» поруч з такою ж — не двічі підряд"_s);
    case Kind::duplicateLast:
        return S::fmt(
            u"route_dup_last"_s, name,
            u"⚠️ «{name}» уже остання — не двічі підряд"_s);
    case Kind::reorderFailed:
        return S::u(u"❌ Не вдалося змінити порядок"_s);
    case Kind::addFailed:
        return S::u(u"❌ Не вдалося додати"_s);
    case Kind::added:
        return S::fmt(u"route_added"_s, name, u"✅ «{name}» додано в маршрут"_s);
    case Kind::loadFailed:
        return S::u(
            u"⚠️ Маршрут не оновився — показано останній завантажений"_s);
    }
    return {};
}

// m_stops is filled from m_arguments, not from the parameter, which has been moved from by then;
// m_arguments must therefore stay declared before m_stops.
PlannedRouteSheetModel::PlannedRouteSheetModel(Services services, Arguments arguments,
                                               QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_arguments(std::move(arguments))
    , m_stops(m_arguments.stops)
    , m_timer(services.clock.createTimer())
{
    // No read at the start: the first list shown is the caller's.
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
        // A tick during a change is dropped, not queued, so it cannot start a read that brings
        // back the list from before the change. The next tick tries again.
        if (!m_busy)
            launch(reloadOnTick());
    });
    m_timer->start(reloadInterval);
}

PlannedRouteSheetModel::~PlannedRouteSheetModel()
{
    m_timer->stop();
}

void PlannedRouteSheetModel::close()
{
    m_open = false;
    m_timer->stop();
}

bool PlannedRouteSheetModel::offersTerminalStage() const
{
    // The callback is optional, and calling an empty std::function throws, so markStage asks this
    // again before it calls.
    return m_arguments.isInsideTerminal && bool(m_arguments.onMarkTerminalStage);
}

std::optional<QString> PlannedRouteSheetModel::phaseLine() const
{
    const std::optional<TerminalPhases::TerminalPhase> phase = m_arguments.currentPhase;
    // The general phase names no particular stage, so it gives no line, just like no phase at all.
    if (!phase || *phase == TerminalPhases::TerminalPhase::general)
        return std::nullopt;
    return S::fmt(u"route_phase_now"_s, {{u"phase"_s, TerminalPhases::localizedLabel(*phase)}},
                  u"Етап зараз: {phase}"_s);
}

DriverChoices<TerminalPhase> PlannedRouteSheetModel::stageChoices() const
{
    DriverChoices<TerminalPhase> stages{.title = S::u(u"📍 Етап на терміналі"_s)};
    if (m_arguments.currentLocationName.isEmpty()) {
        stages.notes << S::u(u"Підказка для планера: на якому етапі ви всередині терміналу.\n"
                             u"Не плутати з «наступною локацією» (інший термінал)."_s);
    } else {
        const QString name = m_services.places.displayLocationName(m_arguments.currentLocationName);
        stages.notes << S::fmt(u"route_stage_now_body"_s, {{u"name"_s, name}},
                               u"Зараз: {name}\nЦе підказка для планера (черга / офіс / док) — "
                               u"не наступна локація маршруту."_s);
    }
    // The order here is the order offered. The general phase is left out, as it is in phaseLine.
    for (const TerminalPhase phase :
         {TerminalPhase::gate, TerminalPhase::parking, TerminalPhase::office,
          TerminalPhase::inspection, TerminalPhase::dock})
        stages.choices << DriverChoice<TerminalPhase>{.value = phase,
                                                      .title = S::u(TerminalPhases::label(phase))};
    return stages;
}

QString PlannedRouteSheetModel::titleOf(const PlannedStop &stop) const
{
    return LocationTypes::emoji(stop.locationType) + u' '
        + m_services.places.displayLocationName(stop.locationName);
}

QString PlannedRouteSheetModel::subtitleOf(const PlannedStop &stop) const
{
    // A pending stop with a time gives "Далі · ⏱ " and the time; a stop that meets none of the
    // conditions gives an empty string.
    QStringList parts;
    if (stop.isArrived())
        parts << S::u(u"📍 На локації"_s);
    if (stop.status == u"pending")
        parts << S::u(u"Далі"_s);
    if (stop.scheduledAt)
        parts << u"⏱ "_s + PlannedStopUtils::formatTimeShort(*stop.scheduledAt, m_services.clock);
    return parts.join(u" · "_s);
}

void PlannedRouteSheetModel::setBusy(bool busy)
{
    // Repeating the current state raises no changed(), so views refresh only when the flag really
    // flips.
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

BusyFlag PlannedRouteSheetModel::markBusy()
{
    return BusyFlag(this, [this](bool busy) { setBusy(busy); });
}

LaunchedTask PlannedRouteSheetModel::reloadOnTick()
{
    auto reloading = reload();
    co_await reloading;
}

Guarded<> PlannedRouteSheetModel::reload()
{
    const QString companyId = m_arguments.companyId;
    const QString driverPhone = m_arguments.driverPhone;
    const ReadResult<QList<PlannedStop>> read
        = co_await m_services.sender.fetchPlannedStops(companyId, driverPhone);
    // The sheet may have closed during the read; the result is then dropped and the caller's
    // callback is not run.
    if (!m_open)
        co_return;
    if (read.ok()) {
        // A good read arms the notice again: for reads that fail, fail, succeed and fail, the user
        // is told at the first and the fourth.
        m_lastReloadFailed = false;
        m_stops = *read;
        Q_EMIT changed();
    } else if (!m_lastReloadFailed) {
        // Not an empty route: the stops read before stay, and the user is told once.
        m_lastReloadFailed = true;
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::loadFailed});
    }
    // Runs after a failed read too, and also when the list came back the same, so the callback
    // must not take it as proof of a difference.
    if (m_arguments.onRouteChanged)
        m_arguments.onRouteChanged();
}

Guarded<> PlannedRouteSheetModel::afterChange()
{
    m_services.sounds.play(DriverSound::routeChanged);
    auto reloading = reload();
    co_await reloading;
}

// With three stops, index 2 and step -1 give target 1 and the last two swap; index 2 and step 1
// give target 3, which is outside the list and ignored.
Guarded<> PlannedRouteSheetModel::move(int index, int step)
{
    const int target = index + step;
    if (m_busy || index < 0 || index >= m_stops.size() || target < 0 || target >= m_stops.size())
        co_return;
    // Works on a copy, so a refused order leaves the shown list as it was and index still names
    // the moved stop in the notice.
    QList<PlannedStop> reordered = m_stops;
    reordered.move(index, target);
    const PlannedStopUtils rules(m_services.places);
    if (rules.hasConsecutiveDuplicates(reordered)) {
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::duplicateReorder,
                             .placeName = m_stops.at(index).locationName});
        co_return;
    }
    // The new order shows at once; a failure leaves it until the next read.
    m_stops = reordered;
    // Raised after the list is replaced: the new order has no signal of its own and reaches the
    // views through the changed() that setBusy emits.
    BusyFlag busy = markBusy();
    QStringList ids;
    for (const PlannedStop &stop : std::as_const(reordered))
        ids << stop.id;
    const bool stored = co_await m_services.sender.reorderPlannedStops(ids);
    if (!m_open)
        co_return;
    // Released before the follow-up, otherwise the sheet would stay locked for the whole re-read
    // as well.
    busy.release();
    if (!stored) {
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::reorderFailed});
        co_return;
    }
    auto refreshing = afterChange();
    co_await refreshing;
}

// The parameters are taken by value because the coroutine outlives the call; a reference could
// dangle once it suspends.
Guarded<> PlannedRouteSheetModel::edit(QString stopId, StopEdit change)
{
    const auto stop = std::find_if(m_stops.cbegin(), m_stops.cend(),
                                   [&stopId](const PlannedStop &s) { return s.id == stopId; });
    const QString name = m_services.places.displayLocationName(change.name.trimmed());
    if (m_busy || stop == m_stops.cend() || name.isEmpty())
        co_return;
    const PlannedStopUtils rules(m_services.places);
    if (rules.isDuplicate(m_stops, name, stopId)) {
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::duplicateNear, .placeName = name});
        co_return;
    }
    RoutesBackend::PlannedStopChange update;
    update.id = stopId;
    update.locationName = name;
    update.locationId = rules.slugFor(name);
    update.locationType = LocationTypes::encode(change.type, QString());
    update.scheduledAt = change.scheduledAt;
    // Tells a time that was taken away from one that never existed: a stop with a time and a
    // change without one gives true, the other combinations false. The iterator is read here,
    // before the await, since a read finishing meanwhile may replace m_stops and invalidate it.
    update.clearScheduledAt = stop->scheduledAt.has_value() && !change.scheduledAt;
    BusyFlag busy = markBusy();
    const bool stored = co_await m_services.sender.updatePlannedStop(update);
    if (!m_open)
        co_return;
    busy.release();
    if (!stored)
        co_return;
    auto refreshing = afterChange();
    co_await refreshing;
}

// Removing means completing the stop in the backend. The local list is not touched; the stop
// leaves it with the re-read.
Guarded<> PlannedRouteSheetModel::remove(QString stopId)
{
    if (m_busy)
        co_return;
    BusyFlag busy = markBusy();
    const bool completed = co_await m_services.sender.completePlannedStop(stopId);
    if (!m_open)
        co_return;
    busy.release();
    if (!completed)
        co_return;
    auto refreshing = afterChange();
    co_await refreshing;
}

Guarded<PlacePickLists> PlannedRouteSheetModel::loadPickLists()
{
    const BusyFlag busy = markBusy();
    auto loading = loadPlacePickLists(&m_services.sender, &m_services.suggestions);
    const PlacePickLists lists = co_await loading;
    // Kept as well as returned, because add uses these lists to decide whether the picked place is
    // new. Load them before a stop is added.
    m_pickLists = lists;
    co_return lists;
}

Guarded<> PlannedRouteSheetModel::add(LocationPickResult pick)
{
    const QString name = m_services.places.displayLocationName(pick.name.trimmed());
    if (m_busy || !m_open || name.isEmpty())
        co_return;
    const PlannedStopUtils rules(m_services.places);
    if (rules.isDuplicate(m_stops, name)) {
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::duplicateLast, .placeName = name});
        co_return;
    }
    const QString pickedKey = pick.locationId.trimmed();
    // Built from the list as it stands before the first await, so the sort order follows the stops
    // that the duplicate check saw. An id that came with the pick wins; a blank one is replaced by
    // the slug of the name.
    const RoutesBackend::NewPlannedStop stop{
        .companyId = m_arguments.companyId,
        .createdBy = m_arguments.actingPhone,
        .driverPhone = m_arguments.driverPhone,
        .locationId = pickedKey.isEmpty() ? rules.slugFor(name) : pickedKey,
        .locationName = name,
        .locationType = pick.typeCode(),
        .sortOrder = PlannedStopUtils::nextSortOrder(m_stops),
        .scheduledAt = std::nullopt,
    };
    BusyFlag busy = markBusy();
    // The profile is stored before the stop and under the same id, so the two refer to one place.
    if (m_pickLists.isNewPlace(name, stop.locationId, m_services.places)) {
        auto profiling = PlannedRouteController::storeNewPlaceProfile(
            m_services.sender, name, stop.locationId, stop.locationType);
        co_await profiling;
    }
    const bool added = co_await m_services.sender.addPlannedStop(stop);
    // A stop added just as the sheet closed stays in the backend; only the sound, the re-read and
    // the notice are skipped.
    if (!m_open)
        co_return;
    busy.release();
    if (!added) {
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::addFailed, .placeName = name});
        co_return;
    }
    auto refreshing = afterChange();
    co_await refreshing;
    // Asked again because the re-read awaited above may have outlasted the sheet. The notice comes
    // last, after the list has been refreshed.
    if (m_open)
        Q_EMIT noticeRaised({.kind = RouteSheetNotice::Kind::added, .placeName = name});
}

Guarded<> PlannedRouteSheetModel::markStage(TerminalPhases::TerminalPhase phase)
{
    if (m_busy || !offersTerminalStage())
        co_return;
    // Held until the callback's task has finished. The stops are not affected, so no re-read
    // follows.
    const BusyFlag busy = markBusy();
    auto marking = m_arguments.onMarkTerminalStage(phase);
    co_await marking;
}
