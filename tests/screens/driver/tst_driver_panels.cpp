/*
 * Exercises the driver's panels one at a time, each alone in a harness window, by sending mouse,
 * key, gesture and drop events and reading back labels, signals and pixels. Time is virtual:
 * holds, menu delays, the banner's life and the pause after a gate action pass only when a test
 * advances the clock, so their limits can be checked to the millisecond. Helpers at the top show a
 * widget, hold a tile, drag a row and turn recorded signals into lists of ids or actions. Tests of
 * choosers start the question, press a choice and then wait on the task, in that order. The
 * harness is declared before the widgets' raw pointers are taken, since its window owns them.
 */
#include "core/driver/driver_gate_model.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/platform/drawn_map_tile_source.h"
#include "core/platform/http_map_tile_source.h"
#include "geofence_test_bed.h"
#include "local_tiles.h"
#include "log_capture.h"
#include "screen_harness.h"
#include "screens/driver_widgets/arrival_options_sheet.h"
#include "screens/driver_widgets/departure_options_sheet.h"
#include "screens/driver_widgets/driver_chrome_bar.h"
#include "screens/driver_widgets/driver_chrome_layout_dialog.h"
#include "screens/driver_widgets/driver_gate_module.h"
#include "screens/driver_widgets/driver_location_hub.h"
#include "screens/driver_widgets/far_from_entry_pin_dialog.h"
#include "screens/driver_widgets/gps_status_banner.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/driver_context_map_panel.h"
#include "screens/widgets/driver_status_bar.h"
#include "screens/widgets/press_tile.h"
#include "screens/widgets/route_progress_strip.h"
#include "screens/widgets/tile_map_view.h"
#include "scripted_position_source.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QFrame>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPinchGesture>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

// Lets a test table carry the gate state as a column value. The macro specialises a Qt template,
// so it stands outside any namespace and ahead of the first use of the type in a table.
Q_DECLARE_METATYPE(LocationHubGateState)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Ids = QList<DriverChromeId>;
using RigTile = DriverStatusBarView::RigTile;

// Shows the widget alone in a window of the given size.
template<typename Widget>
Widget *showAlone(ScreenHarness &harness, Widget *widget, QSize size = {480, 360})
{
    // The window owns the widget through its parent and the harness takes the window over, so the
    // raw pointer given back is good only while the harness keeps that window. Null means that the
    // window could not be shown, and callers verify it before going on.
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    auto *column = new QVBoxLayout(window.get());
    widget->setParent(window.get());
    column->addWidget(widget);
    column->addStretch();
    return harness.show(std::move(window)) ? widget : nullptr;
}

// The clock moves between press and release, so the hold reaches its full length while the button
// is still down. Tiles whose long press does nothing see a late release, which can still count as
// a tap.
void longPress(ScreenHarness &harness, QWidget *tile)
{
    QTest::mousePress(tile, Qt::LeftButton);
    harness.clock().advance(PressTile::longPressDelay);
    QTest::mouseRelease(tile, Qt::LeftButton);
}

// Reads the first argument of each recorded signal and leaves the spy as it was. A test that wants
// to count afresh has to clear the spy itself.
QList<DriverChromeId> activatedIds(const QSignalSpy &spy)
{
    QList<DriverChromeId> ids;
    for (const QList<QVariant> &call : spy)
        ids.append(call.at(0).value<DriverChromeId>());
    return ids;
}

// Drags the row and drops it on the row at the given place: its lower half puts it below that
// row, its upper half above.
void dragRow(ChromeOrderList *list, int row, int onto, bool lowerHalf)
{
    // The drop carries no data of its own: the dragged row is known to the list only by being the
    // current one, so this has to come before the drop.
    list->setCurrentRow(row);
    const QRect target = list->visualRect(list->model()->index(onto, 0));
    // A quarter of the row's height off its centre stays inside the row but clearly in one half.
    // For a row 40 pixels high that is 10 pixels above or below the middle.
    const QPoint at
        = target.center() + QPoint(0, lowerHalf ? target.height() / 4 : -target.height() / 4);
    QMimeData dragged;
    QDropEvent drop(at, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    // The handler is called directly, since a real drag would run its own loop and wait for the
    // system's pointer.
    list->dropEvent(&drop);
    // After a drag that ends as a move, Qt's item view removes the source row itself. The list has
    // already moved the row, so it must report the action as ignored or the row would be lost. A
    // failed comparison here returns only from this helper; the calling test goes on with the
    // failure recorded.
    QCOMPARE(drop.dropAction(), Qt::IgnoreAction);
}

QString tileLabel(const PressTile *tile)
{
    return tile->findChild<QLabel *>(u"label"_s)->text();
}

using HubActions = QList<LocationHubAction>;

// The actions told so far; the spy starts afresh.
HubActions takeHubActions(QSignalSpy &spy)
{
    HubActions actions;
    // The const view makes the loop use const iterators, so the spy's list is read in place and
    // not detached into a copy.
    for (const QList<QVariant> &call : std::as_const(spy))
        actions.append(call.at(0).value<LocationHubAction>());
    spy.clear();
    return actions;
}

// By default the input has nothing but visible set, so a test names only the gate state it is
// about. Passing an empty input hides the hub, which one test below uses on purpose.
void showHub(DriverLocationHub *hub, Clock &clock, const LocationHubGateState &gate,
             const LocationHubInput &input = {.visible = true})
{
    // An empty loader that lives just for this call. The view is worked out here from the input,
    // the gate state and the clock, so the hub must not need the loader afterwards.
    const GateLoader places;
    hub->setView(LocationHubView(input, gate, places, clock));
}

// The chooser of the type that the parent's window shows.
template<typename Chooser> Chooser *shownChooser(QWidget *parent)
{
    // Searches from the top-level window, because a chooser may hang from the window and not from
    // the widget that asked. A chooser that exists but does not get on the screen counts as
    // missing, since clicks sent to it would prove nothing.
    auto *chooser = parent->window()->findChild<Chooser *>();
    return chooser && QTest::qWaitForWindowExposed(chooser) ? chooser : nullptr;
}

// The buttons carry their titles as object names, so the list gives both the wording and the order
// of the choices without looking into the tiles' labels.
QStringList choiceTitles(const DriverChoiceDialog &dialog)
{
    QStringList titles;
    for (const QAbstractButton *button : dialog.choiceButtons())
        titles.append(button->objectName());
    return titles;
}

} // namespace

