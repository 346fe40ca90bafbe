#include "process_control.h"

#include <QCoreApplication>
#include <QProcess>

QString SystemProcessControl::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

bool SystemProcessControl::startDetached(const QString &program, const QStringList &arguments,
                                         const QString &workingDirectory, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    const bool started = process.startDetached();
    if (!started && error)
        *error = process.errorString();
    return started;
}

void SystemProcessControl::exit(int code)
{
    QCoreApplication::exit(code);
}
