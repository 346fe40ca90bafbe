#pragma once

#include "core/planning/planner_live_panel_controller.h"
#include "core/platform/launched_task.h"

#include <QWidget>

class LoadFailureNotice;
class Notices;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The office's list of drivers as they are now: one card per live row, drivers awaiting a task
// first (orange, with an hourglass), unavailable stubs on brown. A group or super-administrator
// with more than one company moves a driver to another from his card. A read that fails says so
// over the cards read before.
class PlannerLivePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        PlannerLivePanelController::Services panel;
        // Where the outcome of a move is told.
        Notices &notices;
    };

    PlannerLivePanel(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] PlannerLivePanelController &controller() const { return *m_controller; }
    // The cards, in order.
    [[nodiscard]] QList<QWidget *> cards() const { return m_cards; }
    [[nodiscard]] QWidget *shownPage() const;
    [[nodiscard]] QLabel *emptyText() const { return m_emptyText; }
    [[nodiscard]] QLabel *groupsLine() const { return m_groups; }
    [[nodiscard]] LoadFailureNotice *loadFailureNotice() const { return m_loadFailure; }

    // The card's time of a row: HH:mm, local.
    [[nodiscard]] static QString formatTime(const QDateTime &time);

private:
    void showRows();
    [[nodiscard]] QWidget *cardOf(const LiveDriverStatus &row);
    LaunchedTask askAndSwitch(LiveDriverStatus row);

    PlannerLivePanelController *m_controller;
    Notices &m_notices;
    LoadFailureNotice *m_loadFailure;
    QStackedWidget *m_pages;
    QWidget *m_loading;
    QWidget *m_empty;
    QLabel *m_emptyText;
    QWidget *m_listPage;
    QLabel *m_groups;
    QLabel *m_awaitingNotice;
    QVBoxLayout *m_cardColumn;
    QList<QWidget *> m_cards;
};
