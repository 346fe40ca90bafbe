/*
 * Plays the planned-stop backend over the public list of stops. A write is noted in writes first,
 * then waits out the optional delay, and only then checks failWrites and touches the stops. A test
 * can therefore look at the state while a write is under way, or change failWrites before it is
 * answered. Reads do not wait.
 */
#include "memory_route_backend.h"

#include "core/platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void MemoryRouteBackend::addStop(const QString &name)
{
    PlannedStop stop;
    // The counter is shared with addPlannedStop(), so stops made either way never get the same id.
    stop.id = QString::number(m_nextId++);
    stop.locationName = name;
    // One past the current count: with two stops already held, the new one gets order 3.
    stop.sortOrder = int(stops.size()) + 1;
    stops << stop;
}

QCoro::Task<> MemoryRouteBackend::writeDelay()
{
    if (!m_delayClock)
        co_return;
    auto waiting = m_delayClock->sleep(m_delay);
    co_await waiting;
}

QCoro::Task<ReadResult<QList<PlannedStop>>> MemoryRouteBackend::fetchPlannedStops(QString, QString)
{
    ++reads;
    if (failReads)
        co_return ReadError{ReadFailure::noAnswer};
    // A copy is sorted, so the public list stays in insertion order; the stable sort keeps that
    // order between stops of equal sortOrder.
    QList<PlannedStop> ordered = stops;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.sortOrder < b.sortOrder; });
    co_return ordered;
}

QCoro::Task<bool> MemoryRouteBackend::addPlannedStop(NewPlannedStop stop)
{
    writes << u"add %1 %2"_s.arg(stop.locationName).arg(stop.sortOrder);
    auto answering = writeDelay();
    co_await answering;
    if (failWrites)
        co_return false;
    PlannedStop added;
    added.id = QString::number(m_nextId++);
    added.locationName = stop.locationName;
    added.locationId = stop.locationId;
    added.locationType = LocationTypes::fromCode(stop.locationType);
    added.sortOrder = stop.sortOrder;
    added.scheduledAt = stop.scheduledAt;
    stops << added;
    co_return true;
}

QCoro::Task<bool> MemoryRouteBackend::updatePlannedStop(PlannedStopChange change)
{
    writes << u"update "_s + change.id;
    // The change is kept whole even if the write then fails, so a test can check which fields were
    // sent.
    updates << change;
    auto answering = writeDelay();
    co_await answering;
    if (failWrites)
        co_return false;
    for (PlannedStop &stop : stops) {
        if (stop.id != change.id)
            continue;
        stop.locationName = change.locationName.value_or(stop.locationName);
        stop.status = change.status.value_or(stop.status);
        if (change.scheduledAt)
            stop.scheduledAt = change.scheduledAt;
        // Checked after the new time is applied, so a change that both sets and clears the time
        // leaves the stop without one.
        if (change.clearScheduledAt)
            stop.scheduledAt.reset();
    }
    co_return true;
}

QCoro::Task<bool> MemoryRouteBackend::completePlannedStop(QString id)
{
    writes << u"complete "_s + id;
    auto answering = writeDelay();
    co_await answering;
    if (failWrites)
        co_return false;
    // An id that no stop has removes nothing and is still answered with true.
    stops.removeIf([&id](const PlannedStop &stop) { return stop.id == id; });
    co_return true;
}

QCoro::Task<bool> MemoryRouteBackend::reorderPlannedStops(QStringList orderedIds)
{
    writes << u"reorder "_s + orderedIds.join(u',');
    auto answering = writeDelay();
    co_await answering;
    if (failWrites)
        co_return false;
    // Orders become positions counted from 0: for the ids 3,1 stop 3 gets 0 and stop 1 gets 1.
    for (PlannedStop &stop : stops)
        stop.sortOrder = int(orderedIds.indexOf(stop.id));
    co_return true;
}

QCoro::Task<bool> MemoryRouteBackend::upsertLocationProfile(QString displayName, QString locationId,
                                                            QString locationType)
{
    writes << u"profile %1 %2 %3"_s.arg(displayName, locationId, locationType);
    auto answering = writeDelay();
    co_await answering;
    co_return !failWrites;
}

QCoro::Task<ReadResult<QStringList>> MemoryRouteBackend::fetchSavedTerminalNames()
{
    co_return QStringList(savedNames);
}

QCoro::Task<ReadResult<QList<LocationFirm>>> MemoryRouteBackend::fetchLocationFirms(QString)
{
    co_return QList<LocationFirm>(firms);
}

QCoro::Task<ReadResult<QList<GateDefinition>>> MemoryRouteBackend::fetchGates()
{
    co_return QList<GateDefinition>(gates);
}
