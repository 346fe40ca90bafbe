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

    // Takes away the notice on screen, for one that stays until the user acts on it.
    void dismissAll() { Q_EMIT dismissedAll(); }

Q_SIGNALS:
    void posted(const QString &text, std::chrono::milliseconds duration);
    void dismissedAll();
};
