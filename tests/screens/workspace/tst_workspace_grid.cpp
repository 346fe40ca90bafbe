/*
 * Plays a driver's mouse on the workspace grid and compares the tile order on screen with the one
 * in the preferences. Window puts the app shell over a TestRoot, pushes the driver's screen and
 * hands out its workspace section, from which the tests reach tiles, menu and dialog. The length
 * of a press decides what follows: here 200 ms gives a tap, 600 ms the move menu and 950 ms a
 * drag. The time comes from a virtual clock, so a test has to advance it between press and
 * release.
 */
#include "core/app/app_root.h"
#include "core/workspace/workspace_prefs.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/driver/driver_screen.h"
#include "screens/workspace/draggable_icon_grid.h"
#include "screens/workspace/driver_workspace_section.h"
#include "screens/workspace/menu_or_drag_tile.h"
#include "screens/workspace/workspace_icon_grid.h"
#include "screens/workspace/workspace_move_menu.h"
#include "screens/workspace/workspace_settings_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The session and the preference lookups share this number; with a different one, load() would
// look under another user's key.
const QString phone = u"31611500001"_s;

// The order matters as much as the names, since the tests address tiles by place: 0 is map, 1
// chat, 3 cmr and 10 the settings tile.
const QStringList desktopDriver{
    u"map"_s,      u"chat"_s,     u"passes"_s, u"cmr"_s,    u"mechanic"_s,          u"help"_s,
    u"feedback"_s, u"password"_s, u"sounds"_s, u"reload"_s, u"workspace_settings"_s};

// The driver's screen in the program's window, over the test's preference store.
class Window
{
public:
    explicit Window(TestRoot setup = {})
        : m_harness(std::move(setup))
    {
    }

    // Returns null when the shell can't be shown or the top screen is not a DriverScreen. The
    // section belongs to the screen, so it must not be used after this Window is gone.
    DriverWorkspaceSection *showDriver(const QStringList &roles = {u"driver"_s})
    {
        if (!m_harness.show(std::make_unique<AppShell>(m_harness.root())))
            return nullptr;
        auto *window = static_cast<AppShell *>(m_harness.screen());
        ScreenFactory *const screens = &window->screens();
        const AuthSession session(phone, u"acme"_s, u"Dan"_s, roles, {.activeRole = u"driver"_s});
        // The lambda copies the session and the factory's pointer, so it does not depend on this
        // function's locals if the navigator runs it again later.
        window->navigator().push([=] { return screens->driver(session); });
        auto *driver = qobject_cast<DriverScreen *>(window->navigator().top());
        return driver ? driver->workspace() : nullptr;
    }
    [[nodiscard]] VirtualClock &clock() { return m_harness.clock(); }
    [[nodiscard]] AppRoot &root() { return m_harness.root(); }

private:
    ScreenHarness m_harness;
};

// The index counts places as shown, so after a move the same index can give another tile. It must
// be within the list, as at() does not accept others.
MenuOrDragTile *tileAt(const DriverWorkspaceSection &section, int index)
{
    return section.grid()->grid()->tiles().at(index);
}

// Presses the tile and holds it for the time on the window's clock.
void hold(Window &window, MenuOrDragTile *tile, std::chrono::milliseconds time)
{
    // The button stays down on return; the caller sends the release, or moves the mouse first.
    QTest::mousePress(tile, Qt::LeftButton);
    window.clock().advance(time);
}

} // namespace

