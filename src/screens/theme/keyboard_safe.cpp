/*
 * Wraps a form in a frameless scroll area, and works out how tall a field with suggestions may be.
 */
#include "keyboard_safe.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

QWidget *KeyboardSafe::scroll(QLayout *content, const QMargins &padding, QWidget *parent)
{
    content->setContentsMargins(padding + QMargins(0, 0, 0, inset(parent)));
    auto *area = new QScrollArea(parent);
    auto *inner = new QWidget(area);
    inner->setLayout(content);
    area->setWidget(inner);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

double KeyboardSafe::typeaheadHeight(double screenHeight, double keyboardPhysical,
                                     double devicePixelRatio, double factor)
{
    const double keyboard = devicePixelRatio > 0 ? keyboardPhysical / devicePixelRatio : 0;
    // std::clamp needs its lower bound not above its upper, hence the branch for low screens.
    // Height 800 with 600 physical pixels at ratio 2 leaves 500; factor 0.5 gives 250.
    const double available = screenHeight < 240
        ? screenHeight
        : std::clamp(screenHeight - keyboard, 240.0, screenHeight);
    return std::min(std::max(factor * available, 200.0), available - 24);
}
