/*
 * Hosts the driver's main screen: it builds the widgets, passes the driver's input to
 * DriverScreenController and shows what the controller reports. State flows one way: the
 * controller signals changed or ticked, and showState reads the whole state again and hands it to
 * the widgets. Taps on the drawer, the app bar, the chat button and the workspace tiles meet in
 * workspaceTileTapped, which acts here or pushes another screen. The layout depends on the shift
 * and the window's size, so placeMapSlot runs after state changes as well as after resizing.
 */
#include "driver_screen.h"

#include "core/auth/role_access.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/driver/driver_route_model.h"
#include "core/driver/driver_side_menu.h"
#include "core/driver/driver_sound_service.h"
#include "core/driver/rig_controls.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "core/session/home_route.h"
#include "core/session/parallel_role_open.h"
#include "core/session/session_navigator.h"
#include "driver_route_actions.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/parallel_roles_drawer_section.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/chrome/snack_bar.h"
#include "screens/driver_widgets/crossing_notice_bar.h"
#include "screens/driver_widgets/driver_chrome_bar.h"
#include "screens/driver_widgets/driver_chrome_layout_dialog.h"
#include "screens/driver_widgets/driver_dialog_prompts.h"
#include "screens/driver_widgets/driver_gate_module.h"
#include "screens/driver_widgets/driver_location_hub.h"
#include "screens/driver_widgets/driver_rig_dialogs.h"
#include "screens/driver_widgets/gps_status_banner.h"
#include "screens/driver_widgets/rig_question_dialogs.h"
#include "screens/platform/desktop_image_picker.h"
#include "screens/widgets/driver_context_map_panel.h"
#include "screens/widgets/driver_status_bar.h"
#include "screens/widgets/held_in_view.h"
#include "screens/widgets/popup_menu.h"
#include "screens/widgets/press_tile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto driverNoticeDuration = 2s;
constexpr auto scanNoticeDuration = 3s;
// Between the floating chat button and the screen's edges.
constexpr int chatButtonMargin = 16;
const QColor driverBarColor{0x26, 0x32, 0x38};
const QColor shiftCloseAccent{0xe5, 0x39, 0x35};

} // namespace

// The title comes from the controller, and members are initialised in the order the class declares
// them, so m_controller has to be declared before m_bar.
DriverScreen::DriverScreen(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new DriverScreenController(std::move(session), services.controller, this))
    , m_sounds(services.sounds)
    , m_notices(services.notices)
    , m_roles(services.roles)
    , m_navigator(services.navigator)
    , m_screens(services.screens)
    , m_bar(new AppBar(m_controller->title(), this))
    , m_clock(services.controller.engine.clock)
{
    setObjectName(u"driverScreen"_s);
    // The order of these steps matters. The column and the drawer must exist before connectInput
    // connects them, and drawerItems sets the two drawer entries that showSoundsSwitch and
    // showState use without a null check.
    buildBar();
    buildBody(services);
    m_drawer = new AppSideDrawer(m_controller->session(), drawerItems(services),
                                 DriverSideMenu::subtitle(m_controller->session()), services.drawer,
                                 this);
    m_reloadFailure = new SnackBar(m_clock, this);
    m_reloadFailure->setObjectName(u"driverReloadFailure"_s);
    connectInput();
    connectController();
    hostCoreDialogs(services);
    showSoundsSwitch(m_sounds.enabled());
    showState();
}

void DriverScreen::buildBar()
{
    m_bar->setBackground(driverBarColor);
    m_menuButton = m_bar->addLeadingButton(u"☰"_s, S::u(u"Меню"_s));
    m_menuButton->setObjectName(u"driverMenu"_s);
    m_reloadButton = new QToolButton(m_bar);
    m_reloadButton->setObjectName(u"driverReload"_s);
    m_reloadButton->setText(u"⟳"_s);
    m_reloadButton->setToolTip(S::u(u"Оновити екран"_s));
    m_reloadButton->setAutoRaise(true);
    m_bar->addAction(m_reloadButton);
}

