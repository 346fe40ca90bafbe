#pragma once

#include "position_fix.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// One caller's wait for the current position: it ends with the first answer or with its time
// limit on the clock, whichever comes first.
class PendingPositionRequest final : public QObject
{
    Q_OBJECT
public:
    PendingPositionRequest(Clock &clock, std::chrono::milliseconds limit);
    ~PendingPositionRequest() override;

    // The first call decides the result; later ones change nothing.
    void finish(const std::optional<PositionFix> &fix);

    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] const std::optional<PositionFix> &result() const { return m_result; }

Q_SIGNALS:
    void finished();

private:
    std::unique_ptr<ClockTimer> m_deadline;
    std::optional<PositionFix> m_result;
    bool m_finished = false;
};
