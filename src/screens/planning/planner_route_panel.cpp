/*
 * Draws the state of a PlannerRouteController and turns clicks into calls on it. The controller's
 * changed signal leads to redraw, which picks the page, enables the buttons and hands over to
 * showDrivers and showStops; those two compare the new lists with the copies they drew last and
 * rebuild widgets only on a difference. The batch dialog and the route sheet run as coroutines
 * that bring their results back to the same controller. The editor has to be built before the
 * first redraw, because redraw writes to its widgets.
 */
#include "planner_route_panel.h"

#include "core/l10n/s.h"
#include "location_type_combo.h"
#include "planner_batch_stops_dialog.h"
#include "planner_driver_picker.h"
#include "screens/chrome/snack_bar.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/location_name_typeahead_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The one %1 argument fills both places, so text and border share the colour. The disabled rule
// overrides it with grey, which lets redraw show a button as unavailable through setEnabled alone.
QPushButton *routePanelButton(const QString &text, const QString &objectName, const QString &colour,
                              QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %1; padding: 8px; }"
        "QPushButton:disabled { color: #616161; border-color: #616161; }"_s.arg(colour));
    return button;
}

// A range of 0 to 0 makes the bar run without a percentage, for waits of unknown length. It serves
// both as the loading page and as the thin bar above the stops.
QProgressBar *routeProgressIndicator(QWidget *parent)
{
    auto *indicator = new QProgressBar(parent);
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setMaximumHeight(6);
    return indicator;
}

} // namespace

// The session is moved into the controller, so the rest of the class reads it through
// m_controller->session(). m_controller is set up before the body runs, because buildEditor
// connects its buttons to it.
PlannerRoutePanel::PlannerRoutePanel(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new PlannerRouteController(std::move(session), services.route, this))
    , m_pages(new QStackedLayout(this))
    , m_loadingPage(routeProgressIndicator(this))
    , m_noDrivers(new QLabel(this))
    , m_snackBar(new SnackBar(services.route.clock, this))
{
    setObjectName(u"plannerRoutePanel"_s);
    m_editor = buildEditor();
    m_noDrivers->setObjectName(u"noDrivers"_s);
    m_noDrivers->setAlignment(Qt::AlignCenter);
    m_noDrivers->setWordWrap(true);
    m_noDrivers->setText(u"Немає водіїв у групі "_s + m_controller->session().companyId() + u".\n"_s
                         + S::u(u"Додайте користувача з роллю «driver» в Адмін → Користувачі."_s));
    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_noDrivers);
    m_pages->addWidget(m_editor);
    // A shortcut's default context is the whole window, so the refresh key works without the focus
    // being inside this panel. It reads the stops again, not the drivers.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, m_controller, &PlannerRouteController::reloadStops);
    connect(m_controller, &PlannerRouteController::changed, this, &PlannerRoutePanel::redraw);
    connect(m_controller, &PlannerRouteController::notice, this, &PlannerRoutePanel::showNotice);
    // The name is cleared on stopAdded and not on the click, so this panel does not drop the typed
    // text before the controller reports the stop as added.
    connect(m_controller, &PlannerRouteController::stopAdded, this,
            [this] { m_name->setText(QString()); });
    // Drawn once before start, so the panel shows a valid page from the beginning; the signals are
    // already connected, so changes that start causes reach redraw.
    redraw();
    m_controller->start();
}

// Reads the layout and not the widget tree, so cards that showStops has taken out but that still
// wait for deletion are not returned.
QList<QFrame *> PlannerRoutePanel::stopCards() const
{
    QList<QFrame *> cards;
    for (int i = 0; i < m_stopList->count(); ++i) {
        if (auto *card = qobject_cast<QFrame *>(m_stopList->itemAt(i)->widget()))
            cards.append(card);
    }
    return cards;
}

