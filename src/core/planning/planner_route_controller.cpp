/*
 * Runs one chosen driver's queue of planned stops: reads it from the backend, adds and removes
 * stops, and tells the outcome through notices. loadStops() is where m_stops and its signature are
 * replaced; the writing coroutines launch it when they are done, and a timer launches it silently.
 * m_busy holds back the timer's reload and further adds while a write runs. m_removed keeps the
 * stop removed last and decides whether undo brings it back or takes off the stop with the highest
 * order. A second timer follows the place waiting on the drag bus.
 */
#include "planner_route_controller.h"

#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/place_services/place_pick_lists_loader.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/clock.h"
#include "core/platform/desktop_drag_bus.h"
#include "services/backend/data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Tone = PlannerRouteNotice::Tone;

QList<PlannerDriver> routePanelDrivers(const QList<DataSender::UserMap> &users)
{
    QList<PlannerDriver> drivers;
    for (const DataSender::UserMap &user : users) {
        const QStringList roles
            = AppRoles::parseField(user.value(u"role"_s), user.value(u"roles"_s));
        if (roles.contains(AppRoles::driver))
            drivers.append({.phone = user.value(u"phone"_s), .name = user.value(u"name"_s)});
    }
    // Names are compared without case and the phone settles ties, so the list keeps its order from
    // one read to the next.
    std::ranges::sort(drivers, [](const PlannerDriver &a, const PlannerDriver &b) {
        const QString nameA = a.name.toLower();
        const QString nameB = b.name.toLower();
        return nameA != nameB ? nameA < nameB : a.phone < b.phone;
    });
    return drivers;
}

// Typed, batch and restored stops all become backend rows here; a stop without an id gets the slug
// of its name.
RoutesBackend::NewPlannedStop routePanelStopRow(const AuthSession &session,
                                                const QString &driverPhone,
                                                const PlannerBatchStopDraft &stop, int sortOrder)
{
    return {.companyId = session.companyId(),
            .createdBy = session.phone(),
            .driverPhone = driverPhone,
            .locationId = stop.locationId.isEmpty() ? GateLoader::slug(stop.name) : stop.locationId,
            .locationName = stop.name,
            .locationType = LocationTypes::code(stop.type),
            .sortOrder = sortOrder,
            .scheduledAt = stop.scheduledAt};
}

// A removed stop written again as it stood: same place, kind, time and place in the queue.
RoutesBackend::NewPlannedStop restoredStopRow(const AuthSession &session, const PlannedStop &stop)
{
    // The row goes to the stop's own driver and keeps its old order: a stop removed from between 2
    // and 4 returns as 3. The draft carries no id, so the builder fills in a slug, which the
    // stored id then replaces.
    RoutesBackend::NewPlannedStop row = routePanelStopRow(
        session, stop.driverPhone,
        {.name = stop.locationName, .type = stop.locationType, .scheduledAt = stop.scheduledAt},
        stop.sortOrder);
    if (!stop.locationId.isEmpty())
        row.locationId = stop.locationId;
    return row;
}

PlannerRouteNotice routeSaveFailedNotice()
{
    return {Tone::failure, S::u(u"❌ Не вдалося зберегти (перевірте Supabase SQL 027)"_s)};
}

PlannerRouteNotice routeRemoveFailedNotice()
{
    return {Tone::failure, S::u(u"❌ Не вдалося прибрати точку"_s)};
}

} // namespace

