#pragma once

#include "core/positioning/position_fix.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>

#include <memory>

class Clock;
class ClockTimer;
class PositionSource;

// Where the geofence engine's fixes come from during a shift: the position stream of the
// location service, and a 1700 ms tick that asks for the current position only when the
// stream has been silent for 4 s.
class FixPipeline : public QObject
{
    Q_OBJECT
public:
    FixPipeline(PositionSource &source, Clock &clock, QObject *parent = nullptr);
    ~FixPipeline() override;

    // (Re)starts the stream and the tick, then asks for a tick at once. A stream that cannot
    // start leaves the tick alone to drive the engine.
    void start();
    void stop();
    [[nodiscard]] bool isStreaming() const { return bool(m_subscription); }
    [[nodiscard]] bool isTicking() const { return m_ticker != nullptr; }

Q_SIGNALS:
    void streamFix(const PositionFix &fix);
    // The stream was silent long enough: the engine is to ask for the current position.
    void tickDue();

private:
    void onTick();

    PositionSource &m_source;
    Clock &m_clock;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_errors;
    std::unique_ptr<ClockTimer> m_ticker;
    QDateTime m_lastStreamFixAt;
};
