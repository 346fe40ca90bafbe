#pragma once

#include "core/app/ui_script.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class QTimer;
class QWidget;

// Plays a developer's script of user steps (UiScript) on the program's own widgets, as a user
// would work them: a press is a mouse press and release on the widget, typing is one key event
// a character, and only what is shown, enabled and not behind an open dialog or menu can be
// pressed. A step that cannot be done yet is tried again until it can, for at most the patience
// (real time, whatever the program's clock does); the script then stops there. It tells its
// outcome once.
class UiScriptPlayer : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // The program's clock: the time "wait" lets pass.
        Clock &clock;
        // What "fast-forward" does, given the factor the step names.
        std::function<void(std::optional<double> speed)> fastForward;
        std::chrono::milliseconds patience = std::chrono::seconds(90);
    };

    UiScriptPlayer(QList<UiScript::Step> steps, Services services, QObject *parent = nullptr);
    ~UiScriptPlayer() override;

    void start();

Q_SIGNALS:
    // The text of a "say" step.
    void said(const QString &text);
    // played: every step was done; else the report names the step that could not be.
    void finished(bool played, const QString &report);

private:
    enum class Outcome { done, notYet, waiting };

    void playNext();
    [[nodiscard]] Outcome play(const UiScript::Step &step);
    // Presses a standing choice of an open dialog; whether one was pressed.
    bool answerStandingChoice();
    // The step goes on after this much of the program's time, with then().
    void waitThen(std::chrono::milliseconds duration, std::function<void()> then);
    void stepDone();
    void stop(bool played, const QString &report);

    QList<UiScript::Step> m_steps;
    Services m_services;
    qsizetype m_next = 0;
    QTimer *m_poll;
    std::unique_ptr<ClockTimer> m_wait;
    QDeadlineTimer m_patience;
    QStringList m_standingChoices;
};
