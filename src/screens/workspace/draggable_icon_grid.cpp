/*
 * Lays tiles out in square cells and turns their hold and drag signals into reorder requests.
 * During a drag m_dragged is the tile taken, m_hover the tile under the mouse, and m_carried a
 * picture of the tile floating over the window. A drop and a choice in the move menu both end in
 * applyReorder(), which emits reorderRequested(). The tiles themselves keep their places here, and
 * indexes stay those given in the constructor.
 */
#include "draggable_icon_grid.h"

#include "core/workspace/workspace_moves.h"
#include "menu_or_drag_tile.h"
#include "workspace_move_menu.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

// At least one column is kept, since the row and cell sums divide by it. Tiles fill row by row:
// with 4 columns, index 5 lands in row 1, column 1.
DraggableIconGrid::DraggableIconGrid(const QList<WorkspaceTileDef> &tiles, int columns,
                                     Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_columns(std::max(1, columns))
    , m_grid(new QGridLayout(this))
{
    setObjectName(u"draggableIconGrid"_s);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(gap);
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int index = 0; index < tiles.size(); ++index) {
        auto *tile = new MenuOrDragTile(tiles.at(index), index, clock, this);
        connect(tile, &MenuOrDragTile::tapped, this, &DraggableIconGrid::tapped);
        connect(tile, &MenuOrDragTile::menuRequested, this, &DraggableIconGrid::showMoveMenu);
        connect(tile, &MenuOrDragTile::dragStarted, this, &DraggableIconGrid::dragStarted);
        connect(tile, &MenuOrDragTile::dragMoved, this, &DraggableIconGrid::dragMoved);
        connect(tile, &MenuOrDragTile::dragEnded, this, &DraggableIconGrid::dragEnded);
        m_grid->addWidget(tile, index / m_columns, index % m_columns);
        m_tiles << tile;
    }
}

WorkspaceMoveMenu *DraggableIconGrid::moveMenu() const
{
    return m_moveMenu;
}

int DraggableIconGrid::cellSize(int width) const
{
    // With 4 columns, a width of 400 gives (400 - 24) / 4 = 94. A width of 1000 would give 244 and
    // is held at 120, and 100 would give 19 and is held at 48.
    return std::clamp((width - gap * (m_columns - 1)) / m_columns, minCell, maxCell);
}

int DraggableIconGrid::widthFor(int cell) const
{
    return m_columns * cell + gap * (m_columns - 1);
}

QSize DraggableIconGrid::minimumSizeHint() const
{
    const int width = widthFor(minCell);
    return {width, heightForWidth(width)};
}

QSize DraggableIconGrid::sizeHint() const
{
    const int width = widthFor(maxCell);
    return {width, heightForWidth(width)};
}

int DraggableIconGrid::heightForWidth(int width) const
{
    // Rounds up, so that a partly filled last row counts: 9 tiles in 4 columns make 3 rows.
    const int rows = int((m_tiles.size() + m_columns - 1) / m_columns);
    // An empty grid is caught first, as the sum would give it minus one gap. Three rows of 94 take
    // 282 + 16 = 298.
    return rows == 0 ? 0 : rows * cellSize(width) + (rows - 1) * gap;
}

void DraggableIconGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int cell = cellSize(width());
    for (MenuOrDragTile *tile : std::as_const(m_tiles))
        tile->setFixedSize(cell, cell);
    // Tiles have fixed sizes, so the height must follow the width or the lower rows could be cut
    // off.
    setMinimumHeight(heightForWidth(width()));
}

void DraggableIconGrid::dragStarted(int index, QPoint grabbedAt)
{
    m_dragged = index;
    m_hover.reset();
    MenuOrDragTile *tile = m_tiles.at(index);
    // The copy keeps the point it was grabbed by under the mouse.
    const double scale = double(carriedSize) / std::max(1, tile->width());
    m_grabbedAt = QPoint(qRound(grabbedAt.x() * scale), qRound(grabbedAt.y() * scale));
    // Before the picture is taken, so that the copy shows the highlighted frame.
    tile->setHighlighted(true);
    // A child of the window, not of the grid, so that it is not clipped at the grid's edges.
    m_carried = new QLabel(window());
    m_carried->setObjectName(u"carriedTile"_s);
    m_carried->setPixmap(tile->grab().scaled(carriedSize, carriedSize, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
    m_carried->setFixedSize(carriedSize, carriedSize);
    m_carried->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_carried->move(window()->mapFromGlobal(tile->mapToGlobal(grabbedAt)) - m_grabbedAt);
    m_carried->show();
    m_carried->raise();
    // After the picture is taken, or the copy would be faint as well.
    tile->setCarried(true);
    highlight();
}

void DraggableIconGrid::dragMoved(QPoint position)
{
    if (!m_dragged)
        return;
    if (m_carried)
        m_carried->move(window()->mapFromGlobal(position) - m_grabbedAt);
    // Becomes empty over a gap or outside the grid, which takes the highlight off the last target.
    m_hover = indexAt(position);
    highlight();
}

void DraggableIconGrid::dragEnded(QPoint position)
{
    // The drag is cleared before anything else, so highlight() below turns off all tiles and a
    // slot of reorderRequested() finds no drag going on.
    const std::optional<int> dragged = std::exchange(m_dragged, std::nullopt);
    m_hover.reset();
    delete m_carried;
    m_carried = nullptr;
    if (dragged)
        m_tiles.at(*dragged)->setCarried(false);
    highlight();
    const std::optional<int> target = indexAt(position);
    // A place takes the tile only when it is another one.
    if (dragged && target && *target != *dragged)
        applyReorder(*dragged, *target);
}

std::optional<int> DraggableIconGrid::indexAt(QPoint globalPosition) const
{
    for (int index = 0; index < m_tiles.size(); ++index) {
        const MenuOrDragTile *tile = m_tiles.at(index);
        // Takes a global position, so the answer does not depend on which widget got the mouse
        // event. The gaps between cells belong to no tile.
        if (tile->rect().contains(tile->mapFromGlobal(globalPosition)))
            return index;
    }
    return std::nullopt;
}

void DraggableIconGrid::highlight()
{
    for (int index = 0; index < m_tiles.size(); ++index)
        m_tiles.at(index)->setHighlighted(m_dragged && (index == *m_dragged || index == m_hover));
}

void DraggableIconGrid::showMoveMenu(int index)
{
    // Only one menu is open at a time. The guarded pointer turns null once a menu is deleted, so
    // an old one is not touched.
    if (m_moveMenu)
        m_moveMenu->close();
    m_moveMenu = new WorkspaceMoveMenu(index, int(m_tiles.size()), m_columns, this);
    connect(m_moveMenu, &WorkspaceMoveMenu::moveChosen, this, &DraggableIconGrid::applyReorder);
    m_moveMenu->open();
}

void DraggableIconGrid::applyReorder(int from, int to)
{
    // When no move comes back for this pair of places, nothing is emitted.
    if (const auto move = WorkspaceMoves::reported(from, to, int(m_tiles.size())))
        Q_EMIT reorderRequested(move->from, move->to);
}
