#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A company's switches for counting trips and containers from the day's events, with who
// changed them last. A default-constructed value is the default rules.
struct TripCountRules
{
    bool countDropPickAsTripSplit = false;
    bool countLoadUnloadAsTripSplit = true;
    bool countLoadUnloadAsContainer = true;
    bool countGateOutAsTripBoundary = true;
    bool alwaysCountLastOpenTrip = true;
    bool completeTripOnGateIn = false;
    bool firstTripCompletesOnExitOnly = true;
    QString updatedByPhone;
    QString updatedByLabel;
    QString updatedAtIso;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<bool> countDropPickAsTripSplit{};
        std::optional<bool> countLoadUnloadAsTripSplit{};
        std::optional<bool> countLoadUnloadAsContainer{};
        std::optional<bool> countGateOutAsTripBoundary{};
        std::optional<bool> alwaysCountLastOpenTrip{};
        std::optional<QString> updatedByPhone{};
        std::optional<QString> updatedByLabel{};
        std::optional<QString> updatedAtIso{};
    };
    // Gate-in completion and the first-trip rule are kept.
    [[nodiscard]] TripCountRules copyWith(const Changes &changes) const;

    // The seven switches always; the three texts only when set.
    [[nodiscard]] QJsonObject toJson() const;
    // Switches may be stored as text ("no", "1" ...); unreadable ones keep their default.
    [[nodiscard]] static TripCountRules fromJson(const QJsonObject &json);

    friend bool operator==(const TripCountRules &, const TripCountRules &) = default;
};
