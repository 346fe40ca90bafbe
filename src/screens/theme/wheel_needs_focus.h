#pragma once

#include <QObject>

// Choice controls (drop-downs, spin boxes) that turn with the mouse wheel only once the user has
// put the focus on them: a wheel turned to scroll a form past them scrolls the form and leaves
// their values as chosen. Installed once on the application.
class WheelNeedsFocus final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void install(QObject &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
