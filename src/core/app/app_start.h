#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QStringList>

#include <chrono>

class AppRoot;

// What a process does at its start before its window shows: it takes the two command-line
// switches for the role router and the session handed over on its standard input for the
// session bootstrap, and asks the native side for the installed version, without waiting for
// the answer.
class AppStart : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds versionLimit{2};

    explicit AppStart(AppRoot &root, QObject *parent = nullptr);

    void begin(const QStringList &arguments);

private:
    LaunchedTask syncVersion();

    AppRoot &m_root;
};
