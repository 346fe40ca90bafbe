/*
 * Builds the workspace grid either straight into its own layout or inside a scroll strip,
 * depending on the orientation in the prefs. Taps and reorder requests of the inner grid are
 * passed on as this widget's own signals, so the order of the tiles is never changed here.
 */
#include "workspace_icon_grid.h"

#include "draggable_icon_grid.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WorkspaceIconGrid::WorkspaceIconGrid(const QList<WorkspaceTileDef> &tiles,
                                     const WorkspacePrefs &prefs, int stripHeight, Clock &clock,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"workspaceIconGrid"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without tiles the widget shrinks to 0 by 0 and both grid() and strip() stay nullptr, so
    // callers must check them.
    if (tiles.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    m_grid = new DraggableIconGrid(tiles, prefs.tilesPerRow(), clock);
    connect(m_grid, &DraggableIconGrid::tapped, this, &WorkspaceIconGrid::tapped);
    connect(m_grid, &DraggableIconGrid::reorderRequested, this,
            &WorkspaceIconGrid::reorderRequested);
    if (prefs.orientation == WorkspaceOrientation::vertical) {
        layout->addWidget(m_grid);
        return;
    }
    m_strip = new QScrollArea(this);
    m_strip->setObjectName(u"workspaceStrip"_s);
    m_strip->setFixedHeight(stripHeight);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidget(m_grid);
    layout->addWidget(m_strip);
}
