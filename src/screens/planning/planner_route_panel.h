#pragma once

#include "core/planning/planner_route_controller.h"
#include "core/platform/launched_task.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class DriverSoundService;
class LocationNameTypeaheadField;
class LocationTypeCombo;
class PlannerDriverPicker;
class PreferenceStore;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class SnackBar;

// The planner's editor of one driver's queue of planned stops, over PlannerRouteController:
// the driver, the stops in order with their remove buttons, the name field with the kind of
// place, the batch dialog, undo, the full route sheet, and the card of a place dragged from
// another window.
class PlannerRoutePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        PlannerRouteController::Services route;
        PreferenceStore &preferences; // the driver picked last, per company
        DriverSoundService &sounds; // the route sheet's sound of a change
        // Pushes a new CMR note for the driver (phone digits) of the route.
        std::function<void(const AuthSession &, const QString &driverPhone)> openCmrNote;
    };

    PlannerRoutePanel(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] PlannerRouteController &controller() const { return *m_controller; }
    // The driver picker; none until the drivers are read.
    [[nodiscard]] PlannerDriverPicker *driverPicker() const { return m_driver; }
    [[nodiscard]] LocationNameTypeaheadField *nameField() const { return m_name; }
    [[nodiscard]] QPushButton *addOneButton() const { return m_addOne; }
    [[nodiscard]] QPushButton *batchButton() const { return m_batch; }
    [[nodiscard]] QPushButton *undoButton() const { return m_undo; }
    [[nodiscard]] QPushButton *routeSheetButton() const { return m_routeSheet; }
    [[nodiscard]] QPushButton *cmrButton() const { return m_cmr; }
    // The card of the place waiting from another window; hidden while none waits.
    [[nodiscard]] QFrame *waitingCard() const { return m_waitingCard; }
    [[nodiscard]] QPushButton *waitingCardButton() const { return m_waitingButton; }
    [[nodiscard]] QLabel *queueHeader() const { return m_queueHeader; }
    // The stop cards, in order.
    [[nodiscard]] QList<QFrame *> stopCards() const;
    [[nodiscard]] QLabel *noDriversText() const { return m_noDrivers; }
    [[nodiscard]] SnackBar *snackBar() const { return m_snackBar; }

    // The batch dialog, while it is open.
    [[nodiscard]] QDialog *batchDialog() const { return m_batchDialog; }

private:
    [[nodiscard]] QWidget *buildEditor();
    [[nodiscard]] QFrame *buildWaitingCard();
    [[nodiscard]] QFrame *stopCard(int position, const PlannedStop &stop);
    void showNotice(const PlannerRouteNotice &notice);
    void redraw();
    void showDrivers();
    void showStops();
    LaunchedTask askBatch();
    LaunchedTask openRouteSheet();

    Services m_services;
    PlannerRouteController *m_controller;
    QStackedLayout *m_pages;
    QWidget *m_loadingPage;
    QLabel *m_noDrivers;
    QWidget *m_editor = nullptr;
    QPushButton *m_undo = nullptr;
    QFrame *m_waitingCard = nullptr;
    QPushButton *m_waitingButton = nullptr;
    QVBoxLayout *m_driverSlot = nullptr;
    PlannerDriverPicker *m_driver = nullptr;
    QList<PlannerDriver> m_pickerDrivers;
    LocationNameTypeaheadField *m_name = nullptr;
    LocationTypeCombo *m_type = nullptr;
    QPushButton *m_addOne = nullptr;
    QPushButton *m_batch = nullptr;
    QPushButton *m_routeSheet = nullptr;
    QPushButton *m_cmr = nullptr;
    QLabel *m_queueHeader = nullptr;
    QProgressBar *m_stopsLoading = nullptr;
    QLabel *m_noStops = nullptr;
    QVBoxLayout *m_stopList = nullptr;
    SnackBar *m_snackBar;
    QPointer<QDialog> m_batchDialog;
    QList<PlannedStop> m_shownStops;
};
