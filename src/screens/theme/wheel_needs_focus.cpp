#include "wheel_needs_focus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {

QWidget *choiceControl(QObject *object)
{
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return combo;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(object))
        return spin;
    return nullptr;
}

} // namespace

void WheelNeedsFocus::install(QObject &application)
{
    if (application.findChild<WheelNeedsFocus *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new WheelNeedsFocus(&application));
}

bool WheelNeedsFocus::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *control = choiceControl(watched);
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::Polish:
        // The toolkit's default gives these controls the focus on a wheel turn over them.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::Wheel:
        if (control->hasFocus())
            return false;
        // Left unaccepted, the turn goes on to the scroll area around the control.
        event->ignore();
        return true;
    default:
        return false;
    }
}
