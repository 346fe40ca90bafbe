#pragma once

#include "core/models/trips/live_driver_status.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The details of the board's selected row, or the hint to select one.
class PlannerBoardDetailPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneWidth = 320;

    explicit PlannerBoardDetailPane(QWidget *parent = nullptr);

    void show(const std::optional<LiveDriverStatus> &row);

    // The title, or the hint while no row is selected.
    [[nodiscard]] QString title() const;
    // The "+" phone line; empty when not shown.
    [[nodiscard]] QString phoneLine() const;
    // Each block as "label: value", in order.
    [[nodiscard]] QStringList blocks() const { return m_blocks; }

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
    QLabel *m_title = nullptr;
    QLabel *m_phone = nullptr;
    QStringList m_blocks;
};