// Creates the editor's widgets and stores those that redraw changes later. The content has no
// parent until the scroll area takes ownership of it at the end, and the scroll area is what
// becomes m_editor.
QWidget *PlannerRoutePanel::buildEditor()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *title = new QLabel(S::u(u"Маршрут наперед (R51)"_s), content);
    title->setStyleSheet(u"font-size: 20px; font-weight: bold;"_s);
    column->addWidget(title);
    m_undo = routePanelButton(u"↶ "_s + S::u(u"Відмінити останнє"_s), u"undoLastStop"_s,
                              u"#FF5722"_s, content);
    column->addWidget(m_undo);
    auto *hint = new QLabel(S::u(u"Планер задає точки водію. Перша в черзі = «В дорозі → …» (без "
                                 "окремої кнопки «Куди»)."_s),
                            content);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #9E9E9E;"_s);
    column->addWidget(hint);
    m_waitingCard = buildWaitingCard();
    column->addWidget(m_waitingCard);

    // An empty layout that holds the picker's place between the waiting card and the name field,
    // so showDrivers can replace the picker without moving anything else.
    m_driverSlot = new QVBoxLayout;
    column->addLayout(m_driverSlot);

    m_name = new LocationNameTypeaheadField(
        {.label = S::u(u"Наступна точка"_s), .hint = u"Delta, Nippon, RWG…"_s, .showHelper = true},
        content);
    // This starting kind is not passed to the controller here; typeChosen carries over later
    // choices. Keep it in step with the kind the controller starts with.
    m_type = new LocationTypeCombo(LocationType::terminal, content);
    m_type->setToolTip(S::u(u"Тип"_s));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 3);
    nameRow->addWidget(m_type, 1, Qt::AlignTop);
    column->addLayout(nameRow);

    // Made without text because redraw sets it, with "… " in front while the controller is busy
    // and "+ " otherwise.
    m_addOne = routePanelButton(QString(), u"addOneStop"_s, u"#66BB6A"_s, content);
    m_batch = routePanelButton(S::u(u"Кілька точок + час"_s), u"addBatchStops"_s, u"#FFC107"_s,
                               content);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addOne);
    addRow->addWidget(m_batch);
    column->addLayout(addRow);
    m_routeSheet = routePanelButton(S::u(u"Керувати маршрутом (додати / змінити / порядок)"_s),
                                    u"openRouteSheet"_s, u"#26A69A"_s, content);
    column->addWidget(m_routeSheet);
    m_cmr = routePanelButton(S::u(u"CMR для цього водія (з маршрутом)"_s), u"openDriverCmr"_s,
                             u"#4FC3F7"_s, content);
    column->addWidget(m_cmr);

    m_queueHeader = new QLabel(content);
    m_queueHeader->setObjectName(u"queueHeader"_s);
    m_queueHeader->setStyleSheet(u"font-weight: bold;"_s);
    column->addWidget(m_queueHeader);
    m_stopsLoading = routeProgressIndicator(content);
    column->addWidget(m_stopsLoading);
    m_noStops = new QLabel(S::u(u"Поки немає запланованих точок."_s), content);
    m_noStops->setObjectName(u"noStops"_s);
    m_noStops->setStyleSheet(u"color: #9E9E9E;"_s);
    column->addWidget(m_noStops);
    m_stopList = new QVBoxLayout;
    column->addLayout(m_stopList);
    column->addStretch();

    connect(m_undo, &QPushButton::clicked, m_controller, &PlannerRouteController::undoLastStop);
    connect(m_type, &LocationTypeCombo::typeChosen, m_controller,
            &PlannerRouteController::setLocationType);
    // Picking a suggestion adds the stop straight away, by the same controller method as the
    // button below, which sends the text as typed.
    connect(m_name, &LocationNameTypeaheadField::picked, m_controller,
            &PlannerRouteController::addStop);
    connect(m_addOne, &QPushButton::clicked, this,
            [this] { m_controller->addStop(m_name->text()); });
    connect(m_batch, &QPushButton::clicked, this, [this] { launch(askBatch()); });
    connect(m_routeSheet, &QPushButton::clicked, this, [this] { launch(openRouteSheet()); });
    // openCmrNote must be set by the owner of the panel: calling an empty std::function throws.
    connect(m_cmr, &QPushButton::clicked, this, [this] {
        if (m_controller->hasDriver())
            m_services.openCmrNote(m_controller->session(), m_controller->chosenPhone());
    });

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

