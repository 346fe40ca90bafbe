/*
 * Holds the busy flag and a single-shot timer that clears it through the same setter as a normal
 * release, so listeners hear of both alike.
 */
#include "driver_busy_state.h"

#include "core/platform/clock.h"
#include "driver_logging.h"

using namespace Qt::StringLiterals;

DriverBusyState::DriverBusyState(Clock &clock, StampSource stamp, QObject *parent)
    : QObject(parent)
    , m_stamp(std::move(stamp))
    , m_watchdog(clock.createTimer())
{
    m_watchdog->setSingleShot(true);
    connect(m_watchdog.get(), &ClockTimer::timeout, this, [this] {
        if (!m_sendingLog)
            return;
        qCDebug(lcDriver).noquote() << u"[Driver] R203 _isSendingLog watchdog force-clear"_s;
        setSendingLog(false);
    });
}

DriverBusyState::~DriverBusyState()
{
    m_watchdog->stop();
}

void DriverBusyState::setSendingLog(bool sending)
{
    // The timer is handled before the equality check, so a repeated true restarts the 20 seconds
    // without emitting changed().
    if (sending)
        m_watchdog->start(sendingLogWatchdog);
    else
        m_watchdog->stop();
    if (sending == m_sendingLog)
        return;
    m_sendingLog = sending;
    Q_EMIT changed();
}
