/*
 * Turns the driver screen's state into the control tiles of two rows, working out each tile's
 * text, look and which presses act. Both rows build one tile per id from the same state and share
 * the colours, the icons and the shift tile's press rules, so these cannot drift apart. They part
 * ways over a closed shift: the top row keeps its tiles and dims those that need an open shift,
 * while the small row comes back empty. Nothing is kept between calls, so a changed state shows
 * only once the rows are built again.
 */
#include "driver_chrome_tiles.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace {

// A count of 3 gives "3/5"; zero or less gives an empty string, which topTile turns into no badge
// at all. The 5 is literal text, not read from the state.
QString stackBadge(int count)
{
    return count >= 1 ? QString::number(count) + u"/5"_s : QString();
}

QString tripTileLabel(bool tripActive)
{
    return tripActive ? S::u(u"✅ Фініш\nрейсу"_s) : S::u(u"🚛 Старт\nрейсу"_s);
}

// The shift tile acts on a tap only while the shift is closed; a long press always opens its
// menu.
void setShiftPresses(DriverChromeTile &tile, const DriverChromeState &state)
{
    tile.tapActs = !state.shiftOpen && !state.screenBusy;
    // A busy screen switches the hold off too, whether the shift is open or closed.
    tile.longPressActs = !state.screenBusy;
}

// The colour and icon of a control, the same in both rows.
void setChromeLook(DriverChromeTile &tile, const DriverChromeState &state)
{
    // There is no default: an id without a case would keep the tile's initial look, orange with
    // the undo icon.
    switch (tile.id) {
    case DriverChromeId::undo:
        tile.tone = DriverChromeTone::orange;
        tile.icon = DriverChromeIcon::undo;
        return;
    case DriverChromeId::redo:
        tile.tone = DriverChromeTone::blueGrey;
        tile.icon = DriverChromeIcon::redo;
        return;
    case DriverChromeId::shift:
        // A break is tested first, so it outranks open and closed in both colour and icon.
        tile.tone = state.paused ? DriverChromeTone::orange
            : state.shiftOpen    ? DriverChromeTone::green
                                 : DriverChromeTone::red;
        tile.icon = state.paused ? DriverChromeIcon::coffee : DriverChromeIcon::satellite;
        return;
    case DriverChromeId::trip:
        tile.tone = state.tripActive ? DriverChromeTone::purple : DriverChromeTone::green;
        tile.icon = state.tripActive ? DriverChromeIcon::flag : DriverChromeIcon::truck;
        return;
    case DriverChromeId::jam:
        tile.tone = DriverChromeTone::red;
        tile.icon = DriverChromeIcon::trafficLight;
        return;
    }
}

DriverChromeTile topTile(DriverChromeId id, const DriverChromeState &state)
{
    DriverChromeTile tile{.id = id};
    setChromeLook(tile, state);
    // Undo, redo, trip and jam need an open shift and an idle screen in this row; the shift tile
    // must not use this, or a closed shift could not be opened by its tap.
    const bool free = state.shiftOpen && !state.screenBusy;
    switch (id) {
    case DriverChromeId::undo:
    case DriverChromeId::redo: {
        const bool undo = id == DriverChromeId::undo;
        tile.label = undo ? S::u(u"Відмінити"_s) : S::u(u"Вперед"_s);
        // The badge follows the count alone: a stack of 3 still shows "3/5" on a tile dimmed by a
        // busy screen.
        const QString badge = stackBadge(undo ? state.undoCount : state.redoCount);
        if (!badge.isEmpty())
            tile.badge = badge;
        tile.enabled = (undo ? state.canUndo : state.canRedo) && free;
        tile.tapActs = tile.enabled;
        break;
    }
    case DriverChromeId::shift:
        // Same precedence as in setChromeLook, so the pause text and the coffee icon appear
        // together.
        if (state.paused) {
            tile.label = S::fmt(u"chrome_break_min"_s, {{u"minutes"_s, state.pauseMinutes}},
                                u"☕ Пауза\n{minutes} хв"_s);
        } else {
            tile.label = state.shiftOpen ? S::u(u"🟢 Зміна\nвідкрита"_s)
                                         : S::u(u"🔴 Зміна\nзакрита"_s);
        }
        tile.enabled = !state.screenBusy;
        setShiftPresses(tile, state);
        break;
    case DriverChromeId::trip:
        tile.label = tripTileLabel(state.tripActive);
        tile.enabled = free;
        tile.tapActs = free;
        break;
    case DriverChromeId::jam:
        tile.label = S::u(u"🚦 Затор"_s);
        tile.enabled = free;
        tile.tapActs = free;
        break;
    }
    // Has to come after the switch, which sets longPressActs. Only the shift case sets it, so the
    // other tiles carry no hint, and the shift tile loses its own while the screen is busy.
    tile.showsHoldHint = tile.longPressActs;
    return tile;
}

DriverChromeTile opsTile(DriverChromeId id, const DriverChromeState &state)
{
    DriverChromeTile tile{.id = id};
    setChromeLook(tile, state);
    // No test of shiftOpen here: opsRow builds no tiles at all for a closed shift.
    const bool free = !state.screenBusy;
    switch (id) {
    case DriverChromeId::undo:
        tile.label = S::u(u"↩ Відмінити"_s);
        tile.tapActs = state.canUndo && free;
        break;
    case DriverChromeId::redo:
        tile.label = S::u(u"↪ Вперед"_s);
        tile.tapActs = state.canRedo && free;
        break;
    case DriverChromeId::shift:
        // This row has no pause text; a break shows only in the tile's colour and icon.
        tile.label = state.shiftOpen ? S::u(u"🛰 Зміна\n(утримуй)"_s)
                                     : S::u(u"🛰 Зміна\nзакрита"_s);
        setShiftPresses(tile, state);
        break;
    case DriverChromeId::trip:
        tile.label = tripTileLabel(state.tripActive);
        tile.tapActs = free;
        break;
    case DriverChromeId::jam:
        tile.label = S::u(u"🚦 Затор"_s);
        tile.tapActs = free;
        break;
    }
    // With the shift open and the screen idle the shift tile has tapActs false but longPressActs
    // true, so it is still drawn in full colour.
    tile.enabled = tile.tapActs || tile.longPressActs;
    return tile;
}

} // namespace

QList<DriverChromeTile> DriverChromeTiles::topRow(const QList<DriverChromeId> &ids,
                                                  const DriverChromeState &state)
{
    // first() must not be asked for more ids than there are, hence the minimum. Surplus ids are
    // cut from the end; a single id is followed by two jam tiles, and jam may then appear more
    // than once.
    QList<DriverChromeId> shown = ids.first(std::min(ids.size(), DriverChromePrefs::topRowSize));
    while (shown.size() < DriverChromePrefs::topRowSize)
        shown.append(DriverChromeId::jam);
    QList<DriverChromeTile> tiles;
    for (const DriverChromeId id : shown)
        tiles.append(topTile(id, state));
    return tiles;
}

QList<DriverChromeTile> DriverChromeTiles::opsRow(const QList<DriverChromeId> &ids,
                                                  const DriverChromeState &state)
{
    QList<DriverChromeTile> tiles;
    if (!state.shiftOpen)
        return tiles;
    // Unlike the top row, the ids are neither cut nor padded, and their order is kept.
    for (const DriverChromeId id : ids)
        tiles.append(opsTile(id, state));
    return tiles;
}
