#pragma once

#include <QDateTime>

#include <chrono>
#include <cmath>

// One position of the device as its location service reported it.
struct PositionFix
{
    double latitude = 0;
    double longitude = 0;
    // Radius of the horizontal uncertainty in metres; 0 when the device reports none.
    double accuracyMeters = 0;
    // Ground speed in m/s; negative (unknownSpeed) when the device reports none.
    double speedMps = unknownSpeed;
    QDateTime time;

    static constexpr double unknownSpeed = -1;

    // A fix stamped more than this before the one the device gave before it was not held up on
    // its way (late fixes are seconds late): the device's clock was set back in between.
    static constexpr std::chrono::seconds clockSetBackStep{30};

    // How the time of a fix stands to the time of the fix before it.
    enum class TimeStep {
        forward, // later, or either time unknown
        back, // the same or a little earlier: repeated or held up on its way
        clockSetBack, // much earlier: the device's clock was set back
    };

    [[nodiscard]] bool hasSpeed() const { return speedMps >= 0; }
    // Whether its coordinates and accuracy are numbers at all; a broken source may send NaN.
    [[nodiscard]] bool isFinite() const
    {
        return std::isfinite(latitude) && std::isfinite(longitude) && std::isfinite(accuracyMeters);
    }
    [[nodiscard]] TimeStep timeStepAfter(const QDateTime &previous) const
    {
        if (!time.isValid() || !previous.isValid() || time > previous)
            return TimeStep::forward;
        const qint64 backMs = time.msecsTo(previous);
        return backMs > std::chrono::milliseconds(clockSetBackStep).count() ? TimeStep::clockSetBack
                                                                            : TimeStep::back;
    }

    friend bool operator==(const PositionFix &, const PositionFix &) = default;
};
