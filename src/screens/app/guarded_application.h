#pragma once

#include <QApplication>

// The application object with the toolkit's error hook: an exception that escapes an event
// handler is written to the log behind "[UiError] " and the program goes on, instead of the
// event loop ending it.
class GuardedApplication final : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
