#pragma once

#include <QStringList>

#include <optional>

// The arithmetic of moving a tile of the workspace grid, by dragging it onto another place or
// by the move menu. Places count from 0 among n tiles.
//
// A move travels from the grid to its screen as (from, to) where "to" counts places before the
// moved tile is taken out: a tile dropped on a later place is reported one further on. The
// screen then takes the tile out and puts it back, so it ends on the place it was dropped on.
class WorkspaceMoves
{
public:
    struct Move
    {
        int from;
        int to;
        friend bool operator==(const Move &, const Move &) = default;
    };

    // The move the grid reports for the tile at `from` dropped on or moved to place `to`; none
    // for no move or places outside the list.
    [[nodiscard]] static std::optional<Move> reported(int from, int to, int count);
    // The place one step (-1 or +1) away, when there is one.
    [[nodiscard]] static std::optional<int> byStep(int index, int step, int count);
    // The place a page (of pageSize places, 1 to 99) before or after, held inside the list;
    // none when that is the same place.
    [[nodiscard]] static std::optional<int> byPage(int index, int direction, int count,
                                                   int pageSize);
    // The screen's side: the ids with the reported move applied; none when it names no place.
    [[nodiscard]] static std::optional<QStringList> applied(QStringList ids, const Move &move);
};
