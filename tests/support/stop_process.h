#pragma once

#include <QProcess>

// Ends a process a test started: asked to end, then killed when it has not within five seconds.
inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}
