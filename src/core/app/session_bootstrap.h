#pragma once

#include "core/platform/launched_task.h"
#include "core/session/home_route.h"

#include <QObject>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class LanguageGate;
class LaunchSwitches;
class LoginRouter;
class QueuedDataSender;
class RestClient;
class SessionKeeper;
class SupabaseEndpoint;
class Translation;

// The first screen's work after the language check: while the sign-in form is shown, it
// replays the offline post queue, restores the session handed over by the window that opened
// this one or else the stored one (as far as the backend confirms it) and warms the language
// pack, side by side. A restored session's home comes out of homeReady(), also when the restore
// outlasts its time limit; the home the process is signed in to already (a language change
// builds the bootstrap anew) comes out at once, with nothing restored.
class SessionBootstrap : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds restoreLimit{3};
    static constexpr std::chrono::seconds languageLimit{2};

    struct Services
    {
        // Replays its offline post queue.
        QueuedDataSender &sender;
        SessionKeeper &sessionKeeper;
        RestClient &rest;
        SupabaseEndpoint &endpoint;
        LoginRouter &router;
        LanguageGate &languageGate;
        Translation &translation;
        Clock &clock;
        // Holds the session a window that opened this one handed over.
        LaunchSwitches &launchSwitches;
    };

    explicit SessionBootstrap(Services services, QObject *parent = nullptr);
    ~SessionBootstrap() override;

    void start();

Q_SIGNALS:
    void homeReady(const HomeRoute &route);

private:
    LaunchedTask replayQueue();
    LaunchedTask restore();
    LaunchedTask warmLocalePacks();

    Services m_services;
    std::unique_ptr<ClockTimer> m_restoreLimit;
    bool m_restoreEnded = false;
};
