#pragma once

#include "core/planning/desktop_planner_board.h"

#include <QWidget>

class AppVersion;
class LoadFailureNotice;
class PlannerBoardDetailPane;
class PlannerBoardToolbar;
class PlannerDaySummaryBand;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The planner's live fleet board on the desktop (the module "live"): the toolbar with the search
// and the refresh, today's band, the table of the board's rows (awaiting drivers first, their
// chips in deep orange) and, in a window at least 1100 pixels wide, the selected row's details.
// A double click on a driver's row asks for his route panel.
class PlannerBoardView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        DesktopPlannerBoard::Services board;
        const AppVersion &version;
    };

    static constexpr int detailPaneMinimumWindowWidth = 1100;

    PlannerBoardView(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] DesktopPlannerBoard &board() const { return *m_board; }
    [[nodiscard]] PlannerBoardToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] QTableWidget *table() const { return m_table; }
    [[nodiscard]] PlannerBoardDetailPane *detailPane() const { return m_detail; }
    [[nodiscard]] PlannerDaySummaryBand *daySummary() const { return m_summary; }
    [[nodiscard]] LoadFailureNotice *errorBanner() const { return m_errorBanner; }
    // Says that the drivers awaiting a task could not be told this time.
    [[nodiscard]] QLabel *awaitingNotice() const { return m_awaitingNotice; }
    // The page the body shows: loading, the empty state, the table, or the no-match text.
    [[nodiscard]] QWidget *shownBody() const;
    [[nodiscard]] QPushButton *emptyRefreshButton() const { return m_emptyRefresh; }
    [[nodiscard]] QLabel *noMatchText() const { return m_noMatch; }

    // The table's time of a row: dd.MM HH:mm.
    [[nodiscard]] static QString formatTime(const QDateTime &time);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QWidget *buildEmptyState();
    void showBoard();
    void showTable(const QList<LiveDriverStatus> &rows);
    void showSelectedLine();
    void showSummary();
    void showDetailPaneByWidth();
    void selectRowAt(int row);

    DesktopPlannerBoard *m_board;
    PlannerBoardToolbar *m_toolbar;
    PlannerDaySummaryBand *m_summary;
    LoadFailureNotice *m_errorBanner;
    QLabel *m_awaitingNotice;
    QStackedWidget *m_body;
    QWidget *m_loading;
    QWidget *m_empty;
    // Set by buildEmptyState().
    QLabel *m_emptyText;
    QPushButton *m_emptyRefresh;
    QWidget *m_content;
    QStackedWidget *m_tableArea;
    QTableWidget *m_table;
    QLabel *m_noMatch;
    QWidget *m_divider;
    PlannerBoardDetailPane *m_detail;
    // The rows of the table's lines, in order.
    QList<LiveDriverStatus> m_lines;
};
