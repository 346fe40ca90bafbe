/*
 * Checks how a driver's stored order of five controls becomes two rows of tiles. The order is kept
 * in a preference store under a key built from the driver id; its first three ids form the top row
 * and the last two the ops row. The tile builders combine those ids with a state value to give
 * labels, tones, badges and press behaviour. The layout draft edits a copy of the order, which is
 * read back as a result or as display rows. The cases build their own store, preferences or draft,
 * so none depends on another having run.
 */
#include "core/driver/driver_chrome_layout_draft.h"
#include "core/driver/driver_chrome_prefs.h"
#include "core/driver/driver_chrome_tiles.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Ids = QList<DriverChromeId>;
constexpr auto undo = DriverChromeId::undo;
constexpr auto redo = DriverChromeId::redo;
constexpr auto shift = DriverChromeId::shift;
constexpr auto trip = DriverChromeId::trip;
constexpr auto jam = DriverChromeId::jam;

// Only the shift is set; with the other members at their defaults there is no trip, no break,
// nothing to undo and no busy screen.
const DriverChromeState openShift{.shiftOpen = true};

Ids idsOf(const QList<DriverChromeTile> &tiles)
{
    Ids ids;
    for (const DriverChromeTile &tile : tiles)
        ids.append(tile.id);
    return ids;
}

QStringList labelsOf(const QList<DriverChromeTile> &tiles)
{
    QStringList labels;
    for (const DriverChromeTile &tile : tiles)
        labels.append(tile.label);
    return labels;
}

// The top row is padded to three tiles, so the first one is the tile of the id asked for and the
// others are padding.
DriverChromeTile topTileOf(DriverChromeId id, const DriverChromeState &state)
{
    return DriverChromeTiles::topRow({id}, state).first();
}

Ids draftOrder(const DriverChromeLayoutDraft &draft)
{
    return draft.result().order;
}

} // namespace

