/*
 * Tells a tap, a menu hold and a drag apart from one left press. The press starts two timers: one
 * only arms the menu, the other starts the drag at once. The release then gives a single result,
 * in this order: the end of a drag, the menu, or a tap. The tile only reports these by signals;
 * its highlighted and carried looks are set from outside.
 */
#include "menu_or_drag_tile.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MenuOrDragTile::MenuOrDragTile(const WorkspaceTileDef &tile, int index, Clock &clock,
                               QWidget *parent)
    : QFrame(parent)
    , m_tile(tile)
    , m_index(index)
    , m_menuTimer(clock.createTimer())
    , m_dragTimer(clock.createTimer())
{
    setObjectName(u"workspaceTile"_s);
    setCursor(Qt::PointingHandCursor);
    auto *icon = new QLabel(m_tile.icon, this);
    icon->setAlignment(Qt::AlignCenter);
    // A tile without its own colour gets a partly transparent white icon.
    const QColor color = m_tile.color.value_or(QColor(255, 255, 255, 178));
    icon->setStyleSheet(
        u"font-size: 32px; color: rgba(%1, %2, %3, %4); border: none;"_s.arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha()));
    auto *label = new QLabel(this);
    label->setObjectName(u"tileLabel"_s);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setStyleSheet(u"border: none;"_s);
    // At most two lines (the whole text is the tooltip), measured in the font the style sheet
    // gives the label, which it has only once polished.
    const QString text = S::u(m_tile.label);
    label->setText(text);
    label->ensurePolished();
    // The height of two sample lines in the label's own font, so the limit follows the font size.
    label->setMaximumHeight(label->fontMetrics().size(0, u"X\nX"_s).height());
    label->setToolTip(text);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 8, 6, 6);
    column->setSpacing(4);
    column->addStretch();
    column->addWidget(icon);
    column->addWidget(label);
    column->addStretch();

    m_menuTimer->setSingleShot(true);
    m_dragTimer->setSingleShot(true);
    connect(m_menuTimer.get(), &ClockTimer::timeout, this, [this] { m_menuArmed = true; });
    connect(m_dragTimer.get(), &ClockTimer::timeout, this, &MenuOrDragTile::startDrag);
    paintFrame();
}

MenuOrDragTile::~MenuOrDragTile()
{
    stopTimers();
}

void MenuOrDragTile::setHighlighted(bool highlighted)
{
    // Skips needless work, since setting a style sheet makes Qt work out the tile's style again
    // and the grid calls this for all its tiles on each drag move.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    paintFrame();
}

void MenuOrDragTile::setCarried(bool carried)
{
    if (!carried) {
        // Qt deletes the effect it had installed, so the one made below needs no other owner.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *faint = new QGraphicsOpacityEffect(this);
    faint->setOpacity(0.35);
    setGraphicsEffect(faint);
}

void MenuOrDragTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press starts from a clean state, so a hold left over from an earlier one cannot fire into
    // it.
    stopTimers();
    m_pressed = true;
    m_menuArmed = false;
    m_dragging = false;
    // Kept in the tile's own coordinates: dragStarted() passes it on as the point the tile is held
    // by.
    m_pressedAt = event->position().toPoint();
    m_menuTimer->start(menuDelay);
    m_dragTimer->start(dragDelay);
}

void MenuOrDragTile::mouseMoveEvent(QMouseEvent *event)
{
    // Qt keeps sending moves to the pressed tile even outside it, so the drag can be followed
    // across the window. Moves before the drag starts are not reported, and they do not cancel the
    // hold.
    if (m_dragging)
        Q_EMIT dragMoved(event->globalPosition().toPoint());
}

void MenuOrDragTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    stopTimers();
    m_pressed = false;
    if (m_dragging) {
        // Cleared before the signal, so that a slot finds the drag finished.
        m_dragging = false;
        Q_EMIT dragEnded(event->globalPosition().toPoint());
    } else if (m_menuArmed) {
        // Opens wherever the mouse was let go; only a tap needs the release to be inside the tile.
        Q_EMIT menuRequested(m_index);
    } else if (rect().contains(event->position().toPoint())) {
        Q_EMIT tapped(m_tile.id);
    }
    // The tile is still used after its signals, so a slot that replaces it must use deleteLater()
    // and not delete it directly.
    m_menuArmed = false;
}

void MenuOrDragTile::startDrag()
{
    if (!m_pressed)
        return;
    m_dragging = true;
    // A hold that became a drag must not open the menu as well, so the menu is disarmed and its
    // timer stopped.
    m_menuArmed = false;
    m_menuTimer->stop();
    Q_EMIT dragStarted(m_index, m_pressedAt);
}

void MenuOrDragTile::stopTimers()
{
    m_menuTimer->stop();
    m_dragTimer->stop();
}

void MenuOrDragTile::paintFrame()
{
    // The selector names the tile, so the background and border are not passed on to the labels
    // inside it.
    setStyleSheet(m_highlighted ? u"QFrame#workspaceTile { background: #333333;"
                                  " border: 2px solid #FFD740; border-radius: 14px; }"_s
                                : u"QFrame#workspaceTile { background: #1E1E1E;"
                                  " border: 1px solid #2E2E2E; border-radius: 14px; }"_s);
}
