#include "position_source.h"

#include "pending_position_request.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QScopedPointer>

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

QCoro::Task<PositionSource::Permission> PositionSource::requestPermission(Permission)
{
    co_return permission();
}

QCoro::Task<std::optional<PositionFix>>
PositionSource::currentPosition(std::chrono::milliseconds limit)
{
    // The request resumes this coroutine through a queued signal, so it must outlive the
    // emission; and the source may be gone by the time the coroutine resumes.
    const QScopedPointer<PendingPositionRequest, QScopedPointerDeleteLater> request(
        new PendingPositionRequest(m_clock, limit));
    const QPointer<PositionSource> self(this);
    m_pending.append(request.get());
    requestCurrentPosition(limit);
    if (!request->isFinished()) {
        auto finished = qCoro(request.get(), &PendingPositionRequest::finished);
        co_await finished;
    }
    if (self)
        m_pending.removeOne(request.get());
    co_return request->result();
}

std::optional<PositionFix> PositionSource::lastKnownPosition() const
{
    return m_lastFix;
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
    const QList<PendingPositionRequest *> pending = std::exchange(m_pending, {});
    for (PendingPositionRequest *request : pending)
        request->finish(fix);
}
