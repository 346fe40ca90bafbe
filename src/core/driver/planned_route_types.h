#pragma once

#include "core/models/places/location_type.h"
#include "core/models/places/planned_stop.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What one crossing did to the planned route, each stop as it was before: the stops it
// completed (skipped heads at an entry, the visited ones at an exit) and the stop it marked
// arrived. Undoing the crossing, as a mistake or from the undo stack, puts all of it back.
struct RouteCrossingEffect
{
    bool entry = false;
    QString placeName{};
    // The screen's visited stop before the crossing.
    QString visitedIdBefore{};
    QList<PlannedStop> completedStops{};
    std::optional<PlannedStop> visitedStop{};

    [[nodiscard]] bool isEmpty() const { return completedStops.isEmpty() && !visitedStop; }

    friend bool operator==(const RouteCrossingEffect &, const RouteCrossingEffect &) = default;
};

// A destination put aside at an arrival, to be taken up again if the arrival is undone.
struct SuspendedDestination
{
    QString name{};
    QString key{};
    std::optional<LocationType> type{};

    friend bool operator==(const SuspendedDestination &, const SuspendedDestination &) = default;
};

// What the route tells the driver in a passing notice.
struct RouteNotice
{
    enum class Kind {
        // The route moved on to the next stop.
        nextStop,
        // The route could not be read; the stops shown are the ones read before.
        loadFailed,
        // The place is already the last stop.
        duplicateLast,
        addFailed,
    };
    Kind kind = Kind::nextStop;
    QString placeName{};

    // The notice in the interface language.
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isWarning() const { return kind != Kind::nextStop; }

    friend bool operator==(const RouteNotice &, const RouteNotice &) = default;
};

Q_DECLARE_METATYPE(RouteNotice)
