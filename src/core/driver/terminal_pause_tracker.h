#pragma once

#include "core/places/geo_point.h"

#include <QDateTime>

#include <chrono>
#include <optional>

class Clock;

// The driver's breaks during one terminal visit, which the waiting time at the terminal leaves
// out: the office pays and reports waiting, not breaks. A break runs from start() to stop(), or
// until the truck has moved movedAwayMeters from where it began; the finished breaks add up
// until reset(), at the entry into the next place.
class TerminalPauseTracker
{
public:
    static constexpr double movedAwayMeters = 45;

    explicit TerminalPauseTracker(const Clock &clock);

    // A break from the moment given (now when none), at the position; a running one starts anew,
    // its time so far dropped. A break without a position does not end by itself until
    // placeAt() gives it one.
    void start(std::optional<GeoPoint> at, const std::optional<QDateTime> &since = std::nullopt);
    // Where the running break is, once its position came.
    void placeAt(GeoPoint at);
    // Ends the running break and adds its time; nothing without one.
    void stop();
    // Ends the running break when the truck is movedAwayMeters or more from its start; whether
    // it did.
    bool checkMovement(GeoPoint at);
    // No break and no time: a new visit.
    void reset();

    [[nodiscard]] bool active() const { return m_startedAt.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &startedAt() const { return m_startedAt; }
    [[nodiscard]] const std::optional<GeoPoint> &startPoint() const { return m_startPoint; }
    [[nodiscard]] std::chrono::milliseconds accumulated() const { return m_accumulated; }
    // The running break so far; zero without one.
    [[nodiscard]] std::chrono::milliseconds currentSegment() const;
    // The finished breaks and the running one.
    [[nodiscard]] std::chrono::milliseconds billableExcluded() const;
    [[nodiscard]] int billableExcludedMinutes() const;

private:
    const Clock *m_clock;
    // Set exactly while a break runs, with its position once known.
    std::optional<QDateTime> m_startedAt;
    std::optional<GeoPoint> m_startPoint;
    std::chrono::milliseconds m_accumulated{0};
};