void DriverScreen::buildBody(const Services &services)
{
    m_column = new QScrollArea(this);
    m_column->setObjectName(u"driverColumn"_s);
    m_column->setWidgetResizable(true);
    m_column->setFrameShape(QFrame::NoFrame);
    m_column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // buildColumn also creates m_gateModule, whose button is needed for the next step; the scroll
    // area takes ownership of the column.
    m_column->setWidget(buildColumn(services));
    // On a short screen the big gate button stands at the bottom edge of the column's view
    // rather than below it.
    m_heldGateButton = new HeldInView(m_gateModule->hub()->bigButtonPlace(),
                                      m_gateModule->hub()->bigButton(), m_column);

    // The slot is a widget with a layout of its own, so that the crossing notice can join the map
    // in it and both are hidden or shown together.
    m_mapSlot = new QWidget(this);
    m_mapSlot->setObjectName(u"contextMapSlot"_s);
    m_contextMap = new DriverContextMapPanel(m_controller->contextMapInput(), services.mapTiles,
                                             m_clock, m_mapSlot);
    auto *mapLayout = new QVBoxLayout(m_mapSlot);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(0);
    mapLayout->addWidget(m_contextMap);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Equal stretch gives the column and the map half the width each; with the slot hidden, the
    // column takes the full width.
    body->addWidget(m_column, 1);
    body->addWidget(m_mapSlot, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
    // The notice starts in the outer layout, the place it has without a map, and
    // placeCrossingNotice moves it from there.
    m_crossingNotice = new CrossingNoticeBar(this);
    layout->addWidget(m_crossingNotice);

    // Belongs to no layout: placeChatButton positions it by hand, so it can float over the rest.
    m_chatButton = new QPushButton(u"💬  "_s + S::u(u"Чат"_s), this);
    m_chatButton->setObjectName(u"driverChat"_s);
    m_chatButton->setMinimumWidth(160);
}

void DriverScreen::connectInput()
{
    connect(m_menuButton, &QToolButton::clicked, m_drawer, &AppSideDrawer::open);
    // Goes through the tile's path, so the app bar and the workspace reload under the same
    // conditions.
    connect(m_reloadButton, &QToolButton::clicked, this,
            [this] { workspaceTileTapped(u"reload"_s); });
    connect(m_chatButton, &QPushButton::clicked, this, [this] { workspaceTileTapped(u"chat"_s); });
    // Both rows report to one slot because the driver's layout decides which row a control stands
    // in; the slot goes by the id alone.
    connect(m_topRow, &DriverChromeRow::activated, this, &DriverScreen::controlActivated);
    connect(m_opsRow, &DriverChromeRow::activated, this, &DriverScreen::controlActivated);
    connect(m_workspace, &DriverWorkspaceSection::tileTapped, this,
            &DriverScreen::workspaceTileTapped);
    connect(m_statusBar, &DriverStatusBar::vehicleTileAction, m_controller,
            &DriverScreenController::startVehicleTileAction);
    connect(m_gateModule, &DriverGateModule::actionChosen, m_controller,
            &DriverScreenController::chooseHubAction);
    connect(m_crossingNotice, &CrossingNoticeBar::mistakeReported, m_controller,
            &DriverScreenController::reportCrossingMistake);
    connect(&m_sounds, &DriverSoundService::enabledChanged, this, &DriverScreen::showSoundsSwitch);
    // With this as the context object the connection ends with the screen, although the
    // application object lives on.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_controller->applicationActivated();
            });
}

void DriverScreen::connectController()
{
    // The argument-free changed signal does not say what changed, hence the full refresh.
    connect(m_controller, &DriverScreenController::changed, this, &DriverScreen::showState);
    // The terminal and on-road clocks move on with every tick.
    connect(m_controller, &DriverScreenController::ticked, this, &DriverScreen::showState);
    connect(m_controller, &DriverScreenController::tripNeeded, this,
            [this] { m_notices.post(RigControls::tripNeededText(), driverNoticeDuration); });
    connect(m_controller, &DriverScreenController::scanFilled, this, [this](int count) {
        m_notices.post(S::fmt(u"filled_fields_count"_s, {{u"count"_s, count}}), scanNoticeDuration);
    });
    // Notices still up may speak of the entry just undone, so they are cleared before the new one
    // is posted.
    connect(m_controller, &DriverScreenController::entryUndone, this, [this] {
        m_notices.dismissAll();
        m_notices.post(
            S::u(u"↩️ В'їзд скасовано. Маршрут на місці."_s),
            driverNoticeDuration);
    });
    connect(m_controller, &DriverScreenController::reloaded, this, [this] {
        m_notices.post(S::u(u"✅ Дані оновлено (не інсталер)"_s), driverNoticeDuration);
    });
    // A failed reload has its own snack bar, apart from m_notices, so clearing the ordinary
    // notices does not touch it.
    connect(m_controller, &DriverScreenController::reloadFailed, this, [this] {
        m_reloadFailure->showNotice(
            S::u(u"⚠️ Помилка оновлення екрана"_s), driverNoticeDuration,
            NoticeTone::failure);
    });
    connect(m_controller, &DriverScreenController::crossingNoticeShown, this,
            &DriverScreen::showCrossingNotice);
    connect(m_controller, &DriverScreenController::gateRoleAsked, this, &DriverScreen::askGateRole);
    connect(m_controller, &DriverScreenController::trackingAnnounced, this,
            [this](bool on) { showGpsStatusBanner(this, on, m_clock); });
}

