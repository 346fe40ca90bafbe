/*
 * Hands a fix of the device to the callers waiting for one and, while updates run, to the stream.
 * currentPosition() puts a PendingPositionRequest in m_pending and asks the subclass for a fix.
 * answerOf() then waits for that request, which ends with a fix, a failure, its own time limit or
 * the end of the source.
 */
#include "position_source.h"

#include "core/platform/clock.h"
#include "pending_position_request.h"

#include <QCoro/QCoroSignal>
#include <QScopedPointer>

namespace {

// The answer to one request, and the request's end: it resumes this coroutine through a queued
// signal, so it is deleted later.
Guarded<std::optional<PositionFix>> answerOf(PendingPositionRequest *request)
{
    const QScopedPointer<PendingPositionRequest, QScopedPointerDeleteLater> ending(request);
    // The subclass may answer inside requestCurrentPosition(), before this coroutine starts; the
    // signal has then passed already, and waiting for it would never end.
    if (!request->isFinished()) {
        auto finished = qCoro(request, &PendingPositionRequest::finished);
        co_await finished;
    }
    const std::optional<PositionFix> answer = request->result();
    co_return answer;
}

} // namespace

PositionSource::PositionSource(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

PositionSource::~PositionSource()
{
    finishPendingRequests(std::nullopt);
}

PositionSource::Permission PositionSource::permission() const
{
    return Permission::Always;
}

Guarded<PositionSource::Permission> PositionSource::requestPermission(Permission)
{
    co_return permission();
}

Guarded<std::optional<PositionFix>> PositionSource::currentPosition(std::chrono::milliseconds limit)
{
    // The request has no parent, so it can outlive the source; answerOf() takes over its deletion.
    auto *const request = new PendingPositionRequest(m_clock, limit);
    // Listed before the device is asked, so that an answer given at once finds it.
    m_pending.append(request);
    connect(request, &QObject::destroyed, this, [this, request] { m_pending.removeOne(request); });
    requestCurrentPosition(limit);
    return answerOf(request);
}

std::optional<PositionFix> PositionSource::lastKnownPosition() const
{
    return m_lastFix;
}

Guarded<std::optional<PositionFix>>
PositionSource::lastKnownOrCurrentPosition(std::chrono::milliseconds limit,
                                           std::chrono::milliseconds maxAge)
{
    const std::optional<PositionFix> known = lastKnownPosition();
    // With a maxAge of 300000 ms, a fix 240000 ms old is returned at once; one with NaN
    // coordinates or without a valid time leads to a new request.
    const bool recent = known && known->isFinite() && known->time.isValid()
        && known->time.msecsTo(m_clock.now()) <= maxAge.count();
    if (recent)
        co_return known;
    auto locating = currentPosition(limit);
    const std::optional<PositionFix> fix = co_await locating;
    co_return fix;
}

void PositionSource::deliverFix(const PositionFix &fix)
{
    answerPendingRequests(fix);
    if (isUpdating())
        Q_EMIT positionUpdated(fix);
}

void PositionSource::answerPendingRequests(const PositionFix &fix)
{
    m_lastFix = fix;
    finishPendingRequests(fix);
}

void PositionSource::failPendingRequests()
{
    finishPendingRequests(std::nullopt);
}

void PositionSource::reportError(Error error)
{
    m_error = error;
    Q_EMIT errorOccurred(error);
}

void PositionSource::finishPendingRequests(const std::optional<PositionFix> &fix)
{
    // The list is emptied first: finish() emits a signal, and a request added in response lands in
    // the new list instead of changing the one being walked.
    const QList<PendingPositionRequest *> pending = std::exchange(m_pending, {});
    for (PendingPositionRequest *request : pending)
        request->finish(fix);
}
