#pragma once

#include <QByteArray>
#include <QString>

class ProcessControl;

// The writer of the "--desk-module=" switch: opens an app of the desktop shell in a window of
// its own by starting this program's executable once more with the switch as its argument.
// The new process takes the session handed over to it (SessionHandover), else restores the
// stored one, and shows the module alone (the role router checks that the session may open
// it); it is not waited for and nothing more is said to it.
class DesktopWindowLaunch
{
public:
    // handedSession: the shell's session in its handed form; empty hands none.
    DesktopWindowLaunch(ProcessControl &processes, QByteArray handedSession);

    // False when the id is blank or the process could not be started; both outcomes of a
    // start are logged with "[F47] ".
    bool openModuleWindow(const QString &id);

private:
    ProcessControl &m_processes;
    QByteArray m_handedSession;
};