void DriverScreen::hostCoreDialogs(const Services &services)
{
    Clock &clock = services.controller.engine.clock;
    // Parented to the screen by its constructor, so the screen deletes it and no member is needed
    // to hold it.
    auto *routeActions = new DriverRouteActions(
        {m_controller->routeModel(), services.controller.engine.sender,
         services.controller.engine.places, clock, services.sounds, services.controller.suggestions,
         services.notices, services.navigation, services.navigator, services.screens},
        this);
    connect(&m_controller->routeModel(), &DriverRouteModel::actionChosen, routeActions,
            &DriverRouteActions::handle);
    // The picker has to exist before the rig dialogs are made, as they receive a reference to it.
    m_rigPhotos = std::make_unique<DesktopImagePicker>(this);
    m_controller->setPrompts(
        new DriverDialogPrompts(
            this,
            {.places = {services.controller.suggestions, services.controller.engine.places},
             .preferences = services.controller.engine.preferences,
             .clock = clock,
             .aliasSync = m_controller->aliasSync(),
             .notices = m_notices}),
        new DriverRigDialogs(this, {services.cargoOcr, *m_rigPhotos, clock}),
        new RigQuestionDialogs(this));
}

DriverScreen::~DriverScreen() = default;

QWidget *DriverScreen::buildColumn(const Services &services)
{
    // Makes the column's widgets from top to bottom and stores them in members for connectInput
    // and showState. The column has no parent yet; the caller gives it to the scroll area.
    Clock &clock = services.controller.engine.clock;
    auto *column = new QWidget;
    column->setObjectName(u"driverMainColumn"_s);
    auto *layout = new QVBoxLayout(column);
    // The bottom margin of 72, against 12 on the other sides, leaves empty room at the end of the
    // scrolled column, where the chat button floats.
    layout->setContentsMargins(12, 12, 12, 72);
    layout->setSpacing(10);
    m_topRow = new DriverChromeTopRow(clock, column);
    m_statusBar = new DriverStatusBar(clock, column);
    m_opsRow = new DriverChromeOpsRow(clock, column);
    m_gateModule = new DriverGateModule(
        {m_controller->gateModel(), services.controller.engine.places, clock}, column);
    m_workspace = new DriverWorkspaceSection(m_controller->session(), services.workspace, column);
    layout->addWidget(m_topRow);
    layout->addWidget(m_statusBar);
    layout->addWidget(m_opsRow);
    layout->addWidget(m_gateModule);
    layout->addWidget(m_workspace);
    // Takes up spare height at the end, so the widgets stay together at the top of a tall window.
    layout->addStretch();
    return column;
}

// Makes the drawer's widgets in the menu's order and hands them over without parents. The sounds
// and finish-shift tiles are also kept in members, because their label or visibility changes
// later; the menu must contain both entries, since those members are used unchecked.
QList<QWidget *> DriverScreen::drawerItems(const Services &services)
{
    using DriverSideMenu::Entry;
    const AuthSession &session = m_controller->session();
    QList<QWidget *> items;
    // Every entry the session may be offered; the shift's close shows while the shift is open.
    for (const DriverSideMenu::Item &item : DriverSideMenu::items(session, true)) {
        if (item.entry == Entry::otherRoles) {
            items << new ParallelRolesDrawerSection(session, services.roles);
        } else if (item.entry == Entry::chatHint) {
            auto *hint = new QLabel(item.label);
            hint->setObjectName(u"driverMenuHint"_s);
            hint->setWordWrap(true);
            hint->setStyleSheet(u"color: grey; font-size: 11px; padding: 8px 16px;"_s);
            items << hint;
        } else {
            // An entry runs the action of its workspace tile; the button layout has no tile.
            const QString tileId = item.tileId;
            // The id is captured by copy, as the menu item lasts only for its turn of the loop. An
            // empty id stands for the button layout and opens the editor.
            DrawerTile *tile = AppSideDrawer::tile(item.icon, item.label, [this, tileId] {
                if (tileId.isEmpty())
                    openLayoutEditor();
                else
                    workspaceTileTapped(tileId);
            });
            if (item.entry == Entry::sounds)
                m_soundsEntry = tile;
            else if (item.entry == Entry::finishShift)
                m_finishShiftEntry = tile;
            items << tile;
        }
    }
    return items;
}

