#pragma once

#include <QJsonObject>

#include <optional>

// The items the trip indicator shows; all on by default (a default-constructed value).
struct TripIndicatorConfig
{
    bool includeCmr = true;
    bool includePhotos = true;
    bool includeAssignmentTime = true;
    bool includePointInOutTimes = true;
    bool includeLoadUnloadTimes = true;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<bool> includeCmr{};
        std::optional<bool> includePhotos{};
        std::optional<bool> includeAssignmentTime{};
        std::optional<bool> includePointInOutTimes{};
        std::optional<bool> includeLoadUnloadTimes{};
    };
    [[nodiscard]] TripIndicatorConfig copyWith(const Changes &changes) const;

    // Only the items that are off, each as false; the default gives an empty object.
    [[nodiscard]] QJsonObject toJson() const;
    // Only a JSON false switches an item off.
    [[nodiscard]] static TripIndicatorConfig fromJson(const QJsonObject &json);

    friend bool operator==(const TripIndicatorConfig &, const TripIndicatorConfig &) = default;
};
