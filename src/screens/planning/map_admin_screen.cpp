/*
 * Shows pins and fleet on a tile map and ties its parts together: the controller holds the scene,
 * the marker layer works out what is drawn and hit, the map view paints, and the table lists pins.
 * User input goes to the controller, whose changed signal leads to redraw(), which sets the
 * widgets from the scene. Mouse events reach the marker layer through an event filter on the map.
 * Questions to the user run as coroutines that wait for a dialog before acting on the answer, and
 * the controller's outcome signals end in a snack bar notice.
 */
#include "map_admin_screen.h"

#include "core/l10n/s.h"
#include "core/map/map_projection.h"
#include "core/places/gate_role_labels.h"
#include "core/planning/map_admin_points.h"
#include "map_admin_points_panel.h"
#include "map_pin_dialog.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/snack_bar.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/prompt_dialog.h"
#include "screens/widgets/tile_map_view.h"
#include "terminal_instructions_screen.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto mapNoticeDuration = std::chrono::seconds(4);

// One entry of a menu button. The value is an enumerator as an int, so that one routine in
// buildMenus() can serve both enums.
struct MenuEntry
{
    int value;
    QString text;
};

// Puts the legend chips into a scroll area, so that a legend wider than the window scrolls
// sideways instead of forcing the screen wider.
QWidget *legendRow(QWidget *parent)
{
    // Has no parent yet, because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 2, 8, 2);
    for (const MapLegendChip &chip : MapAdminLayers::legend()) {
        const QString colour = chip.colour.name();
        auto *label = new QLabel(row);
        // A waiting chip has an hourglass in place of the dot. In the other chips the span makes
        // QLabel read the text as rich text, so the dot takes the chip's colour.
        label->setText(chip.waiting
                           ? u"⏳ "_s + chip.text
                           : u"<span style=\"color:%1\">●</span> %2"_s.arg(colour, chip.text));
        label->setStyleSheet(u"color: %1; border: 1px solid %1; border-radius: 10px; "
                             "padding: 2px 8px;"_s.arg(colour));
        layout->addWidget(label);
    }
    layout->addStretch();
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(u"mapLegend"_s);
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Taken after the labels are in the row, so that its size hint counts them: a hint of 26
    // pixels gives an area of 32.
    scroll->setFixedHeight(row->sizeHint().height() + 6);
    return scroll;
}

// The face of the layer button. The value both leaves the switch and gets the last glyph; as there
// is no default case, a compiler can warn when an enumerator is added.
QString layerGlyph(MapLayerMode layer)
{
    switch (layer) {
    case MapLayerMode::fleet:
        return u"🚛"_s;
    case MapLayerMode::locations:
        return u"📍"_s;
    case MapLayerMode::both:
        break;
    }
    return u"🗂"_s;
}

// The face of the fleet button, built like layerGlyph(): all leaves the switch and gets the last
// glyph.
QString filterGlyph(FleetUnitFilter filter)
{
    switch (filter) {
    case FleetUnitFilter::trucks:
        return u"🚚"_s;
    case FleetUnitFilter::chassis:
        return u"🛹"_s;
    case FleetUnitFilter::all:
        break;
    }
    return u"⏷"_s;
}

} // namespace

