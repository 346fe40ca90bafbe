#include "core/app/app_root.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/driver/auto_crossing_handler.h"
#include "core/driver/driver_busy_state.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_sound_service.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/shift_flow.h"
#include "core/driver/terminal_stage_marker.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/translation.h"
#include "core/models/common/enum_names.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/notices.h"
#include "core/recognition/cargo_ocr_multi_result.h"
#include "core/trips/trip_session_storage.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "memory_route_backend.h"
#include "recorded_drive.h"
#include "screens/admin/admin_panel_screen.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/driver/driver_screen.h"
#include "screens/driver_widgets/container_pickup_dialog.h"
#include "screens/driver_widgets/crossing_notice_bar.h"
#include "screens/driver_widgets/departure_options_sheet.h"
#include "screens/driver_widgets/driver_choice_dialog.h"
#include "screens/driver_widgets/driver_chrome_bar.h"
#include "screens/driver_widgets/driver_chrome_layout_dialog.h"
#include "screens/driver_widgets/driver_gate_module.h"
#include "screens/driver_widgets/driver_location_hub.h"
#include "screens/driver_widgets/gate_role_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/place_gate_point_dialog.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/driver_widgets/planned_stop_edit_dialog.h"
#include "screens/driver_widgets/take_truck_dialog.h"
#include "screens/places/db_suggest_list.h"
#include "screens/places/location_name_typeahead_field.h"
#include "screens/places/navigation_picker_sheet.h"
#include "screens/planning/terminal_instructions_screen.h"
#include "screens/widgets/driver_context_map_panel.h"
#include "screens/widgets/driver_status_bar.h"
#include "screens/widgets/press_tile.h"
#include "screens/widgets/tile_map_view.h"
#include "screens/workspace/draggable_icon_grid.h"
#include "screens/workspace/driver_workspace_section.h"
#include "screens/workspace/menu_or_drag_tile.h"
#include "screens/workspace/workspace_icon_grid.h"
#include "scripted_data_sender.h"
#include "scripted_position_source.h"
#include "shown_texts.h"
#include "widget_input.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>

#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString soundsOn = u"🔊 Звуки подій: УВІМК"_s;
const QString soundsOff = u"🔇 Звуки подій: ВИМК"_s;
const QString turnedOn = u"🔊 Звуки подій увімкнено"_s;
const QString turnedOff = u"🔇 Звуки подій вимкнено"_s;

const QString driverPhone = u"31611500001"_s;

DriverScreen *showDriver(WindowHarness &window, const QStringList &roles = {u"driver"_s})
{
    if (!window.show())
        return nullptr;
    const AuthSession session(driverPhone, u"acme"_s, u"Dan"_s, roles, {.activeRole = u"driver"_s});
    return window.push<DriverScreen>(window.screens().driver(session));
}

// An open shift as the screen stored it before a restart: the truck, inside a terminal since
// half an hour before the clock's time.
void storeOpenShift(PreferenceStore &store, const QDateTime &now)
{
    DriverStateStorage::save(store, driverPhone,
                             {.shiftActive = true,
                              .rig = {.truck = {u"BX-402-K"_s, u"T12"_s}},
                              .lastGateAction = GateDirection::in,
                              .lastGateLocation = u"Delta Terminal Maasvlakte"_s,
                              .terminalStartedAt = now.addSecs(-30LL * 60),
                              .shiftStartedAt = now.addSecs(-3LL * 3600)});
}

// An open shift as the screen stored it before a restart, the truck on the road.
void storeShiftOnTheRoad(PreferenceStore &store, const QDateTime &now)
{
    DriverStateStorage::save(store, driverPhone,
                             {.shiftActive = true, .shiftStartedAt = now.addSecs(-3LL * 3600)});
}

// The sticky confirmations of pins the backend got for that action.
qsizetype stickyConfirmations(const ScriptedDataSender &backend, const QString &action)
{
    return std::count_if(backend.pointConfirmations().cbegin(), backend.pointConfirmations().cend(),
                         [&action](const auto &confirmation) {
                             return confirmation.action == action
                                 && confirmation.triggerType == u"sticky_auto";
                         });
}

void storeOpenTrip(PreferenceStore &store, Clock &clock)
{
    TripSessionStorage(store, clock).save({}, driverPhone, u"trip-1"_s, clock.now().addSecs(-600));
}

// The ids of a row's tiles, each followed by "+" when it is enabled and "-" when faded.
QStringList tileStates(const DriverChromeRow &row)
{
    QStringList states;
    if (row.isHidden())
        return states;
    for (const DriverChromeTile &tile : row.shownTiles())
        states << enumName(tile.id) + (tile.enabled ? u"+"_s : u"-"_s);
    return states;
}

PressTile *tileOf(const DriverChromeRow &row, DriverChromeId id)
{
    for (PressTile *tile : row.tiles()) {
        if (tile->objectName() == enumName(id))
            return tile;
    }
    return nullptr;
}

DrawerTile *drawerEntryOf(const DriverScreen &driver, const QStringList &labels)
{
    for (QWidget *item : driver.drawer()->items()) {
        auto *tile = qobject_cast<DrawerTile *>(item);
        if (tile && labels.contains(tile->label()))
            return tile;
    }
    return nullptr;
}

DrawerTile *soundsEntryOf(const DriverScreen &driver)
{
    return drawerEntryOf(driver, {soundsOn, soundsOff});
}

MenuOrDragTile *soundsTileOf(const DriverScreen &driver)
{
    const qsizetype at = driver.workspace()->shownIds().indexOf(u"sounds"_s);
    return at < 0 ? nullptr : driver.workspace()->grid()->grid()->tiles().at(at);
}

// The trip's live status, as the CMR note of the rig takes it.
std::optional<LiveDriverStatus> liveStatusOf(const DriverScreen &driver)
{
    return driver.controller().cmrCaptureRequest().liveStatus;
}

// Taps the trip tile's action, as the controller takes it, and keeps it waiting for a position
// the device never gives, so that it stays sent: the finish of the open trip (once its live
// status is there), else the start of one with the truck confirmed in its dialog. True once the
// truck is confirmed and the screen is busy with it.
bool holdATripAction(DriverScreen &driver)
{
    DriverScreenController &controller = driver.controller();
    const bool starting = !controller.chromeState().tripActive;
    if (!starting && !QTest::qWaitFor([&driver] { return liveStatusOf(driver).has_value(); }))
        return false;
    controller.toggleTrip();
    if (starting) {
        const QPointer<TakeTruckDialog> dialog = openedDialog<TakeTruckDialog>(driver.window());
        if (!dialog)
            return false;
        auto *plate = dialog->findChild<QLineEdit *>(u"plateField"_s);
        if (plate->text().isEmpty())
            QTest::keyClicks(plate, u"BX-402-K"_s);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
        // The action goes on from the dialog's answer, before the dialog is gone.
        if (!QTest::qWaitFor([&dialog] { return dialog.isNull(); }))
            return false;
    }
    return QTest::qWaitFor([&controller] { return controller.busy(); });
}

// Lays out what is waiting to be laid out, so that geometries read next are the shown ones.
void layOut()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// Where the widget stands on the screen, in the screen's coordinates.
QRect placeOn(const QWidget *screen, const QWidget *widget)
{
    return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
}

} // namespace

