#include "replay_position_source.h"

#include "core/platform/clock.h"
#include "positioning_logging.h"

using namespace Qt::StringLiterals;

ReplayPositionSource::ReplayPositionSource(Clock &clock, QList<PositionFix> track, QObject *parent)
    : PositionSource(clock, parent)
    , m_track(std::move(track))
    , m_timer(clock.createTimer())
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &ClockTimer::timeout, this, &ReplayPositionSource::playNextFix);
}

ReplayPositionSource::~ReplayPositionSource() = default;

bool ReplayPositionSource::startUpdates()
{
    if (!isAvailable()) {
        reportError(Error::Unavailable);
        return false;
    }
    m_updating = true;
    startDrive();
    return true;
}

void ReplayPositionSource::stopUpdates()
{
    m_updating = false;
}

void ReplayPositionSource::requestCurrentPosition(std::chrono::milliseconds)
{
    if (!isAvailable()) {
        failPendingRequests();
        return;
    }
    startDrive();
}

void ReplayPositionSource::startDrive()
{
    if (m_startedAt.isValid())
        return;
    m_startedAt = clock().now();
    qCInfo(lcPositioning).noquote()
        << u"[Position] replaying a recorded drive of %1 fixes"_s.arg(m_track.size());
    scheduleNextFix();
}

void ReplayPositionSource::scheduleNextFix()
{
    if (m_next >= m_track.size()) {
        qCInfo(lcPositioning).noquote() << u"[Position] the recorded drive has ended"_s;
        return;
    }
    const qint64 wait = clock().now().msecsTo(replayedTime(m_track[m_next]));
    m_timer->start(std::chrono::milliseconds(std::max<qint64>(wait, 0)));
}

void ReplayPositionSource::playNextFix()
{
    PositionFix fix = m_track[m_next++];
    fix.time = replayedTime(fix);
    scheduleNextFix();
    deliverFix(fix);
}

QDateTime ReplayPositionSource::replayedTime(const PositionFix &recorded) const
{
    return m_startedAt.addMSecs(m_track.first().time.msecsTo(recorded.time));
}