// The driver's order of the five control tiles, the tiles of both rows and the layout editor's
// working copy.
class TestDriverChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedOrders_data()
    {
        // The optional tells a key that was never written from a stored empty list; both load as
        // the default order.
        QTest::addColumn<std::optional<QStringList>>("stored");
        QTest::addColumn<Ids>("order");
        QTest::newRow("nothing stored")
            << std::optional<QStringList>() << Ids{undo, redo, shift, trip, jam};
        QTest::newRow("an empty list")
            << std::optional<QStringList>(QStringList()) << Ids{undo, redo, shift, trip, jam};
        // The second jam and the unknown horn are dropped, which leaves jam and undo; the missing
        // redo, shift and trip are then appended in default order.
        QTest::newRow("repeats and unknown names skipped")
            << std::optional<QStringList>(QStringList{u"jam"_s, u"jam"_s, u"undo"_s, u"horn"_s})
            << Ids{jam, undo, redo, shift, trip};
        QTest::newRow("one name, the rest in default order")
            << std::optional<QStringList>(QStringList{u"trip"_s})
            << Ids{trip, undo, redo, shift, jam};
        // A capital letter or a leading blank makes a name unknown, so both entries are skipped
        // and the whole default order is filled in.
        QTest::newRow("names are exact")
            << std::optional<QStringList>(QStringList{u"Trip"_s, u" jam"_s})
            << Ids{undo, redo, shift, trip, jam};
    }
    void storedOrders()
    {
        QFETCH(std::optional<QStringList>, stored);
        QFETCH(Ids, order);
        MemoryPreferenceStore store;
        // The key is spelled out instead of being built by the class under test, so a change to
        // its format, which would lose orders already stored, fails here.
        if (stored)
            store.setStringList(u"driver_chrome_order_v1_31611500001"_s, *stored);

        const DriverChromePrefs prefs = DriverChromePrefs::load(store, u"+31611500001");

        QCOMPARE(prefs.order, order);
        // Loading fills the order up to all five ids, so the split after the third leaves three
        // for the top and two for the ops row.
        QCOMPARE(prefs.topRow(), order.first(3));
        QCOMPARE(prefs.opsRow(), order.sliced(3));
    }

    void aTextWhereAListBelongsReadsAsTheDefault()
    {
        MemoryPreferenceStore store;
        // The key is right but the value is a single string. It is not read as a list of one name,
        // which would have put jam first.
        store.setString(DriverChromePrefs::key(u"1"), u"jam"_s);
        QCOMPARE(DriverChromePrefs::load(store, u"1"), DriverChromePrefs());
    }

    void keysKeepOnlyTheDigitsOfTheDriverId_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<QString>("key");
        // The plus, the blank and the hyphen all go; only digits reach the key.
        QTest::newRow("plus and blanks")
            << u"+316 115-00001"_s << u"driver_chrome_order_v1_31611500001"_s;
        QTest::newRow("no digits") << u"driver"_s << u"driver_chrome_order_v1_"_s;
    }
    void keysKeepOnlyTheDigitsOfTheDriverId()
    {
        QFETCH(QString, driverId);
        QFETCH(QString, key);
        QCOMPARE(DriverChromePrefs::key(driverId), key);
    }

    void twoWaysOfWritingOnePhoneShareTheOrder()
    {
        MemoryPreferenceStore store;
        const DriverChromePrefs saved{{jam, trip, shift, undo, redo}};
        // Saved with a plus and blanks and loaded without them: both spellings reduce to
        // 31611500001 and so to one key.
        QVERIFY(saved.save(store, u"+31 611 500001"));

        // The order is stored as names, not as enum numbers, in the exact spelling that loading
        // accepts.
        QCOMPARE(store.stringList(u"driver_chrome_order_v1_31611500001"_s),
                 QStringList({u"jam"_s, u"trip"_s, u"shift"_s, u"undo"_s, u"redo"_s}));
        QCOMPARE(DriverChromePrefs::load(store, u"31611500001"), saved);
    }

    void labelsOfTheControls()
    {
        // These are the names the layout editor's rows show. They carry no state, unlike the tile
        // labels, which change with the shift, a break or a trip.
        QCOMPARE(DriverChromePrefs::labelLocalized(undo), u"Відмінити"_s);
        QCOMPARE(DriverChromePrefs::labelLocalized(redo), u"Вперед"_s);
        QCOMPARE(DriverChromePrefs::labelLocalized(shift), u"Зміна / пауза"_s);
        QCOMPARE(DriverChromePrefs::labelLocalized(trip), u"Старт / фініш рейсу"_s);
        QCOMPARE(DriverChromePrefs::labelLocalized(jam), u"Затор"_s);
    }

    void theRowsOfALayout_data()
    {
        QTest::addColumn<Ids>("order");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QStringList>("ops");
        QTest::newRow("default") << Ids{undo, redo, shift, trip, jam}
                                 << QStringList{u"Відмінити"_s, u"Вперед"_s,
                                                u"🟢 Зміна\nвідкрита"_s}
                                 << QStringList{u"🚛 Старт\nрейсу"_s, u"🚦 Затор"_s};
        // Undo and redo have arrows in their text only in the ops row; trip and jam read the same
        // in either row.
        QTest::newRow("jam first") << Ids{jam, trip, shift, undo, redo}
                                   << QStringList{u"🚦 Затор"_s, u"🚛 Старт\nрейсу"_s,
                                                  u"🟢 Зміна\nвідкрита"_s}
                                   << QStringList{u"↩ Відмінити"_s, u"↪ Вперед"_s};
    }
    void theRowsOfALayout()
    {
        QFETCH(Ids, order);
        QFETCH(QStringList, top);
        QFETCH(QStringList, ops);
        const DriverChromePrefs prefs{order};

        // The shift has to be open here, since the ops row is empty otherwise.
        QCOMPARE(labelsOf(DriverChromeTiles::topRow(prefs.topRow(), openShift)), top);
        QCOMPARE(labelsOf(DriverChromeTiles::opsRow(prefs.opsRow(), openShift)), ops);
    }

    void theTopRowIsPaddedWithTheJamTile()
    {
        // One id short gives one jam tile, none at all gives three, so padding may repeat an id.
        // The parentheses around the list keep the macro from splitting it at its commas.
        QCOMPARE(idsOf(DriverChromeTiles::topRow({trip, undo}, openShift)), (Ids{trip, undo, jam}));
        QCOMPARE(idsOf(DriverChromeTiles::topRow({}, openShift)), (Ids{jam, jam, jam}));
    }

    void theOpsRowIsAbsentWhileTheShiftIsClosed()
    {
        QVERIFY(DriverChromeTiles::opsRow({trip, jam}, {}).isEmpty());
        // The ops row, unlike the top row, is not padded: no ids give no tiles.
        QVERIFY(DriverChromeTiles::opsRow({}, openShift).isEmpty());
    }

    void stackBadges_data()
    {
        QTest::addColumn<DriverChromeState>("state");
        QTest::addColumn<std::optional<QString>>("undoBadge");
        QTest::addColumn<bool>("undoActs");
        // The badge is the undo count over the depth of the undo list, so a count of 3 reads 3/5.
        QTest::newRow("three to undo")
            << DriverChromeState{.shiftOpen = true, .canUndo = true, .undoCount = 3}
            << std::optional<QString>(u"3/5"_s) << true;
        QTest::newRow("nothing to undo: no badge, dimmed")
            << DriverChromeState{.shiftOpen = true} << std::optional<QString>() << false;
        QTest::newRow("busy: the badge stays, the tile is off")
            << DriverChromeState{.shiftOpen = true,
                                 .canUndo = true,
                                 .undoCount = 2,
                                 .screenBusy = true}
            << std::optional<QString>(u"2/5"_s) << false;
        // A closed shift switches the tile off but, like a busy screen, leaves its badge in place.
        QTest::newRow("shift closed") << DriverChromeState{.canUndo = true, .undoCount = 1}
                                      << std::optional<QString>(u"1/5"_s) << false;
    }
    void stackBadges()
    {
        QFETCH(DriverChromeState, state);
        QFETCH(std::optional<QString>, undoBadge);
        QFETCH(bool, undoActs);
        const DriverChromeTile tile = topTileOf(undo, state);

        QCOMPARE(tile.badge, undoBadge);
        QCOMPARE(tile.enabled, undoActs);
        QCOMPARE(tile.tapActs, undoActs);
        QVERIFY(!tile.longPressActs);
    }

    // The shift tile: a tap acts only with the shift closed, a long press whenever not busy.
    void theShiftTilePresses_data()
    {
        QTest::addColumn<DriverChromeState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tapActs");
        QTest::addColumn<bool>("longPressActs");
        QTest::addColumn<DriverChromeTone>("tone");
        QTest::newRow("closed") << DriverChromeState{} << u"🔴 Зміна\nзакрита"_s << true << true
                                << DriverChromeTone::red;
        QTest::newRow("open") << openShift << u"🟢 Зміна\nвідкрита"_s << false
                              << true << DriverChromeTone::green;
        QTest::newRow("closing") << DriverChromeState{.shiftOpen = true, .screenBusy = true}
                                 << u"🟢 Зміна\nвідкрита"_s << false << false
                                 << DriverChromeTone::green;
        QTest::newRow("a break of 25 minutes")
            << DriverChromeState{.shiftOpen = true, .paused = true, .pauseMinutes = 25}
            << u"☕ Пауза\n25 хв"_s << false << true << DriverChromeTone::orange;
        // The break decides the label and the tone, while the tap still goes by the shift: it is
        // closed here, so a tap acts.
        QTest::newRow("a break shows whatever the shift state")
            << DriverChromeState{.paused = true, .pauseMinutes = 7} << u"☕ Пауза\n7 хв"_s << true
            << true << DriverChromeTone::orange;
    }
    void theShiftTilePresses()
    {
        QFETCH(DriverChromeState, state);
        QFETCH(QString, label);
        QFETCH(bool, tapActs);
        QFETCH(bool, longPressActs);
        QFETCH(DriverChromeTone, tone);
        const DriverChromeTile top = topTileOf(shift, state);

        QCOMPARE(top.label, label);
        QCOMPARE(top.tapActs, tapActs);
        QCOMPARE(top.longPressActs, longPressActs);
        // The hold hint shows exactly when a long press would act.
        QCOMPARE(top.showsHoldHint, longPressActs);
        // Being enabled depends only on the screen not being busy. With the shift open the tile
        // stays enabled although a tap does nothing, because the long press still acts.
        QCOMPARE(top.enabled, !state.screenBusy);
        QCOMPARE(top.tone, tone);
        // With the shift closed the ops row is empty and has no first tile to take.
        if (state.shiftOpen) {
            const DriverChromeTile ops = DriverChromeTiles::opsRow({shift}, state).first();
            QCOMPARE(ops.tapActs, tapActs);
            QCOMPARE(ops.longPressActs, longPressActs);
            // The ops label is the same for an open shift, a break and a busy screen; only the top
            // tile spells out the state.
            QCOMPARE(ops.label, u"🛰 Зміна\n(утримуй)"_s);
        }
    }

    void tripAndJamActWithTheShiftOpenAndNotBusy_data()
    {
        QTest::addColumn<DriverChromeState>("state");
        QTest::addColumn<bool>("topActs");
        QTest::addColumn<bool>("opsActs");
        QTest::newRow("open") << openShift << true << true;
        QTest::newRow("busy") << DriverChromeState{.shiftOpen = true, .screenBusy = true} << false
                              << false;
        QTest::newRow("closed, a trip kept in storage")
            << DriverChromeState{.tripActive = true} << false << false;
    }
    void tripAndJamActWithTheShiftOpenAndNotBusy()
    {
        QFETCH(DriverChromeState, state);
        QFETCH(bool, topActs);
        QFETCH(bool, opsActs);
        // The row is padded to three, so the loop also covers the extra jam tile.
        for (const DriverChromeTile &tile : DriverChromeTiles::topRow({trip, jam}, state)) {
            QCOMPARE(tile.tapActs, topActs);
            QCOMPARE(tile.enabled, topActs);
        }
        // With the shift closed this row is empty and the loop has nothing to compare.
        for (const DriverChromeTile &tile : DriverChromeTiles::opsRow({trip, jam}, state)) {
            QCOMPARE(tile.tapActs, opsActs);
            QCOMPARE(tile.enabled, opsActs);
        }
    }

    void aRunningTripShowsTheFinish()
    {
        const DriverChromeState running{.shiftOpen = true, .tripActive = true};
        const DriverChromeTile tile = topTileOf(trip, running);
        QCOMPARE(tile.label, u"✅ Фініш\nрейсу"_s);
        QCOMPARE(tile.tone, DriverChromeTone::purple);
        QCOMPARE(tile.icon, DriverChromeIcon::flag);
        QCOMPARE(topTileOf(trip, openShift).icon, DriverChromeIcon::truck);
    }

    void theOpsRowUndoNeedsOnlySomethingToUndo()
    {
        // No undo count is given: the flag is enough for the tile to act. Redo has no such flag
        // set and stays off.
        const DriverChromeState state{.shiftOpen = true, .canUndo = true};
        const QList<DriverChromeTile> tiles = DriverChromeTiles::opsRow({undo, redo}, state);
        QVERIFY(tiles.at(0).tapActs);
        QVERIFY(tiles.at(0).enabled);
        QVERIFY(!tiles.at(1).tapActs);
        QVERIFY(!tiles.at(1).enabled);
    }

    void draggingInTheEditor_data()
    {
        QTest::addColumn<int>("from");
        // The target is a gap between rows, counted before the dragged row is taken out, so 5
        // means after the last one. Moving 1 to 3 takes redo out and puts it back at index 2, just
        // ahead of trip.
        QTest::addColumn<int>("to");
        QTest::addColumn<Ids>("order");
        QTest::newRow("first to the end") << 0 << 5 << Ids{redo, shift, trip, jam, undo};
        QTest::newRow("last to the top") << 4 << 0 << Ids{jam, undo, redo, shift, trip};
        QTest::newRow("one down") << 1 << 3 << Ids{undo, shift, redo, trip, jam};
        QTest::newRow("onto itself") << 2 << 2 << Ids{undo, redo, shift, trip, jam};
        // A row can be taken from 0 to 4 and dropped at 0 to 5; a move outside these ranges leaves
        // the order as it was.
        QTest::newRow("from outside") << 5 << 0 << Ids{undo, redo, shift, trip, jam};
        QTest::newRow("beyond the end") << 0 << 6 << Ids{undo, redo, shift, trip, jam};
    }
    void draggingInTheEditor()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Ids, order);
        DriverChromeLayoutDraft draft{DriverChromePrefs()};
        draft.move(from, to);
        QCOMPARE(draftOrder(draft), order);
    }

    void theEditorRowsFollowTheOrder()
    {
        DriverChromeLayoutDraft draft{DriverChromePrefs{{jam, trip, shift, undo, redo}}};
        // Jam goes from the top to the end, giving trip, shift, undo, redo, jam.
        draft.move(0, 5);

        const QList<DriverChromeLayoutDraft::Row> rows = draft.rows();
        QCOMPARE(rows.size(), 5);
        // The position text counts from 1 and names the row: places 1 to 3 are the top, 4 and 5
        // the bottom.
        QCOMPARE(rows.at(0),
                 (DriverChromeLayoutDraft::Row{trip, u"Старт / фініш рейсу"_s, u"1 · верх"_s}));
        QCOMPARE(rows.at(2), (DriverChromeLayoutDraft::Row{undo, u"Відмінити"_s, u"3 · верх"_s}));
        QCOMPARE(rows.at(4), (DriverChromeLayoutDraft::Row{jam, u"Затор"_s, u"5 · низ"_s}));

        // Resetting goes back to the default order, not to the jam-first order the draft was
        // opened with.
        draft.reset();
        QCOMPARE(draftOrder(draft), DriverChromePrefs::defaultOrder());
    }
};

// Runs without a GUI application, as the tiles are plain values. The moc include that follows is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDriverChrome)
#include "tst_driver_chrome.moc"