// The bar's title is read from m_controller, so the class must declare m_controller before m_bar:
// members are initialised in the order of declaration, not of this list. The map begins at a
// default StartView and is moved once the controller asks for a camera fit or a focus.
MapAdminScreen::MapAdminScreen(MapAdminOpening opening, Services services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new MapAdminController(std::move(opening), services.controller, this))
    , m_instructions(services.instructions)
    , m_bar(new AppBar(MapAdminLayers::title(m_controller->opening().driverMode), this))
    , m_counts(new QLabel(this))
    , m_legend(legendRow(this))
    , m_error(new QLabel(this))
    , m_body(new QStackedWidget(this))
    , m_map(new TileMapView(services.tiles, services.controller.clock,
                            MapAdminLayers::StartView{}.centre, MapAdminLayers::StartView{}.zoom,
                            this))
    , m_points(new MapAdminPointsPanel(this))
    , m_snackBar(new SnackBar(services.controller.clock, this))
    , m_layer(new MapMarkerLayer(services.controller.clock, this))
{
    setObjectName(u"mapAdminScreen"_s);
    const bool driverMode = m_controller->opening().driverMode;
    m_layerButton = addMenuButton(u"mapLayerMenu"_s, S::u(u"Шар мапи: флот / локації"_s));
    m_fleetButton = addMenuButton(u"mapFleetMenu"_s, S::u(u"Флот: усі / траки / шасі"_s));
    // In driver mode the table, centre and placement buttons are not made, which is why redraw()
    // tests the two pointers before it uses them. The empty tooltips given here are filled by
    // redraw(), as they depend on the current mode.
    if (!driverMode) {
        m_tableButton = addActionButton(u"☰"_s, u"mapPointsToggle"_s, {});
        connect(m_tableButton, &QToolButton::clicked, this,
                [this] { m_controller->setShowPointsTable(!m_controller->showPointsTable()); });
        auto *centre = addActionButton(u"◎"_s, u"mapPinAtCentre"_s,
                                       S::u(u"Поставити точку в центрі карти"_s));
        connect(centre, &QToolButton::clicked, this,
                [this] { m_controller->askNewPin(m_map->centre()); });
        m_placementButton = addActionButton(u"📍+"_s, u"mapPlacement"_s, {});
        connect(m_placementButton, &QToolButton::clicked, this,
                [this] { m_controller->setPlacementMode(!m_controller->placementMode()); });
    }
    auto *refresh = addActionButton(u"⟳"_s, u"mapRefresh"_s, S::u(u"Оновити"_s));
    connect(refresh, &QToolButton::clicked, m_controller, &MapAdminController::refresh);
    // Comes after both menu buttons are made, because it fills the menus they carry.
    buildMenus();

    m_counts->setObjectName(u"mapCounts"_s);
    m_counts->setWordWrap(true);
    m_counts->setStyleSheet(u"padding: 4px 8px;"_s);
    m_error->setObjectName(u"mapError"_s);
    m_error->setStyleSheet(
        u"color: %1; padding: 2px 8px;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)));

    auto *loadingPage = new QLabel(S::u(u"Завантаження…"_s), this);
    loadingPage->setObjectName(u"mapLoading"_s);
    loadingPage->setAlignment(Qt::AlignCenter);
    auto *mapPage = new QWidget(this);
    auto *mapRow = new QHBoxLayout(mapPage);
    mapRow->setContentsMargins(0, 0, 0, 0);
    mapRow->setSpacing(0);
    // The map takes the spare width. The table is of fixed width, so hiding it gives the map 340
    // pixels more.
    mapRow->addWidget(m_map, 1);
    mapRow->addWidget(m_points);
    // redraw() picks the page by its index, 0 for the loading text and 1 for the map, so the two
    // must be added in this order.
    m_body->addWidget(loadingPage);
    m_body->addWidget(mapPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addWidget(m_legend);
    layout->addWidget(m_error);
    layout->addWidget(m_body, 1);

    m_map->enableZoomControls();
    // The filter sees the map's events before the map does; through it the marker layer learns of
    // presses, moves and hovering.
    m_map->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and the layer's hover()
    // would not be called.
    m_map->setMouseTracking(true);
    // The layer's points are pixels at one zoom level, so it takes over the map's zoom before the
    // first redraw() below gives it markers.
    m_layer->setZoom(m_map->zoom());
    // The layer must have the new zoom first, since showMarkerLayer() turns the layer's points
    // back into coordinates at the zoom the layer holds.
    connect(m_map, &TileMapView::zoomChanged, this, [this](int zoom) {
        m_layer->setZoom(zoom);
        showMarkerLayer();
    });
    connect(m_layer, &MapMarkerLayer::changed, this, &MapAdminScreen::showMarkerLayer);
    connect(m_layer, &MapMarkerLayer::pinClicked, m_controller, &MapAdminController::focusPin);
    // The cluster's middle is a coordinate, while the zoom is made around a place on the view,
    // hence pointAt().
    connect(m_layer, &MapMarkerLayer::clusterClicked, this,
            [this](GeoPoint middle) { m_map->zoomAround(m_map->pointAt(middle), 2); });
    connect(m_layer, &MapMarkerLayer::longPressed, m_controller, &MapAdminController::askNewPin);

    connect(m_controller, &MapAdminController::changed, this, &MapAdminScreen::redraw);
    connect(m_controller, &MapAdminController::cameraFitRequested, this,
            &MapAdminScreen::fitCamera);
    connect(m_controller, &MapAdminController::focusRequested, this,
            [this](GeoPoint point, int zoom) { m_map->setView(point, zoom); });
    // A long press, a right click and the centre button all call the controller's askNewPin(). The
    // screen's own coroutine of that name, which opens the dialog, runs only on this signal, so
    // the controller decides whether a dialog appears.
    connect(m_controller, &MapAdminController::newPinAsked, this,
            [this](GeoPoint point, const QString &hint) { launch(askNewPin(point, hint)); });
    connect(m_controller, &MapAdminController::pinAdded, this, &MapAdminScreen::showPinAdded);
    connect(m_controller, &MapAdminController::pinEdited, this, &MapAdminScreen::showPinEdited);
    connect(m_controller, &MapAdminController::pinRemoved, this, &MapAdminScreen::showPinRemoved);
    connect(m_controller, &MapAdminController::firmAdded, this, &MapAdminScreen::showFirmAdded);
    connect(
        m_controller, &MapAdminController::instructionsOffered, this,
        [this](const QString &id, const QString &name) { launch(offerInstructions(id, name)); });
    connect(m_controller, &MapAdminController::firmsAsked, this,
            [this](const GateDefinition &pin, const QString &id, const QList<LocationFirm> &firms) {
                launch(askFirm(pin, id, firms));
            });

    connect(m_points, &MapAdminPointsPanel::closeRequested, this,
            [this] { m_controller->setShowPointsTable(false); });
    connect(m_points, &MapAdminPointsPanel::queryChanged, m_controller,
            &MapAdminController::setPointsQuery);
    connect(m_points, &MapAdminPointsPanel::pinChosen, m_controller, &MapAdminController::focusPin);
    connect(m_points, &MapAdminPointsPanel::actionChosen, this,
            [this](MapAdminPointsPanel::Action action, const QString &gateId) {
                // The table sends only an id, so the pin is looked up at the moment of the click;
                // if the controller no longer has it, nothing happens.
                const std::optional<GateDefinition> pin = m_controller->pin(gateId);
                if (!pin)
                    return;
                // Adding a firm goes to the controller first, and the dialog follows with the
                // firmsAsked signal, which brings the firms to list. Instructions, editing and
                // removal open their windows from here.
                switch (action) {
                case MapAdminPointsPanel::Action::addFirm:
                    m_controller->askFirm(*pin);
                    return;
                case MapAdminPointsPanel::Action::instructions:
                    launch(openInstructions(MapAdminController::instructionsLocationOf(*pin),
                                            pin->name));
                    return;
                case MapAdminPointsPanel::Action::showOnMap:
                    m_controller->focusPin(gateId);
                    return;
                case MapAdminPointsPanel::Action::edit:
                    launch(askEdit(*pin));
                    return;
                case MapAdminPointsPanel::Action::remove:
                    launch(askRemoval(*pin));
                    return;
                }
            });

    // The first redraw() gives the widgets a defined state. start() comes last, so that signals it
    // sends at once already find their receivers connected.
    redraw();
    m_controller->start();
}

// An instant popup opens the menu on a plain click. The glyph is left empty, because redraw() sets
// it from the scene.
QToolButton *MapAdminScreen::addMenuButton(const QString &objectName, const QString &toolTip)
{
    auto *button = addActionButton({}, objectName, toolTip);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

QToolButton *MapAdminScreen::addActionButton(const QString &glyph, const QString &objectName,
                                             const QString &toolTip)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(toolTip);
    m_bar->addAction(button);
    return button;
}

// Fills the two menus once. Which entry is checked is left to redraw(), which compares the int in
// each action's data with the scene.
void MapAdminScreen::buildMenus()
{
    const auto fill = [](QToolButton *button, const QList<MenuEntry> &entries, auto choose) {
        // An action group is exclusive by default, so checking one entry clears the one checked
        // before.
        auto *group = new QActionGroup(button);
        for (const MenuEntry &entry : entries) {
            QAction *action = button->menu()->addAction(entry.text);
            action->setCheckable(true);
            action->setData(entry.value);
            group->addAction(action);
            const int value = entry.value;
            // Bound to triggered and not to toggled: setChecked() in redraw() does not emit
            // triggered, so setting the marks does not call the controller again.
            QObject::connect(action, &QAction::triggered, button,
                             [choose, value] { choose(value); });
        }
    };
    fill(m_layerButton,
         {{int(MapLayerMode::fleet), S::u(u"🚛 Лише флот"_s)},
          {int(MapLayerMode::locations), S::u(u"📍 Лише локації"_s)},
          {int(MapLayerMode::both), S::u(u"🚛+📍 Флот і локації"_s)}},
         [this](int value) { m_controller->setLayerMode(MapLayerMode(value)); });
    fill(m_fleetButton,
         {{int(FleetUnitFilter::all), S::u(u"🚛🛹 Весь флот"_s)},
          {int(FleetUnitFilter::trucks), S::u(u"🚛 Лише траки"_s)},
          {int(FleetUnitFilter::chassis), S::u(u"🛹 Лише шасі"_s)}},
         [this](int value) { m_controller->setFleetFilter(FleetUnitFilter(value)); });
}

// Brings the widgets in line with the controller. It runs once in the constructor and then on each
// changed signal, and it reads the whole state anew, so a caller need not say what has changed.
void MapAdminScreen::redraw()
{
    const MapAdminScene &scene = m_controller->scene();
    const bool driverMode = m_controller->opening().driverMode;
    m_layerButton->setText(layerGlyph(scene.layer));
    m_fleetButton->setText(filterGlyph(scene.fleetFilter));
    for (QAction *action : m_layerButton->menu()->actions())
        action->setChecked(action->data().toInt() == int(scene.layer));
    for (QAction *action : m_fleetButton->menu()->actions())
        action->setChecked(action->data().toInt() == int(scene.fleetFilter));
    // With locations alone on the map there is no fleet to filter.
    m_fleetButton->setVisible(scene.layer != MapLayerMode::locations);
    if (m_tableButton)
        m_tableButton->setToolTip(m_controller->showPointsTable()
                                      ? S::u(u"Сховати таблицю точок"_s)
                                      : S::u(u"Показати таблицю точок"_s));
    if (m_placementButton)
        m_placementButton->setToolTip(m_controller->placementMode()
                                          ? S::u(u"Режим: ПКМ / довгий тап = нова точка"_s)
                                          : S::u(u"Увімкнути постановку точок"_s));

    // While loading, the counts, the legend and the error stay hidden. Afterwards the legend needs
    // a layer that includes the fleet, and the error needs a text.
    const bool loading = m_controller->loading();
    m_counts->setVisible(!loading);
    m_legend->setVisible(!loading && scene.layer != MapLayerMode::locations);
    m_error->setText(m_controller->errorText());
    m_error->setVisible(!loading && !m_controller->errorText().isEmpty());
    m_counts->setText(MapAdminLayers::countsLine(scene, m_controller->placementMode()));
    m_body->setCurrentIndex(loading ? 0 : 1);
    m_points->setVisible(!driverMode && m_controller->showPointsTable());
    // isVisibleTo() asks whether the table would show if this screen did, so it also answers
    // properly in the constructor, before the screen is shown. On the loading page it is false and
    // no rows are built, which is why the page and the table's visibility are set first.
    if (m_points->isVisibleTo(this))
        m_points->showPins(m_controller->listedPins(), scene.selectedGateId);
    redrawMarkers();
}

// Takes new markers from the scene. When only the zoom or the layer's own state has changed,
// showMarkerLayer() is called alone and the markers stay as they are.
void MapAdminScreen::redrawMarkers()
{
    QList<MapMarkerSpec> markers = MapAdminLayers::markers(m_controller->scene());
    // Must read the list before the next line moves it into the layer.
    m_icons.keepOnly(markers);
    m_layer->setMarkers(std::move(markers));
    showMarkerLayer();
}

// Turns what the layer wants drawn into markers for the map view. It changes neither the scene nor
// the layer, so it can run on each change of the layer.
void MapAdminScreen::showMarkerLayer()
{
    // The members of a drawn item are indices into this list, so both must be read from the same
    // state of the layer.
    const QList<MapMarkerSpec> &markers = m_layer->markers();
    const qreal ratio = devicePixelRatioF();
    QList<TileMapView::Marker> drawn;
    drawn.reserve(m_layer->drawn().size());
    for (const MapMarkerLayer::Drawn &shown : m_layer->drawn()) {
        // The layer keeps points in pixels of its zoom, while the map view takes coordinates.
        const GeoPoint point = MapProjection::position(shown.point, m_layer->zoom());
        if (shown.isCluster()) {
            // A cluster has its members' colour only if they all share it: three red markers give
            // a red icon, two red and one blue give the pale grey.
            const QColor colour = markers.at(shown.members.first()).colour;
            const bool oneColour = std::ranges::all_of(
                shown.members, [&](int index) { return markers.at(index).colour == colour; });
            drawn.append({point,
                          m_icons.clusterIcon(shown.members.size(),
                                              oneColour ? colour : QColor(0xEC, 0xEF, 0xF1), ratio),
                          std::nullopt});
            continue;
        }
        // What is not a cluster stands for a single marker, found through its first member.
        const MapMarkerSpec &marker = markers.at(shown.members.first());
        // The box is measured from the marker's point, so its negated top left corner is where
        // that point lies inside the icon. A box starting at (-20, -60) gives (20, 60).
        if (shown.open)
            drawn.append({point, MapMarkerIcons::openIcon(marker, ratio),
                          -MapMarkerLayer::boxOf(marker, true).topLeft()});
        else
            drawn.append({point, m_icons.iconFor(marker, ratio), std::nullopt});
    }
    m_map->setMarkers(std::move(drawn));
}

// The map opens anew where its first marker is, then fits what the load brought.
void MapAdminScreen::fitCamera(const MapCamera::Target &target)
{
    const MapAdminLayers::StartView start = MapAdminLayers::startView(m_controller->scene());
    m_map->setView(start.centre, start.zoom);
    // A target of neither kind below leaves the start view as it is.
    if (const auto *centre = std::get_if<MapCamera::CentreOn>(&target)) {
        m_map->setView(centre->point, centre->zoom);
    } else if (const auto *box = std::get_if<MapCamera::FitBox>(&target)) {
        // The zoom depends on the map's present size in pixels and stays between the view's least
        // and greatest zoom. The same box can therefore get a closer zoom in a larger window.
        const int zoom = MapCamera::zoomFitting(*box, m_map->width(), m_map->height(),
                                                TileMapView::minZoom, TileMapView::maxZoom);
        m_map->setView(MapCamera::centreOf(*box), zoom);
    }
}

void MapAdminScreen::showMarkerTooltip(const QHelpEvent &help)
{
    // The layer looks up markers in world pixels, which are the view's origin plus the place in
    // the view: with an origin of (5000, 3000), a pointer at (40, 20) is at (5040, 3020).
    const QPointF world = m_map->viewport().origin() + QPointF(help.pos());
    const std::optional<qsizetype> index = m_layer->drawnAt(world);
    const MapMarkerLayer::Drawn *shown = index ? &m_layer->drawn().at(*index) : nullptr;
    // An open marker shows its card instead; a cluster has no tooltip of its own.
    if (!shown || shown->isCluster() || shown->open) {
        // Hides a tooltip still showing from a marker the pointer was on before.
        QToolTip::hideText();
        return;
    }
    const QString &text = m_layer->markers().at(shown->members.first()).tooltip;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), text, m_map);
}

