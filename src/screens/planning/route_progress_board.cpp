/*
 * Shows a model's rows as a scrolling column of driver cards and opens a dialog for the card that
 * is tapped. Each change of the model leads to redraw, which throws away the old cards and builds
 * new ones from the rows, so a card is a snapshot and is not updated in place. The averages, the
 * busy bar and the message are kept and only refilled. Widgets read the model's state but change
 * it only through refresh and start.
 */
#include "route_progress_board.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/prompt_dialog.h"
#include "screens/widgets/route_progress_strip.h"
#include "titled_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RouteProgressCardView::RouteProgressCardView(const RouteProgressCard &card, QWidget *parent)
    : TapCard(parent)
    , m_card(card)
    , m_details(new QLabel(this))
    , m_strip(new RouteProgressStrip(this))
{
    setObjectName(u"progressCard"_s);
    setStyleSheet(u"QFrame#progressCard { border: 2px solid %1; border-radius: 10px; }"_s.arg(
        card.border.name(QColor::HexArgb)));
    auto *name = new QLabel(card.name, this);
    name->setStyleSheet(u"font-weight: bold;"_s);
    // The lines are kept twice: plain for details(), and HTML-escaped for the label. The label is
    // rich text because the waiting line has a colour, so a truck named "A<B" would lose part of
    // its name if it went in unescaped.
    m_detailLines.append(card.truck);
    QStringList shown{card.truck.toHtmlEscaped()};
    if (card.waitingLine) {
        m_detailLines.append(*card.waitingLine);
        shown.append(u"<span style=\"color: #FF6D00\">"_s + card.waitingLine->toHtmlEscaped()
                     + u"</span>"_s);
    }
    if (card.stopsLeftLine) {
        m_detailLines.append(*card.stopsLeftLine);
        shown.append(card.stopsLeftLine->toHtmlEscaped());
    }
    m_details->setTextFormat(Qt::RichText);
    m_details->setText(shown.join(u"<br>"_s));
    auto *left = new QWidget(this);
    left->setFixedWidth(148);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(name);
    leftColumn->addWidget(m_details);
    m_strip->setContent({.stops = card.stops,
                         .waiting = card.waiting,
                         .compact = true,
                         .etaText = card.etaText,
                         .dotNames = true});
    auto *line = new QHBoxLayout(this);
    line->addWidget(left);
    line->addWidget(m_strip, 1);
}

RouteProgressDetailDialog::RouteProgressDetailDialog(const RouteProgressCard &card, QWidget *parent)
    : QDialog(parent)
{
    QVBoxLayout *column = TitledDialog::layOut(this, u"progressDetail"_s, card.name);
    QStringList lines{card.truck};
    if (card.waitingLine)
        lines.append(*card.waitingLine);
    // The estimate is shown only beside the stops left, with a dash when there is none; a card
    // without that line shows no estimate here.
    if (card.stopsLeftLine)
        lines.append(*card.stopsLeftLine + u" · "_s + card.etaText.value_or(u"—"_s));
    lines += card.stopLines();
    if (card.waiting)
        lines.append(RouteProgressStripView::waitingText());
    for (const QString &line : std::as_const(lines)) {
        auto *label = new QLabel(line, this);
        label->setObjectName(u"detailLine"_s);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    PromptDialog::addButton(this, PromptDialog::buttonRow(this), S::u(u"Закрити"_s), u"close"_s,
                            QDialog::Accepted)
        ->setDefault(true);
}

// The session is moved into the model, while services is passed on as it is because its places and
// clock are read again just below. Both are kept as references, so they must outlive the board.
RouteProgressBoard::RouteProgressBoard(AuthSession session,
                                       RouteProgressBoardModel::Services services, QWidget *parent)
    : QWidget(parent)
    , m_model(new RouteProgressBoardModel(std::move(session), services, this))
    , m_places(services.places)
    , m_clock(services.clock)
    , m_averages(new QLabel(this))
    , m_loading(new QProgressBar(this))
    , m_message(new QLabel(this))
    , m_cards(new QVBoxLayout)
{
    setObjectName(u"routeProgressBoard"_s);
    auto *title = new QLabel(u"Прогрес завдань флоту"_s, this);
    title->setStyleSheet(u"font-size: 20px; font-weight: bold;"_s);
    auto *legend = new QLabel(u"Вгору від нуля — хто чекає завдання (довше чекає = вище). Нуль — "
                              "закінчив. Нижче — ще є точки (менше роботи = вище)."_s,
                              this);
    legend->setWordWrap(true);
    legend->setStyleSheet(u"color: #9E9E9E;"_s);
    m_averages->setObjectName(u"progressAverages"_s);
    // An empty range turns the bar into a busy indicator, as the progress of a load is not known.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setMaximumHeight(6);
    m_message->setObjectName(u"progressMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    // The cards get a layout of their own above the stretch. redraw can then empty m_cards without
    // losing the stretch, and cards() finds nothing but card views in it.
    auto *cards = new QWidget;
    auto *cardColumn = new QVBoxLayout(cards);
    cardColumn->addLayout(m_cards);
    cardColumn->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(cards);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(title);
    column->addWidget(legend);
    column->addWidget(m_averages);
    column->addWidget(m_loading);
    column->addWidget(m_message);
    column->addWidget(scroll, 1);

    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, m_model, [this] { m_model->refresh(); });
    connect(m_model, &RouteProgressBoardModel::changed, this, &RouteProgressBoard::redraw);
    // The first drawing shows the model's initial state; start comes last so that no change it
    // reports is missed by the connection above.
    redraw();
    m_model->start();
}

QList<RouteProgressCardView *> RouteProgressBoard::cards() const
{
    QList<RouteProgressCardView *> views;
    // The cast holds because redraw alone fills m_cards, and only with card views. The pointers
    // returned are good until the next redraw, which deletes them.
    for (int i = 0; i < m_cards->count(); ++i)
        views.append(static_cast<RouteProgressCardView *>(m_cards->itemAt(i)->widget()));
    return views;
}

void RouteProgressBoard::redraw()
{
    const RouteProgressBoardModel &board = *m_model;
    m_averages->setText(board.averagesLine());
    m_loading->setVisible(board.loading());
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here;
    // otherwise the old cards would stay on screen under the new ones.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cards need a finished load, no error and at least one row. With loading over and no rows,
    // showsCards is false and the message appears; during a load both cards and message are hidden
    // and only the bar shows.
    const bool showsCards = !board.loading() && !board.error() && !board.rows().isEmpty();
    m_message->setVisible(!board.loading() && !showsCards);
    if (board.error()) {
        m_message->setStyleSheet(u"color: %1;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)));
        m_message->setText(*board.error());
    } else {
        m_message->setStyleSheet(QString());
        m_message->setText(u"Немає активних змін"_s);
    }
    if (!showsCards)
        return;
    // The time is read once, so the waits on all cards are measured to the same moment.
    const QDateTime now = m_clock.now();
    for (const RouteProgressRow &row : board.rows()) {
        // The view is made without a parent; addWidget below gives it to the scrolled widget.
        auto *view = new RouteProgressCardView(RouteProgressCard::of(row, now, m_places));
        connect(view, &RouteProgressCardView::tapped, this,
                [this, view] { openDetail(view->card()); });
        m_cards->addWidget(view);
    }
}

void RouteProgressBoard::openDetail(const RouteProgressCard &card)
{
    auto *detail = new RouteProgressDetailDialog(card, this);
    // The dialog copies the card's texts into its labels, so it survives a redraw that deletes the
    // card. open() returns at once, and without this attribute closed dialogs would pile up as
    // children of the board.
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->open();
}
