#pragma once

#include "core/workspace/workspace_catalog.h"

#include <QFrame>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// One tile of the workspace grid and what a press on it means: released before 500 ms a tap,
// between 500 and 900 ms the move menu, held 900 ms a drag of the tile that follows the mouse
// until it is released.
class MenuOrDragTile final : public QFrame
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds menuDelay{500};
    static constexpr std::chrono::milliseconds dragDelay{900};

    MenuOrDragTile(const WorkspaceTileDef &tile, int index, Clock &clock,
                   QWidget *parent = nullptr);
    ~MenuOrDragTile() override;

    [[nodiscard]] const WorkspaceTileDef &tile() const { return m_tile; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Shown faint while it is carried elsewhere.
    void setCarried(bool carried);

Q_SIGNALS:
    void tapped(const QString &id);
    void menuRequested(int index);
    // Positions are global.
    void dragStarted(int index, QPoint grabbedAt);
    void dragMoved(QPoint position);
    void dragEnded(QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void startDrag();
    void stopTimers();
    void paintFrame();

    WorkspaceTileDef m_tile;
    int m_index;
    std::unique_ptr<ClockTimer> m_menuTimer;
    std::unique_ptr<ClockTimer> m_dragTimer;
    QPoint m_pressedAt;
    bool m_pressed = false;
    bool m_menuArmed = false;
    bool m_dragging = false;
    bool m_highlighted = false;
};
