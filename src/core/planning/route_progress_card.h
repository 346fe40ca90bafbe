#pragma once

#include "core/trips/route_progress_row.h"
#include "core/trips/route_progress_strip_view.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class GateLoader;

// One driver's card on the route progress board as shown: who, which truck, how long he waits
// or how many stops are left, his strip and its estimate, and the border that tells on which
// side of the zero line he stands.
struct RouteProgressCard
{
    QString name{};
    QString truck{}; // "—" without one
    std::optional<QString> waitingLine{}; // "чекає 12 хв"
    std::optional<QString> stopsLeftLine{}; // "ще 3 точ."
    QColor border{};
    bool atOrAboveZero = false; // waits for a task or has no open stop
    bool waiting = false;
    QList<RouteStripStop> stops{};
    std::optional<QString> etaText{}; // none while waiting

    [[nodiscard]] static RouteProgressCard of(const RouteProgressRow &row, const QDateTime &now,
                                              const GateLoader &places);

    // The card opened: one line per stop still open, in route order, with its whole name and
    // whether the driver is there ("1. Delta Terminal · 📍 На локації").
    [[nodiscard]] QStringList stopLines() const;

    friend bool operator==(const RouteProgressCard &, const RouteProgressCard &) = default;
};
