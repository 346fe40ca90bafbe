#pragma once

#include "report_delivery_route.h"
#include "report_enums.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// Whether and where a report of one driver event is sent.
struct ReportRule
{
    ReportEventId event = ReportEventId::gateIn;
    bool enabled = false;
    QList<ReportDeliveryRoute> routes;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<bool> enabled{};
        std::optional<QList<ReportDeliveryRoute>> routes{};
    };
    // The event is kept.
    [[nodiscard]] ReportRule copyWith(const Changes &changes) const;

    [[nodiscard]] QJsonObject toJson() const;

    // The event a stored rule is about; nullopt when it is missing or unknown to this
    // version (a rule of a newer event).
    [[nodiscard]] static std::optional<ReportEventId> storedEvent(const QJsonObject &json);
    // Reads the current form (a list of routes) and the older one ("target" and
    // "frequency", migrated to one route). Nullopt when the event is not known (see
    // storedEvent) or a route is not an object.
    [[nodiscard]] static std::optional<ReportRule> fromJson(const QJsonObject &json);

    friend bool operator==(const ReportRule &, const ReportRule &) = default;
};
