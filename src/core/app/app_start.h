#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QStringList>

#include <chrono>

class AppVersion;
class Clock;
class LaunchSwitches;

// What a process does at its start before its window shows: it takes the two command-line
// switches for the role router and the session handed over on its standard input for the
// session bootstrap, and asks the native side for the installed version, without waiting for
// the answer.
class AppStart : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds versionLimit{2};

    struct Services
    {
        LaunchSwitches &launchSwitches;
        AppVersion &version;
        Clock &clock;
    };

    explicit AppStart(Services services, QObject *parent = nullptr);

    void begin(const QStringList &arguments);

private:
    LaunchedTask syncVersion();

    Services m_services;
};
