/*
 * Works out where a moved tile lands and applies a reported move to the list of ids. reported()
 * and applied() share one convention for later places, so they must change together.
 */
#include "workspace_moves.h"

#include <algorithm>

std::optional<WorkspaceMoves::Move> WorkspaceMoves::reported(int from, int to, int count)
{
    if (to == from || from < 0 || to < 0 || from >= count || to > count)
        return std::nullopt;
    // Among four tiles, dropping 1 on 3 reports (1, 4), and applied() turns the 4 back into 3.
    return Move{from, to > from ? to + 1 : to};
}

std::optional<int> WorkspaceMoves::byStep(int index, int step, int count)
{
    const int target = index + step;
    if (target < 0 || target >= count)
        return std::nullopt;
    return target;
}

std::optional<int> WorkspaceMoves::byPage(int index, int direction, int count, int pageSize)
{
    if (count <= 0)
        return std::nullopt;
    const int step = std::clamp(pageSize, 1, 99);
    // From index 7 of 10, a page of 4 forward gives 11, held at 9.
    const int target = std::clamp(index + direction * step, 0, count - 1);
    if (target == index)
        return std::nullopt;
    return target;
}

std::optional<QStringList> WorkspaceMoves::applied(QStringList ids, const Move &move)
{
    const int count = int(ids.size());
    if (move.from < 0 || move.from >= count)
        return std::nullopt;
    const int target = move.from < move.to ? move.to - 1 : move.to;
    if (target < 0 || target >= count)
        return std::nullopt;
    ids.move(move.from, target);
    return ids;
}
