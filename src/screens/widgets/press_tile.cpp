#include "press_tile.h"

#include "core/platform/clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

namespace {

// How often a held tile redraws its progress.
constexpr auto holdFrame = 40ms;
constexpr int holdBarHeight = 5;
constexpr qreal tileCornerRadius = 10;

} // namespace

PressTile::PressTile(Clock &clock, QWidget *parent)
    : QFrame(parent)
    , m_clock(clock)
    , m_holdTimer(clock.createTimer())
    , m_holdFrames(clock.createTimer())
{
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer.get(), &ClockTimer::timeout, this, &PressTile::holdReached);
    connect(m_holdFrames.get(), &ClockTimer::timeout, this, qOverload<>(&QWidget::update));
}

PressTile::~PressTile()
{
    m_holdTimer->stop();
    m_holdFrames->stop();
}

void PressTile::setPresses(bool tapActs, bool longPressActs)
{
    m_tapActs = tapActs;
    m_longPressActs = longPressActs;
    setCursor(tapActs || longPressActs ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

qreal PressTile::holdProgress() const
{
    if (!m_holding)
        return 0;
    const qint64 held = m_holdStart.msecsTo(m_clock.now());
    return std::clamp(qreal(held) / qreal(longPressDelay.count()), 0.0, 1.0);
}

bool PressTile::event(QEvent *event)
{
    // A modal dialog over the window takes the release with it: the press ends here, or its
    // long press would act under the dialog.
    if (event->type() == QEvent::WindowBlocked)
        endPress();
    return QFrame::event(event);
}

void PressTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    m_pressed = true;
    m_holdTimer->start(longPressDelay);
    if (m_longPressActs) {
        m_holding = true;
        m_holdStart = m_clock.now();
        m_holdFrames->start(holdFrame);
    }
}

void PressTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QFrame::mouseReleaseEvent(event);
    m_pressed = false;
    stopHolding();
    const bool beforeHold = m_holdTimer->isActive();
    m_holdTimer->stop();
    // Without a long-press action a long hold is still a tap.
    const bool tap = beforeHold || !m_longPressActs;
    if (tap && m_tapActs && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void PressTile::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const qreal progress = holdProgress();
    if (progress <= 0)
        return;
    // The held part of the tile fills from the left, with a bright bar along its foot, so that
    // the driver sees the long press coming before it acts.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), tileCornerRadius, tileCornerRadius);
    painter.setClipPath(tile);
    const qreal filled = progress * width();
    painter.fillRect(QRectF(0, 0, filled, height()), QColor(255, 255, 255, 40));
    painter.fillRect(QRectF(0, height() - holdBarHeight, filled, holdBarHeight),
                     QColor(255, 255, 255, 220));
}

void PressTile::holdReached()
{
    stopHolding();
    if (m_pressed && m_longPressActs)
        Q_EMIT longPressed();
}

void PressTile::endPress()
{
    m_pressed = false;
    m_holdTimer->stop();
    stopHolding();
}

void PressTile::stopHolding()
{
    if (!std::exchange(m_holding, false))
        return;
    m_holdFrames->stop();
    update();
}