// Safe to repeat with an unchanged state, and it is repeated on every tick. Each widget receives
// its complete input, so no earlier call has to be remembered.
void DriverScreen::showState()
{
    const DriverChromeState chrome = m_controller->chromeState();
    const DriverChromePrefs &order = m_controller->chromePrefs();
    m_topRow->setState(order.topRow(), chrome);
    m_opsRow->setState(order.opsRow(), chrome);
    m_gateModule->setInput(m_controller->locationHubInput());
    m_statusBar->setInput(m_controller->statusBarInput());
    m_workspace->setShiftActive(m_controller->shiftActive());
    m_finishShiftEntry->setVisible(m_controller->shiftActive());
    m_contextMap->setInput(m_controller->contextMapInput());
    // Opening or closing the shift can show or hide the map without any resize, so the placement
    // is worked out here too.
    placeMapSlot();
}

void DriverScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMapSlot();
    placeChatButton();
}

// Shows the map only during a shift and in a window large enough, then adapts what depends on it.
// Without the map the gate button is kept clear of the chat button: with a size hint 40 high the
// clearance is 40 + 2 * 16 = 72 pixels.
void DriverScreen::placeMapSlot()
{
    // Measures the whole window, not this widget, and takes the shorter side, so turning the
    // device does not change the answer: 1280 by 800 and 800 by 1280 both give 800.
    const QWidget *shown = window();
    const int shortSide = std::min(shown->width(), shown->height());
    const bool split = m_controller->shiftActive() && shortSide >= tabletShortSide;
    m_mapSlot->setVisible(split);
    placeCrossingNotice(split);
    // Without the map the chat button floats over the column's bottom edge.
    m_heldGateButton->setBottomClearance(
        split ? 0 : m_chatButton->sizeHint().height() + 2 * chatButtonMargin);
}

void DriverScreen::placeCrossingNotice(bool split)
{
    // Beside the column, over the map, the notice the driver may leave open for long takes no
    // room from the column's view; without the map it stands under the column.
    auto *frame = qobject_cast<QBoxLayout *>(layout());
    // Both layouts were created as box layouts in buildBody; the casts rely on that.
    auto *besideTheColumn = qobject_cast<QBoxLayout *>(m_mapSlot->layout());
    QBoxLayout *home = split ? besideTheColumn : frame;
    // This runs on every tick, so a notice already in the right layout is left alone.
    if (home->indexOf(m_crossingNotice) >= 0)
        return;
    // isHidden tells whether the notice itself was hidden, even while a parent is not on show;
    // isVisible would be false in that case and the notice would be lost in the move.
    const bool shown = !m_crossingNotice->isHidden();
    (split ? frame : besideTheColumn)->removeWidget(m_crossingNotice);
    // Index 0 puts the notice above the map, and -1 appends it below the body. Moving between the
    // two parents hides a widget, so its earlier visibility is set again afterwards.
    home->insertWidget(split ? 0 : -1, m_crossingNotice);
    m_crossingNotice->setVisible(shown);
}

// Has to be called after each resize, as no layout moves the button. In a screen of 400 by 800 a
// button of 160 by 40 goes to x = 400 - 160 - 16 = 224 and y = 800 - 40 - 16 = 744.
void DriverScreen::placeChatButton()
{
    // The size has to be settled first, because the position is computed from it.
    m_chatButton->adjustSize();
    m_chatButton->move(width() - m_chatButton->width() - chatButtonMargin,
                       height() - m_chatButton->height() - chatButtonMargin);
    // Keeps the button above its sibling widgets, the column and the map slot among them.
    m_chatButton->raise();
}

