/*
 * Plays a recorded track on the clock it is given, with one single-shot timer that is set again
 * for each next fix. Starting the stream or asking for a position leads to startDrive, which notes
 * the start time; from there scheduleNextFix and playNextFix call each other until the track ends.
 * The offsets worked out at construction decide when a fix comes, while its time stamp is worked
 * out apart from them. Stopping the stream only clears a flag and leaves the timer running.
 */
#include "replay_position_source.h"

#include "core/platform/clock.h"
#include "positioning_logging.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// When each fix of the drive comes, in milliseconds after the first: at its recorded distance
// from the first, plus each time the device's clock was set back before it.
QList<qint64> playedAfterFirst(const QList<PositionFix> &track)
{
    QList<qint64> offsets;
    offsets.reserve(track.size());
    qint64 setBack = 0;
    for (qsizetype i = 0; i < track.size(); ++i) {
        const PositionFix &fix = track[i];
        // With fixes at 0, 10000 and 4000 ms, the last taken as a clock set back, 6000 is added
        // from there on: the third comes at 10000, and one recorded at 5000 comes at 11000.
        if (i > 0 && fix.timeStepAfter(track[i - 1].time) == PositionFix::TimeStep::clockSetBack)
            setBack += fix.time.msecsTo(track[i - 1].time);
        offsets.append(track.first().time.msecsTo(fix.time) + setBack);
    }
    return offsets;
}

} // namespace

// The offsets are computed from m_track, since the parameter has been moved from by then, so
// m_track must stay declared before m_playedAfter.
ReplayPositionSource::ReplayPositionSource(Clock &clock, QList<PositionFix> track, QObject *parent)
    : PositionSource(clock, parent)
    , m_track(std::move(track))
    , m_playedAfter(playedAfterFirst(m_track))
    , m_timer(clock.createTimer())
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &ClockTimer::timeout, this, &ReplayPositionSource::playNextFix);
}

ReplayPositionSource::~ReplayPositionSource() = default;

std::chrono::milliseconds ReplayPositionSource::playingTime(const QList<PositionFix> &track)
{
    // A late last fix comes right after the one before it.
    const QList<qint64> offsets = playedAfterFirst(track);
    return std::chrono::milliseconds(offsets.isEmpty() ? 0 : *std::ranges::max_element(offsets));
}

bool ReplayPositionSource::startUpdates()
{
    if (!isAvailable()) {
        reportError(Error::Unavailable);
        return false;
    }
    m_updating = true;
    const bool ended = m_next >= m_track.size();
    // A stream stopped and started again midway goes to startDrive, which does nothing for a
    // running drive, so the replay goes on where it is.
    if (m_startedAt.isValid() && (!m_streamed || ended))
        restartDrive();
    else
        startDrive();
    m_streamed = true;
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

void ReplayPositionSource::restartDrive()
{
    m_timer->stop();
    m_startedAt = QDateTime();
    m_next = 0;
    m_streamed = false;
    startDrive();
}

void ReplayPositionSource::scheduleNextFix()
{
    if (m_next >= m_track.size()) {
        qCInfo(lcPositioning).noquote() << u"[Position] the recorded drive has ended"_s;
        return;
    }
    // The wait is measured from the start of the drive, not from the fix before, so late timers do
    // not add up.
    const qint64 wait = clock().now().msecsTo(m_startedAt.addMSecs(m_playedAfter[m_next]));
    m_timer->start(std::chrono::milliseconds(std::max<qint64>(wait, 0)));
}

void ReplayPositionSource::playNextFix()
{
    PositionFix fix = m_track[m_next++];
    fix.time = replayedTime(fix);
    // The next fix is scheduled before this one is delivered, so a listener that restarts the
    // drive in response finds the timer already set and can stop it.
    scheduleNextFix();
    deliverFix(fix);
}

QDateTime ReplayPositionSource::replayedTime(const PositionFix &recorded) const
{
    return m_startedAt.addMSecs(m_track.first().time.msecsTo(recorded.time));
}
