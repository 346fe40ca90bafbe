/*
 * Shows the rows of a PlannerLivePanelController as a column of cards and passes the user's clicks
 * back to it. A refresh goes to the controller, its changed signal comes back to showRows, and
 * that picks one of three pages and builds the cards anew from the rows. Moving a driver runs as a
 * coroutine through two dialogs and ends in the controller, whose switched signal becomes a
 * notice.
 */
#include "planner_live_panel.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "logistics_target_dialog.h"
#include "screens/chrome/logistics_switch_dialog.h"
#include "screens/places/awaited_dialog.h"
#include "screens/widgets/load_failure_notice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The card's title: who, and his status.
QString liveCardDriverLabel(const LiveDriverStatus &row)
{
    // The first label that fits wins: the planner's label, then the fixed title for an id starting
    // with "pc:", then the id behind a plus, so 123 becomes +123. The prefix test has to come
    // before the plus, or such an id would read "+pc:…".
    if (!row.plannerDriverLabel().isEmpty())
        return row.plannerDriverLabel();
    if (row.driverId.startsWith(u"pc:"_s))
        return S::u(u"Відчеплене шасі"_s);
    return u"+"_s + row.driverId;
}

QStringList liveCardLines(const LiveDriverStatus &row)
{
    QStringList lines{u"Група: "_s + row.companyId};
    const auto addWhenSet = [&lines](const QString &prefix, const QString &value) {
        if (!value.isEmpty())
            lines << prefix + value;
    };
    addWhenSet(u"Трак: "_s, row.displayTruck());
    addWhenSet(u"Шасі: "_s, row.displayChassis());
    addWhenSet(u"Контейнер: "_s, row.rig.container.number);
    addWhenSet(u"GPS: "_s, row.coordinates);
    addWhenSet(QString(), row.addressGps);
    lines << row.plannerLastActionLabel() + u" · "_s + PlannerLivePanel::formatTime(row.updatedAt);
    return lines;
}

} // namespace