QFrame *PlannerRoutePanel::buildWaitingCard()
{
    auto *card = new QFrame;
    card->setObjectName(u"waitingPlaceCard"_s);
    card->setStyleSheet(u"QFrame#waitingPlaceCard { background: #004D40; border-radius: 8px; }"_s);
    m_waitingButton = new QPushButton(card);
    m_waitingButton->setObjectName(u"addWaitingPlace"_s);
    m_waitingButton->setFlat(true);
    m_waitingButton->setStyleSheet(u"color: white; text-align: left; padding: 8px;"_s);
    auto *close = new QToolButton(card);
    close->setObjectName(u"dismissWaitingPlace"_s);
    close->setText(u"✕"_s);
    close->setToolTip(S::u(u"Відхилити"_s));
    auto *line = new QHBoxLayout(card);
    line->addWidget(m_waitingButton, 1);
    line->addWidget(close);
    connect(m_waitingButton, &QPushButton::clicked, m_controller,
            &PlannerRouteController::addWaitingPlace);
    connect(close, &QToolButton::clicked, m_controller,
            &PlannerRouteController::dismissWaitingPlace);
    return card;
}

// position is the number shown, counted from 1. The subtitle is worked out as the card is built,
// so it stays as it is until showStops builds the cards again.
QFrame *PlannerRoutePanel::stopCard(int position, const PlannedStop &stop)
{
    auto *card = new QFrame;
    card->setObjectName(u"stopCard"_s);
    card->setStyleSheet(u"QFrame#stopCard { background: #1E1E1E; border-radius: 8px; }"_s);
    auto *number = new QLabel(QString::number(position), card);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(28, 28);
    // Half of the 28 pixel side as radius turns the square into a circle.
    number->setStyleSheet(u"background: #37474F; border-radius: 14px;"_s);
    auto *title
        = new QLabel(LocationTypes::emoji(stop.locationType) + u' ' + stop.locationName, card);
    title->setObjectName(u"stopTitle"_s);
    auto *subtitle = new QLabel(m_controller->stopSubtitle(stop), card);
    subtitle->setObjectName(u"stopSubtitle"_s);
    subtitle->setStyleSheet(u"color: #9E9E9E;"_s);
    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto *remove = new QToolButton(card);
    remove->setObjectName(u"removeStop"_s);
    remove->setText(u"✕"_s);
    remove->setToolTip(S::u(u"Прибрати з черги"_s));
    // The button keeps a copy of the id and not the stop, since the reference points into a list
    // that can be replaced before the click.
    const QString id = stop.id;
    connect(remove, &QToolButton::clicked, m_controller,
            [this, id] { m_controller->removeStop(id); });
    auto *line = new QHBoxLayout(card);
    line->addWidget(number);
    line->addLayout(texts, 1);
    line->addWidget(remove);
    return card;
}

void PlannerRoutePanel::showNotice(const PlannerRouteNotice &notice)
{
    m_snackBar->showNotice(notice.text, std::chrono::seconds(4), notice.tone);
}

void PlannerRoutePanel::redraw()
{
    const PlannerRouteController &route = *m_controller;
    // The loading page is for the time before there are drivers. Once there are some, a later read
    // keeps the editor on screen and shows just the thin bar of showStops.
    if (route.drivers().isEmpty())
        m_pages->setCurrentWidget(route.loading() ? m_loadingPage
                                                  : static_cast<QWidget *>(m_noDrivers));
    else
        m_pages->setCurrentWidget(m_editor);
    const bool busy = route.busy();
    m_undo->setEnabled(route.canUndo());
    m_name->setEnabled(!busy);
    m_addOne->setEnabled(!busy);
    m_addOne->setText((busy ? u"… "_s : u"+ "_s) + S::u(u"Додати одну"_s));
    m_batch->setEnabled(!busy);
    m_routeSheet->setEnabled(route.hasDriver());
    m_cmr->setEnabled(route.hasDriver());
    // The card follows the waiting place alone. Its text is left as it was when no place waits,
    // which does not matter while the card is hidden.
    m_waitingCard->setVisible(route.waitingPlace().has_value());
    m_waitingButton->setEnabled(!busy);
    if (const std::optional<QString> &place = route.waitingPlace())
        m_waitingButton->setText(u"⇥ З іншого вікна: «"_s + *place
                                 + u"» — натисніть, щоб додати водію"_s);
    m_name->setNameLists(route.rememberedNames(), route.databaseNames());
    showDrivers();
    showStops();
}

