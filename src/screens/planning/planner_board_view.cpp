/*
 * Shows the state of a DesktopPlannerBoard and sends the user's actions back to it. Search,
 * refresh, retry and row clicks call the board; its changed signal runs showBoard(), which reads
 * everything from the board again and chooses the page. Two stacks are nested: m_body holds
 * loading, empty and content, and inside the content m_tableArea holds the table or the no-match
 * text. m_lines mirrors the rows the table was last built from, and the rebuild check, the
 * highlighted line and the click handling rely on it.
 */
#include "planner_board_view.h"

#include "core/l10n/s.h"
#include "core/update/app_version.h"
#include "planner_board_detail_pane.h"
#include "planner_board_toolbar.h"
#include "planner_day_summary_band.h"
#include "planner_status_chip.h"
#include "planner_text_or_dash.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/load_failure_notice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The values are the table's column indexes, and the table is made with updatedColumn + 1 columns,
// here 9 + 1 = 10. A new column therefore goes before updatedColumn and needs its heading at the
// same place in boardColumnHeadings().
enum BoardColumn {
    driverColumn,
    statusColumn,
    lastActionColumn,
    truckColumn,
    chassisColumn,
    containerColumn,
    coordinatesColumn,
    addressColumn,
    groupColumn,
    updatedColumn,
};

// Headings are matched to columns by position alone, so they follow the order of BoardColumn.
QStringList boardColumnHeadings()
{
    QStringList headings;
    for (const QString &heading :
         {u"Водій"_s, u"Статус"_s, u"Остання дія"_s, u"Трак"_s, u"Шасі"_s, u"Контейнер"_s,
          u"Координати"_s, u"Адреса"_s, u"Група"_s, u"Оновлено"_s})
        headings << S::u(heading);
    return headings;
}

// The flags leave out editing. The tooltip repeats the text, so a value cut by its column can
// still be read in full.
QTableWidgetItem *boardCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

} // namespace

// The widgets of the empty state are made by a builder the member list calls: a default
// initialiser would set them back to null after it.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
PlannerBoardView::PlannerBoardView(const AuthSession &session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_board(new DesktopPlannerBoard(session, services.board, this))
    , m_toolbar(
          new PlannerBoardToolbar(m_board->scope().groupLabel, services.version.label(), this))
    , m_summary(new PlannerDaySummaryBand(this))
    , m_errorBanner(new LoadFailureNotice(this))
    , m_awaitingNotice(new QLabel(
          S::u(u"Не вдалося завантажити маршрути — хто очікує завдання, зараз не видно"_s), this))
    , m_body(new QStackedWidget(this))
    , m_loading(new QWidget(m_body))
    , m_empty(buildEmptyState())
    , m_content(new QWidget(m_body))
    , m_tableArea(new QStackedWidget(m_content))
    , m_table(new QTableWidget(0, updatedColumn + 1, m_tableArea))
    , m_noMatch(new QLabel(m_tableArea))
    , m_divider(new QWidget(m_content))
    , m_detail(new PlannerBoardDetailPane(m_content))
{
    setObjectName(u"plannerBoard"_s);
    auto *spinner = new QProgressBar(m_loading);
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(200);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    m_awaitingNotice->setObjectName(u"awaitingNotice"_s);
    m_awaitingNotice->setStyleSheet(u"color: #FF6D00; padding: 4px 16px;"_s);
    m_awaitingNotice->setWordWrap(true);

    m_table->setObjectName(u"boardTable"_s);
    // The labels apply to columns that exist already, which is why the column count is given when
    // the table is made.
    m_table->setHorizontalHeaderLabels(boardColumnHeadings());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->setColumnWidth(addressColumn, 220);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_noMatch->setObjectName(u"noMatch"_s);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setStyleSheet(u"color: #9E9E9E;"_s);
    m_tableArea->addWidget(m_table);
    m_tableArea->addWidget(m_noMatch);
    m_divider->setFixedWidth(1);
    m_divider->setStyleSheet(u"background: #4A4A4A;"_s);
    auto *contentLayout = new QHBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(m_tableArea, 3);
    contentLayout->addWidget(m_divider);
    contentLayout->addWidget(m_detail);

    m_body->addWidget(m_loading);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_summary);
    layout->addWidget(m_errorBanner);
    layout->addWidget(m_awaitingNotice);
    layout->addWidget(m_body, 1);

    connect(m_toolbar, &PlannerBoardToolbar::searchChanged, m_board,
            &DesktopPlannerBoard::setSearchText);
    connect(m_toolbar, &PlannerBoardToolbar::refreshRequested, m_board,
            &DesktopPlannerBoard::refreshNow);
    connect(m_errorBanner, &LoadFailureNotice::retryRequested, m_board,
            &DesktopPlannerBoard::refreshNow);
    // Connected before start() below, so that a change the board reports while starting is drawn.
    // The direct showBoard() call fills the widgets before that.
    connect(m_board, &DesktopPlannerBoard::changed, this, &PlannerBoardView::showBoard);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { selectRowAt(row); });
    showBoard();
    m_board->start();
}

