#pragma once

#include "core/positioning/position_source.h"

#include <QList>

#include <deque>
#include <memory>

class ClockTimer;

// A position source that a test drives by hand: it pushes fixes, scripts the answers to
// current-position requests, leaves gaps by pushing nothing, and plays the user who grants or
// refuses permissions.
class ScriptedPositionSource final : public PositionSource
{
    Q_OBJECT
public:
    // The answer to one current-position request: a fix (nullopt: the request fails), given
    // after a delay on the clock.
    struct Answer
    {
        std::optional<PositionFix> fix;
        std::chrono::milliseconds delay{0};
    };

    explicit ScriptedPositionSource(Clock &clock, QObject *parent = nullptr);
    ~ScriptedPositionSource() override;

    // A fix of the device: it answers waiting requests and, while the stream runs, is
    // streamed.
    void pushFix(const PositionFix &fix);
    // Answers for the next current-position requests, in order; a request without a scripted
    // answer waits for the next pushed fix.
    void enqueueAnswer(const Answer &answer);
    // The last known position the device reports from now on until its next fix, as after a
    // fix this program never saw: it answers no request and is not streamed.
    void rememberFix(const PositionFix &fix) { m_remembered = fix; }
    // Reports a failure of the location service.
    void fail(Error error);

    // Without a location service, the stream does not start and requests fail at once.
    void setAvailable(bool available) { m_available = available; }
    void setPermission(Permission permission) { m_permission = permission; }
    // The most the user grants when asked.
    void setGrantLimit(Permission limit) { m_grantLimit = limit; }

    [[nodiscard]] const QList<Permission> &permissionRequests() const
    {
        return m_permissionRequests;
    }
    [[nodiscard]] int currentPositionRequestCount() const { return m_currentPositionRequests; }

    [[nodiscard]] bool isAvailable() const override { return m_available; }
    [[nodiscard]] Permission permission() const override { return m_permission; }
    Guarded<Permission> requestPermission(Permission wanted) override;
    bool startUpdates() override;
    void stopUpdates() override { m_updating = false; }
    [[nodiscard]] bool isUpdating() const override { return m_updating; }
    [[nodiscard]] std::optional<PositionFix> lastKnownPosition() const override;

protected:
    void requestCurrentPosition(std::chrono::milliseconds limit) override;

private:
    void give(const Answer &answer);

    std::optional<PositionFix> m_remembered;
    std::deque<Answer> m_answers;
    std::vector<std::unique_ptr<ClockTimer>> m_delayedAnswers;
    QList<Permission> m_permissionRequests;
    Permission m_permission = Permission::Always;
    Permission m_grantLimit = Permission::Always;
    int m_currentPositionRequests = 0;
    bool m_available = true;
    bool m_updating = false;
};