// The driver's panels as he uses them: the control rows and their layout editor, the status bar
// with its rig menus, the route strip, the context map and the GPS banner.
class TestDriverPanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Taps and long presses on the top row's tiles, by the shift's state.
    void theTopRowActsOnThePressesItsTilesTake_data()
    {
        // Each row gives a state and the ids expected from tapping all tiles once and then holding
        // all tiles once. The ids come in tile order, which is why undo stands before shift.
        QTest::addColumn<DriverChromeState>("state");
        QTest::addColumn<Ids>("afterTaps");
        QTest::addColumn<Ids>("afterLongPresses");
        QTest::newRow("shift closed: only the shift tile, tapped or held")
            << DriverChromeState{} << Ids{DriverChromeId::shift} << Ids{DriverChromeId::shift};
        // A hold on a tile without a long-press action is still a tap.
        QTest::newRow("shift open: a tap on the shift tile does nothing, a hold opens its menu")
            << DriverChromeState{.shiftOpen = true, .canUndo = true, .undoCount = 1}
            << Ids{DriverChromeId::undo} << Ids{DriverChromeId::undo, DriverChromeId::shift};
        // The busy flag overrides the others: undo is possible and the shift is open, yet neither
        // a tap nor a hold may act.
        QTest::newRow("closing the shift: nothing acts")
            << DriverChromeState{.shiftOpen = true, .canUndo = true, .screenBusy = true} << Ids{}
            << Ids{};
    }
    void theTopRowActsOnThePressesItsTilesTake()
    {
        QFETCH(DriverChromeState, state);
        QFETCH(Ids, afterTaps);
        QFETCH(Ids, afterLongPresses);
        ScreenHarness harness;
        auto *row = showAlone(harness, new DriverChromeTopRow(harness.clock()));
        QVERIFY(row);
        row->setState(DriverChromePrefs().topRow(), state);
        QSignalSpy activated(row, &DriverChromeRow::activated);

        // Every tile is clicked, also those that should stay silent, so an id too many shows up as
        // well as a missing one.
        for (PressTile *tile : row->tiles())
            QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(activatedIds(activated), afterTaps);

        // Without this the ids from the taps would stand in front of those from the holds.
        activated.clear();
        for (PressTile *tile : row->tiles())
            longPress(harness, tile);
        QCOMPARE(activatedIds(activated), afterLongPresses);
    }

    // Held, a tile whose long press acts fills from the left with a bright bar at its foot, as
    // far as the hold has come; the fill goes once the long press acts. A tile without a long
    // press shows nothing while held.
    void aHeldTileShowsHowFarItsLongPressHasCome()
    {
        ScreenHarness harness;
        auto *tile = showAlone(harness, new PressTile(harness.clock()));
        QVERIFY(tile);
        // A fixed size makes the sampled points known: 0.25 across is x = 40, 0.75 is x = 120, and
        // two pixels above the lower edge is y = 88.
        tile->setFixedSize(160, 90);
        // A dark ground with each colour channel far below 200, so a pixel above 200 in all three
        // can only belong to the bar.
        tile->setStyleSheet(u"QFrame { background-color: #263238; }"_s);
        tile->setPresses(true, true);
        QSignalSpy longPressed(tile, &PressTile::longPressed);
        // Reads one pixel near the tile's foot at a share of its width. The grabbed image is in
        // device pixels, so the point is scaled by the image's pixel ratio before it is looked up.
        const auto footIsBright = [tile](qreal across) {
            const QImage shown = tile->grab().toImage();
            const QColor pixel = shown.pixelColor(
                QPoint(int(across * tile->width()), tile->height() - 2) * shown.devicePixelRatio());
            return pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200;
        };
        QVERIFY(!footIsBright(0.25));

        QTest::mousePress(tile, Qt::LeftButton);
        // Half the delay fills half the width: the bar then ends at 80 of 160 pixels, so x = 40 is
        // bright and x = 120 is still dark.
        harness.clock().advance(PressTile::longPressDelay / 2);
        QCOMPARE(tile->holdProgress(), 0.5);
        QVERIFY(footIsBright(0.25));
        QVERIFY(!footIsBright(0.75));

        // The two halves add up to exactly the delay. The long press acts at that moment, with the
        // button still down, and takes the bar away without waiting for the release.
        harness.clock().advance(PressTile::longPressDelay / 2);
        QCOMPARE(longPressed.size(), 1);
        QCOMPARE(tile->holdProgress(), 0.0);
        QVERIFY(!footIsBright(0.25));
        QTest::mouseRelease(tile, Qt::LeftButton);

        // The tile still takes taps but no longer has a long press, so the same half hold must
        // leave the progress at zero.
        tile->setPresses(true, false);
        QTest::mousePress(tile, Qt::LeftButton);
        harness.clock().advance(PressTile::longPressDelay / 2);
        QCOMPARE(tile->holdProgress(), 0.0);
        QVERIFY(!footIsBright(0.25));
        QTest::mouseRelease(tile, Qt::LeftButton);
    }

    // A question that opens over the window while a tile is held takes the release with it: the
    // press ends there, so no long press acts under the question (it would open a second window
    // of its own behind it), neither while the question is open nor after it closed.
    void aPressHeldWhenAQuestionOpensEndsThere_data()
    {
        QTest::addColumn<bool>("rigTile");
        QTest::newRow("the chassis tile") << true;
        QTest::newRow("the open shift's tile") << false;
    }
    void aPressHeldWhenAQuestionOpensEndsThere()
    {
        // Both kinds of tile are tried because they are built by different parents, the status bar
        // and the top row, yet must end a press in the same way.
        QFETCH(bool, rigTile);
        ScreenHarness harness;
        PressTile *tile = nullptr;
        if (rigTile) {
            auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
            QVERIFY(bar);
            bar->setInput({.shiftOpen = true, .rigMenus = true});
            tile = bar->rigTile(RigTile::chassis);
        } else {
            auto *row = showAlone(harness, new DriverChromeTopRow(harness.clock()));
            QVERIFY(row);
            row->setState(DriverChromePrefs().topRow(), {.shiftOpen = true});
            // In the default order the shift tile is the third of the top row.
            tile = row->tiles().at(2);
        }
        // Makes sure that a full hold would have acted. Otherwise the silence checked below would
        // hold for a tile that never acts.
        QVERIFY(tile->longPressActs());
        QSignalSpy longPressed(tile, &PressTile::longPressed);
        QSignalSpy tapped(tile, &PressTile::tapped);

        QTest::mousePress(tile, Qt::LeftButton);
        // The press is left half done, so both a running hold timer and a button still down are
        // there when the question opens.
        harness.clock().advance(PressTile::longPressDelay / 2);
        QDialog question(tile->window());
        // Window modality blocks the tile's window while the question is open, which is how the
        // release gets lost to the tile.
        question.setWindowModality(Qt::WindowModal);
        question.open();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QCOMPARE(tile->holdProgress(), 0.0);
        // A whole delay passes, more than the half that was missing, so a timer still running from
        // the old press would have fired by now.
        harness.clock().advance(PressTile::longPressDelay);
        QCOMPARE(longPressed.size(), 0);

        question.close();
        // The same again after the question has closed: the old hold must not resume. The release
        // that follows then finds no press to finish, so it makes no tap either.
        harness.clock().advance(PressTile::longPressDelay);
        QTest::mouseRelease(tile, Qt::LeftButton);
        QCOMPARE(longPressed.size(), 0);
        QCOMPARE(tapped.size(), 0);

        // The next press is a whole one again.
        longPress(harness, tile);
        QCOMPARE(longPressed.size(), 1);
    }

    void theTopRowShowsBadgesAndTheHoldHint()
    {
        ScreenHarness harness;
        auto *row = showAlone(harness, new DriverChromeTopRow(harness.clock()));
        QVERIFY(row);
        // The row is given two ids but shows three tiles: the jam tile comes third by itself, as
        // the label check at index 2 shows.
        row->setState({DriverChromeId::undo, DriverChromeId::shift},
                      {.shiftOpen = true, .canUndo = true, .undoCount = 3});

        QCOMPARE(row->tiles().size(), 3);
        QCOMPARE(row->tiles().at(0)->findChild<QLabel *>(u"badge"_s)->text(), u"3/5"_s);
        const QLabel *hint = row->tiles().at(1)->findChild<QLabel *>(u"holdHint"_s);
        QVERIFY(hint && !hint->isHidden());
        QCOMPARE(tileLabel(row->tiles().at(2)), u"🚦 Затор"_s);

        // With canUndo and undoCount left at their defaults there is nothing to undo, so the badge
        // is not merely hidden but absent.
        row->setState({DriverChromeId::undo, DriverChromeId::shift},
                      {.shiftOpen = true, .screenBusy = true});
        QVERIFY(!row->tiles().at(0)->findChild<QLabel *>(u"badge"_s));
        // The hint is off while busy; its line stays, so the row keeps its height.
        hint = row->tiles().at(1)->findChild<QLabel *>(u"holdHint"_s);
        QVERIFY(hint && hint->isHidden());
    }

    void theOpsRowShowsOnlyWithTheShiftOpen()
    {
        ScreenHarness harness;
        auto *row = showAlone(harness, new DriverChromeOpsRow(harness.clock()));
        QVERIFY(row);
        // The first three places of the order belong to the top row and the last two to this one.
        // Of jam, trip, shift, undo, redo that leaves undo and redo, in that order.
        const Ids ops
            = DriverChromePrefs{{DriverChromeId::jam, DriverChromeId::trip, DriverChromeId::shift,
                                 DriverChromeId::undo, DriverChromeId::redo}}
                  .opsRow();
        row->setState(ops, {});
        QVERIFY(!row->isVisible());

        row->setState(ops, {.shiftOpen = true, .canUndo = true});
        QVERIFY(row->isVisible());
        QCOMPARE(tileLabel(row->tiles().at(0)), u"↩ Відмінити"_s);
        QCOMPARE(tileLabel(row->tiles().at(1)), u"↪ Вперед"_s);
        QSignalSpy activated(row, &DriverChromeRow::activated);
        QTest::mouseClick(row->tiles().at(0), Qt::LeftButton);
        // Only canUndo is set, so the redo tile is shown but its click gives no signal; the list
        // below holds undo alone.
        QTest::mouseClick(row->tiles().at(1), Qt::LeftButton);
        QCOMPARE(activatedIds(activated), Ids{DriverChromeId::undo});
    }

    // The screen rebuilds the row from the press's own handler.
    void aRowRebuiltByItsOwnPressKeepsWorking()
    {
        ScreenHarness harness;
        auto *row = showAlone(harness, new DriverChromeTopRow(harness.clock()));
        QVERIFY(row);
        row->setState(DriverChromePrefs().topRow(), {});
        int presses = 0;
        // The handler changes the row's state while the clicked tile is still inside its own mouse
        // handling. The row must therefore not destroy that tile on the spot, or the rest of the
        // event would run on a deleted object.
        connect(row, &DriverChromeRow::activated, row, [row, &presses] {
            ++presses;
            row->setState(DriverChromePrefs().topRow(), {.shiftOpen = true});
        });

        // The shift tile again stands third both before and after the rebuild, so the same index
        // is read for its new label.
        QTest::mouseClick(row->tiles().at(2), Qt::LeftButton);
        QCOMPARE(presses, 1);
        QCOMPARE(tileLabel(row->tiles().at(2)), u"🟢 Зміна\nвідкрита"_s);
    }

    // The screen shows its state again on every tick and status line: a long press on the open
    // shift's tile lasts through a repaint that changes nothing, and closes as a long press.
    void aLongPressLastsThroughARepaint()
    {
        ScreenHarness harness;
        auto *row = showAlone(harness, new DriverChromeTopRow(harness.clock()));
        QVERIFY(row);
        const DriverChromeState open{.shiftOpen = true};
        row->setState(DriverChromePrefs().topRow(), open);
        QSignalSpy activated(row, &DriverChromeRow::activated);
        PressTile *shift = row->tiles().at(2);

        QTest::mousePress(shift, Qt::LeftButton);
        harness.clock().advance(PressTile::longPressDelay / 2);
        // The same state arrives in the middle of the hold. If the row built new tiles for it, the
        // pressed one would go and the two halves would never add up to a long press.
        row->setState(DriverChromePrefs().topRow(), open);
        harness.clock().advance(PressTile::longPressDelay / 2);
        QTest::mouseRelease(shift, Qt::LeftButton);

        QCOMPARE(activatedIds(activated), QList<DriverChromeId>{DriverChromeId::shift});
        // The same object is still in place, which shows that an unchanged state leaves the tiles
        // alone.
        QCOMPARE(row->tiles().at(2), shift);
    }

    void theLayoutEditorSavesOnlyWhenAsked()
    {
        ScreenHarness harness;
        // A bare widget is enough here: it only gives the harness a window that the dialog can
        // take as its parent.
        QVERIFY(showAlone(harness, new QWidget));
        DriverChromeLayoutDialog dialog(DriverChromePrefs(), harness.screen());
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ChromeOrderList *list = dialog.list();
        QCOMPARE(list->count(), 5);
        // The place, with its number and the word for top or bottom row, is kept apart from the
        // item's text under Qt::UserRole.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), u"1 · верх"_s);

        // The default order is undo, redo, shift, trip, jam. Dropping row 0 on the lower half of
        // row 4 makes it redo, shift, trip, jam, undo, so redo is now first and undo last.
        dragRow(list, 0, 4, true);
        QVERIFY(list->item(0)->text().endsWith(u"Вперед"_s));
        QVERIFY(list->item(4)->text().endsWith(u"Відмінити"_s));
        // The place labels belong to positions, not to items: after the move the last row is again
        // number 5 in the bottom row, and row 2 is still number 3 in the top row.
        QCOMPARE(list->item(4)->data(Qt::UserRole).toString(), u"5 · низ"_s);
        QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), u"3 · верх"_s);

        QTest::mouseClick(dialog.button(u"Скасувати"_s), Qt::LeftButton);
        // An empty result means "nothing to save", so the caller can tell a cancelled edit from an
        // order that was confirmed.
        QCOMPARE(dialog.result(), std::nullopt);
        QVERIFY(!dialog.isVisible());
    }

    void theLayoutEditorGivesTheNewOrder()
    {
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget));
        // Starts from an order that is not the default, so that the reset button below has
        // something to change.
        DriverChromeLayoutDialog dialog(
            DriverChromePrefs{{DriverChromeId::jam, DriverChromeId::trip, DriverChromeId::shift,
                               DriverChromeId::undo, DriverChromeId::redo}},
            harness.screen());
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The reset only refills the list. The dialog stays open and nothing is given back until
        // the save button is pressed.
        QTest::mouseClick(dialog.button(u"За замовч."_s), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        dragRow(dialog.list(), 4, 0, false);
        QTest::mouseClick(dialog.button(u"Зберегти"_s), Qt::LeftButton);

        // From the default undo, redo, shift, trip, jam the last row was dropped on the upper half
        // of the first, so jam leads and the others keep their order behind it.
        QCOMPARE(dialog.result(),
                 std::optional(DriverChromePrefs{{DriverChromeId::jam, DriverChromeId::undo,
                                                  DriverChromeId::redo, DriverChromeId::shift,
                                                  DriverChromeId::trip}}));
    }

    void aHeldRigTileOffersItsActions()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
        QVERIFY(bar);
        // The container number comes in small letters with a space and a dash. The tile shows it
        // in capitals, with the four letters on one line and the seven digits on the next.
        bar->setInput({.shiftOpen = true,
                       .containerText = u"mscu 123456-7"_s,
                       .tripsCount = 1,
                       .containersCount = 0,
                       .rigMenus = true});
        QSignalSpy actions(bar, &DriverStatusBar::vehicleTileAction);

        // A plain tap must not open the menu; only the hold that follows does.
        QTest::mouseClick(bar->rigTile(RigTile::chassis), Qt::LeftButton);
        QVERIFY(!bar->actionSheet());
        longPress(harness, bar->rigTile(RigTile::chassis));
        QVERIFY(bar->actionSheet());
        QVERIFY(QTest::qWaitForWindowExposed(bar->actionSheet()));
        QTest::mouseClick(bar->actionSheet()->entry(u"🔓 ВІДЧЕПИТИ ШАСІ"_s), Qt::LeftButton);

        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.at(0).at(0).value<VehicleTileAction>(),
                 VehicleTileAction::uncoupleChassis);
        QVERIFY(bar->hint()->isVisible());
        // The counters show with one trip and no containers, so a zero in one of them does not
        // hide the tile.
        QVERIFY(bar->countersTile()->isVisible());
        QCOMPARE(bar->rigTile(RigTile::container)->findChild<QLabel *>(u"value"_s)->text(),
                 u"MSCU\n1234567"_s);
    }

    // A scripted day finds the rig tiles by name, as it finds the other tiles.
    void theRigTilesAreNamed()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
        QVERIFY(bar);
        const QList<std::pair<RigTile, QString>> tiles{{RigTile::truck, u"truckTile"_s},
                                                       {RigTile::chassis, u"chassisTile"_s},
                                                       {RigTile::container, u"containerTile"_s}};
        for (const auto &[tile, name] : tiles) {
            QWidget *named = bar->findChild<QWidget *>(name);
            QVERIFY2(named, qPrintable(name));
            // The cast gives both sides one pointer type, which the comparison needs. Comparing
            // the pointers proves that the name belongs to this tile and not to some other widget.
            QCOMPARE(named, static_cast<QWidget *>(bar->rigTile(tile)));
        }
    }

    void aDismissedMenuChoosesNothing()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
        QVERIFY(bar);
        bar->setInput({.shiftOpen = true, .rigMenus = true});
        QSignalSpy actions(bar, &DriverStatusBar::vehicleTileAction);

        longPress(harness, bar->rigTile(RigTile::container));
        QVERIFY(bar->actionSheet());
        // Escape closes the menu without a choice, so the hold itself must not already have told
        // an action.
        QTest::keyClick(bar->actionSheet(), Qt::Key_Escape);

        QCOMPARE(actions.size(), 0);
    }

    // Each row of a rig tile's menu shows one icon: the label's own emoji, beside its words.
    void eachRigMenuRowShowsItsIconOnce_data()
    {
        QTest::addColumn<RigTile>("tile");
        QTest::newRow("truck") << RigTile::truck;
        QTest::newRow("chassis") << RigTile::chassis;
        QTest::newRow("container") << RigTile::container;
    }
    void eachRigMenuRowShowsItsIconOnce()
    {
        QFETCH(RigTile, tile);
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
        QVERIFY(bar);
        bar->setInput({.shiftOpen = true, .rigMenus = true});

        longPress(harness, bar->rigTile(tile));
        QVERIFY(bar->actionSheet());
        // The expected rows come from the same static menu that the view describes, so an entry
        // added there is covered without touching this test.
        for (const DriverStatusBarView::MenuEntry &entry : DriverStatusBarView::menu(tile)) {
            const QAbstractButton *row = bar->actionSheet()->entry(entry.label);
            QVERIFY(row);
            const QList<QLabel *> texts = row->findChildren<QLabel *>();
            // The row splits its label at the icon into two texts. Joined again with a space they
            // must give the whole label, so nothing is lost, and the second must not repeat the
            // icon.
            QCOMPARE(texts.size(), 2);
            QCOMPARE(texts.first()->text() + u' ' + texts.last()->text(), entry.label);
            QVERIFY2(!texts.last()->text().contains(texts.first()->text()),
                     qPrintable(entry.label));
        }
        QTest::keyClick(bar->actionSheet(), Qt::Key_Escape);
    }

    void withoutAShiftTheRigTilesIgnoreHolds()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverStatusBar(harness.clock()));
        QVERIFY(bar);
        // The shift is left closed, while the trip state and two unsent events are set: those two
        // still make chips, but the tiles' menus, the hint and the counters stay away.
        bar->setInput({.tripState = TripState::inQueue, .pendingPosts = 2});

        longPress(harness, bar->rigTile(RigTile::truck));

        QVERIFY(!bar->actionSheet());
        QVERIFY(!bar->hint()->isVisible());
        QVERIFY(!bar->countersTile()->isVisible());
        QCOMPARE(bar->tripTile()->text(), u"⏸ Рейс\n—"_s);
        QCOMPARE(bar->chipTexts(),
                 QStringList({u"⏳ У черзі"_s, u"⏳ 2 подій очікують відправки"_s}));
    }

    void hoveringADotShowsTheWholeName()
    {
        ScreenHarness harness;
        auto *strip = showAlone(harness, new RouteProgressStrip);
        QVERIFY(strip);
        // Four stops with one already done: the strip draws dots only for Delta, Euromax Terminal
        // 2 and Maasvlakte, so dot 1 is Euromax although Depot stood between the other two.
        strip->setContent({.stops = {{u"Delta"_s, RouteStopState::arrived},
                                     {u"Euromax Terminal 2"_s, RouteStopState::pending},
                                     {u"Depot"_s, RouteStopState::done},
                                     {u"Maasvlakte"_s, RouteStopState::pending}},
                           .etaText = u"~45 хв"_s});

        const QList<QRect> dots = strip->dotRects();
        QCOMPARE(dots.size(), 3);
        QCOMPARE(dots.first().left(), 0);
        // The time box has its own room at the right end, and the last dot must stop short of it.
        QVERIFY(dots.last().right() < strip->etaBox()->geometry().left());
        QVERIFY(strip->etaBox()->isVisible());
        QCOMPARE(strip->etaBox()->text(), u"~45 хв"_s);

        // The event is made by hand, as a real hover would need the pointer to rest for the
        // tooltip's delay. It carries the position both in the strip and on the screen, where the
        // tip is placed.
        QHelpEvent hover(QEvent::ToolTip, dots.at(1).center(),
                         strip->mapToGlobal(dots.at(1).center()));
        QCoreApplication::sendEvent(strip, &hover);
        QCOMPARE(QToolTip::text(), u"Euromax Terminal 2"_s);
        // The 18 characters of the name are cut to nine and an ellipsis under the dot; the tooltip
        // is where the driver reads the rest.
        QCOMPARE(strip->dots().at(1).shortName, u"Euromax T…"_s);
    }

    // In the theme's fonts, sized in pixels, the strip's smaller type is drawn without a warning
    // of a size below zero, in each of its forms.
    void theStripDrawsItsSmallTypeInTheThemesFonts()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverRouteProgressBar);
        QVERIFY(bar);
        // The theme's font sizes are in pixels, and for such a font Qt gives a point size of -1.
        // Smaller type worked out from the point size would therefore go below zero and draw a
        // warning.
        bar->window()->setStyleSheet(AppTheme::styleSheet());
        auto *strip = new RouteProgressStrip(bar->window());
        bar->window()->layout()->addWidget(strip);
        // Starts after the widgets are set up, so the captured lines come from the drawing below.
        // Each grab paints the widget at once, without waiting for the event loop.
        const LogCapture log;

        bar->setRoute(
            {{u"Delta"_s, RouteStopState::arrived}, {u"Depot"_s, RouteStopState::pending}},
            u"~1г"_s);
        bar->grab();
        bar->setRoute({}, std::nullopt);
        bar->grab();
        strip->setContent({.stops = {{u"Euromax Terminal 2"_s, RouteStopState::pending}}});
        strip->grab();
        // The waiting form without stops, in its compact size, is the last of the forms drawn
        // here.
        strip->setContent({.waiting = true, .compact = true});
        strip->grab();

        QCOMPARE(log.linesStartingWith(u"QFont"_s), QStringList());
    }

    void theRouteBarWaitsWithoutStops()
    {
        ScreenHarness harness;
        auto *bar = showAlone(harness, new DriverRouteProgressBar);
        QVERIFY(bar);
        // An arrival time is given, but without stops it has nothing to refer to, so the box stays
        // hidden and the waiting bar is shown.
        bar->setRoute({}, u"~1г"_s);
        QVERIFY(!bar->header()->isVisible());
        QVERIFY(bar->strip()->showsWaitingBar());
        QVERIFY(!bar->strip()->etaBox()->isVisible());

        // A route whose only stop is done is not the same as no route: the header shows with zero
        // stops left, no dot is drawn, and the waiting bar does not come back.
        bar->setRoute({{u"Delta"_s, RouteStopState::done}}, std::nullopt);
        QVERIFY(bar->header()->isVisible());
        QCOMPARE(bar->stopsLeft()->text(), u"ще 0 точ."_s);
        QVERIFY(!bar->strip()->showsWaitingBar());
        QVERIFY(bar->strip()->dotRects().isEmpty());
        QVERIFY(bar->strip()->content().compact);
    }

    void theContextMapOpensOnTheTruckAndMovesOnlyByDragging()
    {
        ScreenHarness harness;
        DrawnMapTileSource tiles;
        // Both points are given, but the map centres on the truck alone; the destination only adds
        // a marker and the caption.
        auto *panel = showAlone(harness,
                                new DriverContextMapPanel({.driverLat = 51.9,
                                                           .driverLng = 4.4,
                                                           .destLat = 51.95,
                                                           .destLng = 4.05,
                                                           .destLabel = u"Euromax"_s},
                                                          tiles, harness.clock()),
                                {600, 480});
        QVERIFY(panel);
        TileMapView *map = panel->map();
        QCOMPARE(map->zoom(), 12);
        QCOMPARE(panel->captionText(), u"Куди: Euromax"_s);
        QCOMPARE(panel->markers().size(), 2);
        // The truck must lie within a pixel of the middle, which leaves room for rounding when the
        // projection is turned into pixels.
        const QPointF truck = map->pointAt({51.9, 4.4});
        QVERIFY(qAbs(truck.x() - map->width() / 2.0) < 1);
        QVERIFY(qAbs(truck.y() - map->height() / 2.0) < 1);
        QCOMPARE(map->pendingTiles(), 0);
        // The tile under the truck in the usual web map scheme: at zoom 12 the world is 4096 tiles
        // wide, and (4.4 + 180) / 360 × 4096 is about 2098.06, so the column is 2098. The row for
        // latitude 51.9 comes to about 1354.8.
        QVERIFY(map->hasTile({12, 2098, 1354}));

        // Wheel and double click, which zoom many maps, must change neither the zoom nor the
        // centre here.
        QWheelEvent wheel(QPointF(50, 50), map->mapToGlobal(QPointF(50, 50)), {}, {0, 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &wheel);
        QTest::mouseDClick(map, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(map->zoom(), 12);
        QCOMPARE(map->centre(), (GeoPoint{51.9, 4.4}));

        // The ground follows the pointer 100 pixels left and 50 up, so the centre moves the other
        // way, to the east and south. The truck's point shifts by the same 100 and 50 pixels.
        QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseMove(map, QPoint(100, 150));
        QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(100, 150));
        QVERIFY(map->centre().lng > 4.4);
        QVERIFY(map->centre().lat < 51.9);
        const QPointF movedTruck = map->pointAt({51.9, 4.4});
        QVERIFY(qAbs(movedTruck.x() - (truck.x() - 100)) < 1);
        QVERIFY(qAbs(movedTruck.y() - (truck.y() - 50)) < 1);
    }

    // A map that opened without a point opens again on the first one, unless the driver has
    // moved it by then.
    void theContextMapOpensOnTheFirstPointThatArrives_data()
    {
        QTest::addColumn<bool>("draggedFirst");
        QTest::newRow("untouched") << false;
        QTest::newRow("dragged by the driver") << true;
    }
    void theContextMapOpensOnTheFirstPointThatArrives()
    {
        QFETCH(bool, draggedFirst);
        ScreenHarness harness;
        DrawnMapTileSource tiles;
        // With no points at all the panel opens on its overview at zoom 9, which is the state that
        // the first point may replace.
        auto *panel
            = showAlone(harness, new DriverContextMapPanel({}, tiles, harness.clock()), {600, 480});
        QVERIFY(panel);
        TileMapView *map = panel->map();
        if (draggedFirst) {
            QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 200));
            QTest::mouseMove(map, QPoint(150, 200));
            QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(150, 200));
        }
        // Remembered after the drag, so it is the view that the driver chose, or the overview if
        // nothing was dragged.
        const GeoPoint left = map->centre();

        const GeoPoint truck{51.9, 4.4};
        panel->setInput({.driverLat = truck.lat, .driverLng = truck.lng});
        // An untouched map jumps to the truck and to zoom 12; a dragged one keeps both its centre
        // and the overview's zoom 9.
        QCOMPARE(map->centre(), draggedFirst ? left : truck);
        QCOMPARE(map->zoom(), draggedFirst ? 9 : 12);

        // Once open on a point, the map stays where it is as the truck moves on.
        panel->setInput({.driverLat = 51.95, .driverLng = 4.05});
        QCOMPARE(map->centre(), draggedFirst ? left : truck);
        // The marker follows the truck even though the map does not move.
        QCOMPARE(panel->markers(),
                 (QList<DriverContextMapView::Marker>{
                     {DriverContextMapView::MarkerKind::truck, {51.95, 4.05}}}));
    }

    // Shown again (the shift opened again, the window made wide again), the map opens afresh on
    // the truck, wherever the driver had moved it.
    void theContextMapOpensAfreshEachTimeItIsShown()
    {
        ScreenHarness harness;
        DrawnMapTileSource tiles;
        auto *panel = showAlone(harness,
                                new DriverContextMapPanel({.driverLat = 51.9, .driverLng = 4.4},
                                                          tiles, harness.clock()),
                                {600, 480});
        QVERIFY(panel);
        TileMapView *map = panel->map();
        // The pinch is built by hand because a test has no touch screen. A scale of 2.1 is a
        // little more than one doubling, so the zoom goes from 12 to 13.
        QPinchGesture pinch;
        pinch.setScaleFactor(2.1);
        QGestureEvent gesture({&pinch});
        QCoreApplication::sendEvent(map, &gesture);
        QCOMPARE(map->zoom(), 13);
        panel->setInput({.driverLat = 51.95, .driverLng = 4.05});
        // The truck's new position has been taken but the view has not moved, so the jump checked
        // further down comes from showing the panel again.
        QCOMPARE(map->centre(), (GeoPoint{51.9, 4.4}));

        // Hiding and showing is what starts the map afresh: it then takes the latest position, not
        // the first one, and drops the pinched zoom.
        panel->hide();
        panel->show();

        QCOMPARE(map->centre(), (GeoPoint{51.95, 4.05}));
        QCOMPARE(map->zoom(), 12);
    }

    void theContextMapDrawsTheLocalServersTilesUnderItsTwoMarkers()
    {
        QString why;
        const QUrl root = LocalTiles::fixtureRoot(&why);
        QVERIFY2(root.isValid(), qPrintable(why));
        // An empty folder of its own for each run, so tiles kept from an earlier run cannot stand
        // in for the server; the count of tiles from the server below relies on it.
        QTemporaryDir cache;
        HttpMapTileSource tiles(
            {.root = root, .cacheFolder = cache.path(), .attribution = u"Local tiles"_s});
        ScreenHarness harness;
        const GeoPoint truck{51.9, 4.4};
        // Near enough to show both markers at the opening zoom.
        const GeoPoint destination{51.91, 4.45};
        auto *panel = showAlone(harness,
                                new DriverContextMapPanel({.driverLat = truck.lat,
                                                           .driverLng = truck.lng,
                                                           .destLat = destination.lat,
                                                           .destLng = destination.lng,
                                                           .destLabel = u"Euromax"_s},
                                                          tiles, harness.clock()),
                                {600, 480});
        QVERIFY(panel);
        TileMapView *map = panel->map();
        QCOMPARE(map->zoom(), 12);
        QCOMPARE(map->centre(), truck);

        // Tiles arrive over HTTP in the event loop, so the test retries until none is pending.
        // Reading pixels sooner could hit a spot that is not drawn yet.
        QTRY_COMPARE(map->pendingTiles(), 0);
        QVERIFY(map->hasTile({12, 2098, 1354}));
        QCOMPARE(tiles.counts().failed, 0);
        QVERIFY(tiles.counts().fromServer > 0);

        const QImage shown = map->grab().toImage();
        // Ground away from the markers, the caption and the credit.
        QCOMPARE(shown.pixel(20, shown.height() / 2), LocalTiles::groundColour());
        // The truck's body at its point, the flag's cloth just above and right of its pole.
        QCOMPARE(shown.pixel(map->pointAt(truck).toPoint()), qRgb(0x81, 0xD4, 0xFA));
        const QPoint flag = (map->pointAt(destination) + QPointF(-2, -11)).toPoint();
        QCOMPARE(shown.pixel(flag), qRgb(0xFF, 0x98, 0x00));
        // The credit's light box in the bottom right corner.
        QVERIFY(shown.pixel(shown.width() - 2, shown.height() - 2) != LocalTiles::groundColour());
    }

    // The zoom moves by whole doublings of the fingers' distance, starting from 9. A scale of 2.1
    // is about 1.07 doublings and gives 10; 0.3 is about -1.74, cut to -1, and gives 8; 1.5 is
    // about 0.58, cut to 0, and stays at 9.
    void twoFingersZoomTheMap_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("zoom");
        QTest::newRow("spread to twice the size") << qreal(2.1) << 10;
        QTest::newRow("pinched to a third") << qreal(0.3) << 8;
        QTest::newRow("barely spread") << qreal(1.5) << 9;
    }
    void twoFingersZoomTheMap()
    {
        QFETCH(qreal, scale);
        QFETCH(int, zoom);
        ScreenHarness harness;
        DrawnMapTileSource tiles;
        auto *panel = showAlone(harness, new DriverContextMapPanel({}, tiles, harness.clock()));
        QVERIFY(panel);
        QPinchGesture pinch;
        pinch.setScaleFactor(scale);
        // A turn of the fingers comes along with most real pinches. It must change nothing, and
        // the centre stays where it was as well.
        pinch.setRotationAngle(45);
        QGestureEvent gesture({&pinch});

        QCoreApplication::sendEvent(panel->map(), &gesture);

        QCOMPARE(panel->map()->zoom(), zoom);
        QCOMPARE(panel->map()->centre(), DriverContextMapView::fallbackCentre);
    }

    void aMapWithoutPointsOpensOnTheOverview()
    {
        ScreenHarness harness;
        DrawnMapTileSource tiles;
        // A label of spaces counts as no label, so the caption falls back to its general text
        // instead of naming an empty destination.
        auto *panel = showAlone(
            harness, new DriverContextMapPanel({.destLabel = u"  "_s}, tiles, harness.clock()));
        QVERIFY(panel);
        QCOMPARE(panel->map()->zoom(), 9);
        QCOMPARE(panel->map()->centre(), (GeoPoint{51.22, 4.4}));
        QVERIFY(panel->markers().isEmpty());
        QCOMPARE(panel->caption()->text(), u"Мапа контексту (планшет)"_s);
    }

    void theGpsBannerStaysItsTimeWhateverIsClicked()
    {
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget, {600, 480}));
        // The banner may delete itself once its time is over, so it is held by a pointer that
        // turns null with it.
        QPointer<GpsStatusBanner> banner
            = showGpsStatusBanner(harness.screen(), true, harness.clock());
        QVERIFY(banner);
        QSignalSpy closed(banner.data(), &GpsStatusBanner::closed);
        QCOMPARE(banner->title()->text(), u"GPS увімкнено"_s);

        QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(5, 5));
        // The click just before must neither close the banner nor change its time: it is still
        // there after 2799 ms and gone at 2800.
        harness.clock().advance(2799ms);
        QVERIFY(banner->isVisible());
        QCOMPARE(closed.size(), 0);

        harness.clock().advance(1ms);
        QCOMPARE(closed.size(), 1);
        // Closed may mean deleted or only hidden until a later deletion, and both are accepted.
        QVERIFY(!banner || !banner->isVisible());
    }

    void theGpsBannerGoesWithItsScreen()
    {
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget, {600, 480}));
        // A screen of its own inside the harness's window, so that it can be deleted while the
        // window stays.
        auto *screen = new QWidget(harness.screen());
        QPointer<GpsStatusBanner> banner = showGpsStatusBanner(screen, false, harness.clock());
        QVERIFY(banner);
        QCOMPARE(banner->title()->text(), u"GPS вимкнено"_s);
        QSignalSpy closed(banner.data(), &GpsStatusBanner::closed);

        // Deleting the parent takes the banner along, and its closed signal must still go out
        // once, so that whoever waits for it is not left waiting.
        delete screen;

        QCOMPARE(closed.size(), 1);
        // Without a screen there is nothing to show the banner on, and the call gives null instead
        // of a banner without a parent.
        QVERIFY(!showGpsStatusBanner(nullptr, true, harness.clock()));
    }

    void theHubIsDrawnOnlyWithTheShiftOpen()
    {
        ScreenHarness harness;
        auto *hub = showAlone(harness, new DriverLocationHub(harness.clock()));
        QVERIFY(hub);
        // A new hub stays hidden until it is given a view that is visible, even though its window
        // is already shown.
        QVERIFY(!hub->isVisible());
        showHub(hub, harness.clock(), {});
        QVERIFY(hub->isVisible());
    }

    void theHubShowsWhereTheDriverIsAndGoes()
    {
        ScreenHarness harness;
        auto *hub = showAlone(harness, new DriverLocationHub(harness.clock()), {480, 640});
        QVERIFY(hub);
        const QList<PlannedStop> stops{{.id = u"1"_s, .locationName = u"Kade Noord"_s},
                                       {.id = u"2"_s, .locationName = u"Shell Botlek"_s}};
        // The last gate action was out, so the driver is on the road: the status names the first
        // planned stop, and the big button offers the opposite action, the arrival. The suspected
        // automatic exit replaces the usual hint.
        showHub(hub, harness.clock(), {.gateAction = GateDirection::out, .autoOutSuspect = true},
                {.visible = true,
                 .plannedStops = stops,
                 .zoneLabel = u"🛣 Дорога"_s,
                 .etaMinutes = 45});

        QCOMPARE(hub->statusLine()->text(), u"🏭 В дорозі → Kade Noord"_s);
        QVERIFY(hub->zoneLabel()->isVisible());
        QCOMPARE(hub->zoneLabel()->text(), u"🛣 Дорога"_s);
        QVERIFY(hub->routeLine()->isVisible());
        QCOMPARE(hub->routeLine()->text(), u"📍 Далі (2): 🏭 Kade Noord → 🏭 Shell Botlek"_s);
        QCOMPARE(hub->route()->strip()->content().stops.size(), 2);
        QCOMPARE(hub->route()->strip()->etaBox()->text(), u"~45 хв"_s);
        QCOMPARE(hub->bigButton()->findChild<QLabel *>(u"bigLabel"_s)->text(), u"📥 ПРИБУВ"_s);
        QCOMPARE(hub->hint()->text(), u"AUTO OUT? Натисніть модуль → «Виправити статус»"_s);

        // The second view names neither stops nor a zone, so the lines for both must go and not
        // keep the text of the first view.
        showHub(hub, harness.clock(),
                {.gateAction = GateDirection::in, .locationName = u"Kade Noord"_s});
        QCOMPARE(hub->statusLine()->text(), u"🏭 На терміналі: Kade Noord"_s);
        QVERIFY(!hub->zoneLabel()->isVisible());
        QVERIFY(!hub->routeLine()->isVisible());
        QCOMPARE(hub->bigButton()->findChild<QLabel *>(u"bigLabel"_s)->text(), u"📤 ВІДБУВ"_s);
        QCOMPARE(hub->hint()->text(), u"Модуль — маршрут, «що це?», виправити, «нічого немає»"_s);
    }

    // The two route buttons, a tap and a hold of the big button, by the gate state.
    void eachHubControlGivesItsAction_data()
    {
        // The expected actions are listed in the order in which the test presses: add stop,
        // navigate, tap, hold. A control that is locked simply leaves its place out.
        QTest::addColumn<LocationHubGateState>("gate");
        QTest::addColumn<HubActions>("actions");
        QTest::newRow("on the road")
            << LocationHubGateState{.gateAction = GateDirection::out}
            << HubActions{LocationHubAction::addRouteStop, LocationHubAction::navigate,
                          LocationHubAction::gateIn, LocationHubAction::arrivalMenu};
        QTest::newRow("inside") << LocationHubGateState{.gateAction = GateDirection::in}
                                << HubActions{LocationHubAction::addRouteStop,
                                              LocationHubAction::navigate,
                                              LocationHubAction::gateOut,
                                              LocationHubAction::departureMenu};
        // The lock takes only the big button away, for the tap as well as for the hold; the route
        // buttons go on working. A running action, in the next row, silences all of them.
        QTest::newRow("the pause after a manual gate action")
            << LocationHubGateState{.actionsLocked = true, .gateAction = GateDirection::in}
            << HubActions{LocationHubAction::addRouteStop, LocationHubAction::navigate};
        QTest::newRow("a gate action runs")
            << LocationHubGateState{.actionsLocked = true, .busy = true} << HubActions{};
    }
    void eachHubControlGivesItsAction()
    {
        QFETCH(LocationHubGateState, gate);
        QFETCH(HubActions, actions);
        ScreenHarness harness;
        auto *hub = showAlone(harness, new DriverLocationHub(harness.clock()), {480, 640});
        QVERIFY(hub);
        showHub(hub, harness.clock(), gate);
        QSignalSpy chosen(hub, &DriverLocationHub::actionChosen);

        QTest::mouseClick(hub->addStopButton(), Qt::LeftButton);
        QTest::mouseClick(hub->navigateButton(), Qt::LeftButton);
        QTest::mouseClick(hub->bigButton(), Qt::LeftButton);
        // A hold gives the menu action alone. If the release also counted as a tap, the gate
        // action would appear a second time in the list.
        longPress(harness, hub->bigButton());

        QCOMPARE(takeHubActions(chosen), actions);
    }

    void aMenuChoiceReachesTheScreenAMomentAfterTheMenuCloses()
    {
        ScreenHarness harness;
        auto *hub = showAlone(harness, new DriverLocationHub(harness.clock()), {480, 640});
        QVERIFY(hub);
        showHub(hub, harness.clock(),
                {.gateAction = GateDirection::in, .locationName = u"Kade Noord"_s});
        QSignalSpy chosen(hub, &DriverLocationHub::actionChosen);

        QTest::mouseClick(hub->header(), Qt::LeftButton);
        QVERIFY(hub->menu());
        QVERIFY(QTest::qWaitForWindowExposed(hub->menu()));
        QCOMPARE(hub->menu()->findChild<QLabel *>(u"choiceTitle"_s)->text(),
                 u"📍 Локація / маршрут"_s);
        QAbstractButton *undo = hub->menu()->choice(u"Скасувати цей в'їзд"_s);
        QVERIFY(undo);
        QTest::mouseClick(undo, Qt::LeftButton);

        // The menu is gone at once, while its action waits for the delay. One millisecond short of
        // it nothing has been told yet, and the last millisecond brings the action.
        QVERIFY(!hub->menu());
        harness.clock().advance(DriverLocationHub::menuActionDelay - 1ms);
        QCOMPARE(takeHubActions(chosen), HubActions{});
        harness.clock().advance(1ms);
        QCOMPARE(takeHubActions(chosen), HubActions{LocationHubAction::undoFalseIn});
    }

    // Backing out of the menu, a hub gone meanwhile, or a gate action running: nothing.
    void aMenuGivesNothingWhenItCannotAct()
    {
        ScreenHarness harness;
        auto *hub = showAlone(harness, new DriverLocationHub(harness.clock()), {480, 640});
        QVERIFY(hub);
        showHub(hub, harness.clock(), {.gateAction = GateDirection::out});
        QSignalSpy chosen(hub, &DriverLocationHub::actionChosen);

        QTest::mouseClick(hub->header(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(hub->menu()));
        QTest::keyClick(hub->menu(), Qt::Key_Escape);
        QVERIFY(!hub->menu());

        QTest::mouseClick(hub->header(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(hub->menu()));
        // The choice has been made but its delay still runs when the next line hides the hub. The
        // waiting action must then be dropped and not reach a screen that has no open shift.
        QTest::mouseClick(hub->menu()->choice(u"Навігація"_s), Qt::LeftButton);
        showHub(hub, harness.clock(), {}, {});
        harness.clock().advance(DriverLocationHub::menuActionDelay);

        // While a gate action runs, a click on the header must not even open the menu.
        showHub(hub, harness.clock(), {.actionsLocked = true, .busy = true});
        QTest::mouseClick(hub->header(), Qt::LeftButton);
        QVERIFY(!hub->menu());
        // One check at the end covers all three cases, as the spy has not been emptied in between.
        QCOMPARE(takeHubActions(chosen), HubActions{});
    }

    // The module redraws the hub as the gate actions controller changes, and locks the big button
    // through the pause after a manual gate action.
    void theGateModuleFollowsTheGateActionsController()
    {
        // Everything about gates runs on the bed's clock, not on the harness's, so the pause
        // further down has to be passed by advancing that one.
        GeofenceTestBed bed;
        ScriptedPositionSource positions(bed.clock);
        const std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
        GateActionsController gates({*engine, bed.clock, bed.places});
        // The module goes with the harness's window, before the controller and its clock.
        ScreenHarness harness;
        const DriverGateModel gateModel(gates);
        auto *module = showAlone(harness, new DriverGateModule({gateModel, bed.places, bed.clock}),
                                 {480, 640});
        QVERIFY(module);
        QVERIFY(!module->isVisible());
        module->setInput({.visible = true});
        QVERIFY(module->isVisible());
        DriverLocationHub *hub = module->hub();
        QSignalSpy chosen(module, &DriverGateModule::actionChosen);

        // The crossing names a place with its gate, "Delta Terminal — Gate 3"; the hub shows only
        // the part before the dash.
        gates.applyCrossing(GateDirection::in, u"Delta Terminal — Gate 3"_s, false);
        // Marks the entry as made by hand, which starts the pause. The big button's click below is
        // therefore lost, while the navigate button still answers.
        gates.noteManualGateCommitted();
        QCOMPARE(hub->statusLine()->text(), u"🏭 На терміналі: Delta Terminal"_s);
        QTest::mouseClick(hub->bigButton(), Qt::LeftButton);
        QTest::mouseClick(hub->navigateButton(), Qt::LeftButton);
        QCOMPARE(takeHubActions(chosen), HubActions{LocationHubAction::navigate});

        // The lock is lifted a little after the pause itself, so both times have to pass before
        // the button works again.
        bed.clock.advance(GateActionsController::uiCooldown
                          + GateActionsController::cooldownEndDelay);
        QTest::mouseClick(hub->bigButton(), Qt::LeftButton);
        QCOMPARE(takeHubActions(chosen), HubActions{LocationHubAction::gateOut});

        // The true flag makes this an automatic exit, which is why the hub now asks whether it was
        // right, while the entry above was passed with false.
        gates.applyCrossing(GateDirection::out, u"Delta Terminal — Gate 3"_s, true, u"gate-7"_s);
        QCOMPARE(hub->statusLine()->text(), u"Виїхали: Delta Terminal"_s);
        QCOMPARE(hub->hint()->text(), u"AUTO OUT? Натисніть модуль → «Виправити статус»"_s);
    }

    void eachArrivalExtraIsChosenByItsTile_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<ArrivalMenuAction>("action");
        QTest::newRow("queue") << u"📍 Став у чергу на в'їзд"_s << ArrivalMenuAction::queue;
        QTest::newRow("adjustGate")
            << u"📍 Уточнити координати воріт"_s << ArrivalMenuAction::adjustGate;
        QTest::newRow("newLocation")
            << u"➕ Наступна точка маршруту"_s << ArrivalMenuAction::newLocation;
    }
    void eachArrivalExtraIsChosenByItsTile()
    {
        QFETCH(QString, tile);
        QFETCH(ArrivalMenuAction, action);
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget));

        // The sheet is open as soon as the call returns its task, so it can be found and pressed
        // before the task is waited for.
        auto choosing = ArrivalOptionsSheet::show(harness.screen());
        ArrivalOptionsSheet *sheet = shownChooser<ArrivalOptionsSheet>(harness.screen());
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"choiceNote"_s)->text(),
                 u"Утримуйте кнопку ПРИБУВ для цього меню"_s);
        QTest::mouseClick(sheet->choice(tile), Qt::LeftButton);

        QCOMPARE(QCoro::waitFor(choosing), std::optional(action));
    }

    void eachDepartureExtraIsChosenByItsTile()
    {
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget));
        const QList<std::pair<QString, DepartureMenuAction>> tiles{
            {u"📤 Уточнити точку ВИЇЗДУ"_s, DepartureMenuAction::adjustExit},
            {u"➕ Наступна точка в маршруті"_s, DepartureMenuAction::addPlannedStop}};
        for (const auto &[tile, action] : tiles) {
            // A new sheet for each choice, as a press closes it. Here the answer is read from the
            // sheet itself, without the task that its static show gives.
            DepartureOptionsSheet sheet(harness.screen());
            sheet.open();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QCOMPARE(choiceTitles(sheet).size(), 2);
            QTest::mouseClick(sheet.choice(tile), Qt::LeftButton);
            QCOMPARE(sheet.chosen(), std::optional(action));
            QVERIFY(!sheet.isVisible());
        }
    }

    // Escape or a click beside a sheet closes it without a choice.
    void backingOutOfAnExtrasSheetChoosesNothing()
    {
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget));

        // Both ways out are tried, Escape on the arrival sheet and a click beside the departure
        // sheet, and each must end its task with an empty answer and not leave it waiting.
        auto arriving = ArrivalOptionsSheet::show(harness.screen());
        QWidget *sheet = shownChooser<ArrivalOptionsSheet>(harness.screen());
        QVERIFY(sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(QCoro::waitFor(arriving), std::nullopt);

        auto leaving = DepartureOptionsSheet::show(harness.screen());
        sheet = shownChooser<DepartureOptionsSheet>(harness.screen());
        QVERIFY(sheet);
        // The click goes to the window's handle and not to a widget, so Qt finds the receiver
        // itself, as it would for a real click. The corner at (2, 2) lies outside the sheet.
        QTest::mouseClick(harness.screen()->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(QCoro::waitFor(leaving), std::nullopt);
    }

    void theFarFromEntryQuestionGivesThePressedAnswer_data()
    {
        QTest::addColumn<bool>("probablyInside");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<FarFromEntryPinChoice>("firstAnswer");
        // The order depends on where the driver probably is: the likeliest answer comes first.
        // That is why pressing the first button gives a different choice in each row, and the
        // entry correction drops to last place when he is probably inside.
        QTest::newRow("far from the stored entry")
            << false
            << QStringList{u"📥 Виправити точку В'ЇЗДУ — тут"_s,
                           u"🅿️ Я на паркінгу / всередині двору"_s,
                           u"Лише статус ПРИБУВ"_s}
            << FarFromEntryPinChoice::correctEntry;
        QTest::newRow("probably inside")
            << true
            << QStringList{u"🅿️ Я на паркінгу / всередині двору"_s,
                           u"Лише статус (без нової точки)"_s, u"📥 Виправити точку В'ЇЗДУ — тут"_s}
            << FarFromEntryPinChoice::markParking;
    }
    void theFarFromEntryQuestionGivesThePressedAnswer()
    {
        QFETCH(bool, probablyInside);
        QFETCH(QStringList, answers);
        QFETCH(FarFromEntryPinChoice, firstAnswer);
        ScreenHarness harness;
        QVERIFY(showAlone(harness, new QWidget, {400, 700}));

        // The distance of 96.6 metres is rounded to the nearest metre, so the note begins with 97
        // and not 96.
        auto answering = FarFromEntryPinDialog::show(harness.screen(), u"Delta Terminal"_s,
                                                     probablyInside, 96.6);
        FarFromEntryPinDialog *dialog = shownChooser<FarFromEntryPinDialog>(harness.screen());
        QVERIFY(dialog);
        // In a window 400 pixels wide the dialog takes 360.
        QCOMPARE(dialog->width(), 360);
        QCOMPARE(choiceTitles(*dialog), answers);
        const QList<QLabel *> notes = dialog->findChildren<QLabel *>(u"choiceNote"_s);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0)->text(), u"Delta Terminal"_s);
        QVERIFY(notes.at(1)->text().startsWith(u"GPS ~97 м"_s));
        const QList<QAbstractButton *> &buttons = dialog->choiceButtons();
        // The first and third answers differ in length, yet their buttons must be equally high.
        QCOMPARE(buttons.at(0)->height(), buttons.at(2)->height());

        // Unlike the extras sheets, this question stays open when the driver clicks beside it.
        QTest::mouseClick(harness.screen()->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(buttons.at(0), Qt::LeftButton);

        QCOMPARE(QCoro::waitFor(answering), std::optional(firstAnswer));
    }
};

// Widgets need a full application object, which this main creates before it runs the test slots;
// the moc output follows because the class is declared in this .cpp.
QTEST_MAIN(TestDriverPanels)
#include "tst_driver_panels.moc"