// Members are set in the order the class declares them, and some need earlier ones: the groups
// line reads the scope from m_controller, and the pages are made as children of m_pages. Keep that
// order in the header when adding a field.
PlannerLivePanel::PlannerLivePanel(const AuthSession &session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new PlannerLivePanelController(session, services.panel, this))
    , m_notices(services.notices)
    , m_loadFailure(new LoadFailureNotice(this))
    , m_pages(new QStackedWidget(this))
    , m_loading(new QWidget(m_pages))
    , m_empty(new QWidget(m_pages))
    , m_emptyText(new QLabel(m_empty))
    , m_listPage(new QWidget(m_pages))
    , m_groups(new QLabel(u"Групи: "_s + m_controller->scope().groupLabel, m_listPage))
    , m_awaitingNotice(new QLabel(
          S::u(u"Не вдалося завантажити маршрути — хто очікує завдання, зараз не видно"_s),
          m_listPage))
{
    setObjectName(u"plannerLivePanel"_s);
    auto *spinner = new QProgressBar(m_loading);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(200);
    (new QVBoxLayout(m_loading))->addWidget(spinner, 0, Qt::AlignCenter);

    m_emptyText->setObjectName(u"emptyText"_s);
    m_emptyText->setText(u"Немає live-статусів ("_s + m_controller->scope().groupLabel + u")."_s);
    auto *retry = new QPushButton(S::u(u"Оновити"_s), m_empty);
    retry->setObjectName(u"emptyRefresh"_s);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch();
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(retry, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();

    m_groups->setObjectName(u"groupsLine"_s);
    m_groups->setStyleSheet(u"color: #90A4AE; font-size: 9pt;"_s);
    m_awaitingNotice->setObjectName(u"awaitingNotice"_s);
    m_awaitingNotice->setStyleSheet(u"color: #FF6D00;"_s);
    m_awaitingNotice->setWordWrap(true);
    auto *refresh = new QToolButton(m_listPage);
    refresh->setObjectName(u"listRefresh"_s);
    refresh->setText(u"⟳"_s);
    refresh->setToolTip(S::u(u"Оновити"_s));
    auto *header = new QHBoxLayout;
    header->addWidget(m_groups, 1);
    header->addWidget(refresh);
    auto *scroll = new QScrollArea(m_listPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cardsHolder = new QWidget;
    m_cardColumn = new QVBoxLayout(cardsHolder);
    // The stretch stays the last item of the column: it pushes the cards to the top, and showRows
    // counts on it when working out where to insert.
    m_cardColumn->addStretch();
    scroll->setWidget(cardsHolder);
    auto *listColumn = new QVBoxLayout(m_listPage);
    listColumn->addLayout(header);
    listColumn->addWidget(m_awaitingNotice);
    listColumn->addWidget(scroll, 1);

    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_listPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loadFailure);
    layout->addWidget(m_pages);

    connect(retry, &QPushButton::clicked, m_controller, &PlannerLivePanelController::refresh);
    connect(refresh, &QToolButton::clicked, m_controller, &PlannerLivePanelController::refresh);
    connect(m_loadFailure, &LoadFailureNotice::retryRequested, m_controller,
            &PlannerLivePanelController::refresh);
    connect(m_controller, &PlannerLivePanelController::changed, this, &PlannerLivePanel::showRows);
    connect(m_controller, &PlannerLivePanelController::switched, this,
            [this](bool moved, const QString &company) {
                m_notices.post(moved ? S::u(u"Водія перемкнуто на"_s) + u' ' + company.toUpper()
                                     : S::u(u"Не вдалося перемкнути логістику"_s));
            });
    // The signals are connected before this point, so a change sent during refresh is not missed.
    // This first call draws the controller's state as it stands before that refresh.
    showRows();
    m_controller->refresh();
}

QString PlannerLivePanel::formatTime(const QDateTime &time)
{
    // With local time two hours ahead of UTC, 14:05 UTC reads 16:05. An invalid time gives an
    // empty string, so the card's last line then ends in its separator.
    return time.toLocalTime().toString(u"HH:mm"_s);
}

QWidget *PlannerLivePanel::shownPage() const
{
    return m_pages->currentWidget();
}

void PlannerLivePanel::showRows()
{
    const PlannerLivePanelController &panel = *m_controller;
    // Held back while a read is running, so a retry hides the old failure until the new result is
    // in.
    m_loadFailure->setVisible(panel.failed() && !panel.loading());
    if (panel.loading()) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    // Rows that could not be read are not known to be none.
    if (panel.rows().isEmpty() && !panel.failed()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    m_awaitingNotice->setVisible(panel.awaitingUnknown());
    // Deleting a widget takes it out of its layout too, so the column is left with just the
    // stretch. The list must be cleared at once, since cards() hands out these pointers.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const LiveDriverStatus &row : panel.rows()) {
        QWidget *card = cardOf(row);
        // With no cards count() is 1, so the first goes in at 0; then count() is 2 and the second
        // goes in at 1. The rows keep their order and the stretch stays last.
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
        m_cards.append(card);
    }
    m_pages->setCurrentWidget(m_listPage);
}

// The card is built without a parent and gets one when showRows inserts it in the column, so a
// caller must place it or delete it.
QWidget *PlannerLivePanel::cardOf(const LiveDriverStatus &row)
{
    auto *card = new QFrame;
    card->setObjectName(u"liveCard"_s);
    const bool awaiting = row.isAwaitingAssignment();
    card->setProperty("awaiting", awaiting);
    // Awaiting is tested before the stub, so a row that is both gets the orange look. The selector
    // names liveCard because QLabel is a QFrame too: a plain QFrame rule would also put the border
    // round the labels inside.
    if (awaiting)
        card->setStyleSheet(u"QFrame#liveCard { background: #3A2A00; border: 1px solid #FF6D00; "
                            "border-radius: 8px; }"_s);
    else if (row.isUnavailableStub())
        card->setStyleSheet(u"QFrame#liveCard { background: #3E2723; border-radius: 8px; }"_s);
    else
        card->setStyleSheet(u"QFrame#liveCard { background: #2A2A2A; border-radius: 8px; }"_s);
    auto *cardRow = new QHBoxLayout(card);
    if (awaiting)
        cardRow->addWidget(new QLabel(u"⏳"_s, card));
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(liveCardDriverLabel(row) + u" · "_s + row.plannerStatusLabel(), card);
    title->setObjectName(u"cardTitle"_s);
    title->setStyleSheet(awaiting ? u"font-weight: bold; color: #FF6D00;"_s
                                  : u"font-weight: bold;"_s);
    texts->addWidget(title);
    for (const QString &line : liveCardLines(row)) {
        auto *text = new QLabel(line, card);
        text->setWordWrap(true);
        text->setStyleSheet(u"color: #BDBDBD;"_s);
        texts->addWidget(text);
    }
    cardRow->addLayout(texts, 1);
    if (m_controller->canSwitch(row)) {
        auto *swap = new QToolButton(card);
        swap->setObjectName(u"switchLogistics"_s);
        swap->setText(u"⇄"_s);
        swap->setToolTip(S::u(u"Перемкнути логістику"_s));
        connect(swap, &QToolButton::clicked, this, [this, row] { launch(askAndSwitch(row)); });
        cardRow->addWidget(swap, 0, Qt::AlignTop);
    }
    return card;
}

// Which company, then the confirmation; the controller moves him and tells how it went.
LaunchedTask PlannerLivePanel::askAndSwitch(LiveDriverStatus row)
{
    // The row is the coroutine's own copy, so it stays valid if a refresh deletes the card while a
    // dialog is open. With nowhere to move the driver, no dialog is shown.
    const QStringList targets = m_controller->switchTargets(row);
    if (targets.isEmpty())
        co_return;
    auto *choice = new LogisticsTargetDialog(
        row.plannerDriverLabel() + u" · зараз: "_s + row.companyId.toUpper(), targets, this);
    auto choosing = answerOf(choice);
    const std::optional<QString> company = co_await choosing;
    if (!company)
        co_return;
    // Worked out from the row the card was built with, so a refresh that arrives while the company
    // is being chosen does not change what the confirmation says.
    const bool midShift = PlannerLivePanelController::isMidShift(row);
    auto confirming = LogisticsSwitchDialog::confirm(this, row.companyId, midShift, *company);
    const bool confirmed = co_await confirming;
    if (!confirmed)
        co_return;
    m_controller->switchDriver(row, *company);
}