// An id without a branch here is ignored.
void DriverScreen::controlActivated(DriverChromeId id)
{
    if (id == DriverChromeId::shift)
        showShiftMenu();
    else if (id == DriverChromeId::jam)
        m_controller->reportTrafficJam();
    else if (id == DriverChromeId::trip)
        m_controller->toggleTrip();
    else if (id == DriverChromeId::undo)
        m_controller->undoLastAction();
    else if (id == DriverChromeId::redo)
        m_controller->redoLastAction();
}

// Offers the entries that the controller gives for the present state and returns the chosen
// entry's value to it; with no entries no menu opens.
void DriverScreen::showShiftMenu()
{
    const QList<ShiftMenu::Entry> entries = m_controller->shiftMenu();
    if (entries.isEmpty())
        return;
    // Removes a menu still open from an earlier tap. As a closed menu deletes itself, m_shiftMenu
    // must become null on its own when that happens, or this would delete it twice.
    delete m_shiftMenu;
    auto *menu = new PopupMenu(this);
    m_shiftMenu = menu;
    menu->setObjectName(u"shiftMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ShiftMenu::Entry &entry : entries)
        menu->addEntry(entry.label, entry.value,
                       entry.accent ? std::optional(shiftCloseAccent) : std::nullopt);
    // The value given to addEntry comes back as the action's data, so the controller is told the
    // value and not the translated label.
    connect(m_shiftMenu, &QMenu::triggered, this, [this](QAction *action) {
        m_controller->chooseShiftMenuEntry(action->data().toString());
    });
    // At the tile that opened it, just under it, where the finger is.
    const PressTile *tile = m_topRow->tile(DriverChromeId::shift);
    // The driver can place the shift control in either row, so the second is searched when the
    // first lacks it. If neither has it, the menu opens under the app bar, half way across the
    // screen.
    if (!tile)
        tile = m_opsRow->tile(DriverChromeId::shift);
    const QPoint at = tile ? tile->mapToGlobal(QPoint(0, tile->height()))
                           : mapToGlobal(QPoint(width() / 2, m_bar->height()));
    m_shiftMenu->popup(at);
}

// Maps a tile id to its action; an unknown id does nothing. The builders passed to the navigator
// capture copies of the session and the other values plus the opener's pointer, not this screen,
// so they can run without it. The opener therefore has to outlive them.
void DriverScreen::workspaceTileTapped(const QString &id)
{
    const AuthSession session = m_controller->session();
    DriverScreen::Opener *const screens = &m_screens;
    if (id == u"sounds") {
        toggleSounds();
    } else if (id == u"reload") {
        // A reload asked for while the screen is not visible is dropped.
        if (isVisible())
            m_controller->softReload();
    } else if (id == u"workspace_settings") {
        m_workspace->openSettings();
    } else if (id == u"end_shift") {
        // Checked at the moment of the tap, as the shift may have ended since the tile was drawn.
        if (m_controller->shiftActive())
            m_controller->finishShift();
    } else if (id == u"password") {
        m_navigator.push([screens, session] { return screens->passwordSettings(session); });
    } else if (id == u"passes") {
        m_navigator.push([screens, session] { return screens->passesMenu(session); });
    } else if (id == u"planner_lite") {
        m_navigator.push([screens, session] { return screens->mobilePlannerLite(session); });
    } else if (id == u"chat") {
        m_navigator.push([screens, session] { return screens->fleetChat(session, false); });
    } else if (id == u"help") {
        m_navigator.push([screens] { return screens->driverHelp(); });
    } else if (id == u"feedback") {
        m_navigator.push([screens, session] { return screens->userFeedback(session); });
    } else if (id == u"map") {
        // The ids are read now and not when the map is built, so the map opens for the company
        // that was active at the tap.
        const QString companyId = m_controller->activeCompanyId();
        const QString driverId = m_controller->driverId();
        m_navigator.push(
            [screens, companyId, driverId] { return screens->driverMap(companyId, driverId); });
    } else if (id == u"admin") {
        openAdmin();
    } else if (id == u"superadmin") {
        openSuperAdminHub();
    } else if (id == u"cmr") {
        // The request is a snapshot of the trip data at the tap; later changes do not reach the
        // opened screen.
        const CmrCaptureRequest request = m_controller->cmrCaptureRequest();
        m_navigator.push(
            [screens, session, request] { return screens->cmrCapture(session, request); });
    } else if (id == u"mechanic") {
        // Both report lines are fixed at the tap, like the other values handed to a new screen.
        const QString truck = m_controller->truckReportLine();
        const QString chassis = m_controller->chassisReportLine();
        m_navigator.push([screens, session, truck, chassis] {
            return screens->mechanicReport(session, truck, chassis);
        });
    }
}

// A session with at least two roles, one of them an office role, switches to that role through the
// parallel role opener. In the other cases the admin panel is pushed over this screen, for the
// active company and with the session unchanged.
void DriverScreen::openAdmin()
{
    const AuthSession &session = m_controller->session();
    const std::optional<QString> officeRole = ParallelRoleOpen::officeRoleFrom(session);
    if (session.roles().size() >= 2 && officeRole) {
        ParallelRoleOpener::open(m_roles, *officeRole, session);
    } else {
        DriverScreen::Opener *const screens = &m_screens;
        const QString companyId = m_controller->activeCompanyId();
        // session is a reference here, but capturing it by value copies the session itself, so the
        // builder does not depend on the controller.
        m_navigator.push(
            [screens, companyId, session] { return screens->adminPanel(companyId, session); });
    }
}

// With an active role chosen, the route back to the hub is worked out and the whole stack of
// screens is replaced by it; without one, only the top screen gives way to the hub.
void DriverScreen::openSuperAdminHub()
{
    // Copied because the builders below make the screen that takes this one's place, and must not
    // read from its controller.
    const AuthSession session = m_controller->session();
    DriverScreen::Opener *const screens = &m_screens;
    if (session.activeRole()) {
        const HomeRoute hub = SessionNavigator::backToHub(session);
        m_navigator.replaceAll([screens, hub] { return screens->home(hub); });
    } else {
        m_navigator.replaceTop([screens, session] { return screens->superAdminHub(session); });
    }
}

// Opens the editor on the present layout without blocking. Rejecting it leaves the layout
// untouched, as only accepted is connected.
void DriverScreen::openLayoutEditor()
{
    m_layoutEditor = new DriverChromeLayoutDialog(m_controller->chromePrefs(), this);
    m_layoutEditor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_layoutEditor, &QDialog::accepted, this, [this] {
        // The dialog can still be read here: delete-on-close defers the deletion to the event
        // loop.
        const std::optional<DriverChromePrefs> chosen = m_layoutEditor->result();
        // The confirmation appears only if there is a result and the controller reports that it
        // took it.
        if (chosen && m_controller->setChromePrefs(*chosen))
            m_notices.post(S::u(u"✅ Розташування кнопок збережено"_s), driverNoticeDuration);
    });
    m_layoutEditor->open();
}

