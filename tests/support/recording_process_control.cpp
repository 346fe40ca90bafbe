/*
 * Appends accepted starts and exit codes to lists, so exit() returns and its caller runs on.
 */
#include "recording_process_control.h"

#include <QCoreApplication>

QString RecordingProcessControl::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

bool RecordingProcessControl::startDetached(const Start &start, QString *error)
{
    // A refused start returns before the append, so started() holds accepted ones only.
    if (!m_startError.isEmpty()) {
        if (error)
            *error = m_startError;
        return false;
    }
    m_started.append(start);
    return true;
}

void RecordingProcessControl::exit(int code)
{
    m_exitCodes.append(code);
}
