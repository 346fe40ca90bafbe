#pragma once

#include <QString>

#include <optional>

// The day's measured road and terminal times that route estimates read (the fleet day timers
// of the day's event log): the day's averages and the means of one place or one leg between two
// places, in whole minutes; nothing where the day has no data.
class DayTimes
{
public:
    virtual ~DayTimes() = default;

    [[nodiscard]] virtual std::optional<int> avgTerminalMinutes() const = 0;
    [[nodiscard]] virtual std::optional<int> avgRoadMinutes() const = 0;
    [[nodiscard]] virtual std::optional<int> dwellFor(const QString &placeKey) const = 0;
    [[nodiscard]] virtual std::optional<int> roadFor(const QString &fromKey,
                                                     const QString &toKey) const = 0;
};

// A day without measured times yet: every estimate takes its defaults.
class NoDayTimes final : public DayTimes
{
public:
    [[nodiscard]] std::optional<int> avgTerminalMinutes() const override { return std::nullopt; }
    [[nodiscard]] std::optional<int> avgRoadMinutes() const override { return std::nullopt; }
    [[nodiscard]] std::optional<int> dwellFor(const QString &) const override
    {
        return std::nullopt;
    }
    [[nodiscard]] std::optional<int> roadFor(const QString &, const QString &) const override
    {
        return std::nullopt;
    }
};
