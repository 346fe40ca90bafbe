#pragma once

#include <QString>

class ProcessControl;

// The writer of the "--desk-module=" switch: opens an app of the desktop shell in a window of
// its own by starting this program's executable once more with the switch as its one argument.
// The new process restores the stored session and shows the module alone (the role router
// checks that the session may open it); it is not waited for and nothing is said to it.
class DesktopWindowLaunch
{
public:
    explicit DesktopWindowLaunch(ProcessControl &processes);

    // False when the id is blank or the process could not be started; both outcomes of a
    // start are logged with "[F47] ".
    bool openModuleWindow(const QString &id);

private:
    ProcessControl &m_processes;
};
