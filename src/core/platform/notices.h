#pragma once

#include <QObject>
#include <QString>

#include <chrono>

// The short notices at the bottom of the window (snack bars): what a screen or a platform
// service tells the user in passing. The window shows them one at a time, each for its
// duration.
class Notices : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    using QObject::QObject;

    void post(const QString &text, std::chrono::milliseconds duration = defaultDuration)
    {
        Q_EMIT posted(text, duration);
    }

Q_SIGNALS:
    void posted(const QString &text, std::chrono::milliseconds duration);
};
