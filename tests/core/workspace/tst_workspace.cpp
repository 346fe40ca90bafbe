/*
 * Checks which tiles a role is shown and in what order, how a layout is keyed, stored and read
 * back, and where a moved tile ends. Several tests are pairs: the function ending in _data fills
 * rows, and its namesake runs once per row and takes the columns out with QFETCH, so a column's
 * name and type must agree on both sides. The catalog's tests build on one another: the role's
 * tiles are chosen first and the saved order is laid over that choice. A test that needs a store
 * makes its own in memory, so no test depends on what another left behind.
 */
#include "core/workspace/workspace_catalog.h"
#include "core/workspace/workspace_moves.h"
#include "core/workspace/workspace_prefs.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reduces tiles to their ids in list order, so that the tests of choice and order do not break
// when a label, icon or colour changes.
QStringList idsOf(const QList<WorkspaceTileDef> &tiles)
{
    QStringList ids;
    for (const WorkspaceTileDef &tile : tiles)
        ids << tile.id;
    return ids;
}

} // namespace

// The workspace grid's tiles per role, its stored layout and the arithmetic of its moves.
class TestWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order is spelled out in full: a tile added, dropped or moved in the catalog fails here.
    // The rows per role further down keep the same relative order.
    void theCatalogHoldsSixteenTilesInItsOrder()
    {
        QCOMPARE(WorkspaceCatalog::defaultOrder(),
                 (QStringList{u"map"_s, u"chat"_s, u"passes"_s, u"cmr"_s, u"mechanic"_s, u"help"_s,
                              u"feedback"_s, u"password"_s, u"sounds"_s, u"cleanup_apk"_s,
                              u"end_shift"_s, u"reload"_s, u"planner_lite"_s, u"admin"_s,
                              u"superadmin"_s, u"workspace_settings"_s}));
    }

    // One tile with an accent colour and one without. The colour is optional, so a plain tile must
    // hold std::nullopt and not some default colour.
    void aTileShowsItsLabelIconAndColour_data()
    {
        QTest::addColumn<WorkspaceTileDef>("tile");
        QTest::newRow("accented") << WorkspaceTileDef{u"map"_s, u"Мапа"_s, u"🗺"_s,
                                                      QColor(0x40, 0xC4, 0xFF)};
        QTest::newRow("plain") << WorkspaceTileDef{u"help"_s, u"Допомога"_s, u"❓"_s, std::nullopt};
    }
    void aTileShowsItsLabelIconAndColour()
    {
        QFETCH(WorkspaceTileDef, tile);
        // The list needs a name of its own: std::ranges::find_if on a temporary would give back no
        // usable iterator.
        const QList<WorkspaceTileDef> all = WorkspaceCatalog::all();
        const auto found = std::ranges::find_if(
            all, [&tile](const WorkspaceTileDef &each) { return each.id == tile.id; });
        // QVERIFY leaves the test when it fails, so the end iterator is not dereferenced in the
        // next line.
        QVERIFY(found != all.cend());
        QCOMPARE(*found, tile);
    }

    // A row gives a role, what its user is allowed and the ids expected in catalog order.
    // Allowances{} leaves every right at its default, which opens none of the admin, superadmin,
    // cleanup_apk and end_shift tiles.
    void aRoleSeesItsTiles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<WorkspaceCatalog::Allowances>("allowances");
        QTest::addColumn<QStringList>("ids");
        const QStringList desktopDriver{u"map"_s,
                                        u"chat"_s,
                                        u"passes"_s,
                                        u"cmr"_s,
                                        u"mechanic"_s,
                                        u"help"_s,
                                        u"feedback"_s,
                                        u"password"_s,
                                        u"sounds"_s,
                                        u"reload"_s,
                                        u"workspace_settings"_s};
        QTest::newRow("driver on the desktop")
            << u"driver"_s << WorkspaceCatalog::Allowances{} << desktopDriver;
        QStringList withAdmin = desktopDriver;
        // Places 0 to 9 run from map to reload and place 10 is workspace_settings, so the
        // insertion puts admin between reload and workspace_settings, as in the catalog.
        withAdmin.insert(10, u"admin"_s);
        QTest::newRow("driver who may administer")
            << u"driver"_s << WorkspaceCatalog::Allowances{.adminAllowed = true} << withAdmin;
        QTest::newRow("planner who may administer")
            << u"planner"_s << WorkspaceCatalog::Allowances{.adminAllowed = true}
            << QStringList{u"map"_s,    u"chat"_s,         u"feedback"_s, u"password"_s,
                           u"reload"_s, u"planner_lite"_s, u"admin"_s,    u"workspace_settings"_s};
        QStringList shift = desktopDriver;
        // The two insertions depend on their order. At 9 cleanup_apk pushes reload to 10; at 10
        // end_shift then pushes it to 11, which gives sounds, cleanup_apk, end_shift, reload.
        shift.insert(9, u"cleanup_apk"_s);
        shift.insert(10, u"end_shift"_s);
        QTest::newRow("driver in a shift on the phone")
            << u"driver"_s
            << WorkspaceCatalog::Allowances{.cleanupAllowed = true, .shiftActive = true} << shift;
        QTest::newRow("role read trimmed and in lower case")
            << u"  DRIVER "_s << WorkspaceCatalog::Allowances{} << desktopDriver;
        // A null role falls back to the driver's tiles and not to an empty grid.
        QTest::newRow("no role is a driver")
            << QString() << WorkspaceCatalog::Allowances{} << desktopDriver;
        QTest::newRow("super-admin hub only with its right")
            << u"superadmin"_s << WorkspaceCatalog::Allowances{.superAdminAllowed = true}
            << QStringList{u"map"_s,    u"chat"_s,       u"feedback"_s,          u"password"_s,
                           u"reload"_s, u"superadmin"_s, u"workspace_settings"_s};
    }
    void aRoleSeesItsTiles()
    {
        QFETCH(QString, role);
        QFETCH(WorkspaceCatalog::Allowances, allowances);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(WorkspaceCatalog::forRole(role, allowances)), ids);
    }

    // Rows of a saved order and the grid it must give. A shown list always holds the driver's
    // eleven tiles, whatever was saved: saving changes places and hides nothing.
    void theSavedOrderComesFirst_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("shown");
        const QList<WorkspaceTileDef> tiles = WorkspaceCatalog::forRole(u"driver"_s, {});
        QTest::newRow("nothing saved") << QStringList() << idsOf(tiles);
        // Two of the three saved ids are known, so reload and map lead and the other nine follow
        // in catalog order. The unknown id leaves no gap.
        QTest::newRow("unknown ids skipped, the rest after")
            << QStringList{u"reload"_s, u"map"_s, u"no_such_tile"_s}
            << QStringList{u"reload"_s,
                           u"map"_s,
                           u"chat"_s,
                           u"passes"_s,
                           u"cmr"_s,
                           u"mechanic"_s,
                           u"help"_s,
                           u"feedback"_s,
                           u"password"_s,
                           u"sounds"_s,
                           u"workspace_settings"_s};
        // The second help is dropped: one help comes first and the ten remaining tiles follow.
        QTest::newRow("an id saved twice shows once") << QStringList{u"help"_s, u"help"_s}
                                                      << QStringList{u"help"_s,
                                                                     u"map"_s,
                                                                     u"chat"_s,
                                                                     u"passes"_s,
                                                                     u"cmr"_s,
                                                                     u"mechanic"_s,
                                                                     u"feedback"_s,
                                                                     u"password"_s,
                                                                     u"sounds"_s,
                                                                     u"reload"_s,
                                                                     u"workspace_settings"_s};
    }
    void theSavedOrderComesFirst()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, shown);
        QCOMPARE(
            idsOf(WorkspaceCatalog::ordered(WorkspaceCatalog::forRole(u"driver"_s, {}), saved)),
            shown);
    }

    // The phone is cut down to its digits and the role trimmed and put in lower case before both
    // go into the key. "+31 (6) 115-000 01" becomes 31611500001, the same as when typed as plain
    // digits, so both spellings reach one layout.
    void theBaseKeyIsPerRoleAndPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("key");
        QTest::newRow("written phone")
            << u"+31 (6) 115-000 01"_s << u"driver"_s << u"workspace_prefs_v1_driver_31611500001"_s;
        QTest::newRow("digits") << u"31611500001"_s << u" Planner "_s
                                << u"workspace_prefs_v1_planner_31611500001"_s;
        // Without digits the phone part is empty and the key ends in its underscore; the null role
        // again counts as driver.
        QTest::newRow("no digits") << u"n/a"_s << QString() << u"workspace_prefs_v1_driver_"_s;
    }
    void theBaseKeyIsPerRoleAndPhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, role);
        QFETCH(QString, key);
        QCOMPARE(WorkspacePrefs::baseKey(phone, role), key);
    }

    void storedValuesReadBackOrFallBack_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<WorkspaceIconSize>("readSize");
        QTest::addColumn<WorkspaceOrientation>("readOrientation");
        QTest::newRow("value names") << u"large"_s << u"horizontal"_s << WorkspaceIconSize::large
                                     << WorkspaceOrientation::horizontal;
        // "huge" names no size and gives medium. "Horizontal" differs from the value's name by its
        // capital alone and still gives vertical, so orientation names are matched by case.
        QTest::newRow("no value name") << u"huge"_s << u"Horizontal"_s << WorkspaceIconSize::medium
                                       << WorkspaceOrientation::vertical;
    }
    void storedValuesReadBackOrFallBack()
    {
        QFETCH(QString, size);
        QFETCH(QString, orientation);
        QFETCH(WorkspaceIconSize, readSize);
        QFETCH(WorkspaceOrientation, readOrientation);
        MemoryPreferenceStore store;
        const QString base = WorkspacePrefs::baseKey(u"316"_s, u"driver"_s);
        // The suffixes are written out by hand and not taken from a save, so this test also holds
        // load() to the key names under which layouts are stored.
        store.setString(base + u"_size"_s, size);
        store.setString(base + u"_ori"_s, orientation);
        // An order of another type is unreadable and reads as none.
        store.setBool(base + u"_order"_s, true);
        const WorkspacePrefs prefs = WorkspacePrefs::load(store, u"316"_s, u"driver"_s);
        QCOMPARE(prefs.size, readSize);
        QCOMPARE(prefs.orientation, readOrientation);
        QVERIFY(prefs.order.isEmpty());
    }

    void savedPrefsLoadBackForTheirRoleOnly()
    {
        MemoryPreferenceStore store;
        // An empty store reads as a default-made WorkspacePrefs, which is what a user without a
        // saved layout gets.
        QCOMPARE(WorkspacePrefs::load(store, u"316"_s, u"driver"_s), WorkspacePrefs{});
        const WorkspacePrefs saved{
            WorkspaceIconSize::small, WorkspaceOrientation::horizontal, {u"reload"_s, u"map"_s}};
        // Saved with "+316" and "driver", read with "316" and " Driver": both calls must normalise
        // phone and role alike, or the layout would be lost between them.
        QVERIFY(saved.save(store, u"+316"_s, u"driver"_s));
        QCOMPARE(WorkspacePrefs::load(store, u"316"_s, u" Driver"_s), saved);
        // The stored text is the name of the enumerator. Renaming one would make layouts already
        // stored fall back to the default, as an unknown name does.
        QCOMPARE(store.string(u"workspace_prefs_v1_driver_316_size"_s), u"small"_s);
        QCOMPARE(store.string(u"workspace_prefs_v1_driver_316_ori"_s), u"horizontal"_s);
        // The same phone under another role has keys of its own and so still reads as defaults.
        QCOMPARE(WorkspacePrefs::load(store, u"316"_s, u"planner"_s), WorkspacePrefs{});
        // copyWith replaces the field it is given and keeps the others: the order survives a
        // change of size, and the orientation stays horizontal, where large tiles stand one to a
        // row.
        QCOMPARE(saved.copyWith({.size = WorkspaceIconSize::large}).order, saved.order);
        QCOMPARE(saved.copyWith({.size = WorkspaceIconSize::large}).tilesPerRow(), 1);
    }

    // A dropped tile ends on the place it was dropped on.
    void aMoveEndsWhereTheTileWasDropped_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("result");
        // Lifting a from place 0 moves b, c and d one place forward, so a lands on place 3, behind
        // d. The next row goes the other way, where the tiles passed over shift back instead.
        QTest::newRow("first onto the fourth")
            << 0 << 3 << QStringList{u"b"_s, u"c"_s, u"d"_s, u"a"_s, u"e"_s};
        QTest::newRow("fourth onto the first")
            << 3 << 0 << QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s, u"e"_s};
        QTest::newRow("onto the last")
            << 1 << 4 << QStringList{u"a"_s, u"c"_s, u"d"_s, u"e"_s, u"b"_s};
        // An empty result stands for a drop that reports no move. With five tiles the places are 0
        // to 4, so a start at 5 or -1 is refused, and so is a target of 6.
        QTest::newRow("onto itself") << 2 << 2 << QStringList();
        QTest::newRow("from outside") << 5 << 0 << QStringList();
        QTest::newRow("to outside") << 0 << 6 << QStringList();
        QTest::newRow("negative") << -1 << 2 << QStringList();
    }
    void aMoveEndsWhereTheTileWasDropped()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, result);
        const QStringList ids{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        const auto move = WorkspaceMoves::reported(from, to, int(ids.size()));
        // The empty optional and the empty expected list must go together; this is what tests the
        // refused rows, for which the comparison below is skipped.
        QCOMPARE(move.has_value(), !result.isEmpty());
        // The move goes from reported() straight into applied(), so the pair is judged by where
        // the tile ends and not by the numbers handed over between them.
        if (move)
            QCOMPARE(WorkspaceMoves::applied(ids, *move), std::optional<QStringList>(result));
    }

    // applied() does not rely on reported() having looked first. With two ids, a start at 2, a
    // target of 3 and a start at -1 each yield no list.
    void theScreenChecksTheMoveAgain()
    {
        const QStringList ids{u"a"_s, u"b"_s};
        QVERIFY(!WorkspaceMoves::applied(ids, {2, 0}));
        QVERIFY(!WorkspaceMoves::applied(ids, {0, 3}));
        QVERIFY(!WorkspaceMoves::applied(ids, {-1, 0}));
    }

    void menuMovesByStepAndByScreen()
    {
        // A step that would leave places 0 to 3 gives no place, which differs from giving the
        // tile's present one.
        QCOMPARE(WorkspaceMoves::byStep(0, -1, 4), std::nullopt);
        QCOMPARE(WorkspaceMoves::byStep(3, +1, 4), std::nullopt);
        QCOMPARE(WorkspaceMoves::byStep(1, +1, 4), std::optional<int>(2));
        // Two to a row, four tiles: a screen on from place 1 is place 3.
        QCOMPARE(WorkspaceMoves::byPage(1, +1, 4, 2), std::optional<int>(3));
        // From the last place a screen forward has nowhere to go and gives nothing, while a screen
        // that merely overshoots stops at the end, as the last line shows.
        QCOMPARE(WorkspaceMoves::byPage(3, +1, 4, 2), std::nullopt);
        // A screen of 0 tiles counts as one, so the tile still moves, from 3 to 2. A screen of 500
        // is cut off at the last place, 3.
        QCOMPARE(WorkspaceMoves::byPage(3, -1, 4, 0), std::optional<int>(2));
        QCOMPARE(WorkspaceMoves::byPage(0, +1, 4, 500), std::optional<int>(3));
    }
};

// The tests show no window, so an application without a GUI is enough. The moc file is included
// because the Q_OBJECT class is defined in this source.
QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
