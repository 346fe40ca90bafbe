#pragma once

#include "position_source.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <memory>

class ClockTimer;

// Plays a recorded drive as if the device were driving it, on the injected clock: at real
// speed on the system clock, in virtual time in tests.
//
// The drive starts when positions are first asked for (the stream started or the current
// position requested) and then goes on whether or not anyone listens. The stream is what a
// shift's tracking starts: a drive so far only asked about (the screen wanting a position while
// the driver signs in) starts over with it, and so does a drive that has ended, so each shift
// opened or resumed drives the recording from its start. Each fix comes at its
// recorded distance from the first, with its time moved by the same amount, so the first fix
// is stamped with the moment the drive started. A fix recorded a little before the one before
// it comes right after that one; one recorded much before it (the device's clock was set back,
// PositionFix::TimeStep::clockSetBack) also comes right after it, with its earlier time, and
// the drive goes on at its recorded pace from there. A current-position request is answered by
// the next fix of the drive, so it times out in a gap of the recording and after its end.
class ReplayPositionSource final : public PositionSource
{
    Q_OBJECT
public:
    // An empty track leaves the source unavailable.
    ReplayPositionSource(Clock &clock, QList<PositionFix> track, QObject *parent = nullptr);
    ~ReplayPositionSource() override;

    // How long the drive takes to play, from its first fix to its last.
    [[nodiscard]] static std::chrono::milliseconds playingTime(const QList<PositionFix> &track);

    [[nodiscard]] bool isAvailable() const override { return !m_track.isEmpty(); }
    bool startUpdates() override;
    void stopUpdates() override;
    [[nodiscard]] bool isUpdating() const override { return m_updating; }

protected:
    void requestCurrentPosition(std::chrono::milliseconds limit) override;

private:
    void startDrive();
    void restartDrive();
    void scheduleNextFix();
    void playNextFix();
    // When a recorded fix comes in the replay: as long after the start as after the first fix.
    [[nodiscard]] QDateTime replayedTime(const PositionFix &recorded) const;

    QList<PositionFix> m_track;
    // When each fix comes, in milliseconds after the first.
    QList<qint64> m_playedAfter;
    std::unique_ptr<ClockTimer> m_timer;
    QDateTime m_startedAt;
    qsizetype m_next = 0;
    bool m_updating = false;
    // The stream has been started since the drive started.
    bool m_streamed = false;
};
