#pragma once

#include "core/driver/planned_route_sheet_model.h"
#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SnackBar;

// "📍 Маршрут наперед": the one editor of a driver's planned stops, as numbered cards that move
// up and down, open their form, or go; a new stop comes from the place picker, which offers the
// place names, the firms and the pins read just before it opens. Inside a terminal it also marks
// the stage of the visit for the planners.
class PlannedRouteSheet final : public QDialog
{
    Q_OBJECT
public:
    PlannedRouteSheet(PlannedRouteSheetModel::Services services,
                      PlannedRouteSheetModel::Arguments arguments, QWidget *parent = nullptr);
    ~PlannedRouteSheet() override;

    [[nodiscard]] const PlannedRouteSheetModel &model() const { return m_model; }

    // Opens the sheet over the parent and completes once it is closed.
    static QCoro::Task<> showSheet(QWidget *parent, PlannedRouteSheetModel::Services services,
                                   PlannedRouteSheetModel::Arguments arguments);

private:
    void showStops();
    void showNotice(const RouteSheetNotice &notice);
    [[nodiscard]] QWidget *stopCard(int index, const PlannedStop &stop);
    LaunchedTask moveStop(int index, int step);
    LaunchedTask editStop(PlannedStop stop);
    LaunchedTask removeStop(QString stopId);
    LaunchedTask addStop();
    LaunchedTask pickStage();

    PlannedRouteSheetModel m_model;
    const TerminalSuggestionsService &m_suggestions;
    const GateLoader &m_places;
    Clock &m_clock;
    QLabel *m_busy;
    QPushButton *m_add;
    QPushButton *m_stage;
    QVBoxLayout *m_cards;
    SnackBar *m_notice;
};
