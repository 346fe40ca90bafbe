#pragma once

#include "core/driver/planned_route_sheet_model.h"
#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SnackBar;

// "📍 Маршрут наперед": the one editor of a driver's planned stops, as numbered cards that move
// up and down, open their form, or go; a new stop comes from the place picker the opener gives.
// Inside a terminal it also marks the stage of the visit for the planners.
class PlannedRouteSheet final : public QDialog
{
    Q_OBJECT
public:
    // Asks for the place of a new stop; nothing when the user backs out.
    using PlacePicker = std::function<QCoro::Task<std::optional<LocationPickResult>>()>;

    PlannedRouteSheet(PlannedRouteSheetModel::Services services,
                      PlannedRouteSheetModel::Arguments arguments, PlacePicker pickPlace,
                      QWidget *parent = nullptr);
    ~PlannedRouteSheet() override;

    [[nodiscard]] const PlannedRouteSheetModel &model() const { return m_model; }

    // Opens the sheet over the parent and completes once it is closed.
    static QCoro::Task<> showSheet(QWidget *parent, PlannedRouteSheetModel::Services services,
                                   PlannedRouteSheetModel::Arguments arguments,
                                   PlacePicker pickPlace);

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
    PlacePicker m_pickPlace;
    Clock &m_clock;
    QLabel *m_busy;
    QPushButton *m_add;
    QPushButton *m_stage;
    QVBoxLayout *m_cards;
    SnackBar *m_notice;
};
