#pragma once

#include <QByteArray>
#include <QString>

class ProcessControl;

// The writer of the "--app-role=" switch: opens a role of the signed-in user in a window of its
// own by starting this program's executable once more with the switch as its argument. The
// new process takes the session handed over to it (SessionHandover), else restores the stored
// one like any start, and opens that role's home; it is not waited for and nothing more is
// said to it.
class RoleWindowLaunch
{
public:
    // handedSession: the window's session in its handed form; empty hands none.
    RoleWindowLaunch(ProcessControl &processes, QByteArray handedSession);

    // False when the role is empty or none of the six roles, or the process could not be
    // started; the last two are logged with "[F52] ".
    bool openRoleWindow(const QString &role);

private:
    ProcessControl &m_processes;
    QByteArray m_handedSession;
};
