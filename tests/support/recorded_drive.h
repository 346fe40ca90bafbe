#pragma once

#include "core/positioning/position_fix.h"
#include "scripted_position_source.h"
#include "source_tree.h"
#include "track_replay.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QList>

#include <chrono>
#include <functional>
#include <optional>

// A recorded drive handed to the device fix by fix as virtual time passes, each fix stamped with
// the clock's time; the drive can be held, the truck standing meanwhile.
class RecordedDrive
{
public:
    RecordedDrive(VirtualClock &clock, ScriptedPositionSource &device, QList<PositionFix> track)
        : m_clock(clock)
        , m_device(device)
        , m_track(std::move(track))
    {
    }

    [[nodiscard]] bool isValid() const { return !m_track.isEmpty(); }
    [[nodiscard]] PositionFix start() const { return stamped(m_track.first()); }

    // Drives on for the span.
    void run(std::chrono::milliseconds span)
    {
        for (auto passed = std::chrono::milliseconds(0); passed < span; passed += step)
            advance(step);
    }
    // The truck stands where it is for the span, its fix given again every ten seconds.
    void hold(std::chrono::milliseconds span)
    {
        for (auto passed = std::chrono::milliseconds(0); passed < span; passed += holdingFixEvery) {
            m_clock.advance(holdingFixEvery);
            if (m_next > 0)
                m_device.pushFix(stamped(m_track.at(m_next - 1)));
            QCoreApplication::processEvents();
        }
    }
    // Drives on until done() holds, at most for the span; done() holds then.
    [[nodiscard]] bool runUntil(const std::function<bool()> &done,
                                std::chrono::milliseconds span = std::chrono::minutes(10))
    {
        for (auto passed = std::chrono::milliseconds(0); passed < span && !done(); passed += step)
            advance(step);
        return done();
    }

private:
    static constexpr std::chrono::milliseconds step{250};
    static constexpr std::chrono::milliseconds holdingFixEvery{10'000};

    [[nodiscard]] PositionFix stamped(PositionFix fix) const
    {
        fix.time = m_clock.now();
        return fix;
    }
    [[nodiscard]] std::chrono::milliseconds recordedOffset(qsizetype index) const
    {
        return std::chrono::milliseconds(m_track.first().time.msecsTo(m_track.at(index).time));
    }

    void advance(std::chrono::milliseconds span)
    {
        m_clock.advance(span);
        m_driven += span;
        while (m_next < m_track.size() && recordedOffset(m_next) <= m_driven)
            m_device.pushFix(stamped(m_track.at(m_next++)));
        QCoreApplication::processEvents();
    }

    VirtualClock &m_clock;
    ScriptedPositionSource &m_device;
    QList<PositionFix> m_track;
    qsizetype m_next = 0;
    std::chrono::milliseconds m_driven{0};
};

// The demo port's pins and yards with a quick visit of Delta Terminal among them: its entry,
// then its exit. None when its files cannot be read.
[[nodiscard]] inline std::optional<TrackReplay::Case> demoPortVisit()
{
    const QString folder = sourceTreePath(QStringLiteral("tests/core/geofence/data/demo_port"));
    return TrackReplay::load(folder, folder + QStringLiteral("/quick_visit.csv"));
}