void PlannerRoutePanel::showDrivers()
{
    // With the same drivers the picker is kept and told of the choice, so a redraw does not
    // disturb a name being typed. The first call makes a picker even if the list is still empty.
    const QList<PlannerDriver> &drivers = m_controller->drivers();
    if (m_driver && drivers == m_pickerDrivers) {
        m_driver->setSelectedPhone(m_controller->chosenPhone());
        return;
    }
    // The picker takes its drivers once; a new list of drivers gets a new picker.
    delete m_driver;
    // Stored before start is called: if a pick made there leads to another redraw, that nested
    // call finds the picker and an equal list, and takes the short way out above.
    m_pickerDrivers = drivers;
    QList<QMap<QString, QString>> pickerDrivers;
    for (const PlannerDriver &driver : drivers)
        pickerDrivers.append({{u"phone"_s, driver.phone}, {u"name"_s, driver.name}});
    m_driver
        = new PlannerDriverPicker(m_controller->session().companyId(), pickerDrivers,
                                  m_controller->chosenPhone(), m_services.preferences, m_editor);
    // Adding the picker to the slot also moves it from the scroll area, its first parent, to the
    // content widget that carries the layout.
    m_driverSlot->addWidget(m_driver);
    // Connected before start, so a driver picked again on opening reaches the controller as well.
    connect(m_driver, &PlannerDriverPicker::picked, m_controller,
            &PlannerRouteController::chooseDriver);
    m_driver->start();
}

void PlannerRoutePanel::showStops()
{
    const PlannerRouteController &route = *m_controller;
    m_queueHeader->setText(u"Черга для +"_s + route.chosenPhone() + u" ("_s
                           + QString::number(route.stops().size()) + u')');
    m_stopsLoading->setVisible(route.loading());
    m_noStops->setVisible(!route.loading() && route.stops().isEmpty());
    // The header and the loading state above are refreshed on each call, but equal stops leave the
    // cards alone, so redraws for other reasons do not rebuild them.
    if (route.stops() == m_shownStops)
        return;
    m_shownStops = route.stops();
    // A card may be the one whose remove button is still being clicked.
    while (QLayoutItem *item = m_stopList->takeAt(0)) {
        // deleteLater leaves the card alive until control returns to the event loop, so it is
        // hidden now or it would stay visible among the new ones. The layout item is a separate
        // object that takeAt hands over, hence its own delete.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < m_shownStops.size(); ++i)
        m_stopList->addWidget(stopCard(int(i + 1), m_shownStops.at(i)));
}

LaunchedTask PlannerRoutePanel::askBatch()
{
    // The batch button is not disabled for want of a driver, so a click without one ends here.
    if (!m_controller->hasDriver())
        co_return;
    // The pick lists are awaited before the dialog is made, because it takes them in its
    // constructor.
    auto loading = m_controller->loadPickLists();
    const PlacePickLists offered = co_await loading;
    auto *dialog = new PlannerBatchStopsDialog(m_services.route.places, offered,
                                               m_services.route.clock, this);
    // A QPointer turns null by itself when the dialog is destroyed, so batchDialog() does not
    // return a dangling pointer afterwards.
    m_batchDialog = dialog;
    auto asking = answerOf(dialog);
    const std::optional<QList<PlannerBatchStopDraft>> drafts = co_await asking;
    if (drafts)
        m_controller->addBatchStops(*drafts);
}

LaunchedTask PlannerRoutePanel::openRouteSheet()
{
    if (!m_controller->hasDriver())
        co_return;
    const PlannerRouteController::Services &route = m_services.route;
    // The callback below captures the controller and not the panel, so it depends on the
    // controller's lifetime alone.
    PlannerRouteController *const controller = m_controller;
    // The phones and the company are fixed as the sheet opens: choosing another driver later does
    // not change these arguments. Changes made in the sheet come back through onRouteChanged,
    // which reads the queue again, so nothing is left to do once it closes.
    PlannedRouteSheetModel::Arguments arguments{
        .companyId = controller->session().companyId(),
        .actingPhone = controller->session().phone(),
        .driverPhone = controller->chosenPhone(),
        .onRouteChanged = [controller] { controller->reloadStops(); },
        .stops = controller->stops(),
    };
    auto showing = PlannedRouteSheet::showSheet(
        this, {route.backend, route.places, route.clock, m_services.sounds, route.suggestions},
        std::move(arguments));
    co_await showing;
}
