#pragma once

#include "core/driver/planned_route_sheet_model.h"
#include "core/platform/launched_task.h"

#include <QDialog>

#include <optional>

class LocationNameTypeaheadField;
class QComboBox;
class QLabel;
class QPushButton;

// The form of one planned stop: its place, with the known and visited place names suggested as
// it is typed, its kind and its planned time, chosen as a date and then an hour. It answers with
// the fields after "Зберегти", or nothing after "Скасувати" or a tap outside; it writes nothing.
class PlannedStopEditDialog final : public QDialog
{
    Q_OBJECT
public:
    struct PlaceNames
    {
        QStringList known{};
        QStringList visited{};
    };

    PlannedStopEditDialog(const PlannedStop &stop, const PlaceNames &names, Clock &clock,
                          QWidget *parent = nullptr);

    [[nodiscard]] std::optional<PlannedRouteSheetModel::StopEdit> answer() const
    {
        return m_answer;
    }

private:
    void showTime();
    void showSuggestionsState();
    // The date first, then the hour and minute of it; the form's time changes once both are
    // chosen.
    LaunchedTask askTime();
    [[nodiscard]] PlannedRouteSheetModel::StopEdit form() const;

    Clock &m_clock;
    LocationNameTypeaheadField *m_name;
    QLabel *m_noSuggestions;
    QComboBox *m_type;
    QLabel *m_timeText;
    QPushButton *m_pickTime;
    QPushButton *m_clearTime;
    std::optional<QDateTime> m_time;
    std::optional<PlannedRouteSheetModel::StopEdit> m_answer;
};
