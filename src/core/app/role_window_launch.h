#pragma once

#include <QString>

class ProcessControl;

// The writer of the "--app-role=" switch: opens a role of the signed-in user in a window of its
// own by starting this program's executable once more with the switch as its one argument. The
// new process restores the stored session like any start and opens that role's home; it is not
// waited for and nothing is said to it afterwards.
class RoleWindowLaunch
{
public:
    explicit RoleWindowLaunch(ProcessControl &processes);

    // False when the role is empty or the process could not be started; both outcomes are
    // logged with "[F52] ".
    bool openRoleWindow(const QString &role);

private:
    ProcessControl &m_processes;
};
