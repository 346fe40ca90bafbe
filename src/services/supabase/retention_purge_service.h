#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>

class Clock;
class PreferenceStore;
class RestClient;

// Asks the backend, at most once every 20 hours from this device, to delete operational rows
// older than 48 hours. The backend lets only an administrator's session purge, so the window
// asks once one is signed in. Failures are logged and swallowed: the program works without it.
class RetentionPurgeService
{
public:
    RetentionPurgeService(PreferenceStore &preferences, Clock &clock, RestClient &rest,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Posts the purge when shouldRun() says so, and stamps the time of a successful one.
    QCoro::Task<> maybeRun();

    // False while fewer than 20 hours have passed since a stamp above 0.
    [[nodiscard]] static bool shouldRun(qint64 lastPurgeMs, qint64 nowMs);
    // Whether the backend lets a user of these roles purge: his highest role ranks as a group
    // administrator's or above.
    [[nodiscard]] static bool mayPurge(const QStringList &roles);

    static constexpr qint64 interval = 72'000'000;
    static constexpr int retentionHours = 48;

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
    RestClient &m_rest;
    std::chrono::milliseconds m_timeout;
};
