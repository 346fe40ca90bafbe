/*
 * Shows the given apps as tiles in a scrolling grid, or a notice when there are none. setApps
 * rebuilds the tiles and passes their two click signals on as the grid's own; layOut then places
 * and sizes them, and runs again on each resize. Column count and tile size are computed from this
 * widget's own width, not from the scroll area's.
 */
#include "desktop_home_grid.h"

#include "app_icon_tile.h"
#include "core/l10n/s.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DesktopHomeGrid::DesktopHomeGrid(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_area(new QWidget)
    , m_grid(new QGridLayout(m_area))
    , m_empty(new QLabel(S::u(u"Немає доступних модулів для цієї ролі"_s), this))
{
    setObjectName(u"desktopHomeGrid"_s);
    auto *heading = new QLabel(S::u(u"Оберіть розділ"_s), this);
    heading->setObjectName(u"gridHeading"_s);
    heading->setStyleSheet(u"font-size: 20px; font-weight: bold;"_s);
    auto *hint = new QLabel(S::u(u"Клік = окреме вікно ОС (можна тримати мапу + CMR + маршрути "
                                 "поруч). ПКМ — у цьому вікні."_s),
                            this);
    hint->setObjectName(u"gridHint"_s);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #90A4AE;"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    // The notice and the scroll area have the same stretch in the column. A hidden widget takes no
    // room there, so whichever one setApps shows fills the space.
    m_empty->hide();

    m_grid->setSpacing(spacing);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The scroll area takes ownership of m_area, which was created without a parent and already
    // has its grid layout.
    m_scroll->setWidget(m_area);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    column->addWidget(heading);
    column->addWidget(hint);
    column->addSpacing(8);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_empty, 1);
}

// The bounds are inclusive and tested from the widest down, so 1100 gives 5 columns and 1099 gives
// 4.
int DesktopHomeGrid::columnsFor(double width)
{
    if (width >= 1400)
        return 6;
    if (width >= 1100)
        return 5;
    if (width >= 800)
        return 4;
    return 3;
}

void DesktopHomeGrid::setApps(const QList<DeskApp> &apps)
{
    // An unchanged list keeps its tiles. This matters when a tile's click leads back here through
    // the shell's refresh: the tile must survive until its signal has returned. The comparison
    // includes badge counts, so a new count rebuilds the tiles. Without tiles the work is always
    // done, so that a first, empty list still brings up the notice.
    if (apps == m_apps && !m_tiles.isEmpty())
        return;
    m_apps = apps;
    // Deleting a tile also takes it out of the grid layout and ends its connections.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    for (const DeskApp &app : apps) {
        auto *tile = new AppIconTile(app, m_area);
        connect(tile, &AppIconTile::openRequested, this, &DesktopHomeGrid::openRequested);
        connect(tile, &AppIconTile::openHereRequested, this, &DesktopHomeGrid::openHereRequested);
        m_tiles << tile;
    }
    m_scroll->setVisible(!apps.isEmpty());
    m_empty->setVisible(apps.isEmpty());
    layOut();
}

AppIconTile *DesktopHomeGrid::tileOf(const QString &appId) const
{
    for (AppIconTile *tile : m_tiles) {
        if (tile->app().id == appId)
            return tile;
    }
    return nullptr;
}

void DesktopHomeGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DesktopHomeGrid::layOut()
{
    m_columns = columnsFor(width());
    // The scroll area gets its new width only after this one's; room is kept for its bar.
    const QMargins margins = layout()->contentsMargins();
    const int available = width() - margins.left() - margins.right()
        - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: a width of 1100 with margins of 24 and a 16-pixel scroll bar leaves 1036. Five
    // columns have four gaps, 64 in all, so a tile is 972 / 5 = 194 wide and 194 / 0.95, rounded
    // to 204, high. The lower limit of 80 keeps the size positive when the widget is still very
    // narrow.
    const int tileWidth = std::max(80, (available - spacing * (m_columns - 1)) / m_columns);
    const int tileHeight = qRound(tileWidth / tileAspect);
    for (int index = 0; index < m_tiles.size(); ++index) {
        AppIconTile *tile = m_tiles.at(index);
        // Taken out first because the cell changes with the column count: the tile at index 7 sits
        // in row 1, column 2 with five columns, but in row 1, column 3 with four. Removing it from
        // the layout does not delete it.
        m_grid->removeWidget(tile);
        m_grid->addWidget(tile, index / m_columns, index % m_columns);
        tile->setFixedSize(tileWidth, tileHeight);
    }
}
