#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

// Holds a control in sight inside a scroll area. The control keeps to its place in the scrolled
// content while that place is above the view's bottom edge; while the place lies below that
// edge, the control stands on the edge, over the content, until the content is scrolled up to
// it. So a button is never out of reach on a short screen, and it moves only with the user's
// own scrolling. The control stands on a patch of the view's own ground, so that the content it
// covers does not show through a translucent control.
class HeldInView final : public QObject
{
    Q_OBJECT

public:
    // `place` is the widget in the content that keeps the control's room; the control is taken
    // from it into the view and sized as the place is.
    HeldInView(QWidget *place, QWidget *control, QScrollArea *area);

    // Room kept free above the view's bottom edge, for what floats over the view there: the
    // control stands on top of it.
    void setBottomClearance(int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_place;
    QPointer<QWidget> m_control;
    QScrollArea *m_area;
    QWidget *m_ground;
    int m_bottomClearance = 0;
};
