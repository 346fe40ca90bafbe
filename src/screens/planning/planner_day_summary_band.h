#pragma once

#include "core/models/trips/live_driver_status.h"

#include <QWidget>

struct FleetDayTimerTotals;
class QLabel;

// The board's band of today and now: drivers on shift, at a terminal and on the road with
// today's times, carrying a container, and the parked chassis, with the samples of the times.
class PlannerDaySummaryBand final : public QWidget
{
    Q_OBJECT

public:
    explicit PlannerDaySummaryBand(QWidget *parent = nullptr);

    void show(const QList<LiveDriverStatus> &rows, const FleetDayTimerTotals &totals);

    // The five chips' texts, in order.
    [[nodiscard]] QStringList chipTexts() const;
    [[nodiscard]] QString footnote() const;

private:
    QList<QLabel *> m_chips;
    QLabel *m_footnote;
};
