#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

class GateLoader;
struct ClosedTransitSegment;

// The time on the road since the truck left a place, while it runs.
struct OpenTransitSegment
{
    QString from{}; // display name of the place left, else its raw name
    QDateTime startedAt{}; // local time

    // A segment that starts now at the named place (shown by its display name when it has one).
    [[nodiscard]] static OpenTransitSegment leaving(const GateLoader &places,
                                                    const QString &placeName, const QDateTime &at);
    // This segment ended by entering the named place.
    [[nodiscard]] ClosedTransitSegment closedAt(const GateLoader &places, const QString &placeName,
                                                const QDateTime &at) const;

    friend bool operator==(const OpenTransitSegment &, const OpenTransitSegment &) = default;
};

// A finished stretch of road between two places.
struct ClosedTransitSegment
{
    QString from{};
    QString to{};
    QDateTime startedAt{}; // local times
    QDateTime endedAt{};

    [[nodiscard]] std::chrono::milliseconds duration() const;
    // Whole minutes, the fraction cut off.
    [[nodiscard]] qint64 durationMinutes() const;
    // The segment as the event log's key=value meta text: "from=...; to=...; duration_min=...;
    // started=...; ended=...", times in ISO-8601 local form.
    [[nodiscard]] QString logMeta() const;

    friend bool operator==(const ClosedTransitSegment &, const ClosedTransitSegment &) = default;
};

// Which on-road segment a gate action opened or closed; neither means none changed.
struct TransitGateEffect
{
    std::optional<OpenTransitSegment> opened{};
    std::optional<ClosedTransitSegment> closed{};

    [[nodiscard]] bool changedNothing() const { return !opened && !closed; }

    friend bool operator==(const TransitGateEffect &, const TransitGateEffect &) = default;
};
