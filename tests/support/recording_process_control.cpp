#include "recording_process_control.h"

#include <QCoreApplication>

QString RecordingProcessControl::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

bool RecordingProcessControl::startDetached(const QString &program, const QStringList &arguments,
                                            const QString &workingDirectory, QString *error)
{
    if (!m_startError.isEmpty()) {
        if (error)
            *error = m_startError;
        return false;
    }
    m_started.append({program, arguments, workingDirectory});
    return true;
}

void RecordingProcessControl::exit(int code)
{
    m_exitCodes.append(code);
}
