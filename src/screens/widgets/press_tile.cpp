#include "press_tile.h"

#include "core/platform/clock.h"

#include <QMouseEvent>

PressTile::PressTile(Clock &clock, QWidget *parent)
    : QFrame(parent)
    , m_holdTimer(clock.createTimer())
{
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer.get(), &ClockTimer::timeout, this, &PressTile::holdReached);
}

PressTile::~PressTile()
{
    m_holdTimer->stop();
}

void PressTile::setPresses(bool tapActs, bool longPressActs)
{
    m_tapActs = tapActs;
    m_longPressActs = longPressActs;
    setCursor(tapActs || longPressActs ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PressTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_pressed = true;
    m_holdTimer->start(longPressDelay);
}

void PressTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QFrame::mouseReleaseEvent(event);
    m_pressed = false;
    const bool beforeHold = m_holdTimer->isActive();
    m_holdTimer->stop();
    // Without a long-press action a long hold is still a tap.
    const bool tap = beforeHold || !m_longPressActs;
    if (tap && m_tapActs && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void PressTile::holdReached()
{
    if (m_pressed && m_longPressActs)
        Q_EMIT longPressed();
}
