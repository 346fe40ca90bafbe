#pragma once

#include <QObject>
#include <QString>

#include <chrono>

// What a notice tells by its colour: a success (green), a warning (orange), a failure (red), or
// nothing in particular.
enum class NoticeTone { plain, success, warning, failure };

// The short notices at the bottom of the window (snack bars): what a screen or a platform
// service tells the user in passing. The window shows them one at a time, each for its
// duration, coloured by its tone.
class Notices : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    using QObject::QObject;

    void post(const QString &text, std::chrono::milliseconds duration = defaultDuration,
              NoticeTone tone = NoticeTone::plain)
    {
        Q_EMIT posted(text, duration, tone);
    }
    void post(const QString &text, NoticeTone tone,
              std::chrono::milliseconds duration = defaultDuration)
    {
        Q_EMIT posted(text, duration, tone);
    }

    // Takes away the notice on screen, for one that stays until the user acts on it.
    void dismissAll() { Q_EMIT dismissedAll(); }

Q_SIGNALS:
    void posted(const QString &text, std::chrono::milliseconds duration, NoticeTone tone);
    void dismissedAll();
};
