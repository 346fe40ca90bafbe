/*
 * Shows a queue of maintenance reports as a column of cards and opens the dialogs for a comment
 * and a history. MaintenanceQueue holds the reports; its changed signal leads to redraw(), which
 * picks one of three pages and builds the cards anew instead of updating them in place. Input goes
 * the other way: a card's buttons call the queue with the copy of the report taken when the card
 * was built. The signals are connected before the first load, so an early change is drawn too.
 */
#include "maintenance_panel.h"

#include "card_column.h"
#include "core/l10n/s.h"
#include "core/maintenance/maintenance_card.h"
#include "maintenance_severity_dot.h"
#include "screens/chrome/app_bar.h"
#include "screens/planning/titled_dialog.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/load_failure_notice.h"
#include "screens/widgets/prompt_dialog.h"
#include "screens/widgets/tap_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values are the page indexes in m_body, so the constructor has to insert the pages in this
// same order.
enum QueuePage { queueLoadingPage, queueEmptyPage, queueListPage };

constexpr int commentLines = 4;
constexpr int menuDotSize = 10;
constexpr int historyDotSize = 10;
// Takes the place of a dot and the space beside it where an event has no severity: a dot of size
// 10 is 12 wide (10 + 1.0 + 0.8, rounded up), which leaves 6 for the space.
constexpr int historyDotGap = 18;