// Runs from the member list, so it may use only members declared before m_empty: m_body is ready
// as the parent, while m_content and the table are not made yet. It also sets m_emptyText and
// m_emptyRefresh, which showBoard() and the accessor need. The lambda reads m_board at the click,
// not here.
QWidget *PlannerBoardView::buildEmptyState()
{
    auto *empty = new QWidget(m_body);
    auto *box = new QWidget(empty);
    box->setMaximumWidth(420);
    auto *icon = new QLabel(u"🖥"_s, box);
    icon->setStyleSheet(u"font-size: 40pt;"_s);
    auto *title = new QLabel(u"Trabbet · Планування"_s, box);
    title->setStyleSheet(u"font-size: 16pt; font-weight: bold;"_s);
    m_emptyText = new QLabel(box);
    m_emptyText->setObjectName(u"emptyText"_s);
    m_emptyText->setWordWrap(true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyRefresh = new QPushButton(u"⟳ "_s + S::u(u"Оновити"_s), box);
    m_emptyRefresh->setObjectName(u"emptyRefresh"_s);
    auto *column = new QVBoxLayout(box);
    for (QWidget *part : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title),
                          static_cast<QWidget *>(m_emptyText)})
        column->addWidget(part, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyRefresh, 0, Qt::AlignHCenter);
    auto *centre = new QVBoxLayout(empty);
    centre->addWidget(box, 0, Qt::AlignCenter);
    connect(m_emptyRefresh, &QPushButton::clicked, this, [this] { m_board->refreshNow(); });
    return empty;
}

// While the content page is up, the answer comes from the inner stack, so callers get the table or
// the no-match label and not the container around them.
QWidget *PlannerBoardView::shownBody() const
{
    if (m_body->currentWidget() != m_content)
        return m_body->currentWidget();
    return m_tableArea->currentWidget();
}

QString PlannerBoardView::formatTime(const QDateTime &time)
{
    return time.toLocalTime().toString(u"dd.MM HH:mm"_s);
}

// Emptiness is judged twice, on different lists. No rows at all leads to the loading or empty
// page; rows that the search filters out lead to the no-match text. With 12 rows and a search that
// fits none, the content page stays and only the table gives way to the text.
void PlannerBoardView::showBoard()
{
    const DesktopPlannerBoard &board = *m_board;
    m_toolbar->showState(board.lastRefresh(), board.loading());
    m_errorBanner->setVisible(!board.errorText().isEmpty());
    // Without rows the empty page is up, and the notice about waiting drivers would have nobody to
    // refer to.
    m_awaitingNotice->setVisible(board.awaitingUnknown() && !board.rows().isEmpty());
    showSummary();
    if (board.rows().isEmpty()) {
        m_emptyText->setText(u"Немає live-статусів ("_s + board.scope().groupLabel + u")."_s + u'\n'
                             + S::u(u"Коли водій натисне «Старт зміни» на телефоні — рядок "
                                    "з’явиться тут."_s));
        // The loading page appears only while there are no rows; a refresh over existing rows
        // leaves the table in view. The early return leaves the table, m_lines and the details as
        // they were, out of sight.
        m_body->setCurrentWidget(board.loading() ? m_loading : m_empty);
        return;
    }
    m_body->setCurrentWidget(m_content);
    const QList<LiveDriverStatus> shown = board.filtered();
    if (shown.isEmpty()) {
        m_noMatch->setText(u"Немає збігів за «"_s + board.searchText() + u"»"_s);
        m_tableArea->setCurrentWidget(m_noMatch);
    } else {
        showTable(shown);
        m_tableArea->setCurrentWidget(m_table);
    }
    // This show() is the pane's own: it rebuilds the content and does not make the pane visible.
    // Visibility depends on the width, so the next call settles it.
    m_detail->show(board.selected());
    showDetailPaneByWidth();
}

