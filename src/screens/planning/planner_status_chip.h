#pragma once

#include "core/models/trips/trip_state.h"

#include <QColor>
#include <QLabel>

// A driver's status as the planner's screens mark it: its label on a tint of a colour that tells
// the trip states apart, deep orange for a driver awaiting a task whatever his state. The tint
// is laid opaque on the ground the chip is placed on, so that what is painted behind it (a
// selected row's fill) does not change how its label reads.
class PlannerStatusChip final : public QLabel
{
    Q_OBJECT

public:
    PlannerStatusChip(const QString &label, TripState state, bool awaiting, QRgb ground,
                      QWidget *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }

    [[nodiscard]] static QColor colorOf(TripState state, bool awaiting);
    // Deep orange: a driver awaiting a task.
    static constexpr QRgb awaitingColor = 0xFFFF6D00;

private:
    QColor m_color;
};