// Posts the new state but leaves the drawer entry alone: enabledChanged updates it through
// showSoundsSwitch, also when the sounds are switched elsewhere.
void DriverScreen::toggleSounds()
{
    const bool enabled = m_sounds.toggle();
    m_notices.post(enabled ? S::u(u"🔊 Звуки подій увімкнено"_s) : S::u(u"🔇 Звуки подій вимкнено"_s),
                   driverNoticeDuration);
}

// The constructor calls this once with the current setting, because the signal reports later
// changes only.
void DriverScreen::showSoundsSwitch(bool enabled)
{
    m_soundsEntry->setLabel(enabled ? u"🔊"_s : u"🔇"_s, DriverSideMenu::soundsLabel(enabled));
}

// Ordinary notices make way, so the crossing notice is not shown beside older messages.
void DriverScreen::showCrossingNotice(const CrossingNotice &notice)
{
    m_notices.dismissAll();
    m_crossingNotice->showNotice(notice);
}

// Asks without blocking and passes the answer to the controller when the dialog finishes.
void DriverScreen::askGateRole(const GateRoleQuestion &question)
{
    // A newer question takes the place of one still open (deleted, it answers nothing).
    delete m_gateRoleDialog;
    auto *dialog = new GateRoleDialog(question, this);
    m_gateRoleDialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted for a rejected dialog as well as an accepted one, so the controller
    // hears in both cases. The lambda captures this very dialog, not the member, so the answer is
    // read from the one that finished.
    connect(dialog, &QDialog::finished, this,
            [this, dialog] { m_controller->answerGateRole(dialog->answer()); });
    dialog->open();
}
