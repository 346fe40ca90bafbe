#pragma once

#include "core/driver/planned_route_sheet_model.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The form of one planned stop: its place, kind and planned time. It answers with the fields
// after "Зберегти", or nothing after "Скасувати" or a tap outside; it writes nothing.
class PlannedStopEditDialog final : public QDialog
{
    Q_OBJECT
public:
    PlannedStopEditDialog(const PlannedStop &stop, Clock &clock, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<PlannedRouteSheetModel::StopEdit> answer() const
    {
        return m_answer;
    }

private:
    void showTime();
    [[nodiscard]] PlannedRouteSheetModel::StopEdit form() const;

    Clock &m_clock;
    QLineEdit *m_name;
    QComboBox *m_type;
    QLabel *m_timeText;
    QDateTimeEdit *m_timePicker;
    QPushButton *m_clearTime;
    std::optional<QDateTime> m_time;
    std::optional<PlannedRouteSheetModel::StopEdit> m_answer;
};