// Takes all the board's rows rather than the filtered ones, so a search does not change the
// counts. Here too show() only fills the band, and setVisible() decides whether it is seen.
void PlannerBoardView::showSummary()
{
    m_summary->setVisible(!m_board->rows().isEmpty());
    m_summary->show(m_board->rows(), m_board->dayTotals());
}

// Lines are built anew only when their rows changed, so that a click that selects a line does
// not pull the line from under a double click.
void PlannerBoardView::showTable(const QList<LiveDriverStatus> &rows)
{
    // With the same lines only the highlight can differ. m_lines starts empty and showBoard()
    // passes no empty list, so the first call builds the table.
    if (rows == m_lines) {
        showSelectedLine();
        return;
    }
    // Keeps the table's signals from reaching listeners while it is half built. showSelectedLine()
    // sets a blocker of its own, which on leaving restores the state it found, so the two can
    // nest.
    const QSignalBlocker quiet(m_table);
    // The selection is lost together with the contents, hence the showSelectedLine() at the end.
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    m_lines = rows;
    for (int line = 0; line < rows.size(); ++line) {
        const LiveDriverStatus &row = rows.at(line);
        auto *driver = boardCell(plannerTextOrDash(row.plannerDriverLabel()));
        QFont bold = driver->font();
        bold.setBold(true);
        driver->setFont(bold);
        m_table->setItem(line, driverColumn, driver);
        m_table->setCellWidget(line, statusColumn,
                               new PlannerStatusChip(row.plannerStatusLabel(), row.tripState,
                                                     row.isAwaitingAssignment(),
                                                     AppTheme::Colors::raised));
        m_table->setItem(line, lastActionColumn, boardCell(row.plannerLastActionLabel()));
        m_table->setItem(line, truckColumn, boardCell(plannerTextOrDash(row.displayTruck())));
        m_table->setItem(line, chassisColumn, boardCell(plannerTextOrDash(row.displayChassis())));
        m_table->setItem(line, containerColumn,
                         boardCell(plannerTextOrDash(row.rig.container.number)));
        auto *coordinates = boardCell(plannerTextOrDash(row.coordinates));
        coordinates->setFont(QFont(u"monospace"_s));
        m_table->setItem(line, coordinatesColumn, coordinates);
        m_table->setItem(line, addressColumn, boardCell(plannerTextOrDash(row.addressGps)));
        m_table->setItem(line, groupColumn, boardCell(row.companyId));
        m_table->setItem(line, updatedColumn, boardCell(formatTime(row.updatedAt)));
    }
    m_table->resizeColumnsToContents();
    // Has to follow resizeColumnsToContents(), which would otherwise stretch this column to its
    // longest address.
    m_table->setColumnWidth(addressColumn, 220);
    showSelectedLine();
}

// Finds the board's selected driver by id, as his line may have moved since. With lines A, B, C
// and C selected, row 2 is highlighted; if nobody is selected or the search hides him, the
// highlight is cleared. Signals are blocked so that this does not look like a choice by the user.
void PlannerBoardView::showSelectedLine()
{
    const QSignalBlocker quiet(m_table);
    const std::optional<QString> &selected = m_board->selectedDriverId();
    const auto line = selected ? std::ranges::find(m_lines, *selected, &LiveDriverStatus::driverId)
                               : m_lines.end();
    if (line == m_lines.end())
        m_table->clearSelection();
    else
        m_table->selectRow(int(line - m_lines.begin()));
}

// Looks the row up in m_lines, which matches what is on screen, and not in the board's list, which
// may already differ. A row outside the lines is ignored.
void PlannerBoardView::selectRowAt(int row)
{
    if (row >= 0 && row < m_lines.size())
        m_board->select(m_lines.at(row).driverId);
}

void PlannerBoardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showDetailPaneByWidth();
}

// Measures this view's own width: at 1099 the pane and its divider are hidden, at 1100 they appear
// and leave the table 1100 - 320 - 1 = 779 pixels. showBoard() fills the pane even while it is
// hidden, so widening the view shows current details.
void PlannerBoardView::showDetailPaneByWidth()
{
    const bool wide = width() >= detailPaneMinimumWindowWidth;
    m_detail->setVisible(wide);
    m_divider->setVisible(wide);
}
