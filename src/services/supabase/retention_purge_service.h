#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class Clock;
class PreferenceStore;
class RestClient;

// Asks the backend, at most once every 20 hours from this device, to delete operational rows
// older than 48 hours. Failures are logged and swallowed: the program works without it.
class RetentionPurgeService
{
public:
    RetentionPurgeService(PreferenceStore &preferences, Clock &clock, RestClient &rest,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Posts the purge when shouldRun() says so, and stamps the time of a successful one.
    QCoro::Task<> maybeRun();

    // False while fewer than 20 hours have passed since a stamp above 0.
    [[nodiscard]] static bool shouldRun(qint64 lastPurgeMs, qint64 nowMs);

    static constexpr qint64 interval = 72'000'000;
    static constexpr int retentionHours = 48;

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
    RestClient &m_rest;
    std::chrono::milliseconds m_timeout;
};