QLabel *wrappedLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_list starts without a parent and belongs to the scroll area once setWidget() takes it. m_cards
// is built on m_list, so m_list must stay declared before it in the class.
MaintenancePanel::MaintenancePanel(const AuthSession &session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_queue(new MaintenanceQueue(session, services.queue, this))
    , m_badge(new QLabel(this))
    , m_refresh(new QToolButton(this))
    , m_loadFailure(new LoadFailureNotice(this))
    , m_body(new QStackedWidget(this))
    , m_list(new QWidget)
    , m_cards(new QVBoxLayout(m_list))
{
    setObjectName(u"maintenancePanel"_s);
    auto *bar = new AppBar(S::u(u"🔧 Механік / сервіс"_s), this);
    m_badge->setObjectName(u"openBadge"_s);
    m_badge->setStyleSheet(u"background: %1; color: %2; font-weight: bold; "
                           "font-size: 12pt; border-radius: 9px; padding: 1px 7px;"_s.arg(
                               AppTheme::cssColor(AppTheme::Boxes::badge.ground),
                               AppTheme::cssColor(AppTheme::Boxes::badge.text)));
    bar->addAction(m_badge);
    m_refresh->setObjectName(u"refresh"_s);
    m_refresh->setText(u"⟳"_s);
    m_refresh->setToolTip(S::u(u"Оновити"_s));
    bar->addAction(m_refresh);

    auto *spinner = new QProgressBar(m_body);
    // An empty range makes the bar a busy indicator with no percentage.
    spinner->setRange(0, 0);
    m_body->insertWidget(queueLoadingPage, spinner);
    auto *empty = new QLabel(S::u(u"Немає звітів"_s), m_body);
    empty->setObjectName(u"emptyText"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(u"color: grey;"_s);
    m_body->insertWidget(queueEmptyPage, empty);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidget(m_list);
    // The list follows the width of the viewport, so long descriptions wrap instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    m_body->insertWidget(queueListPage, scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_loadFailure);
    layout->addWidget(m_body, 1);

    connect(m_refresh, &QToolButton::clicked, m_queue, &MaintenanceQueue::load);
    connect(m_loadFailure, &LoadFailureNotice::retryRequested, m_queue, &MaintenanceQueue::load);
    connect(m_queue, &MaintenanceQueue::changed, this, &MaintenancePanel::redraw);
    redraw();
    m_queue->load();
}

QList<QWidget *> MaintenancePanel::cards() const
{
    // Direct children are enough, and they leave out replaced cards: CardColumn::replace()
    // detaches those from m_list at once, though they are deleted later.
    return m_list->findChildren<QWidget *>(u"reportCard"_s, Qt::FindDirectChildrenOnly);
}

void MaintenancePanel::redraw()
{
    const int open = m_queue->openCount();
    m_badge->setText(QString::number(open));
    m_badge->setVisible(open > 0);
    // Hidden while a new read is running, so the notice goes away on a retry and returns only if
    // that read fails as well.
    m_loadFailure->setVisible(m_queue->readFailed() && !m_queue->loading());
    // Returns before the column is touched: the previous cards stay in it, out of sight, until a
    // list is drawn again.
    if (m_queue->loading()) {
        m_body->setCurrentIndex(queueLoadingPage);
        return;
    }
    const QList<MaintenanceReport> &reports = m_queue->reports();
    // A queue that could not be read is not known to be empty.
    if (reports.isEmpty() && !m_queue->readFailed()) {
        m_body->setCurrentIndex(queueEmptyPage);
        return;
    }
    // Also reached after a failed read with no reports; the column is then empty under the failure
    // notice, and "Немає звітів" is not claimed.
    QList<QWidget *> cards;
    for (const MaintenanceReport &report : reports)
        cards.append(cardOf(report));
    CardColumn::replace(m_cards, cards);
    m_body->setCurrentIndex(queueListPage);
}

// The handlers capture the report by value, because the reference is good only during this call
// while the card stays on screen afterwards.
QWidget *MaintenancePanel::cardOf(const MaintenanceReport &report)
{
    auto *card = new TapCard(m_list);
    card->setObjectName(u"reportCard"_s);
    card->setFrameShape(QFrame::StyledPanel);
    connect(card, &TapCard::tapped, this, [this, report] { showHistory(report); });
    auto *layout = new QVBoxLayout(card);

    auto *top = new QHBoxLayout;
    top->addWidget(new UnitLabelWithStatus(MaintenanceCard::unitTitle(report),
                                           MaintenanceCard::shownSeverity(report),
                                           MaintenanceCard::unitTypeLabel(report.unitType), card));
    top->addStretch();
    auto *status = new QLabel(report.status, card);
    status->setObjectName(u"reportStatus"_s);
    // The text is the report's own status, but the colour depends on isOpen() alone: orange for
    // open, green for the rest.
    status->setStyleSheet(report.isOpen() ? u"color: #FFAB40;"_s : u"color: #69F0AE;"_s);
    top->addWidget(status, 0, Qt::AlignTop);
    layout->addLayout(top);

    layout->addWidget(wrappedLabel(report.description, u"reportDescription"_s, card));
    layout->addWidget(wrappedLabel(MaintenanceCard::driverLine(report), u"reportDriver"_s, card));
    if (!report.mechanicNote.isEmpty()) {
        auto *note = wrappedLabel(S::u(u"Сервіс"_s) + u": "_s + report.mechanicNote,
                                  u"reportNote"_s, card);
        note->setStyleSheet(u"color: #64FFDA;"_s);
        layout->addWidget(note);
    }

    auto *actions = new QHBoxLayout;
    auto *history = new QPushButton(S::u(u"Історія"_s), card);
    history->setObjectName(u"reportHistory"_s);
    connect(history, &QPushButton::clicked, this, [this, report] { showHistory(report); });
    auto *comment = new QPushButton(S::u(u"Коментар"_s), card);
    comment->setObjectName(u"reportComment"_s);
    connect(comment, &QPushButton::clicked, this, [this, report] { launch(askComment(report)); });
    auto *severity = new QPushButton(S::u(u"Статус"_s), card);
    severity->setObjectName(u"reportSeverity"_s);
    // The button is made the parent because setMenu() does not take ownership; this way the menu
    // goes away with its card.
    auto *menu = new QMenu(severity);
    for (const MaintenanceSeverity chosen : MaintenanceCard::severities()) {
        QAction *action
            = menu->addAction(QIcon(MaintenanceSeverityDot::picture(chosen, menuDotSize)),
                              MaintenanceCard::severityLabel(chosen));
        MaintenanceQueue *const queue = m_queue;
        // If the change makes the queue emit changed at once, redraw() removes the card this very
        // menu belongs to. That works because CardColumn::replace() leaves the deletion to the
        // event loop.
        connect(action, &QAction::triggered, queue,
                [queue, report, chosen] { queue->changeSeverity(report, chosen); });
    }
    severity->setMenu(menu);
    actions->addWidget(history);
    actions->addWidget(comment);
    actions->addWidget(severity);
    actions->addStretch();
    layout->addLayout(actions);
    return card;
}

// The report is taken by value: the coroutine is suspended while the dialog is open, and a redraw
// in that time may delete the card whose handler started it.
LaunchedTask MaintenancePanel::askComment(MaintenanceReport report)
{
    auto *dialog = new MaintenanceCommentDialog(report.mechanicNote, this);
    // Becomes null if the dialog is destroyed during the wait, for example with the panel that is
    // its parent. The check after co_await then skips both the text field and m_queue.
    const QPointer<MaintenanceCommentDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    if (result == QDialog::Accepted && shown)
        m_queue->comment(report, shown->textField()->toPlainText());
}

void MaintenancePanel::showHistory(const MaintenanceReport &report)
{
    auto *sheet = new MaintenanceHistorySheet(report, m_queue->now(), this);
    // open() returns at once, so the sheet has to delete itself on closing; otherwise each one
    // opened would stay a child of the panel for as long as the panel lives.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Only collects the text. It saves nothing itself: askComment() reads textField() after the dialog
// is accepted.
MaintenanceCommentDialog::MaintenanceCommentDialog(const QString &note, QWidget *parent)
    : QDialog(parent)
    , m_text(new QPlainTextEdit(note, this))
{
    QVBoxLayout *layout
        = TitledDialog::layOut(this, u"commentDialog"_s, S::u(u"Коментар сервісу"_s));
    m_text->setObjectName(u"commentText"_s);
    // Room for four lines plus 12 pixels: with a line spacing of 16 that is 16 * 4 + 12 = 76.
    // Longer text scrolls.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * commentLines + 12);
    layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->addStretch();
    layout->addLayout(row);
    PromptDialog::addButton(this, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    PromptDialog::addButton(this, row, S::u(u"Зберегти"_s), u"save"_s, QDialog::Accepted);
    m_text->setFocus();
}

// Everything is read from the report here and no reference is kept, so an open sheet does not
// follow later changes of the queue.
MaintenanceHistorySheet::MaintenanceHistorySheet(const MaintenanceReport &report,
                                                 const QDateTime &now, QWidget *parent)
    : QDialog(parent)
{
    QVBoxLayout *layout = TitledDialog::layOut(this, u"historySheet"_s, S::u(u"Бортовий журнал"_s));
    layout->addWidget(
        wrappedLabel(MaintenanceCard::unitTypeLabel(report.unitType) + u": "_s + report.unitLabel,
                     u"historyUnit"_s, this));
    for (const MaintenanceHistoryEvent &event : MaintenanceCard::historyNewestFirst(report, now)) {
        auto *row = new QHBoxLayout;
        // An event without a severity gets a gap instead of a dot, which keeps its text in line
        // with the other rows and an empty code away from fromCode().
        if (event.severity.isEmpty())
            row->addSpacing(historyDotGap);
        else
            row->addWidget(
                new MaintenanceSeverityDot(MaintenanceSeverities::fromCode(event.severity),
                                           historyDotSize, this),
                0, Qt::AlignTop);
        row->addWidget(wrappedLabel(MaintenanceCard::historyLine(event), u"historyRow"_s, this), 1);
        layout->addLayout(row);
    }
    auto *close = PromptDialog::addButton(this, PromptDialog::buttonRow(this), S::u(u"Закрити"_s),
                                          u"close"_s, QDialog::Accepted);
    close->setDefault(true);
}
