#pragma once

#include "core/platform/launched_task.h"
#include "home_route.h"

#include <QObject>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class LanguageGate;
class LoginRouter;
class QueuedDataSender;
class RestClient;
class SessionKeeper;
class SupabaseEndpoint;
class Translation;

// The first screen's work after the language check: while the sign-in form is shown, it
// replays the offline post queue, restores the stored session (as far as the backend confirms
// it) and warms the language pack, side by side. A restored session's home comes out of
// homeReady(), also when the restore outlasts its time limit.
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
