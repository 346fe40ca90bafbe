/*
 * Puts a try block around each event delivery: an exception from a handler becomes one critical
 * log line, and the event is reported as not handled.
 */
#include "guarded_application.h"

#include "core/platform/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    QString error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        error = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        error = u"unknown error"_s;
    }
    qCCritical(lcApp).noquote() << u"[UiError] "_s + error;
    return false;
}
