/*
 * Shows the planned stops as a column of numbered cards and runs the actions on them. A button
 * launches a coroutine, which may first ask something in another dialog and then calls the model;
 * the model's changed signal brings showStops, which rebuilds the cards from the model's list. The
 * widgets alter no stop themselves, and the model's notices go to the snack bar. The model is
 * closed when the dialog finishes and once more when the sheet is destroyed.
 */
#include "planned_route_sheet.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "driver_choice_dialog.h"
#include "manual_gate_dialog.h"
#include "planned_stop_edit_dialog.h"
#include "screens/chrome/snack_bar.h"
#include "screens/places/awaited_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *routeCardButton(const QString &icon, const QString &tip, bool enabled, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(icon);
    button->setToolTip(tip);
    button->setEnabled(enabled);
    return button;
}

} // namespace

// The services must not be moved into the model: the initialisers after it still read the
// suggestions, the places and the clock from them. Only the arguments, which nothing else here
// uses, are moved.
PlannedRouteSheet::PlannedRouteSheet(PlannedRouteSheetModel::Services services,
                                     PlannedRouteSheetModel::Arguments arguments, QWidget *parent)
    : QDialog(parent)
    , m_model(services, std::move(arguments))
    , m_suggestions(services.suggestions)
    , m_places(services.places)
    , m_clock(services.clock)
    , m_busy(new QLabel(u"⏳"_s, this))
    , m_add(new QPushButton(S::u(u"Наступна локація маршруту"_s), this))
    , m_stage(new QPushButton(S::u(u"Етап на терміналі (для планера)"_s), this))
    , m_cards(new QVBoxLayout)
    , m_notice(new SnackBar(services.clock, this))
{
    setWindowTitle(S::u(u"📍 Маршрут наперед"_s));
    setStyleSheet(u"PlannedRouteSheet, QScrollArea, QWidget#stopList { background: #1E1E1E; }"
                  u" QLabel { color: #ECEFF4; }"
                  u" QFrame#stopCard { background: #2B2F36; border-radius: 8px; }"_s);
    auto *outer = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(S::u(u"📍 Маршрут наперед"_s), this), 1);
    header->addWidget(m_busy);
    auto *close = new QPushButton(u"✕"_s, this);
    close->setToolTip(S::u(u"Закрити"_s));
    header->addWidget(close);
    outer->addLayout(header);

    // The phase line and the offer of a terminal stage are read only here. showStops refreshes
    // neither, so both stay as they were when the sheet was built.
    if (const std::optional<QString> phase = m_model.phaseLine())
        outer->addWidget(new QLabel(*phase, this));
    outer->addWidget(m_add);
    auto *note = new QLabel(S::u(u"Список з бази. Точка знімається з черги після візиту "
                                 u"(ПРИБУВ→ВІДБУВ), не при перезапуску."_s),
                            this);
    note->setWordWrap(true);
    outer->addWidget(note);
    m_stage->setVisible(m_model.offersTerminalStage());
    outer->addWidget(m_stage);
    if (m_model.offersTerminalStage())
        outer->addWidget(new QLabel(S::u(u"Черга / офіс / док — не нова точка маршруту."_s), this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget(scroll);
    list->setObjectName(u"stopList"_s);
    // The card layout was made without a parent; installing it here gives it to the list widget,
    // and cards added later become that widget's children and scroll with it.
    list->setLayout(m_cards);
    scroll->setWidget(list);
    outer->addWidget(scroll, 1);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { launch(addStop()); });
    connect(m_stage, &QPushButton::clicked, this, [this] { launch(pickStage()); });
    connect(&m_model, &PlannedRouteSheetModel::changed, this, &PlannedRouteSheet::showStops);
    connect(&m_model, &PlannedRouteSheetModel::noticeRaised, this, &PlannedRouteSheet::showNotice);
    // QDialog emits finished for accept and reject alike, so the "✕" button and the Escape key
    // both close the model through this one connection.
    connect(this, &QDialog::finished, &m_model, &PlannedRouteSheetModel::close);
    // The signal covers later changes only; the first cards have to be drawn by hand.
    showStops();
}

// Covers a sheet destroyed without finishing, for instance along with its parent. After an
// ordinary closing this is the second call, so the model's close() has to bear being called twice.
PlannedRouteSheet::~PlannedRouteSheet()
{
    m_model.close();
}

QCoro::Task<> PlannedRouteSheet::showSheet(QWidget *parent,
                                           PlannedRouteSheetModel::Services services,
                                           PlannedRouteSheetModel::Arguments arguments)
{
    // The parent owns the sheet and may delete it during the wait below. The QPointer then becomes
    // null and the deleteLater is skipped, where a plain pointer would dangle.
    const QPointer<PlannedRouteSheet> sheet
        = new PlannedRouteSheet(services, std::move(arguments), parent);
    sheet->open();
    auto finished = dialogFinished(sheet);
    co_await finished;
    if (sheet)
        sheet->deleteLater();
}

void PlannedRouteSheet::showStops()
{
    const bool busy = m_model.busy();
    m_busy->setVisible(busy);
    m_add->setEnabled(!busy);
    m_stage->setEnabled(!busy);
    // takeAt hands the layout item over, so it is deleted here, while its widget needs a separate
    // deletion. That one is deferred, since a button on the card may still be handling the click
    // that led to this rebuild. The closing stretch has no widget and only its item goes.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const QList<PlannedStop> &stops = m_model.stops();
    if (stops.isEmpty()) {
        auto *empty = new QLabel(S::u(u"Немає запланованих локацій."_s) + u'\n'
                                     + S::u(u"Додайте наступну з бази кнопкою вище."_s),
                                 this);
        empty->setAlignment(Qt::AlignCenter);
        m_cards->addWidget(empty);
    }
    for (int index = 0; index < stops.size(); ++index)
        m_cards->addWidget(stopCard(index, stops.at(index)));
    // Takes up the spare height, so that a few cards stay together at the top. It is removed with
    // the cards at the next rebuild.
    m_cards->addStretch(1);
}