// The driver's work screen: its control tiles and their rules, its workspace tiles and drawer, its
// state across a restart, its fit in a small window, and the switch of event sounds.
class TestDriverScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowHarness> m_window;
    std::shared_ptr<ScriptedDataSender> m_backend;
    std::unique_ptr<RecordedDrive> m_drive;

    // The screen of a shift stored open on the road, its engine tracking the pins of the
    // recorded visit, with its drive ready; none without the visit.
    DriverScreen *showOnTheWayTo(const std::optional<TrackReplay::Case> &visit)
    {
        if (!visit)
            return nullptr;
        const auto clock = std::make_shared<VirtualClock>();
        const auto device = std::make_shared<ScriptedPositionSource>(*clock);
        m_backend = std::make_shared<ScriptedDataSender>();
        m_backend->setGates(visit->pins);
        m_backend->setBoundaries(visit->yards);
        const TestRoot setup{.clock = clock, .positionSource = device, .dataSender = m_backend};
        m_window = std::make_unique<WindowHarness>(setup);
        storeShiftOnTheRoad(*setup.preferences, clock->now());
        m_drive = std::make_unique<RecordedDrive>(*clock, *device, visit->track);
        DriverScreen *driver = showDriver(*m_window);
        const bool tracking
            = driver && QTest::qWaitFor([driver] { return driver->controller().trackingActive(); });
        return tracking ? driver : nullptr;
    }

    // The route sheet the driver screen opens, with an open shift over the route's backend;
    // prepare fills the root's stores before the screen shows.
    PlannedRouteSheet *openRouteSheet(const std::shared_ptr<MemoryRouteBackend> &route,
                                      const std::function<void(AppRoot &)> &prepare)
    {
        TestRoot setup;
        setup.dataSender = route;
        m_window = std::make_unique<WindowHarness>(setup);
        storeOpenShift(*setup.preferences, m_window->clock().now());
        prepare(m_window->root());
        DriverScreen *driver = showDriver(*m_window);
        if (!driver || !QTest::qWaitFor([driver] {
                return !driver->controller().routeDisplay().stops.isEmpty();
            }))
            return nullptr;
        driver->controller().chooseHubAction(LocationHubAction::manageRoute);
        return openedDialog<PlannedRouteSheet>(driver->window());
    }
    // The form of the first stop in that sheet.
    PlannedStopEditDialog *openStopForm(const std::shared_ptr<MemoryRouteBackend> &route,
                                        const std::function<void(AppRoot &)> &prepare)
    {
        PlannedRouteSheet *sheet = openRouteSheet(route, prepare);
        if (!sheet)
            return nullptr;
        for (QToolButton *button : sheet->findChildren<QToolButton *>()) {
            if (button->toolTip() == u"Редагувати" && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        return openedDialog<PlannedStopEditDialog>(sheet);
    }

    // The driver screen with a shift open in a window of that size; prepare readies the root
    // before the screen shows.
    DriverScreen *showWithOpenShift(QSize size, const QStringList &roles = {u"driver"_s},
                                    const std::function<void(AppRoot &)> &prepare = {})
    {
        TestRoot setup;
        m_window = std::make_unique<WindowHarness>(setup);
        storeOpenShift(*setup.preferences, m_window->clock().now());
        if (prepare)
            prepare(m_window->root());
        DriverScreen *driver = showDriver(*m_window, roles);
        if (driver) {
            m_window->window().resize(size);
            QApplication::processEvents();
        }
        return driver;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_drive.reset();
        m_window.reset();
        m_backend.reset();
    }

    void theDrawerEntryShowsTheSwitch_data()
    {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("never set") << std::optional<bool>() << soundsOn << u"🔊"_s;
        QTest::newRow("on") << std::optional<bool>(true) << soundsOn << u"🔊"_s;
        QTest::newRow("off") << std::optional<bool>(false) << soundsOff << u"🔇"_s;
    }
    void theDrawerEntryShowsTheSwitch()
    {
        QFETCH(std::optional<bool>, stored);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        TestRoot setup;
        if (stored)
            setup.preferences->setBool(DriverSoundService::enabledKey.toString(), *stored);
        WindowHarness window(setup);

        DriverScreen *driver = showDriver(window);

        QVERIFY(driver);
        DrawerTile *entry = soundsEntryOf(*driver);
        QVERIFY(entry);
        QCOMPARE(entry->label(), label);
        QCOMPARE(entry->icon(), icon);
    }

    void theDrawerEntrySwitchesAndTellsForTwoSeconds()
    {
        WindowHarness window;
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QTest::mouseClick(driver->menuButton(), Qt::LeftButton);
        QVERIFY(driver->drawer()->isOpen());

        QTest::mouseClick(soundsEntryOf(*driver), Qt::LeftButton);

        QVERIFY(!driver->drawer()->isOpen());
        QVERIFY(!window.root().driverSounds().enabled());
        QCOMPARE(soundsEntryOf(*driver)->label(), soundsOff);
        QCOMPARE(window.notice(), turnedOff);
        window.clock().advance(1999ms);
        QCOMPARE(window.notice(), turnedOff);
        window.clock().advance(1ms);
        QCOMPARE(window.notice(), QString());

        driver->drawer()->open();
        QTest::mouseClick(soundsEntryOf(*driver), Qt::LeftButton);
        QVERIFY(window.root().driverSounds().enabled());
        QCOMPARE(soundsEntryOf(*driver)->label(), soundsOn);
        QCOMPARE(window.notice(), turnedOn);
    }

    // The tile and the drawer entry switch the one switch.
    void theSoundsTileSwitchesToo()
    {
        WindowHarness window;
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        MenuOrDragTile *tile = soundsTileOf(*driver);
        QVERIFY(tile);

        QTest::mouseClick(tile, Qt::LeftButton);

        QVERIFY(!window.root().driverSounds().enabled());
        QCOMPARE(window.notice(), turnedOff);
        QCOMPARE(soundsEntryOf(*driver)->label(), soundsOff);
    }

    void theSwitchOutlivesARestart()
    {
        const TestRoot setup;
        {
            WindowHarness window(setup);
            DriverScreen *driver = showDriver(window);
            QVERIFY(driver);
            driver->drawer()->open();
            QTest::mouseClick(soundsEntryOf(*driver), Qt::LeftButton);
            QCOMPARE(window.notice(), turnedOff);
        }

        WindowHarness restarted(setup);
        DriverScreen *driver = showDriver(restarted);

        QVERIFY(driver);
        QVERIFY(!restarted.root().driverSounds().enabled());
        QCOMPARE(soundsEntryOf(*driver)->label(), soundsOff);
    }

    // The control tiles of both rows, enabled or faded by the shift, the open trip and a driver
    // action being sent, in the default order and in one that puts the trip and the jam on top.
    void eachControlTileFollowsItsEnableRule_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<bool>("tripOpen");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QStringList>("ops");
        const QStringList standard{u"undo"_s, u"redo"_s, u"shift"_s, u"trip"_s, u"jam"_s};
        const QStringList tripFirst{u"trip"_s, u"jam"_s, u"shift"_s, u"undo"_s, u"redo"_s};
        QTest::newRow("shift closed")
            << false << false << false << standard
            << QStringList{u"undo-"_s, u"redo-"_s, u"shift+"_s} << QStringList{};
        QTest::newRow("shift closed, sending")
            << false << false << true << standard
            << QStringList{u"undo-"_s, u"redo-"_s, u"shift-"_s} << QStringList{};
        // Inside a place, undo takes the entry back even with nothing recorded.
        QTest::newRow("shift open") << true << false << false << standard
                                    << QStringList{u"undo+"_s, u"redo-"_s, u"shift+"_s}
                                    << QStringList{u"trip+"_s, u"jam+"_s};
        QTest::newRow("shift open, sending")
            << true << false << true << standard << QStringList{u"undo-"_s, u"redo-"_s, u"shift-"_s}
            << QStringList{u"trip-"_s, u"jam-"_s};
        QTest::newRow("trip on top, shift closed, trip stored")
            << false << true << false << tripFirst
            << QStringList{u"trip-"_s, u"jam-"_s, u"shift+"_s} << QStringList{};
        QTest::newRow("trip on top, shift open") << true << false << false << tripFirst
                                                 << QStringList{u"trip+"_s, u"jam+"_s, u"shift+"_s}
                                                 << QStringList{u"undo+"_s, u"redo-"_s};
        QTest::newRow("trip on top, shift open, trip open, sending")
            << true << true << true << tripFirst << QStringList{u"trip-"_s, u"jam-"_s, u"shift-"_s}
            << QStringList{u"undo-"_s, u"redo-"_s};
    }
    void eachControlTileFollowsItsEnableRule()
    {
        QFETCH(bool, shiftOpen);
        QFETCH(bool, tripOpen);
        QFETCH(bool, sending);
        QFETCH(QStringList, order);
        QFETCH(QStringList, top);
        QFETCH(QStringList, ops);
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        // An open shift's resume finds no position: the truck stays where the shift left it.
        if (shiftOpen)
            positions->enqueueAnswer({std::nullopt});
        TestRoot setup{.positionSource = positions};
        DriverChromePrefs::fromNames(order).save(*setup.preferences, driverPhone);
        WindowHarness window(setup);
        if (shiftOpen)
            storeOpenShift(*setup.preferences, window.clock().now());
        if (tripOpen)
            storeOpenTrip(*setup.preferences, window.clock());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QTRY_COMPARE(driver->controller().chromeState().tripActive, tripOpen);

        if (sending)
            QVERIFY(holdATripAction(*driver));

        QCOMPARE(tileStates(*driver->topRow()), top);
        QCOMPARE(tileStates(*driver->opsRow()), ops);
    }

    // A faded tile does nothing; the shift tile opens its menu.
    void aControlTileTellsWhatItWillDo()
    {
        WindowHarness window;
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);

        QTest::mouseClick(tileOf(*driver->topRow(), DriverChromeId::undo), Qt::LeftButton);
        QCOMPARE(window.notice(), QString());
        QVERIFY(!driver->shiftMenu());
        QTest::mouseClick(tileOf(*driver->topRow(), DriverChromeId::shift), Qt::LeftButton);
        QCOMPARE(window.notice(), QString());
        QVERIFY(driver->shiftMenu());
    }

    // The shift tile's menu, entry by entry: the shift opens, a break starts and ends, the
    // shift closes. A tap opens the menu of a closed shift, a long press that of an open one.
    void theShiftTilesMenuActsOnEachEntry()
    {
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        const auto backend = std::make_shared<ScriptedDataSender>();
        WindowHarness window(TestRoot{.positionSource = positions, .dataSender = backend});
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        DriverScreenController &state = driver->controller();
        const auto settle = [&window] {
            for (int step = 0; step < 40; ++step) {
                window.clock().advance(100ms);
                QCoreApplication::processEvents();
            }
        };
        const auto answerPosition = [&positions, &positionsClock] {
            positions->enqueueAnswer({PositionFix{51.8851, 4.2867, 5, 0, positionsClock.now()}});
        };
        const auto choose = [driver](const QString &label, const QStringList &shown) {
            QMenu *menu = driver->shiftMenu();
            QVERIFY(menu);
            QTRY_VERIFY(menu->isVisible());
            QStringList labels;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                labels.append(action->text());
                // Each entry shows its own emoji and no icon beside it.
                QVERIFY(action->icon().isNull());
                if (action->text() == label)
                    chosen = action;
            }
            QCOMPARE(labels, shown);
            QVERIFY(chosen);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        };
        const auto holdShiftTile = [driver, &window] {
            PressTile *tile = tileOf(*driver->topRow(), DriverChromeId::shift);
            QTest::mousePress(tile, Qt::LeftButton);
            window.clock().advance(PressTile::longPressDelay);
            QTest::mouseRelease(tile, Qt::LeftButton);
        };
        const auto eventsOf = [&backend](const QString &type) {
            return std::count_if(
                backend->loggedEvents().cbegin(), backend->loggedEvents().cend(),
                [&type](const TerminalEvent &event) { return event.eventType == type; });
        };

        QTest::mouseClick(tileOf(*driver->topRow(), DriverChromeId::shift), Qt::LeftButton);
        answerPosition();
        choose(u"🚀 Відкрити зміну"_s, {u"🚀 Відкрити зміну"_s});
        settle();
        QVERIFY(state.shiftActive());
        QCOMPARE(eventsOf(u"SHIFT_START"_s), 1);

        holdShiftTile();
        answerPosition();
        choose(u"☕ Почати паузу"_s, {u"☕ Почати паузу"_s, u"🛑 Закрити зміну"_s});
        settle();
        QVERIFY(state.chromeState().paused);
        QCOMPARE(eventsOf(u"☕ BREAK_START"_s), 1);

        holdShiftTile();
        choose(u"▶️ Закінчити паузу"_s,
               {u"▶️ Закінчити паузу"_s, u"🛑 Закрити зміну"_s});
        settle();
        QVERIFY(!state.chromeState().paused);
        QCOMPARE(eventsOf(u"▶️ BREAK_END"_s), 1);

        holdShiftTile();
        answerPosition();
        answerPosition();
        choose(u"🛑 Закрити зміну"_s,
               {u"☕ Почати паузу"_s, u"🛑 Закрити зміну"_s});
        settle();
        QVERIFY(!state.shiftActive());
        QCOMPARE(eventsOf(u"SHIFT_END"_s), 1);
    }

    // The close of the shift is drawn in red, in its text: the entry's emoji is its only icon.
    void theShiftMenuMarksTheCloseInRedText()
    {
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        PressTile *tile = tileOf(*driver->topRow(), DriverChromeId::shift);
        QTest::mousePress(tile, Qt::LeftButton);
        window.clock().advance(PressTile::longPressDelay);
        QTest::mouseRelease(tile, Qt::LeftButton);
        QMenu *menu = driver->shiftMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const QImage shown = menu->grab().toImage();
        // The share of strongly red pixels in the part of an entry's row that holds its words.
        const auto redInWords = [menu, &shown](QAction *action) {
            const QRect row = menu->actionGeometry(action);
            const qreal scale = shown.devicePixelRatio();
            int red = 0;
            for (int y = row.top(); y <= row.bottom(); ++y) {
                for (int x = row.left() + row.width() * 2 / 5; x <= row.right(); ++x) {
                    const QColor pixel = shown.pixelColor(QPoint(x, y) * scale);
                    red += pixel.red() > 180 && pixel.green() < 110 && pixel.blue() < 110;
                }
            }
            return red;
        };

        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.last()->data().toString(), u"finish"_s);
        for (QAction *entry : entries)
            QVERIFY(entry->icon().isNull());
        QCOMPARE(redInWords(entries.first()), 0);
        QVERIFY(redInWords(entries.last()) > 0);
    }

    // The shift tile's menu opens just under the tile that was held, in whichever row the driver
    // put it, with entries a finger hits.
    void theShiftMenuOpensAtItsTile_data()
    {
        QTest::addColumn<QList<DriverChromeId>>("order");
        using Id = DriverChromeId;
        QTest::newRow("top row") << DriverChromePrefs::defaultOrder();
        QTest::newRow("small row") << QList<Id>{Id::undo, Id::redo, Id::trip, Id::shift, Id::jam};
    }
    void theShiftMenuOpensAtItsTile()
    {
        QFETCH(QList<DriverChromeId>, order);
        DriverScreen *driver = showWithOpenShift({1280, 800});
        QVERIFY(driver);
        WindowHarness &window = *m_window;
        driver->controller().setChromePrefs({.order = order});
        QApplication::processEvents();
        PressTile *tile = tileOf(*driver->topRow(), DriverChromeId::shift);
        if (!tile)
            tile = tileOf(*driver->opsRow(), DriverChromeId::shift);
        QVERIFY(tile);

        QTest::mousePress(tile, Qt::LeftButton);
        window.clock().advance(PressTile::longPressDelay);
        QTest::mouseRelease(tile, Qt::LeftButton);
        QMenu *menu = driver->shiftMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());

        const QRect held(tile->mapToGlobal(QPoint(0, 0)), tile->size());
        const QRect opened = menu->geometry();
        QVERIFY2(qAbs(opened.top() - held.bottom()) <= 2 && qAbs(opened.left() - held.left()) <= 2,
                 qPrintable(u"menu at %1, %2; tile at %3, %4 to %5"_s.arg(opened.x())
                                .arg(opened.y())
                                .arg(held.x())
                                .arg(held.y())
                                .arg(held.bottom())));
        QCOMPARE(menu->actions().size(), 2);
        for (QAction *entry : menu->actions())
            QVERIFY(menu->actionGeometry(entry).height() >= 44);
    }

    // A long press only opens the shift tile's menu: the release that ends it, over the menu's
    // first entry, chooses nothing, so a running break goes on until its end is chosen.
    void aLongPressDuringABreakOnlyOpensTheMenu()
    {
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        TestRoot setup{.positionSource = positions};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        DriverScreenController &state = driver->controller();
        const auto settle = [&window] {
            for (int step = 0; step < 20; ++step) {
                window.clock().advance(100ms);
                QCoreApplication::processEvents();
            }
        };
        positions->enqueueAnswer({PositionFix{51.8851, 4.2867, 5, 0, positionsClock.now()}});
        state.togglePause();
        settle();
        QVERIFY(state.chromeState().paused);

        // Pressed and released as the window system delivers them, the release to the menu
        // that has opened under the pointer.
        QWidget *shown = driver->window();
        PressTile *tile = tileOf(*driver->topRow(), DriverChromeId::shift);
        QTest::mousePress(shown->windowHandle(), Qt::LeftButton, {},
                          tile->mapTo(shown, tile->rect().center()));
        window.clock().advance(PressTile::longPressDelay);
        QMenu *menu = driver->shiftMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction *endBreak = menu->actions().constFirst();
        QCOMPARE(endBreak->text(), u"▶️ Закінчити паузу"_s);
        const QPoint overEndBreak = menu->actionGeometry(endBreak).center();
        QTest::mouseRelease(shown->windowHandle(), Qt::LeftButton, {},
                            shown->mapFromGlobal(menu->mapToGlobal(overEndBreak)));
        settle();

        QVERIFY(state.chromeState().paused);
        QVERIFY(menu->isVisible());

        QTest::mouseClick(menu, Qt::LeftButton, {}, overEndBreak);
        settle();
        QVERIFY(!state.chromeState().paused);
    }

    void aBusyFlagLeftOnIsReleasedTwentySecondsAfterItWasLastSet()
    {
        VirtualClock positionsClock;
        WindowHarness window(
            TestRoot{.positionSource = std::make_shared<ScriptedPositionSource>(positionsClock)});
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        DriverScreenController &state = driver->controller();

        QVERIFY(holdATripAction(*driver));
        window.clock().advance(15s);
        QVERIFY(holdATripAction(*driver));
        window.clock().advance(15s);
        QVERIFY(state.busy());
        QCOMPARE(tileStates(*driver->topRow()).last(), u"shift-"_s);
        window.clock().advance(5s);

        QVERIFY(!state.busy());
        QCOMPARE(tileStates(*driver->topRow()).last(), u"shift+"_s);
    }

    // The left column keeps its layout while an action is being sent: the control rows, the
    // status bar and the location hub stay where they were before, while and after.
    void theColumnDoesNotJumpWhileBusy()
    {
        VirtualClock positionsClock;
        TestRoot setup{.positionSource = std::make_shared<ScriptedPositionSource>(positionsClock)};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        const auto columnLayout = [driver] {
            layOut();
            return QList<QRect>{driver->topRow()->geometry(), driver->statusBar()->geometry(),
                                driver->opsRow()->geometry(), driver->gateModule()->geometry()};
        };
        const QList<QRect> before = columnLayout();
        QVERIFY(before.constFirst().height() > 0);

        QVERIFY(holdATripAction(*driver));
        QCOMPARE(columnLayout(), before);

        // The action left waiting is let go by the busy flag's watchdog.
        window.clock().advance(DriverBusyState::sendingLogWatchdog);
        QVERIFY(!driver->controller().busy());
        QCOMPARE(columnLayout(), before);
    }

    // Each workspace tile acts: a screen that exists opens, the others say they are coming.
    void workspaceTilesAct_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("opened");
        QTest::newRow("map") << u"map"_s << QString() << u"MapAdminScreen"_s;
        QTest::newRow("chat") << u"chat"_s << QString() << u"FleetChatScreen"_s;
        QTest::newRow("cmr") << u"cmr"_s << QString() << u"CmrCaptureScreen"_s;
        QTest::newRow("mechanic") << u"mechanic"_s << QString() << u"MechanicReportScreen"_s;
        QTest::newRow("help") << u"help"_s << QString() << u"DriverHelpScreen"_s;
        QTest::newRow("feedback") << u"feedback"_s << QString() << u"UserFeedbackScreen"_s;
        QTest::newRow("passes") << u"passes"_s << QString() << u"PassesMenuScreen"_s;
        QTest::newRow("password") << u"password"_s << QString() << u"PasswordSettingsScreen"_s;
        QTest::newRow("reload") << u"reload"_s << u"✅ Дані оновлено (не інсталер)"_s << QString();
    }
    void workspaceTilesAct()
    {
        QFETCH(QString, tile);
        QFETCH(QString, notice);
        QFETCH(QString, opened);
        WindowHarness window;
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        const qsizetype at = driver->workspace()->shownIds().indexOf(tile);
        QVERIFY(at >= 0);

        QTest::mouseClick(driver->workspace()->grid()->grid()->tiles().at(at), Qt::LeftButton);

        QTRY_COMPARE(window.notice(), notice);
        if (!opened.isEmpty())
            QCOMPARE(QString::fromLatin1(window.navigator().top()->metaObject()->className()),
                     opened);
    }

    // The title bar's refresh reads the pins again; when they cannot be read it says so on a
    // red bar, and the shift stays open.
    void aReloadThatCannotReadThePinsSaysSo()
    {
        const auto backend = std::make_shared<ScriptedDataSender>();
        TestRoot setup{.dataSender = backend};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        backend->failReads(ReadError{ReadFailure::noAnswer});

        QTest::mouseClick(driver->reloadButton(), Qt::LeftButton);

        auto *failure = driver->findChild<QLabel *>(u"driverReloadFailure"_s);
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->text(), u"⚠️ Помилка оновлення екрана"_s);
        QVERIFY(failure->styleSheet().contains(u"#C62828"_s));
        QCOMPARE(window.notice(), QString());
        QVERIFY(driver->controller().shiftActive());
    }

    // Inside a place the route's sheet offers the stages of the visit; the one chosen stays
    // marked for the hub, also when no position comes within 12 s.
    void theRouteSheetMarksTheStageInsideAPlace()
    {
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        driver->controller().chooseHubAction(LocationHubAction::manageRoute);
        PlannedRouteSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = driver->window()->findChild<PlannedRouteSheet *>()));
        QPushButton *stage = nullptr;
        for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
            if (button->text() == u"Етап на терміналі (для планера)"_s)
                stage = button;
        }
        QVERIFY(stage);
        QTRY_VERIFY(stage->isVisible());

        QTest::mouseClick(stage, Qt::LeftButton);
        DriverChoiceDialog *stages = nullptr;
        QTRY_VERIFY((stages = sheet->findChild<DriverChoiceDialog *>()));
        QTest::mouseClick(stages->choice(u"🅿️ Паркінг"_s), Qt::LeftButton);

        QTRY_COMPARE(driver->controller().locationHubInput().phase, TerminalPhase::parking);
        window.clock().advance(TerminalStageMarker::positionLimit);
        QCoreApplication::processEvents();
        sheet->reject();
    }

    // A language change rebuilds every screen. One that comes while a container pickup waits
    // for the trip to take its cargo, over a slow backend, ends the pickup with the old screen:
    // the backend still gets the cargo, and nothing of the old screen is touched when it
    // answers (the address sanitizer run sees every read of a freed screen).
    void aLanguageChangeWhileAPickupWaitsEndsItWithTheScreen()
    {
        const auto backend = std::make_shared<ScriptedDataSender>();
        TestRoot setup{.dataSender = backend};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        storeOpenTrip(*setup.preferences, window.clock());
        QPointer<DriverScreen> driver = showDriver(window);
        QVERIFY(driver);
        QTRY_VERIFY(driver->controller().chromeState().tripActive);
        // The shift's resume waits for a position; the live status is there once it is done.
        window.clock().advance(ShiftFlow::resumePositionLimit);
        QTRY_VERIFY(liveStatusOf(*driver));
        backend->delayPushes(window.clock(), 40s);
        const qsizetype pushedBefore = backend->pushedStatuses().size();
        driver->controller().startVehicleTileAction(VehicleTileAction::pickupContainer);
        auto *pickup = openedDialog<ContainerPickupDialog>(driver);
        QVERIFY(pickup);
        QTest::keyClicks(pickup->findChild<QLineEdit *>(u"container_0"_s), u"MSKU1234565"_s);
        QTest::mouseClick(pickup->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE(liveStatusOf(*driver).value_or(LiveDriverStatus{}).rig.container.number,
                     u"MSKU1234565"_s);

        QVERIFY(window.root().translation().locale().setLocale(u"pl"_s));
        QTRY_VERIFY(!driver);
        window.clock().advance(2min);
        QCoreApplication::processEvents();

        QVERIFY(backend->pushedStatuses().size() > pushedBefore);
        QCOMPARE(backend->pushedStatuses().at(pushedBefore).rig.container.number, u"MSKU1234565"_s);
    }

    // A photo's numbers go into the rig's: a chassis plate gets the board number the registry
    // knows for it, and a photo that filled more than one item says how many for 3 s.
    void aScanSpreadsOverTheRigNumbers_data()
    {
        QTest::addColumn<CargoOcrMultiResult>("scan");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("seal");
        QTest::addColumn<QString>("chassisPlate");
        QTest::addColumn<QString>("chassisBoard");
        QTest::addColumn<QString>("notice");
        CargoOcrMultiResult containerAlone;
        containerAlone.results = {{CargoFieldKind::container, {u"MSKU1234565"_s}}};
        CargoOcrMultiResult withMarkings = containerAlone;
        withMarkings.containerType = u"45G1"_s;
        withMarkings.tareKg = u"3800"_s;
        withMarkings.payloadKg = u"28700"_s;
        CargoOcrMultiResult chassisAndSeal;
        chassisAndSeal.results
            = {{CargoFieldKind::chassis, {u"ch-300"_s}}, {CargoFieldKind::seal, {u"778899"_s}}};
        QTest::newRow("a container alone") << containerAlone << u"MSKU1234565"_s << QString()
                                           << QString() << QString() << QString();
        QTest::newRow("a container with its type, tare and payload")
            << withMarkings << u"MSKU1234565"_s << QString() << QString() << QString()
            << u"✅ Заповнено полів зі скану: 4"_s;
        QTest::newRow("a chassis plate and a seal")
            << chassisAndSeal << QString() << u"778899"_s << u"CH-300"_s << u"77"_s
            << u"✅ Заповнено полів зі скану: 2"_s;
    }
    void aScanSpreadsOverTheRigNumbers()
    {
        QFETCH(CargoOcrMultiResult, scan);
        QFETCH(QString, container);
        QFETCH(QString, seal);
        QFETCH(QString, chassisPlate);
        QFETCH(QString, chassisBoard);
        QFETCH(QString, notice);
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        const VehicleUnit chassis{.unitId = u"chassis_ch300"_s,
                                  .vehicleType = VehicleType::chassis,
                                  .numbers = {u"CH-300"_s, u"77"_s}};
        setup.preferences->setString(
            VehicleRegistryService::unitCacheKey(VehicleType::chassis),
            QString::fromUtf8(QJsonDocument(QJsonArray{chassis.toJson()}).toJson()));
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);

        driver->controller().applyCargoScan(scan);

        // The rig's numbers as the screen hands them to a CMR note.
        const auto rig = [driver] { return driver->controller().cmrCaptureRequest().rig; };
        QTRY_COMPARE(rig().chassis.internal, chassisBoard);
        QCOMPARE(rig().chassis.plate, chassisPlate);
        QCOMPARE(rig().container.number, container);
        QCOMPARE(rig().seal.number, seal);
        QCOMPARE(rig().truck.plate, u"BX-402-K"_s);
        QCOMPARE(window.notice(), notice);
    }

    // The hub's instructions open the drivers' tips of the place the truck is in, with the way
    // back; without a place they open nothing.
    void theInstructionsOpenForThePlaceInside_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside a place") << true;
        QTest::newRow("no place") << false;
    }
    void theInstructionsOpenForThePlaceInside()
    {
        QFETCH(bool, inside);
        TestRoot setup;
        WindowHarness window(setup);
        if (inside)
            storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        const int depth = window.navigator().depth();

        driver->controller().chooseHubAction(LocationHubAction::openInstructions);
        QCoreApplication::processEvents();

        QCOMPARE(window.navigator().depth(), depth + (inside ? 1 : 0));
        if (!inside)
            return;
        QWidget *shown = window.navigator().top();
        QCOMPARE(shown->objectName(), u"driverTerminalInstructions"_s);
        auto *screen = shown->findChild<TerminalInstructionsScreen *>();
        QVERIFY(screen);
        QCOMPARE(screen->controller().place().locationName, u"Delta Terminal Maasvlakte"_s);
        QCOMPARE(screen->controller().place().authorPhone, driverPhone);
        QVERIFY(screen->controller().place().inside);
        window.navigator().pop();
        QCOMPARE(window.navigator().top(), driver);
    }

    // A planner in the driver screen corrects a queue from the road.
    void thePlannerLiteTileOpensTheRouteEditor()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *driver = window.push<DriverScreen>(window.screens().driver(AuthSession(
            driverPhone, u"acme"_s, u"Dan"_s, {u"planner"_s}, {.activeRole = u"planner"_s})));
        QVERIFY(driver);
        const qsizetype at = driver->workspace()->shownIds().indexOf(u"planner_lite"_s);
        QVERIFY(at >= 0);

        QTest::mouseClick(driver->workspace()->grid()->grid()->tiles().at(at), Qt::LeftButton);

        QCOMPARE(QString::fromLatin1(window.navigator().top()->metaObject()->className()),
                 u"MobilePlannerLiteScreen"_s);
    }

    void theEndShiftTileIsOfferedOnlyWithTheShiftOpen()
    {
        WindowHarness closed;
        DriverScreen *driver = showDriver(closed);
        QVERIFY(driver);
        QVERIFY(!driver->workspace()->shownIds().contains(u"end_shift"_s));

        TestRoot setup;
        WindowHarness open(setup);
        storeOpenShift(*setup.preferences, open.clock().now());
        driver = showDriver(open);
        QVERIFY(driver);
        QVERIFY(driver->workspace()->shownIds().contains(u"end_shift"_s));
    }

    // The location hub stands under the small control row while the shift is open.
    void theLocationHubShowsTheGateStateWhileTheShiftIsOpen()
    {
        WindowHarness closed;
        DriverScreen *driver = showDriver(closed);
        QVERIFY(driver);
        QVERIFY(!driver->gateModule()->isVisible());

        TestRoot setup;
        WindowHarness open(setup);
        storeOpenShift(*setup.preferences, open.clock().now());
        driver = showDriver(open);
        QVERIFY(driver);
        DriverLocationHub *hub = driver->gateModule()->hub();
        QVERIFY(hub->isVisible());
        QCOMPARE(hub->statusLine()->text(), u"🏭 На терміналі: Delta Terminal Maasvlakte"_s);
        QCOMPARE(hub->zoneLabel()->text(), u"🏭 Термінал"_s);
        const QLayout *column = driver->opsRow()->parentWidget()->layout();
        QCOMPARE(column->indexOf(driver->gateModule()), column->indexOf(driver->opsRow()) + 1);
    }

    // Each of the hub's actions goes through the gate actions controller and, while its own
    // screen is still to come, says so.
    void theLocationHubSaysWhatItsControlsWillDo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a hold of the big button: the departure's extras") << u"hold"_s << QString();
        QTest::newRow("navigation without a place: nothing") << u"navigate"_s << QString();
        QTest::newRow("a pin entry: asks about a pin nearby, none here")
            << u"Що це за точка? (підтвердити)"_s << QString();
    }
    void theLocationHubSaysWhatItsControlsWillDo()
    {
        QFETCH(QString, control);
        QFETCH(QString, notice);
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        DriverLocationHub *hub = driver->gateModule()->hub();

        if (control == u"hold") {
            QTest::mousePress(hub->bigButton(), Qt::LeftButton);
            window.clock().advance(PressTile::longPressDelay);
            QTest::mouseRelease(hub->bigButton(), Qt::LeftButton);
            DepartureOptionsSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = driver->window()->findChild<DepartureOptionsSheet *>()));
            sheet->reject();
        } else if (control == u"navigate") {
            QTest::mouseClick(hub->navigateButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(hub->header(), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(hub->menu()));
            QTest::mouseClick(hub->menu()->choice(control), Qt::LeftButton);
            QCOMPARE(window.notice(), QString());
            window.clock().advance(DriverLocationHub::menuActionDelay);
        }

        QCOMPARE(window.notice(), notice);
        QTRY_VERIFY(!driver->controller().gateModel().state(true).busy);
    }

    // The big button records the exit from the place the truck is in, then the entry into a
    // place the driver names in the manual gate dialog; each is logged.
    void theBigButtonRecordsTheExitThenTheNamedEntry()
    {
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        const auto backend = std::make_shared<ScriptedDataSender>();
        TestRoot setup{.positionSource = positions, .dataSender = backend};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        DriverLocationHub *hub = driver->gateModule()->hub();
        const auto gate = [driver] { return driver->controller().gateModel().state(true); };
        const auto loggedTypes = [&backend] {
            QStringList types;
            for (const TerminalEvent &event : backend->loggedEvents())
                types << event.eventType;
            return types;
        };
        const auto *hint = hub->findChild<QLabel *>(u"hint"_s);
        const auto *bigLabel = hub->bigButton()->findChild<QLabel *>(u"bigLabel"_s);
        QVERIFY(hint && bigLabel);
        // The device's next fix answers the action's position request; the hub shows the tap
        // before it comes.
        const auto tapWhereTheTruckStands = [&](const QString &label, const QString &sentence) {
            const QString tappedAt = window.clock().now().toLocalTime().toString(u"HH:mm:ss"_s);
            QTest::mouseClick(hub->bigButton(), Qt::LeftButton);
            QCOMPARE(bigLabel->text(), label + u" · "_s + tappedAt + u" ⏳"_s);
            QCOMPARE(hint->text(), QString(sentence).replace(u"{time}"_s, tappedAt));
            positionsClock.advance(1s);
            positions->pushFix(PositionFix{51.8851, 4.2867, 5, 0, positionsClock.now()});
        };

        tapWhereTheTruckStands(u"📤 ВІДБУВ"_s, u"⏳ Виїзд о {time} записано — визначаю місце…"_s);
        QTRY_COMPARE(gate().gateAction, std::optional(GateDirection::out));
        QCOMPARE(bigLabel->text(), u"📥 ПРИБУВ"_s);
        QVERIFY(!hint->text().startsWith(u"⏳"_s));
        QCOMPARE(gate().locationName, u"Delta Terminal Maasvlakte"_s);
        QTRY_COMPARE(loggedTypes(), (QStringList{u"🛣 ON_ROAD_START"_s, u"📤 РУЧНИЙ ВИЇЗД"_s}));
        QCOMPARE(window.notice(), QString());

        // The button rests during the pause after a manual gate action.
        QVERIFY(!hub->bigButton()->tapActs());
        window.clock().advance(GateActionsController::uiCooldown
                               + GateActionsController::cooldownEndDelay);
        QTRY_VERIFY(hub->bigButton()->tapActs());
        tapWhereTheTruckStands(u"📥 ПРИБУВ"_s, u"⏳ Прибуття о {time} записано — визначаю місце…"_s);
        auto *dialog = openedDialog<ManualGateDialog>(driver);
        QVERIFY(dialog);
        auto *search = dialog->findChild<QLineEdit *>();
        search->setFocus();
        typeText(search, u"Waalhaven Depot Noord"_s);
        QAbstractButton *confirm = shownButton(dialog, u"Підтвердити назву"_s);
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(gate().gateAction, std::optional(GateDirection::in));
        QCOMPARE(gate().locationName, u"Waalhaven Depot Noord"_s);
        QTRY_COMPARE(loggedTypes(),
                     (QStringList{u"🛣 ON_ROAD_START"_s, u"📤 РУЧНИЙ ВИЇЗД"_s,
                                  u"🛣 ON_ROAD_END"_s, u"📥 РУЧНИЙ В'ЇЗД"_s}));
        QCOMPARE(window.notice(), QString());

        // Inside the named place, navigation offers the ways to it.
        QTest::mouseClick(hub->navigateButton(), Qt::LeftButton);
        auto *navigation = openedDialog<NavigationPickerSheet>(driver);
        QVERIFY(navigation);
        QVERIFY(navigation->findChild<QLabel *>() != nullptr);
        navigation->reject();
    }

    // The next location of the route is asked with the place picker in its destination form.
    void theNextLocationAsksForThePlace()
    {
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QTest::mouseClick(driver->gateModule()->hub()->addStopButton(), Qt::LeftButton);
        auto *picker = openedDialog<ManualGateDialog>(driver->window());
        QVERIFY(picker);
        picker->reject();
        QCOMPARE(window.notice(), QString());
    }

    // The picker of the next location searches every place the backend knows, by any part of
    // its name in any letter case, and not only the places this device visited.
    void theNextLocationPickerFindsEveryKnownPlace_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a place never visited")
            << u"Yangtze"_s << QStringList{u"Yangtzehaven Terminal"_s};
        QTest::newRow("another letter case")
            << u"AMALIA"_s
            << QStringList{u"Amaliahaven Terminal West"_s, u"Amaliahaven Terminal East"_s};
        QTest::newRow("inside names")
            << u"vlakte"_s
            << QStringList{u"Delta Terminal Maasvlakte"_s, u"Maasvlakte Empty Depot"_s,
                           u"Maasvlakte Truck Parking"_s};
        QTest::newRow("the visited place, once")
            << u"delta"_s << QStringList{u"Delta Terminal Maasvlakte"_s};
        QTest::newRow("a place nobody knows") << u"Antwerpen"_s << QStringList{};
    }
    void theNextLocationPickerFindsEveryKnownPlace()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        auto sender = std::make_shared<ScriptedDataSender>();
        QList<GateDefinition> gates;
        for (const auto &[id, name] :
             {std::pair(u"delta-terminal-maasvlakte"_s, u"Delta Terminal Maasvlakte"_s),
              std::pair(u"yangtzehaven-terminal"_s, u"Yangtzehaven Terminal"_s),
              std::pair(u"amaliahaven-terminal-west"_s, u"Amaliahaven Terminal West"_s),
              std::pair(u"amaliahaven-terminal-east"_s, u"Amaliahaven Terminal East"_s),
              std::pair(u"europahaven-terminal"_s, u"Europahaven Terminal"_s),
              std::pair(u"maasvlakte-empty-depot"_s, u"Maasvlakte Empty Depot"_s),
              std::pair(u"maasvlakte-truck-parking"_s, u"Maasvlakte Truck Parking"_s),
              std::pair(u"botlek-tank-depot"_s, u"Botlek Tank Container Depot"_s),
              std::pair(u"eemhaven-shortsea-terminal"_s, u"Eemhaven Shortsea Terminal"_s),
              std::pair(u"waalhaven-container-depot"_s, u"Waalhaven Container Depot"_s),
              std::pair(u"pernis-truck-fuel"_s, u"Pernis Truck Fuel"_s)}) {
            gates.append(GateDefinition{.gateId = id + u"_entry"_s,
                                        .name = name,
                                        .lat = 51.95,
                                        .lng = 4.05,
                                        .locationId = id});
        }
        sender->setGates(gates);
        TestRoot setup;
        setup.dataSender = sender;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        window.root().placeSuggestions().remember(u"Delta Terminal Maasvlakte"_s);
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QTRY_VERIFY(!window.root().placeSuggestions().knownDbNames().isEmpty());

        QTest::mouseClick(driver->gateModule()->hub()->addStopButton(), Qt::LeftButton);
        auto *picker = openedDialog<ManualGateDialog>(driver->window());
        QVERIFY(picker);
        auto *search = picker->findChild<QLineEdit *>();
        search->setFocus();
        typeText(search, query);

        QCOMPARE(picker->findChild<DbSuggestList *>()->names(), found);
        picker->reject();
    }

    // The place names are read again when the next location is asked for: a place the backend
    // learnt after the screen opened is offered.
    void theNextLocationPickerReadsThePlaceNamesAgain()
    {
        auto sender = std::make_shared<ScriptedDataSender>();
        const auto gateOf = [](const QString &name) {
            return GateDefinition{.gateId = GateLoader::slug(name) + u"_entry"_s,
                                  .name = name,
                                  .lat = 51.95,
                                  .lng = 4.05,
                                  .locationId = GateLoader::slug(name)};
        };
        sender->setGates({gateOf(u"Delta Terminal Maasvlakte"_s)});
        TestRoot setup;
        setup.dataSender = sender;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QTRY_COMPARE(window.root().placeSuggestions().knownDbNames(),
                     QStringList{u"Delta Terminal Maasvlakte"_s});
        sender->setGates(
            {gateOf(u"Delta Terminal Maasvlakte"_s), gateOf(u"Yangtzehaven Terminal"_s)});

        QTest::mouseClick(driver->gateModule()->hub()->addStopButton(), Qt::LeftButton);
        auto *picker = openedDialog<ManualGateDialog>(driver->window());
        QVERIFY(picker);
        auto *search = picker->findChild<QLineEdit *>();
        search->setFocus();
        typeText(search, u"Yangtze"_s);

        QCOMPARE(picker->findChild<DbSuggestList *>()->names(),
                 QStringList{u"Yangtzehaven Terminal"_s});
        picker->reject();
    }

    // A stop the driver's route sheet adds at a place no list knows gets its location profile
    // before the stop is written; a known place is only added.
    void theRouteSheetStoresANewPlaceBeforeItsStop_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("a new place")
            << u"Nieuwe Kade Zuid"_s
            << QStringList{u"profile Nieuwe Kade Zuid nieuwe-kade-zuid terminal"_s,
                           u"add Nieuwe Kade Zuid 2"_s};
        QTest::newRow("a known place") << u"Kade Noord"_s << QStringList{u"add Kade Noord 2"_s};
    }
    void theRouteSheetStoresANewPlaceBeforeItsStop()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, writes);
        auto route = std::make_shared<MemoryRouteBackend>();
        route->addStop(u"Alpha Terminal"_s);
        PlannedRouteSheet *sheet = openRouteSheet(route, [](AppRoot &root) {
            root.placeSuggestions().warmCache({u"Kade Noord"_s, u"Alpha Terminal"_s});
        });
        QVERIFY(sheet);
        QAbstractButton *add = shownButton(sheet, u"Наступна локація маршруту"_s);
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        auto *picker = openedDialog<ManualGateDialog>(&m_window->window());
        QVERIFY(picker);
        auto *search = picker->findChild<QLineEdit *>();
        search->setFocus();
        typeText(search, typed);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);

        QTRY_COMPARE(route->writes, writes);
        sheet->reject();
    }

    // The form of a stop in the driver's route sheet suggests the place names the screen knows
    // as the name is typed, and says so when none fits.
    void theStopFormSuggestsTheKnownPlaces_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("a known place") << u"kade"_s << QStringList{u"Kade Noord"_s};
        QTest::newRow("a place this device visited")
            << u"botlek"_s << QStringList{u"Shell Botlek"_s};
        QTest::newRow("no place fits") << u"Antwerpen"_s << QStringList{};
    }
    void theStopFormSuggestsTheKnownPlaces()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        auto route = std::make_shared<MemoryRouteBackend>();
        route->addStop(u"Alpha Terminal"_s);
        auto *form = openStopForm(route, [](AppRoot &root) {
            root.placeSuggestions().warmCache({u"Kade Noord"_s, u"Alpha Terminal"_s});
            root.placeSuggestions().remember(u"Shell Botlek"_s);
        });
        QVERIFY(form);
        auto *name = form->findChild<LocationNameTypeaheadField *>();
        QVERIFY(name);
        name->lineEdit()->setFocus();
        name->lineEdit()->clear();
        typeText(name->lineEdit(), typed);

        QCOMPARE(name->options(), offered);
        QCOMPARE(form->findChild<QLabel *>(u"noSuggestions"_s)->isVisibleTo(form),
                 offered.isEmpty());
        form->reject();
    }

    // "Час" asks for the date and then for the hour; the stop's time changes only once both are
    // chosen, and is saved as chosen.
    void theStopFormAsksTheDateThenTheHour()
    {
        auto route = std::make_shared<MemoryRouteBackend>();
        route->addStop(u"Alpha Terminal"_s);
        auto *form = openStopForm(route, [](AppRoot &) {});
        QVERIFY(form);
        const QString unset = u"Час не задано"_s;
        const auto timeShown = [form] {
            for (QLabel *label : form->findChildren<QLabel *>()) {
                if (label->text() == u"Час не задано" || label->text().startsWith(u"⏱ "))
                    return label->text();
            }
            return QString();
        };
        QTest::mouseClick(form->findChild<QPushButton *>(u"pickTime"_s), Qt::LeftButton);

        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = form->findChild<QCalendarWidget *>()) && calendar->isVisible());
        QCOMPARE(timeShown(), unset);
        const QDate tomorrow = m_window->clock().now().toLocalTime().date().addDays(1);
        calendar->setSelectedDate(tomorrow);
        QTest::mouseClick(
            calendar->parentWidget()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
        QTimeEdit *hours = nullptr;
        QTRY_VERIFY((hours = form->findChild<QTimeEdit *>()) && hours->isVisible());
        QCOMPARE(timeShown(), unset);
        hours->setTime(QTime(14, 30));
        QTest::mouseClick(
            hours->parentWidget()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
        QTRY_VERIFY(timeShown() != unset);

        QTest::mouseClick(form->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_COMPARE(route->updates.size(), 1);
        QCOMPARE(route->updates.first().scheduledAt, std::optional(QDateTime(tomorrow, {14, 30})));
    }

    // The drawer of a driver who also plans, with the shift closed: the entries of every driver,
    // the hint, the other roles and the planner's desk in a window of its own.
    void theDrawerLeadsToThePasswordAndTheOtherRoles()
    {
        WindowHarness window;
        DriverScreen *driver = showDriver(window, {u"planner"_s, u"driver"_s});
        QVERIFY(driver);
        QStringList labels;
        for (QWidget *item : driver->drawer()->items()) {
            if (item->isHidden())
                continue;
            if (auto *tile = qobject_cast<DrawerTile *>(item))
                labels << tile->label();
            else if (auto *hint = qobject_cast<QLabel *>(item))
                labels << hint->text();
            else
                labels << QString::fromLatin1(item->metaObject()->className());
        }
        QCOMPARE(labels,
                 (QStringList{u"Мапа"_s, u"Робочий простір"_s, u"Оновити екран"_s,
                              u"Змінити пароль / PIN"_s, soundsOn,
                              u"Перепустки (Cargo Card / Alfapass)"_s, u"📄 Створити CMR (нова)"_s,
                              u"🔧 Звіт механіку"_s, u"📐 Розташування кнопок"_s, u"❓ Допомога"_s,
                              u"💬 Написати нам"_s, u"💬 Чат — кнопка внизу справа. CMR — ☰ меню."_s,
                              u"ParallelRolesDrawerSection"_s,
                              u"Кабінет власника/планера (окреме вікно)"_s}));

        driver->drawer()->open();
        QTest::mouseClick(drawerEntryOf(*driver, {u"Змінити пароль / PIN"_s}), Qt::LeftButton);
        QCOMPARE(QString::fromLatin1(window.navigator().top()->metaObject()->className()),
                 u"PasswordSettingsScreen"_s);
        window.navigator().pop();
        driver->drawer()->open();
        QTest::mouseClick(drawerEntryOf(*driver, {u"Кабінет власника/планера (окреме вікно)"_s}),
                          Qt::LeftButton);
        QCOMPARE(window.startedArguments(), QStringList{u"--app-role=planner"_s});
    }

    // A driver who also plans reaches the planner's desk in a window of its own.
    void theAdminTileOpensTheOfficeRoleBeside()
    {
        WindowHarness window;
        DriverScreen *driver = showDriver(window, {u"planner"_s, u"driver"_s});
        QVERIFY(driver);
        const qsizetype at = driver->workspace()->shownIds().indexOf(u"admin"_s);
        QVERIFY(at >= 0);

        QTest::mouseClick(driver->workspace()->grid()->grid()->tiles().at(at), Qt::LeftButton);

        QCOMPARE(window.startedArguments(), QStringList{u"--app-role=planner"_s});
    }

    // With one office role the admin tile opens the administration panel of the screen's
    // company over the driver screen.
    void theAdminTileOfOneRoleOpensTheAdminPanel()
    {
        WindowHarness window;
        QVERIFY(window.show());
        auto *driver = window.push<DriverScreen>(window.screens().driver(
            AuthSession(driverPhone, u"acme"_s, u"Dan"_s, {u"group_admin"_s})));
        QVERIFY(driver);
        const qsizetype at = driver->workspace()->shownIds().indexOf(u"admin"_s);
        QVERIFY(at >= 0);

        QTest::mouseClick(driver->workspace()->grid()->grid()->tiles().at(at), Qt::LeftButton);

        const auto *panel = qobject_cast<AdminPanelScreen *>(window.navigator().top());
        QVERIFY(panel);
        QCOMPARE(panel->companyId(), driver->controller().activeCompanyId());
        QVERIFY(window.startedArguments().isEmpty());
    }

    // The layout editor from the drawer: a layout saved is taken, stored and told; one left
    // unsaved changes nothing and says nothing.
    void theLayoutEditorTellsTheLayoutWasSaved_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QString>("notice");
        QTest::newRow("saved") << u"Зберегти"_s << QStringList{u"jam-"_s, u"undo-"_s, u"redo-"_s}
                               << u"✅ Розташування кнопок збережено"_s;
        QTest::newRow("cancelled")
            << u"Скасувати"_s << QStringList{u"undo-"_s, u"redo-"_s, u"shift+"_s} << QString();
    }
    void theLayoutEditorTellsTheLayoutWasSaved()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, top);
        QFETCH(QString, notice);
        TestRoot setup;
        WindowHarness window(setup);
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        driver->drawer()->open();
        QTest::mouseClick(drawerEntryOf(*driver, {u"📐 Розташування кнопок"_s}), Qt::LeftButton);
        DriverChromeLayoutDialog *editor = driver->layoutEditor();
        QVERIFY(editor);
        Q_EMIT editor->list()->rowDropped(4, 0);

        QTest::mouseClick(editor->button(button), Qt::LeftButton);

        QCOMPARE(tileStates(*driver->topRow()), top);
        QCOMPARE(window.notice(), notice);
        QCOMPARE(DriverChromePrefs::load(*setup.preferences, driverPhone).topRow(),
                 driver->controller().chromePrefs().topRow());
    }

    // Every entry of the drawers the driver reaches shows its icon once: an entry whose text
    // begins with its emoji shows that emoji in the icon's place and the words beside it.
    void eachDrawerEntryShowsItsIconOnce_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("adminPanel");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("words");
        const QStringList driverOnly{u"driver"_s};
        QTest::newRow("an entry without an emoji of its own")
            << driverOnly << false << u"Мапа"_s << u"🗺"_s << u"Мапа"_s;
        QTest::newRow("the layout editor") << driverOnly << false << u"📐 Розташування кнопок"_s
                                           << u"📐"_s << u"Розташування кнопок"_s;
        QTest::newRow("the sounds switch")
            << driverOnly << false << soundsOn << u"🔊"_s << u"Звуки подій: УВІМК"_s;
        QTest::newRow("the route for a planner")
            << QStringList{u"group_admin"_s} << false << u"📋 Маршрут водія (швидко)"_s << u"📋"_s
            << u"Маршрут водія (швидко)"_s;
        QTest::newRow("the office's list of notes")
            << QStringList{u"group_admin"_s} << true << u"📄 CMR (список)"_s << u"📄"_s
            << u"CMR (список)"_s;
    }
    void eachDrawerEntryShowsItsIconOnce()
    {
        QFETCH(QStringList, roles);
        QFETCH(bool, adminPanel);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(QString, words);
        WindowHarness window;
        QVERIFY(window.show());
        auto *driver = window.push<DriverScreen>(
            window.screens().driver(AuthSession(driverPhone, u"acme"_s, u"Dan"_s, roles)));
        QVERIFY(driver);
        AppSideDrawer *drawer = driver->drawer();
        if (adminPanel) {
            const qsizetype at = driver->workspace()->shownIds().indexOf(u"admin"_s);
            QVERIFY(at >= 0);
            QTest::mouseClick(driver->workspace()->grid()->grid()->tiles().at(at), Qt::LeftButton);
            const auto *panel = qobject_cast<AdminPanelScreen *>(window.navigator().top());
            QVERIFY(panel);
            drawer = panel->findChild<AppSideDrawer *>();
            QVERIFY(drawer);
        }

        QList<DrawerTile *> entries;
        for (QWidget *item : drawer->items()) {
            if (auto *entry = qobject_cast<DrawerTile *>(item))
                entries << entry;
        }
        QVERIFY(!entries.isEmpty());
        DrawerTile *chosen = nullptr;
        for (DrawerTile *entry : std::as_const(entries)) {
            const QList<QLabel *> texts = entry->findChildren<QLabel *>();
            QCOMPARE(texts.size(), 2);
            const QString shownIcon = texts.first()->text();
            QVERIFY2(!texts.last()->text().startsWith(shownIcon), qPrintable(entry->label()));
            if (entry->label() == label) {
                chosen = entry;
                QCOMPARE(shownIcon, icon);
                QCOMPARE(texts.last()->text(), words);
            }
        }
        QVERIFY(chosen);
    }

    // An open shift stored before a restart is open again after it, and so is the order of the
    // control tiles the driver set in the layout editor.
    void theScreensStateSurvivesARestart()
    {
        const TestRoot setup;
        {
            WindowHarness window(setup);
            storeOpenShift(*setup.preferences, window.clock().now());
            DriverScreen *driver = showDriver(window);
            QVERIFY(driver);
            QVERIFY(driver->controller().shiftActive());
            driver->drawer()->open();
            QTest::mouseClick(drawerEntryOf(*driver, {u"📐 Розташування кнопок"_s}), Qt::LeftButton);
            DriverChromeLayoutDialog *editor = driver->layoutEditor();
            QVERIFY(editor);
            // The jam control dropped first, as the list reports a drop.
            Q_EMIT editor->list()->rowDropped(4, 0);
            QTest::mouseClick(editor->button(u"Зберегти"_s), Qt::LeftButton);
            QCOMPARE(tileStates(*driver->topRow()),
                     (QStringList{u"jam+"_s, u"undo+"_s, u"redo-"_s}));
        }

        WindowHarness restarted(setup);
        DriverScreen *driver = showDriver(restarted);

        QVERIFY(driver);
        QVERIFY(driver->controller().shiftActive());
        QCOMPARE(driver->controller().gateModel().state(true).gateAction,
                 std::optional(GateDirection::in));
        QCOMPARE(tileStates(*driver->topRow()), (QStringList{u"jam+"_s, u"undo+"_s, u"redo-"_s}));
        QCOMPARE(tileStates(*driver->opsRow()), (QStringList{u"shift+"_s, u"trip+"_s}));
        const QString truck = driver->statusBar()
                                  ->rigTile(DriverStatusBarView::RigTile::truck)
                                  ->findChild<QLabel *>(u"value"_s)
                                  ->text();
        QCOMPARE(truck, u"BX-402-K\nT12"_s);
    }

    // A 1024 x 700 window holds the screen without growing: the column scrolls, nothing is wider
    // than the window, and with the shift open the map's place takes the right half.
    void theScreenFitsASmallDesktopWindow_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::newRow("shift closed") << false;
        QTest::newRow("shift open") << true;
    }
    void theScreenFitsASmallDesktopWindow()
    {
        QFETCH(bool, shiftOpen);
        TestRoot setup;
        WindowHarness window(setup);
        if (shiftOpen)
            storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        QWidget &shell = window.window();
        const QSize small(1024, 700);

        shell.resize(small);
        QApplication::processEvents();

        QCOMPARE(shell.size(), small);
        QVERIFY(shell.minimumSizeHint().width() <= small.width());
        QVERIFY(shell.minimumSizeHint().height() <= small.height());
        QScrollArea *column = driver->column();
        QVERIFY(column->height() < small.height());
        QVERIFY(column->widget()->width() <= column->viewport()->width());
        // The column is never squeezed below what it needs: it scrolls instead.
        QVERIFY(column->widget()->height() >= column->widget()->minimumSizeHint().height());
        QCOMPARE(driver->mapSlot()->isVisible(), shiftOpen);
        if (shiftOpen)
            QVERIFY(qAbs(driver->mapSlot()->width() - column->width()) <= 1);
        const QRect chat = driver->chatButton()->geometry();
        QVERIFY(driver->rect().contains(chat));
    }

    // Every entry of the drawer shows its whole label, a long one on as many lines as it needs.
    void everyDrawerEntryShowsItsWholeLabel()
    {
        DriverScreen *driver = showWithOpenShift({1280, 800}, {u"driver"_s, u"planner"_s});
        QVERIFY(driver);
        driver->drawer()->open();
        QApplication::processEvents();

        int wrapped = 0;
        for (QWidget *item : driver->drawer()->items()) {
            const auto *tile = qobject_cast<DrawerTile *>(item);
            if (!tile || !tile->isVisible())
                continue;
            for (const QLabel *part : tile->findChildren<QLabel *>()) {
                const int needed = part->wordWrap() ? part->heightForWidth(part->width())
                                                    : part->sizeHint().height();
                QVERIFY2(part->height() >= needed && part->geometry().bottom() < tile->height(),
                         qPrintable(tile->label()));
                wrapped += part->wordWrap() && needed > 2 * part->fontMetrics().height() - 4;
            }
        }
        // The long entries do wrap at the drawer's width.
        QVERIFY(wrapped >= 1);
    }

    // In English the driver screen with an open shift, its drawer and its shift menu show no
    // Ukrainian word.
    void theEnglishDriverScreenHasNoUkrainianWords()
    {
        bool english = false;
        DriverScreen *driver
            = showWithOpenShift({1280, 800}, {u"driver"_s}, [&english](AppRoot &root) {
                  Translation &translation = root.translation();
                  english = translation.locale().setLocale(u"en"_s);
                  translation.packs().ensureLoaded(u"en"_s);
              });
        QVERIFY(english);
        QVERIFY(driver);
        WindowHarness &window = *m_window;
        QStringList ukrainian;
        const auto collect
            = [&ukrainian](const QStringList &texts) { ukrainian << cyrillicTexts(texts); };
        collect(shownTexts(driver));

        driver->drawer()->open();
        QApplication::processEvents();
        collect(shownTexts(driver->drawer()));
        for (QWidget *item : driver->drawer()->items()) {
            if (const auto *tile = qobject_cast<DrawerTile *>(item))
                collect({tile->label()});
        }
        driver->drawer()->close();

        PressTile *shift = tileOf(*driver->topRow(), DriverChromeId::shift);
        QTest::mousePress(shift, Qt::LeftButton);
        window.clock().advance(PressTile::longPressDelay);
        QTest::mouseRelease(shift, Qt::LeftButton);
        QVERIFY(driver->shiftMenu());
        for (const QAction *entry : driver->shiftMenu()->actions())
            collect({entry->text()});

        QCOMPARE(ukrainian, QStringList());
    }

    // With the shift open, the big gate button is in view without scrolling, beside the map on a
    // desktop window and on a tablet held either way; on a short tablet it stands at the bottom
    // of the column's view until the column is scrolled to its place. The chip of the events
    // waiting to be sent and a crossing's notice, coming and going, move none of the buttons.
    void theGateButtonIsInViewAndStaysPut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1100 x 760") << QSize(1100, 760);
        QTest::newRow("tablet, upright") << QSize(800, 1280);
        QTest::newRow("short tablet, landscape") << QSize(1024, 600);
    }
    void theGateButtonIsInViewAndStaysPut()
    {
        QFETCH(QSize, size);
        DriverScreen *driver = showWithOpenShift(size);
        QVERIFY(driver);
        QVERIFY(driver->mapSlot()->isVisible());
        DriverLocationHub *hub = driver->gateModule()->hub();
        PressTile *gateButton = hub->bigButton();
        QVERIFY(gateButton->isVisible());
        const auto placeOf = [driver](const QWidget *widget) { return placeOn(driver, widget); };
        const auto placesOfTheButtons = [&] {
            layOut();
            QList<QRect> places{placeOf(gateButton)};
            for (const DriverChromeRow *row : {static_cast<DriverChromeRow *>(driver->topRow()),
                                               static_cast<DriverChromeRow *>(driver->opsRow())}) {
                for (const PressTile *tile : row->tiles())
                    places << placeOf(tile);
            }
            return places;
        };

        QScrollArea *column = driver->column();
        const auto checkTheButtonIsInView = [&] {
            const QRect button = placeOf(gateButton);
            const QRect inView = placeOf(column->viewport());
            QVERIFY2(
                inView.contains(button),
                qPrintable(u"the button at %1, %2 (%3 high), the view down to %4"_s.arg(button.x())
                               .arg(button.y())
                               .arg(button.height())
                               .arg(inView.bottom())));
        };
        const QList<QRect> withoutChip = placesOfTheButtons();
        QCOMPARE(column->verticalScrollBar()->value(), 0);
        checkTheButtonIsInView();

        DriverStatusBarInput waiting = driver->controller().statusBarInput();
        waiting.pendingPosts = 3;
        driver->statusBar()->setInput(waiting);
        QCOMPARE(driver->statusBar()->chipTexts(), QStringList{u"⏳ 3 подій очікують відправки"_s});
        QCOMPARE(placesOfTheButtons(), withoutChip);
        driver->crossingNotice()->showNotice(
            {.event = {.direction = GateDirection::in, .label = u"Waalhaven"_s},
             .placeName = u"Waalhaven"_s});
        QVERIFY(driver->crossingNotice()->isVisible());
        QCOMPARE(placesOfTheButtons(), withoutChip);
        checkTheButtonIsInView();

        waiting.pendingPosts = 0;
        driver->statusBar()->setInput(waiting);
        driver->crossingNotice()->hide();
        QCOMPARE(placesOfTheButtons(), withoutChip);

        // Scrolled to its place, the button is back in the card.
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
        layOut();
        QCOMPARE(placeOf(gateButton), placeOf(hub->bigButtonPlace()));
    }

    // On a phone the chat button floats over the column's bottom edge: the gate button held in
    // view stands above it, whole.
    void theHeldGateButtonKeepsClearOfTheChatButton()
    {
        DriverScreen *driver = showWithOpenShift({400, 640});
        QVERIFY(driver);
        QVERIFY(!driver->mapSlot()->isVisible());
        layOut();
        const QRect button = placeOn(driver, driver->gateModule()->hub()->bigButton());
        const QRect chat = placeOn(driver, driver->chatButton());
        QVERIFY(placeOn(driver, driver->column()->viewport()).contains(button));
        QVERIFY2(!button.intersects(chat),
                 qPrintable(u"the button down to %1, the chat button from %2"_s.arg(button.bottom())
                                .arg(chat.top())));
    }

    // Beside the column of a wide window with the shift open, the context map shows the truck at
    // its live position and the terminal it is inside at a gate of that terminal.
    void theContextMapShowsTheTruckAndItsPlace_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::newRow("shift closed") << false;
        QTest::newRow("shift open") << true;
    }
    void theContextMapShowsTheTruckAndItsPlace()
    {
        QFETCH(bool, shiftOpen);
        const GeoPoint truck{51.95, 4.05};
        const GeoPoint gate{51.953, 4.056};
        auto sender = std::make_shared<ScriptedDataSender>();
        sender->setGates({GateDefinition{.gateId = u"delta-in"_s,
                                         .name = u"Delta Terminal Maasvlakte — В'їзд"_s,
                                         .lat = gate.lat,
                                         .lng = gate.lng,
                                         .locationId = u"delta-terminal-maasvlakte"_s}});
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        // The resume finds no position, so the truck stays where the stored shift left it; the
        // live statuses pushed then are where the truck is.
        positions->enqueueAnswer({std::nullopt});
        for (int push = 0; push < 2; ++push)
            positions->enqueueAnswer(
                {PositionFix{truck.lat, truck.lng, 5, 0, positionsClock.now()}});
        TestRoot setup{.positionSource = positions};
        setup.dataSender = sender;
        WindowHarness window(setup);
        if (shiftOpen)
            storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        window.window().resize(1024, 700);

        driver->controller().softReload();
        QApplication::processEvents();

        DriverContextMapPanel *map = driver->contextMap();
        QVERIFY(driver->mapSlot()->isAncestorOf(map));
        QCOMPARE(map->isVisible(), shiftOpen);
        if (!shiftOpen)
            return;
        using Marker = DriverContextMapView::Marker;
        using Kind = DriverContextMapView::MarkerKind;
        QTRY_COMPARE(map->markers(),
                     (QList<Marker>{{Kind::truck, truck}, {Kind::destination, gate}}));
        QCOMPARE(map->captionText(), u"Куди: Delta Terminal Maasvlakte"_s);
    }

    // The map is built with the screen, before any live position: it opens on the overview and
    // then on the truck's first position.
    void theContextMapOpensOnTheTrucksFirstPosition()
    {
        VirtualClock positionsClock;
        const auto positions = std::make_shared<ScriptedPositionSource>(positionsClock);
        TestRoot setup{.positionSource = positions};
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        window.window().resize(1024, 700);
        QApplication::processEvents();
        TileMapView *map = driver->contextMap()->map();
        QVERIFY(map->isVisible());
        QCOMPARE(map->centre(), DriverContextMapView::fallbackCentre);
        QCOMPARE(map->zoom(), DriverContextMapView::overviewZoom);

        // The device's first position goes into the live status the reload pushes.
        const GeoPoint truck{51.95, 4.05};
        positions->enqueueAnswer({PositionFix{truck.lat, truck.lng, 5, 0, positionsClock.now()}});
        driver->controller().softReload();

        QTRY_COMPARE(map->centre(), truck);
        QCOMPARE(map->zoom(), DriverContextMapView::pointZoom);
    }

    // After a restart inside a place, without a live position yet, the truck is where it entered
    // and the map opens there.
    void aStoredVisitPutsTheTruckWhereItEntered()
    {
        const GeoPoint entered{51.952, 4.051};
        TestRoot setup;
        WindowHarness window(setup);
        storeOpenShift(*setup.preferences, window.clock().now());
        DriverStateStorage::saveGateState(*setup.preferences, driverPhone,
                                          {.gateAction = GateDirection::in,
                                           .location = u"Delta Terminal Maasvlakte"_s,
                                           .lat = entered.lat,
                                           .lng = entered.lng,
                                           .destination = u"Euromax Terminal"_s});
        DriverScreen *driver = showDriver(window);
        QVERIFY(driver);
        window.window().resize(1024, 700);
        QApplication::processEvents();

        DriverContextMapPanel *panel = driver->contextMap();
        QCOMPARE(panel->map()->centre(), entered);
        QCOMPARE(panel->markers(),
                 (QList<DriverContextMapView::Marker>{
                     {DriverContextMapView::MarkerKind::truck, entered}}));
        QCOMPARE(panel->captionText(), u"Куди: Delta Terminal Maasvlakte"_s);
    }

    // The engine's crossing shows its notice in place of any other, the next crossing's notice
    // takes its place, and its mistake button undoes the crossing: the pin confirmation it
    // scheduled goes with it.
    void aCrossingShowsItsNoticeWhoseMistakeButtonUndoesIt()
    {
        DriverScreen *driver = showOnTheWayTo(demoPortVisit());
        QVERIFY(driver);
        WindowHarness &window = *m_window;
        CrossingNoticeBar *notice = driver->crossingNotice();
        QVERIFY(!notice->isVisible());
        window.root().notices().post(u"✅ Дані оновлено (не інсталер)"_s);
        QCOMPARE(window.notice(), u"✅ Дані оновлено (не інсталер)"_s);

        QVERIFY(m_drive->runUntil([notice] { return notice->isVisible(); }));
        QCOMPARE(notice->text()->text(), u"📥 В'їзд зафіксовано: Delta Terminal Maasvlakte"_s);
        QVERIFY(notice->styleSheet().contains(u"#2E7D32"_s));
        QCOMPARE(window.notice(), QString());
        // The first visit's question is put off; the truck stands at the gate for a minute.
        auto *question = openedDialog<PlaceGatePointDialog>(driver->window());
        QVERIFY(question);
        QTest::mouseClick(shownButton(question, u"Пізніше"_s), Qt::LeftButton);
        m_drive->hold(1min);
        QVERIFY(notice->isVisible());
        QCOMPARE(stickyConfirmations(*m_backend, u"auto_in"_s), 1);

        QVERIFY(m_drive->runUntil([notice] { return notice->text()->text().startsWith(u"📤"); }));
        QCOMPARE(driver->findChildren<CrossingNoticeBar *>().count(), 1);
        QCOMPARE(notice->text()->text(), u"📤 Виїзд зафіксовано: Delta Terminal Maasvlakte"_s);
        QVERIFY(notice->styleSheet().contains(u"#1565C0"_s));
        QCOMPARE(notice->mistakeButton()->text(), u"Помилка"_s);
        QTest::mouseClick(notice->mistakeButton(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        window.clock().advance(AutoCrossingHandler::stickyConfirmDelay);
        QCoreApplication::processEvents();
        QCOMPARE(stickyConfirmations(*m_backend, u"auto_out"_s), 0);
    }

    // The question at the first visit of a place, put off with "Пізніше", leaves every control
    // answering: the drawer opens, a rig tile's long press opens its menu and the shift tile's
    // long press the shift menu.
    void theControlsAnswerAfterTheFirstVisitQuestionIsPutOff()
    {
        DriverScreen *driver = showOnTheWayTo(demoPortVisit());
        QVERIFY(driver);
        WindowHarness &window = *m_window;
        window.window().resize(1280, 800);
        QWidget *shown = driver->window();
        const auto hold = [&window, shown](QWidget *tile) {
            const QPoint centre = tile->mapTo(shown, tile->rect().center());
            QTest::mousePress(shown->windowHandle(), Qt::LeftButton, {}, centre);
            window.clock().advance(PressTile::longPressDelay);
            QTest::mouseRelease(shown->windowHandle(), Qt::LeftButton, {}, centre);
        };
        QVERIFY(m_drive->runUntil([shown] {
            const auto *asking = shown->findChild<PlaceGatePointDialog *>();
            return asking && asking->isVisible();
        }));
        auto *question = openedDialog<PlaceGatePointDialog>(shown);
        QVERIFY(question);
        QAbstractButton *later = shownButton(question, u"Пізніше"_s);
        QVERIFY(later);
        QTest::mouseClick(later, Qt::LeftButton);
        QTRY_VERIFY(!shown->findChild<PlaceGatePointDialog *>());

        QTest::mouseClick(
            shown->windowHandle(), Qt::LeftButton, {},
            driver->menuButton()->mapTo(shown, driver->menuButton()->rect().center()));
        QTRY_VERIFY(driver->drawer()->isVisible());
        driver->drawer()->close();

        hold(driver->statusBar()->rigTile(DriverStatusBarView::RigTile::truck));
        QTRY_VERIFY(driver->statusBar()->actionSheet()
                    && driver->statusBar()->actionSheet()->isVisible());
        driver->statusBar()->actionSheet()->reject();
        QTRY_VERIFY(!driver->statusBar()->actionSheet());

        hold(tileOf(*driver->topRow(), DriverChromeId::shift));
        QTRY_VERIFY(driver->shiftMenu() && driver->shiftMenu()->isVisible());
    }

    // At a gate for both ways the screen asks, and the driver's choice is the crossing; a newer
    // question takes the place of one still open.
    void theRoleQuestionAsksAndTheChoiceIsApplied()
    {
        // Kade Zuid has only an entry pin: the truck that stops there is asked.
        DriverScreen *driver = showOnTheWayTo(TrackReplay::load(
            sourceTreePath(u"tests/core/geofence/data/compact_place_question"_s)));
        QVERIFY(driver);
        QVERIFY(m_drive->runUntil([driver] { return driver->gateRoleDialog() != nullptr; }));
        // Left unanswered, the question lapses for the engine, which asks again while the truck
        // stands there.
        const QPointer<GateRoleDialog> replaced = driver->gateRoleDialog();
        for (int waited = 0; waited < 12 && replaced; ++waited)
            m_drive->hold(10s);
        QVERIFY(!replaced);
        GateRoleDialog *dialog = driver->gateRoleDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), u"В'їзд чи виїзд?"_s);
        QStringList labels;
        for (const QAbstractButton *button : dialog->choiceButtons())
            labels << button->text();
        QCOMPARE(labels, QStringList({u"📥 В'їзд ✓"_s, u"📤 Виїзд"_s, u"Скасувати"_s}));
        QVERIFY(!driver->crossingNotice()->isVisible());

        QTest::mouseClick(dialog->choiceButtons().at(0), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!driver->gateRoleDialog());
        QVERIFY(driver->crossingNotice()->isVisible());
        QCOMPARE(driver->crossingNotice()->text()->text(), u"📥 В'їзд зафіксовано: Kade Zuid"_s);
        QCOMPARE(driver->controller().gateModel().state(true).gateAction,
                 std::optional(GateDirection::in));
    }
};

QTEST_MAIN(TestDriverScreen)
#include "tst_driver_screen.moc"