// Passes the map's mouse events on to the marker layer. Returning true keeps an event from the
// map, which is done for right presses and tooltips; the others go on, so the map's own handling
// runs alongside the layer's.
bool MapAdminScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_map)
        return QWidget::eventFilter(watched, event);
    // Adds the view's origin at the time of the call, so the result stays right after the map has
    // been moved.
    const auto worldOf
        = [this](QPointF viewPoint) { return m_map->viewport().origin() + viewPoint; };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The press itself asks for the pin, at the coordinate under the pointer, and the map
            // does not get this press.
            m_controller->askNewPin(m_map->positionAt(mouse->position()));
            return true;
        }
        // The layer gets both positions: the one in the view, which move() and release() are also
        // given, and the one in world pixels.
        if (mouse->button() == Qt::LeftButton)
            m_layer->press(mouse->position(), worldOf(mouse->position()));
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With the left button held, a move belongs to the press passed on above; otherwise it is
        // hovering, which needs the world position.
        if (mouse->buttons() & Qt::LeftButton)
            m_layer->move(mouse->position());
        else
            m_layer->hover(worldOf(mouse->position()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_layer->release(mouse->position());
        break;
    }
    // No moves arrive once the pointer has left the map, so the layer has to be told here.
    case QEvent::Leave:
        m_layer->leave();
        break;
    case QEvent::ToolTip:
        showMarkerTooltip(*static_cast<QHelpEvent *>(event));
        // True even when no tooltip is shown, so that the map does not answer the event in its own
        // way.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references to the caller's arguments could dangle after co_await. The other tasks below do the
// same.
LaunchedTask MapAdminScreen::askNewPin(GeoPoint point, QString mapHint)
{
    auto *dialog = new MapPinDialog(MapPinDialog::Purpose::add, point, mapHint, PinDraft{}, this);
    // Becomes null when the dialog is destroyed, so testing it before draft() avoids reading a
    // dead dialog.
    const QPointer<MapPinDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    // The dialog is deleted later, after run() answered: its values are still there.
    if (result == QDialog::Accepted && shown)
        m_controller->addPin(point, shown->draft(), mapHint);
}

// Asks whether to write instructions for a location and opens their page on "Так". Any other
// result, such as closing the window, counts as "Пізніше".
LaunchedTask MapAdminScreen::offerInstructions(QString locationId, QString name)
{
    QDialog *dialog = PromptDialog::make(
        this, S::u(u"Додати інструкцію?"_s),
        S::u(
            u"Напишіть рідною мовою (паркінг, офіс, черга…). Інші прочитають з авто-перекладом."_s),
        false);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Пізніше"_s), u"later"_s, QDialog::Rejected);
    PromptDialog::addButton(dialog, row, S::u(u"Так"_s), u"yes"_s, QDialog::Accepted);
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    if (answer == QDialog::Accepted)
        launch(openInstructions(locationId, name));
}

// Shows a location's instructions in a window of their own, reached from the table's action and
// from offerInstructions(). The user's phone and company come from the map's opening.
LaunchedTask MapAdminScreen::openInstructions(QString locationId, QString name)
{
    const MapAdminOpening &opening = m_controller->opening();
    auto *page = new QDialog(this);
    page->setObjectName(u"instructionsPage"_s);
    // Blocks only the window this page belongs to; other windows of the program can still be used.
    page->setWindowModality(Qt::WindowModal);
    page->resize(520, 640);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const TerminalInstructionsPlace place{.locationId = locationId,
                                          .locationName = name,
                                          .authorPhone = opening.userPhone,
                                          .companyId = opening.companyId,
                                          .inside = true};
    layout->addWidget(new TerminalInstructionsScreen(place, m_instructions, page));
    auto reading = PromptDialog::run(page);
    const int closed = co_await reading;
    Q_UNUSED(closed) // nothing to do when the page closes
}

// Fills the dialog with the pin's present name, label and role word; a pin without a label starts
// with an empty field. The controller receives both the pin as it was when the dialog opened and
// the new draft.
LaunchedTask MapAdminScreen::askEdit(GateDefinition pin)
{
    const PinDraft start{.name = pin.name,
                         .label = pin.pointLabel.value_or(QString()),
                         .roleWord = MapAdminPoints::roleWord(pin.role)};
    auto *dialog
        = new MapPinDialog(MapPinDialog::Purpose::edit, {pin.lat, pin.lng}, {}, start, this);
    const QPointer<MapPinDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    if (result == QDialog::Accepted && shown)
        m_controller->editPin(pin, shown->draft());
}

// Names the pin and its role in the question, so the user can see which one is meant. The
// controller is called only after "Прибрати".
LaunchedTask MapAdminScreen::askRemoval(GateDefinition pin)
{
    QDialog *dialog = PromptDialog::make(
        this, S::u(u"Прибрати точку?"_s),
        MapAdminLayers::pinLabel(pin) + u'\n' + GateRoleLabels::titleFor(pin.role), false);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    // addButton() returns the new button, which lets the removal be shown in the error colour.
    PromptDialog::addButton(dialog, row, S::u(u"Прибрати"_s), u"remove"_s, QDialog::Accepted)
        ->setStyleSheet(u"color: %1;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)));
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    if (answer == QDialog::Accepted)
        m_controller->removePin(pin);
}

// Runs on the controller's firmsAsked signal, with the firms to offer and the id under which a new
// one is stored.
LaunchedTask MapAdminScreen::askFirm(GateDefinition pin, QString locationId,
                                     QList<LocationFirm> firms)
{
    auto *dialog = new MapFirmDialog(pin.name, firms, this);
    const QPointer<MapFirmDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    // An accepted dialog with an empty name adds nothing.
    if (result == QDialog::Accepted && shown && !shown->firmName().isEmpty())
        m_controller->addFirm(locationId, shown->firmName());
}

// Tells how adding a pin ended. For the name Depot and the role word terminal, the saved notice
// ends in ": Depot (terminal)".
void MapAdminScreen::showPinAdded(PinWriteOutcome outcome, const QString &name,
                                  const QString &roleWord)
{
    switch (outcome) {
    case PinWriteOutcome::noName:
        notify(S::u(u"Вкажіть назву локації"_s));
        return;
    case PinWriteOutcome::saved:
        notify(u"✅ "_s + S::u(u"Точку збережено для всіх"_s) + u": "_s + name + u" ("_s + roleWord
               + u")"_s);
        return;
    // Failed and refused share one text, which names both possible reasons; showPinEdited() keeps
    // them apart.
    case PinWriteOutcome::failed:
    case PinWriteOutcome::refused:
        notify(S::u(u"Не вдалося зберегти точку (назва відхилена або немає мережі)"_s), true);
        return;
    }
}

void MapAdminScreen::showPinEdited(PinWriteOutcome outcome)
{
    switch (outcome) {
    // A missing name is the user's to put right, so the notice is plain and not in the failure
    // tone.
    case PinWriteOutcome::noName:
        notify(S::u(u"Вкажіть назву локації"_s));
        return;
    case PinWriteOutcome::saved:
        notify(S::u(u"Точку оновлено"_s));
        return;
    case PinWriteOutcome::failed:
        notify(S::u(u"Не вдалося зберегти точку"_s), true);
        return;
    case PinWriteOutcome::refused:
        notify(S::u(u"Точку не змінено: це точка іншої компанії, змінити її може лише вона"_s),
               true);
        return;
    }
}

// Tells how a removal ended. A pin hidden only on this device counts as a failure in tone, because
// the others still have it.
void MapAdminScreen::showPinRemoved(PinRemovalOutcome outcome)
{
    switch (outcome) {
    case PinRemovalOutcome::removed:
        notify(S::u(u"Точку прибрано з бази"_s));
        return;
    case PinRemovalOutcome::removedOnThisDevice:
        notify(S::u(u"Точку приховано лише на цьому пристрої: базу не оновлено"_s), true);
        return;
    case PinRemovalOutcome::failed:
        notify(S::u(u"Не вдалося прибрати точку"_s), true);
        return;
    }
}

// Gives a notice for a saved and for a failed firm; the saved one repeats the firm's name.
void MapAdminScreen::showFirmAdded(PinWriteOutcome outcome, const QString &firmName)
{
    if (outcome == PinWriteOutcome::saved)
        notify(S::u(u"Фірму додано"_s) + u": "_s + firmName);
    else if (outcome == PinWriteOutcome::failed)
        notify(S::u(u"Не вдалося зберегти фірму (перевірте SQL 037_location_firms)"_s), true);
}

// The one way from the outcome handlers to the snack bar, so that all notices last equally long
// and differ only in tone.
void MapAdminScreen::notify(const QString &text, bool failure)
{
    m_snackBar->showNotice(text, mapNoticeDuration,
                           failure ? NoticeTone::failure : NoticeTone::plain);
}
