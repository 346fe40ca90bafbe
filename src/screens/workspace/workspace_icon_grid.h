#pragma once

#include "core/workspace/workspace_catalog.h"
#include "core/workspace/workspace_prefs.h"

#include <QWidget>

class Clock;
class DraggableIconGrid;
class QScrollArea;

// The driver's workspace grid in the size and orientation of the prefs: upright at its full
// height (the screen scrolls it), or across in a strip of fixed height that scrolls by itself.
// It reports taps and moves; its screen keeps the order.
class WorkspaceIconGrid final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceIconGrid(const QList<WorkspaceTileDef> &tiles, const WorkspacePrefs &prefs,
                      int stripHeight, Clock &clock, QWidget *parent = nullptr);

    [[nodiscard]] DraggableIconGrid *grid() const { return m_grid; }
    // The strip of the across layout; nullptr in the upright one.
    [[nodiscard]] QScrollArea *strip() const { return m_strip; }

Q_SIGNALS:
    void tapped(const QString &id);
    void reorderRequested(int from, int to);

private:
    DraggableIconGrid *m_grid = nullptr;
    QScrollArea *m_strip = nullptr;
};
