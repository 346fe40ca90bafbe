/*
 * Turns the source's position updates and a repeating timer into two signals: streamFix for a
 * streamed fix, and tickDue when the engine has to ask for a position itself. start() subscribes
 * and then starts the timer; onTick() compares the arrival time of the last streamed fix with the
 * silence limit. stop() undoes all of it in any state, which start() and the destructor rely on.
 */
#include "fix_pipeline.h"

#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "geofence_limits.h"
#include "geofence_logging.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString errorName(PositionSource::Error error)
{
    return QString::fromLatin1(QMetaEnum::fromType<PositionSource::Error>().valueToKey(int(error)));
}

} // namespace

FixPipeline::FixPipeline(PositionSource &source, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
{
}

FixPipeline::~FixPipeline()
{
    stop();
}

void FixPipeline::start()
{
    // A repeated start() drops the earlier connections first, so no fix is delivered twice.
    stop();
    m_subscription = connect(&m_source, &PositionSource::positionUpdated, this,
                             [this](const PositionFix &fix) {
                                 m_lastStreamFixAt = m_clock.now();
                                 Q_EMIT streamFix(fix);
                             });
    m_errors
        = connect(&m_source, &PositionSource::errorOccurred, this, [](PositionSource::Error error) {
              qCDebug(lcGeofence).noquote()
                  << u"[Geofence] R89 position stream error: "_s + errorName(error);
          });
    if (!m_source.startUpdates()) {
        qCDebug(lcGeofence).noquote()
            << u"[Geofence] R89 failed to start position stream: "_s + errorName(m_source.error());
        // Clearing the handle makes isStreaming() false and keeps stop() from calling
        // stopUpdates() for a stream that never started.
        disconnect(m_subscription);
        m_subscription = {};
    }
    m_ticker = m_clock.createTimer();
    connect(m_ticker.get(), &ClockTimer::timeout, this, &FixPipeline::onTick);
    m_ticker->start(GeofenceLimits::tickInterval);
    Q_EMIT tickDue();
}

void FixPipeline::stop()
{
    if (m_subscription) {
        disconnect(m_subscription);
        m_subscription = {};
        m_source.stopUpdates();
    }
    disconnect(m_errors);
    m_errors = {};
    m_ticker.reset();
    m_lastStreamFixAt = {};
}

void FixPipeline::onTick()
{
    // Until the first fix the stamp is invalid and each tick is due. With the 4 s limit, a fix 3.4
    // s old keeps the tick quiet and one 5.1 s old does not.
    const bool streamAlive = m_lastStreamFixAt.isValid()
        && m_lastStreamFixAt.msecsTo(m_clock.now()) < GeofenceLimits::streamSilence.count();
    if (!streamAlive)
        Q_EMIT tickDue();
}
