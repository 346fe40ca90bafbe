#include "core/app/app_root.h"
#include "core/driver/driver_sound_service.h"
#include "screens/app/app_side_drawer.h"
#include "screens/app/drawer_tile.h"
#include "screens/app/screen_factory.h"
#include "screens/driver/driver_screen.h"
#include "screens/workspace/draggable_icon_grid.h"
#include "screens/workspace/driver_workspace_section.h"
#include "screens/workspace/menu_or_drag_tile.h"
#include "screens/workspace/workspace_icon_grid.h"
#include "window_harness.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString soundsOn = u"🔊 Звуки подій: УВІМК"_s;
const QString soundsOff = u"🔇 Звуки подій: ВИМК"_s;
const QString turnedOn = u"🔊 Звуки подій увімкнено"_s;
const QString turnedOff = u"🔇 Звуки подій вимкнено"_s;

DriverScreen *showDriver(WindowHarness &window)
{
    if (!window.show())
        return nullptr;
    const AuthSession session(u"31611500001"_s, u"acme"_s, u"Dan"_s, {u"driver"_s},
                              {.activeRole = u"driver"_s});
    return window.push<DriverScreen>(window.screens().driver(session));
}

DrawerTile *soundsEntryOf(const DriverScreen &driver)
{
    for (QWidget *item : driver.drawer()->items()) {
        auto *tile = qobject_cast<DrawerTile *>(item);
        if (tile && (tile->label() == soundsOn || tile->label() == soundsOff))
            return tile;
    }
    return nullptr;
}

MenuOrDragTile *soundsTileOf(const DriverScreen &driver)
{
    const qsizetype at = driver.workspace()->shownIds().indexOf(u"sounds"_s);
    return at < 0 ? nullptr : driver.workspace()->grid()->grid()->tiles().at(at);
}

} // namespace

// The driver's switch of event sounds: its drawer entry, its workspace tile, the notice either
// gives, and the switch kept between starts.
class TestDriverScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_MAIN(TestDriverScreen)
#include "tst_driver_screen.moc"
