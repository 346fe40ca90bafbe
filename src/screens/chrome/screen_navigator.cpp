/*
 * Keeps screens as pages of a stacked widget, the last index being the top. New screens pass
 * through build, which turns an exception into an error panel, so callers always go on with their
 * stack change.
 */
#include "screen_navigator.h"

#include "error_panel.h"

#include "core/platform/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

ScreenNavigator::ScreenNavigator(QWidget *parent)
    : QStackedWidget(parent)
{
}

std::unique_ptr<QWidget> ScreenNavigator::build(const Builder &builder)
{
    QString error;
    try {
        return builder();
    } catch (const std::exception &failure) {
        error = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        error = u"unknown error"_s;
    }
    qCCritical(lcApp).noquote() << u"[UiError] "_s + error;
    return std::make_unique<ErrorPanel>(error);
}

QWidget *ScreenNavigator::top() const
{
    return count() > 0 ? widget(count() - 1) : nullptr;
}

void ScreenNavigator::push(const Builder &builder)
{
    // The stack takes ownership as the page's parent.
    QWidget *screen = build(builder).release();
    addWidget(screen);
    setCurrentWidget(screen);
}

void ScreenNavigator::replaceTop(const Builder &builder)
{
    // Read before push, after which top() is the new screen.
    QWidget *const old = top();
    push(builder);
    if (old) {
        removeWidget(old);
        // removeWidget does not delete the page. Deletion waits for the event loop, since the call
        // may come from the old screen's own code.
        old->deleteLater();
    }
}

void ScreenNavigator::replaceAll(const Builder &builder)
{
    QList<QWidget *> old;
    for (int i = 0; i < count(); ++i)
        old.append(widget(i));
    push(builder);
    for (QWidget *screen : std::as_const(old)) {
        removeWidget(screen);
        screen->deleteLater();
    }
}

void ScreenNavigator::pop()
{
    if (count() <= 1)
        return;
    QWidget *const old = top();
    removeWidget(old);
    old->deleteLater();
    setCurrentIndex(count() - 1);
}