// The driver's workspace grid on his screen: the tiles of his role, a tap, the move menu after
// a short hold, a drag after a long one, the settings dialog, and a layout kept between starts.
class TestWorkspaceGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDriverSeesHisTilesAndATapIsReported()
    {
        Window window;
        DriverWorkspaceSection *section = window.showDriver();
        QVERIFY(section);
        QCOMPARE(section->shownIds(), desktopDriver);
        QSignalSpy taps(section, &DriverWorkspaceSection::tileTapped);

        // 200 ms is too short for the menu, so the release counts as a tap.
        hold(window, tileAt(*section, 1), std::chrono::milliseconds(200));
        QTest::mouseRelease(tileAt(*section, 1), Qt::LeftButton);

        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.first().first().toString(), u"chat"_s);
        QVERIFY(!section->grid()->grid()->moveMenu());
    }

    void aShortHoldOpensTheMoveMenu()
    {
        Window window;
        DriverWorkspaceSection *section = window.showDriver();
        QSignalSpy taps(section, &DriverWorkspaceSection::tileTapped);

        // 600 ms lies between the tap and the 900 ms at which a drag begins.
        hold(window, tileAt(*section, 1), std::chrono::milliseconds(600));
        QTest::mouseRelease(tileAt(*section, 1), Qt::LeftButton);

        QVERIFY(taps.isEmpty());
        WorkspaceMoveMenu *menu = section->grid()->grid()->moveMenu();
        QVERIFY(menu);
        QVERIFY(menu->action(u"Вгору"_s)->isEnabled());
        // Two to a row: place 1 has no screen before it.
        QVERIFY(!menu->action(u"На попередній екран"_s)->isEnabled());
        // A screen forward is two places here, so chat goes from 1 to 3 and the list begins map,
        // passes, cmr, chat.
        QTest::mouseClick(menu->action(u"На наступний екран"_s), Qt::LeftButton);

        QStringList moved = desktopDriver;
        moved.move(1, 3);
        QCOMPARE(section->shownIds(), moved);
        // Read back from the store, because the order on screen alone would not show that the move
        // was saved.
        QCOMPARE(WorkspacePrefs::load(window.root().preferences(), phone, u"driver"_s).order,
                 moved);
    }

    void theMenuDisablesMovesOffTheList()
    {
        // Place 2 of 4 with a step of 2: forward would be 4, past the last place 3, while back is
        // 0 and exists.
        WorkspaceMoveMenu third(2, 4, 2);
        QVERIFY(!third.action(u"На наступний екран"_s)->isEnabled());
        QVERIFY(third.action(u"На попередній екран"_s)->isEnabled());
        WorkspaceMoveMenu first(0, 4, 2);
        QStringList enabled;
        for (const QPushButton *action : first.actions()) {
            if (action->isEnabled())
                enabled << action->objectName();
        }
        // From place 0 only moves towards the end remain; the comparison also fixes the order in
        // which actions() lists them.
        QCOMPARE(enabled, (QStringList{u"Вниз"_s, u"Праворуч"_s, u"На наступний екран"_s}));
    }

    // Held past 900 ms the tile follows the mouse and lands where it is let go; no menu opens.
    void aLongHoldDragsTheTileAndTheOrderOutlivesARestart()
    {
        // Declared outside the block so that both windows start from the same setup, the second
        // after the first is destroyed.
        TestRoot setup;
        {
            Window window(setup);
            DriverWorkspaceSection *section = window.showDriver();
            MenuOrDragTile *first = tileAt(*section, 0);
            MenuOrDragTile *fourth = tileAt(*section, 3);

            hold(window, first, std::chrono::milliseconds(950));
            // A QPointer becomes null if the drop deletes the grid, which the check after the
            // release allows for.
            const QPointer<DraggableIconGrid> grid = section->grid()->grid();
            QCOMPARE(grid->draggedIndex(), std::optional<int>(0));
            QVERIFY(grid->carried());
            QCOMPARE(grid->carried()->size(), QSize(96, 96));
            // Moves go to the pressed tile, as the mouse's grab sends them.
            const QPoint over = fourth->mapToGlobal(fourth->rect().center());
            // A move has no button of its own but reports the left one as held; the release below
            // names the left button and reports none held.
            QMouseEvent move(QEvent::MouseMove, first->mapFromGlobal(over), over, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(first, &move);
            QCOMPARE(grid->hoverIndex(), std::optional<int>(3));
            QVERIFY(fourth->isHighlighted());
            QMouseEvent release(QEvent::MouseButtonRelease, first->mapFromGlobal(over), over,
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(first, &release);

            QVERIFY(!grid || !grid->moveMenu());
            QStringList moved = desktopDriver;
            // Taking map out of 0 and putting it in at 3 shifts the three tiles between one place
            // forward: chat, passes, cmr, map.
            moved.move(0, 3);
            QCOMPARE(section->shownIds(), moved);
        }
        Window restarted(setup);
        DriverWorkspaceSection *section = restarted.showDriver();
        QCOMPARE(section->shownIds().mid(0, 4),
                 (QStringList{u"chat"_s, u"passes"_s, u"cmr"_s, u"map"_s}));
    }

    void aTileLetGoOnItselfStaysWhereItWas()
    {
        Window window;
        DriverWorkspaceSection *section = window.showDriver();
        // Long enough for a drag, but the release comes over the tile's own place, so start and
        // target are both 2.
        hold(window, tileAt(*section, 2), std::chrono::milliseconds(950));
        QTest::mouseRelease(tileAt(*section, 2), Qt::LeftButton);
        QCOMPARE(section->shownIds(), desktopDriver);
        // Nothing is stored for an unchanged order, not even a copy of the default one.
        QVERIFY(!window.root().preferences().stringList(WorkspacePrefs::baseKey(phone, u"driver"_s)
                                                        + u"_order"_s));
    }

    void theSettingsDialogSavesOnlyWhenAsked()
    {
        Window window;
        DriverWorkspaceSection *section = window.showDriver();
        const int settings = int(section->shownIds().indexOf(u"workspace_settings"_s));

        QTest::mouseClick(tileAt(*section, settings), Qt::LeftButton);
        WorkspaceSettingsDialog *dialog = section->settingsDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->button(u"3"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->button(u"Скасувати"_s), Qt::LeftButton);
        // Closing may finish only in the event loop, so the check is repeated until the dialog is
        // gone.
        QTRY_VERIFY(!section->settingsDialog());
        QCOMPARE(section->prefs(), WorkspacePrefs{});
        // Looks for the prefix instead of one key, so that a cancelled dialog leaves no setting of
        // any kind behind.
        QVERIFY(window.root().preferences().keys(u"workspace_prefs_v1_"_s).isEmpty());

        QTest::mouseClick(tileAt(*section, settings), Qt::LeftButton);
        // The first dialog no longer exists, so the pointer has to be fetched again before its
        // buttons are used.
        dialog = section->settingsDialog();
        QTest::mouseClick(dialog->button(u"3"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->button(u"Гориз."_s), Qt::LeftButton);
        QTest::mouseClick(dialog->button(u"Зберегти"_s), Qt::LeftButton);

        // Button 3 stands for the small icons; the order stays empty because no tile was moved.
        const WorkspacePrefs chosen{WorkspaceIconSize::small, WorkspaceOrientation::horizontal, {}};
        QTRY_COMPARE(section->prefs(), chosen);
        QCOMPARE(WorkspacePrefs::load(window.root().preferences(), phone, u"driver"_s), chosen);
        // The horizontal layout puts the tiles in a scroll area of fixed height.
        QScrollArea *strip = section->grid()->strip();
        QVERIFY(strip);
        QCOMPARE(strip->height(), DriverWorkspaceSection::stripHeight);
    }
};

QTEST_MAIN(TestWorkspaceGrid)
#include "tst_workspace_grid.moc"
