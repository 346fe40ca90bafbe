/*
 * Keeps a control floating over a scroll area's viewport, aligned with a placeholder inside the
 * content. The constructor moves the control into the viewport and puts this object's event filter
 * on the viewport and on each widget from the placeholder up to it. A move, resize, show or hide
 * of one of these leads to follow(), which works out the position afresh, so no earlier position
 * has to be remembered.
 */
#include "held_in_view.h"

#include <QEvent>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

HeldInView::HeldInView(QWidget *place, QWidget *control, QScrollArea *area)
    : QObject(area)
    , m_place(place)
    , m_control(control)
    , m_area(area)
    , m_ground(new QWidget(area->viewport()))
{
    QWidget *view = area->viewport();
    m_ground->setObjectName(u"heldControlGround"_s);
    m_ground->setAutoFillBackground(true);
    m_ground->setAttribute(Qt::WA_TransparentForMouseEvents);
    // setParent() hides the control; follow() below shows it again if the place is visible.
    control->setParent(view);
    view->installEventFilter(this);
    // The place moves in the view when the content scrolls and when anything between the two
    // is laid out anew.
    for (QWidget *step = place; step && step != view; step = step->parentWidget())
        step->installEventFilter(this);
    follow();
}

void HeldInView::setBottomClearance(int pixels)
{
    m_bottomClearance = pixels;
    follow();
}

bool HeldInView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HeldInView::follow()
{
    // Either widget may be destroyed before this object, which belongs to the area; its pointer is
    // then null.
    if (!m_place || !m_control)
        return;
    QWidget *view = m_area->viewport();
    if (!m_place->isVisibleTo(view)) {
        m_control->hide();
        m_ground->hide();
        return;
    }
    const QPoint natural = m_place->mapTo(view, QPoint(0, 0));
    // The lowest top the control may have. In a view 600 high with a clearance of 50 and a place
    // 60 high it is 490: a place at 700 is held at 490, one at 300 keeps 300.
    const int onTheEdge = view->height() - m_bottomClearance - m_place->height();
    const QRect held(natural.x(), std::min(natural.y(), onTheEdge), m_place->width(),
                     m_place->height());
    m_ground->setGeometry(held);
    m_ground->show();
    m_ground->raise();
    m_control->setGeometry(held);
    m_control->show();
    // Raised after the ground, or the ground would cover it.
    m_control->raise();
}