// Builds the card for one position in the list as it stands now. The index serves the badge, the
// move buttons and their enabled state, and holds only until the order changes; showStops then
// replaces every card. The first stop has index 0, shows "1", and its "▼" calls moveStop(0, 1).
QWidget *PlannedRouteSheet::stopCard(int index, const PlannedStop &stop)
{
    auto *card = new QFrame(this);
    card->setObjectName(u"stopCard"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    auto *badge = new QLabel(QString::number(index + 1), card);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of 14 in the style sheets is half of this side of 28, which makes the badge a
    // circle; change them together.
    badge->setFixedSize(28, 28);
    badge->setStyleSheet(stop.isArrived() ? u"background: #2E7D32; border-radius: 14px;"_s
                                          : u"background: #455A64; border-radius: 14px;"_s);
    row->addWidget(badge);

    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(m_model.titleOf(stop), card));
    const QString subtitle = m_model.subtitleOf(stop);
    if (!subtitle.isEmpty()) {
        auto *line = new QLabel(subtitle, card);
        line->setStyleSheet(stop.isArrived() ? u"color: #81C784;"_s : u"color: #FFB74D;"_s);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);

    // Busy is asked here for editing and removing only; the move buttons rely wholly on canMoveUp
    // and canMoveDown.
    const bool busy = m_model.busy();
    auto *up = routeCardButton(u"▲"_s, S::u(u"Вгору"_s), m_model.canMoveUp(index), card);
    auto *down = routeCardButton(u"▼"_s, S::u(u"Вниз"_s), m_model.canMoveDown(index), card);
    auto *edit = routeCardButton(u"✎"_s, S::u(u"Редагувати"_s), !busy, card);
    auto *remove = routeCardButton(u"🗑"_s, S::u(u"Прибрати"_s), !busy, card);
    for (QToolButton *button : {up, down, edit, remove})
        row->addWidget(button);
    connect(up, &QToolButton::clicked, this, [this, index] { launch(moveStop(index, -1)); });
    connect(down, &QToolButton::clicked, this, [this, index] { launch(moveStop(index, 1)); });
    // The stop is captured by value because the parameter refers into the model's list, which may
    // change before the click. Removal needs no more than the id.
    connect(edit, &QToolButton::clicked, this, [this, stop] { launch(editStop(stop)); });
    connect(remove, &QToolButton::clicked, this, [this, id = stop.id] { launch(removeStop(id)); });
    return card;
}

void PlannedRouteSheet::showNotice(const RouteSheetNotice &notice)
{
    m_notice->showNotice(notice.text(), Notices::defaultDuration, notice.tone());
}

// A step of -1 moves the stop towards the start of the list, 1 towards its end.
LaunchedTask PlannedRouteSheet::moveStop(int index, int step)
{
    auto moving = m_model.move(index, step);
    co_await moving;
}

// The stop is taken by value so that the coroutine owns it across its waits; the card whose button
// passed it may be deleted meanwhile. The name lists are loaded before the form opens, and a form
// put off leaves the model untouched.
LaunchedTask PlannedRouteSheet::editStop(PlannedStop stop)
{
    auto loading = m_model.loadPickLists();
    const PlacePickLists offered = co_await loading;
    const PlannedStopEditDialog::PlaceNames names{.known = offered.knownNames,
                                                  .visited = offered.visitedNames};
    auto answered = answerOf(new PlannedStopEditDialog(stop, names, m_clock, this));
    const std::optional<PlannedRouteSheetModel::StopEdit> change = co_await answered;
    if (!change)
        co_return;
    // Addressed by id and not by position, so a list reordered while the form was open still has
    // the right stop changed.
    auto editing = m_model.edit(stop.id, *change);
    co_await editing;
}

// Asks for no confirmation here. The id is a copy, since the rebuild after the removal deletes the
// card that supplied it.
LaunchedTask PlannedRouteSheet::removeStop(QString stopId)
{
    auto removing = m_model.remove(stopId);
    co_await removing;
}

// Loads the pick lists anew at each call, then opens the picker with them; the model adds a stop
// only if the driver picked one.
LaunchedTask PlannedRouteSheet::addStop()
{
    auto loading = m_model.loadPickLists();
    const PlacePickLists offered = co_await loading;
    auto picking = ManualGateDialog::askRouteStop(this, m_suggestions, m_places, offered);
    const std::optional<LocationPickResult> picked = co_await picking;
    if (!picked)
        co_return;
    auto adding = m_model.add(*picked);
    co_await adding;
}

// Needs no loading step: the choices come straight from the model. Leaving the question without a
// choice marks nothing.
LaunchedTask PlannedRouteSheet::pickStage()
{
    const DriverChoices<TerminalPhase> stages = m_model.stageChoices();
    auto choosing = chooseWith<DriverChooser<TerminalPhase>>(
        this, DriverChoiceDialog::Form::question, stages);
    const std::optional<TerminalPhase> phase = co_await choosing;
    if (!phase)
        co_return;
    auto marking = m_model.markStage(*phase);
    co_await marking;
}