PlannerRouteController::PlannerRouteController(AuthSession session, Services services,
                                               QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_reloadTimer(m_services.clock.createTimer())
    , m_dragTimer(m_services.clock.createTimer())
{
    // A tick during a write is skipped, since a batch saves its stops one by one and would be read
    // half done.
    connect(m_reloadTimer.get(), &ClockTimer::timeout, this, [this] {
        if (hasDriver() && !m_busy)
            launch(loadStops(true));
    });
    connect(m_dragTimer.get(), &ClockTimer::timeout, this,
            &PlannerRouteController::refreshWaitingPlace);
}

PlannerRouteController::~PlannerRouteController() = default;

void PlannerRouteController::start()
{
    launch(bootstrap());
    m_reloadTimer->start(stopReloadInterval);
    m_dragTimer->start(dragCheckInterval);
    refreshWaitingPlace();
}

// The parts keep a fixed order of state, time and place id, and missing ones leave no separator:
// an arrived stop without a time reads "📍 На локації · " and its id.
QString PlannerRouteController::stopSubtitle(const PlannedStop &stop) const
{
    QStringList parts;
    if (stop.isArrived())
        parts.append(S::u(u"📍 На локації"_s));
    else if (stop.isPending())
        parts.append(S::u(u"Далі"_s));
    if (stop.scheduledAt)
        parts.append(u"⏱ "_s
                     + PlannedStopUtils::formatTimeShort(*stop.scheduledAt, m_services.clock));
    parts.append(stop.locationId);
    return parts.join(u" · "_s);
}

// Two stops give a text like "7:Alpha|9:Beta", so a new, missing, renamed or reordered stop
// changes it. A silent reload redraws only when this text differs, so whatever should cause a
// redraw has to be part of it.
QString PlannerRouteController::signatureOf(const QList<PlannedStop> &stops)
{
    QStringList parts;
    for (const PlannedStop &stop : stops)
        parts.append(stop.id + u':' + stop.locationName);
    return parts.join(u'|');
}

void PlannerRouteController::chooseDriver(const QString &phone)
{
    // Cleaned before it is stored, because loadStops() compares it to tell whether the driver
    // changed.
    m_chosenPhone = InputNormalizer::cleanPhone(phone);
    // The removed stop belongs to the driver chosen before; undo must not bring it back while
    // another one is shown.
    m_removed.reset();
    launch(loadStops(false));
}

void PlannerRouteController::setLocationType(LocationType type)
{
    m_locationType = type;
    Q_EMIT changed();
}

void PlannerRouteController::reloadStops()
{
    launch(loadStops(false));
}

void PlannerRouteController::addStop(const QString &typedName)
{
    if (!m_busy)
        launch(saveStop(typedName));
}

void PlannerRouteController::addBatchStops(const QList<PlannerBatchStopDraft> &drafts)
{
    if (!m_busy && hasDriver() && !drafts.isEmpty())
        launch(saveBatch(drafts));
}

void PlannerRouteController::addWaitingPlace()
{
    if (m_busy)
        return;
    if (!hasDriver()) {
        Q_EMIT notice({Tone::warning, S::u(u"Спочатку оберіть водія"_s)});
        return;
    }
    launch(saveWaitingPlace());
}

void PlannerRouteController::dismissWaitingPlace()
{
    // The bus is emptied first, otherwise the next check would find the same place and show it
    // again.
    m_services.dragBus.clear();
    m_waitingPlace.reset();
    Q_EMIT changed();
}

void PlannerRouteController::undoLastStop()
{
    // A removed stop takes precedence over the queue's last one. It is handed over as a copy,
    // because restoreRemoved() empties m_removed while it still needs the stop.
    if (canUndo())
        launch(m_removed ? restoreRemoved(*m_removed) : undoLast());
}

void PlannerRouteController::removeStop(const QString &stopId)
{
    launch(removeOne(stopId));
}

LaunchedTask PlannerRouteController::bootstrap()
{
    m_loading = true;
    Q_EMIT changed();
    const QString companyId = m_session.companyId();
    const ReadResult<QList<DataSender::UserMap>> users
        = co_await m_services.backend.fetchCompanyUsers(companyId);
    auto naming = loadPlacePickLists(&m_services.backend, &m_services.suggestions);
    const PlacePickLists offered = co_await naming;
    // The place names were read whether or not the users were, so typing a stop still has its
    // suggestions when the driver list fails.
    if (users.ok())
        m_drivers = routePanelDrivers(*users);
    else
        Q_EMIT notice({Tone::failure, S::u(u"❌ Не вдалося завантажити водіїв"_s)});
    takePlaceNames(offered);
    m_loading = false;
    Q_EMIT changed();
    launch(loadStops(false));
}

Guarded<PlacePickLists> PlannerRouteController::loadPickLists()
{
    // Adds are refused while the lists load, as during a write.
    setBusy(true);
    auto loading = loadPlacePickLists(&m_services.backend, &m_services.suggestions);
    const PlacePickLists offered = co_await loading;
    takePlaceNames(offered);
    setBusy(false);
    co_return offered;
}

void PlannerRouteController::takePlaceNames(const PlacePickLists &offered)
{
    m_databaseNames = offered.knownNames;
    m_rememberedNames = offered.visitedNames;
}

LaunchedTask PlannerRouteController::loadStops(bool silent)
{
    // Without a driver the queue is emptied and the backend is not asked.
    if (!hasDriver()) {
        m_stops.clear();
        m_signature.clear();
        Q_EMIT changed();
        co_return;
    }
    if (!silent) {
        m_loading = true;
        Q_EMIT changed();
    }
    const QString companyId = m_session.companyId();
    // Copied before the wait, since m_chosenPhone may change during it; the copy tells below
    // whether the answer still belongs to the driver shown.
    const QString phone = m_chosenPhone;
    const ReadResult<QList<PlannedStop>> read
        = co_await m_services.backend.fetchCompanyPlannedStops(companyId, phone);
    // A driver chosen meanwhile has his own read under way.
    if (phone != m_chosenPhone)
        co_return;
    if (!read.ok()) {
        // The queue shown stays; only a reload the planner asked for says so.
        m_loading = false;
        Q_EMIT changed();
        if (!silent)
            Q_EMIT notice({Tone::failure, S::u(u"❌ Не вдалося завантажити точки"_s)});
        co_return;
    }
    const QList<PlannedStop> &stops = *read;
    const QString signature = signatureOf(stops);
    // An unchanged queue is not announced, so the view is left alone between real changes. Only a
    // loading mark set by an overlapping reload is still taken down.
    if (silent && signature == m_signature) {
        if (m_loading) {
            m_loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    m_stops = stops;
    m_signature = signature;
    m_loading = false;
    Q_EMIT changed();
}

// The shared write of saveStop() and saveWaitingPlace(), which check the name, the driver and
// duplicates beforehand. It reports a failure itself, so its callers return without a notice when
// it gives false.
Guarded<bool> PlannerRouteController::writeStop(QString name)
{
    setBusy(true);
    const RoutesBackend::NewPlannedStop stop
        = routePanelStopRow(m_session, m_chosenPhone, {.name = name, .type = m_locationType},
                            PlannedStopUtils::nextSortOrder(m_stops));
    auto adding = m_services.backend.addPlannedStop(stop);
    const bool saved = co_await adding;
    setBusy(false);
    // After a new stop, undo should take that stop off, so the one removed earlier is forgotten.
    if (saved)
        m_removed.reset();
    else
        Q_EMIT notice(routeSaveFailedNotice());
    co_return saved;
}

LaunchedTask PlannerRouteController::saveStop(QString typedName)
{
    // The name is cleaned before it is tested and saved, so the duplicate check sees the same text
    // the backend gets.
    const QString name = m_services.places.displayLocationName(typedName.trimmed());
    if (name.isEmpty() || !hasDriver())
        co_return;
    const PlannedStopUtils rules(m_services.places);
    if (rules.isDuplicate(m_stops, name)) {
        Q_EMIT notice(
            {Tone::warning, u"⚠️ «"_s + name + u"» уже остання — не двічі підряд"_s});
        co_return;
    }
    // Kept from before the write, so the notice names the driver the stop was written for even if
    // another is chosen meanwhile.
    const QString phone = m_chosenPhone;
    auto writing = writeStop(name);
    const bool saved = co_await writing;
    if (!saved)
        co_return;
    Q_EMIT stopAdded();
    launch(loadStops(false));
    Q_EMIT notice({Tone::success, u"✅ «"_s + name + u"» додано для +"_s + phone});
}

LaunchedTask PlannerRouteController::saveBatch(QList<PlannerBatchStopDraft> drafts)
{
    setBusy(true);
    const QString phone = m_chosenPhone;
    const PlannedStopUtils rules(m_services.places);
    // Past the highest order saved, so that the new stops follow the queue even when removals
    // left gaps in its numbering.
    const int firstOrder = PlannedStopUtils::nextSortOrder(m_stops);
    // A working copy that grows with each saved stop, so a draft is checked against the earlier
    // ones of its batch too. m_stops itself changes only with the reload.
    QList<PlannedStop> queue = m_stops;
    int savedCount = 0;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const PlannerBatchStopDraft &draft = drafts.at(i);
        if (rules.isDuplicate(queue, draft.name))
            continue;
        // Only saved stops use up a number: with a first order of 4 and the second of three drafts
        // skipped, the others get 4 and 5.
        const int order = firstOrder + savedCount;
        const RoutesBackend::NewPlannedStop stop
            = routePanelStopRow(m_session, phone, draft, order);
        const bool saved = co_await m_services.backend.addPlannedStop(stop);
        // One failed stop does not end the batch; the remaining drafts are still tried.
        if (!saved)
            continue;
        m_removed.reset();
        // The "pending-" id serves only this local queue; the reload brings the backend's own.
        queue.append({.id = u"pending-"_s + QString::number(i),
                      .locationName = draft.name,
                      .locationId = stop.locationId,
                      .driverPhone = phone,
                      .locationType = draft.type,
                      .sortOrder = order,
                      .scheduledAt = draft.scheduledAt});
        ++savedCount;
    }
    setBusy(false);
    launch(loadStops(false));
    const QString count = QString::number(savedCount);
    // Skipped duplicates count as not saved: three drafts with one duplicate give "2 з 3", still
    // in the success tone. The failure tone is for a batch that saved nothing.
    if (savedCount == drafts.size()) {
        Q_EMIT notice({Tone::success, u"✅ Додано "_s + count + u" точок для +"_s + phone});
        co_return;
    }
    Q_EMIT notice({savedCount == 0 ? Tone::failure : Tone::success,
                   u"⚠️ Збережено "_s + count + u" з "_s
                       + QString::number(drafts.size())
                       + u" (перевірте Supabase SQL 032 для часу)"_s});
}

LaunchedTask PlannerRouteController::saveWaitingPlace()
{
    // Read from the bus now, because m_waitingPlace is only as fresh as the last check.
    const std::optional<QVariantMap> payload = m_services.dragBus.take();
    const QString text = payload ? payload->value(u"text"_s).toString().trimmed() : QString();
    if (text.isEmpty()) {
        m_waitingPlace.reset();
        Q_EMIT changed();
        co_return;
    }
    const QString name = m_services.places.displayLocationName(text);
    if (name.isEmpty())
        co_return;
    const PlannedStopUtils rules(m_services.places);
    if (rules.isDuplicate(m_stops, name)) {
        Q_EMIT notice({Tone::warning, u"⚠️ «"_s + name + u"» уже остання в черзі"_s});
        // Brings m_waitingPlace in line with what the bus holds after the take.
        refreshWaitingPlace();
        co_return;
    }
    // Needs no signal of its own, as writeStop() emits changed() when it sets the busy state.
    m_waitingPlace.reset();
    const QString phone = m_chosenPhone;
    auto writing = writeStop(name);
    const bool saved = co_await writing;
    if (!saved)
        co_return;
    launch(loadStops(false));
    Q_EMIT notice({Tone::success, u"✅ З іншого вікна: «"_s + name + u"» → +"_s + phone});
}

LaunchedTask PlannerRouteController::undoLast()
{
    // Orders 1, 5, 3 give the stop with 5, wherever it stands in the list. The queue must not be
    // empty here, since the end iterator may not be dereferenced.
    const PlannedStop last = *std::ranges::max_element(
        m_stops, {}, [](const PlannedStop &stop) { return stop.sortOrder; });
    setBusy(true);
    const bool removed = co_await m_services.backend.completePlannedStop(last.id);
    setBusy(false);
    if (!removed) {
        Q_EMIT notice(routeRemoveFailedNotice());
        co_return;
    }
    // The stop is not put into m_removed, so a further undo takes off the next one instead of
    // restoring this one.
    launch(loadStops(false));
    Q_EMIT notice({Tone::warning, u"↩ Прибрано: "_s + last.locationName});
}

LaunchedTask PlannerRouteController::restoreRemoved(PlannedStop stop)
{
    setBusy(true);
    const RoutesBackend::NewPlannedStop row = restoredStopRow(m_session, stop);
    auto adding = m_services.backend.addPlannedStop(row);
    const bool restored = co_await adding;
    setBusy(false);
    // m_removed is still set after a failure, so the same undo can be tried again.
    if (!restored) {
        Q_EMIT notice(routeSaveFailedNotice());
        co_return;
    }
    m_removed.reset();
    launch(loadStops(false));
    Q_EMIT notice({Tone::success, S::u(u"↩ Повернуто: "_s) + stop.locationName});
}

LaunchedTask PlannerRouteController::removeOne(QString stopId)
{
    // Copied out before the wait: a reload may replace m_stops meanwhile and leave the iterator
    // dangling.
    const auto found = std::ranges::find(m_stops, stopId, &PlannedStop::id);
    const std::optional<PlannedStop> stop
        = found == m_stops.end() ? std::nullopt : std::optional(*found);
    const bool removed = co_await m_services.backend.completePlannedStop(stopId);
    if (!removed) {
        Q_EMIT notice(routeRemoveFailedNotice());
        co_return;
    }
    // An id that was not in the queue shown leaves the earlier removed stop in place for undo.
    if (stop)
        m_removed = stop;
    launch(loadStops(false));
}

void PlannerRouteController::refreshWaitingPlace()
{
    const std::optional<QVariantMap> payload = m_services.dragBus.peek();
    const QString name = payload ? payload->value(u"text"_s).toString().trimmed() : QString();
    // An empty text and no waiting place count as the same, so a check that finds nothing new
    // emits nothing.
    if (name == m_waitingPlace.value_or(QString()))
        return;
    m_waitingPlace = name.isEmpty() ? std::nullopt : std::optional(name);
    Q_EMIT changed();
}

void PlannerRouteController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}
