#pragma once

#include "core/workspace/workspace_catalog.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Clock;
class MenuOrDragTile;
class QGridLayout;
class QLabel;
class WorkspaceMoveMenu;

// The workspace tiles in square cells, a given number to a row. A tile held long enough is
// carried with the mouse and dropped on another place; a shorter hold opens its move menu.
// Either way the grid reports the move and leaves the order to its screen.
class DraggableIconGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gap = 8;
    static constexpr int carriedSize = 96;
    // A cell follows the grid's width between these sides: a wide desktop window gets a row of
    // icons, not a wall of them.
    static constexpr int minCell = 48;
    static constexpr int maxCell = 120;

    DraggableIconGrid(const QList<WorkspaceTileDef> &tiles, int columns, Clock &clock,
                      QWidget *parent = nullptr);

    [[nodiscard]] const QList<MenuOrDragTile *> &tiles() const { return m_tiles; }
    [[nodiscard]] std::optional<int> draggedIndex() const { return m_dragged; }
    [[nodiscard]] std::optional<int> hoverIndex() const { return m_hover; }
    // The open move menu, while it is shown.
    [[nodiscard]] WorkspaceMoveMenu *moveMenu() const;
    // The copy of the tile that follows the mouse, while one is carried.
    [[nodiscard]] QLabel *carried() const { return m_carried; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // From the cells' sides alone: the tiles sized for the current width never hold the grid
    // at that width.
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(const QString &id);
    // from, and to counted before the tile is taken out (see WorkspaceMoves).
    void reorderRequested(int from, int to);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void dragStarted(int index, QPoint grabbedAt);
    void dragMoved(QPoint position);
    void dragEnded(QPoint position);
    void showMoveMenu(int index);
    void applyReorder(int from, int to);
    [[nodiscard]] std::optional<int> indexAt(QPoint globalPosition) const;
    [[nodiscard]] int cellSize(int width) const;
    [[nodiscard]] int widthFor(int cell) const;
    void highlight();

    int m_columns;
    QGridLayout *m_grid;
    QList<MenuOrDragTile *> m_tiles;
    std::optional<int> m_dragged;
    std::optional<int> m_hover;
    QPoint m_grabbedAt;
    QLabel *m_carried = nullptr;
    QPointer<WorkspaceMoveMenu> m_moveMenu;
};
