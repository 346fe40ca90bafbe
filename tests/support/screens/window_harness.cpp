/*
 * Runs an AppShell on a ScreenHarness and reads back what it shows and starts. The window is
 * created by show(), which must come before anything that goes through window(). Started processes
 * are read from the setup instead.
 */
#include "window_harness.h"

#include "screens/app/app_shell.h"
#include "screens/app/auth_bootstrap_screen.h"
#include "screens/chrome/snack_bar.h"
#include "scripted_data_sender.h"

namespace {

// A window given no backend address reads and writes through a scripted sender, so that no
// screen test waits on a backend it never meant to ask.
TestRoot withScriptedData(TestRoot setup)
{
    if (!setup.dataSender && setup.backend.isEmpty())
        setup.dataSender = std::make_shared<ScriptedDataSender>();
    return setup;
}

} // namespace

// The harness is built from m_setup, which is declared first and so already holds the default
// sender.
WindowHarness::WindowHarness(TestRoot setup)
    : m_setup(withScriptedData(std::move(setup)))
    , m_harness(m_setup)
{
}

bool WindowHarness::show()
{
    return m_harness.show(std::make_unique<AppShell>(m_harness.root()));
}

AppShell &WindowHarness::window() const
{
    // The cast is unchecked; it holds because show() gives the harness nothing but an AppShell.
    return *static_cast<AppShell *>(m_harness.screen());
}

ScreenNavigator &WindowHarness::navigator() const
{
    return window().navigator();
}

ScreenFactory &WindowHarness::screens() const
{
    return window().screens();
}

QWidget *WindowHarness::shown() const
{
    QWidget *top = navigator().top();
    if (auto *bootstrap = qobject_cast<AuthBootstrapScreen *>(top))
        return bootstrap->child();
    return top;
}

QString WindowHarness::notice() const
{
    const SnackBar *bar = window().findChild<SnackBar *>();
    // A bar that exists but is hidden counts as no notice, so its old text is not reported.
    return bar && bar->isVisible() ? bar->text() : QString();
}

QStringList WindowHarness::startedArguments() const
{
    QStringList arguments;
    for (const RecordingProcessControl::Started &started : m_setup.processes->started())
        arguments << started.arguments;
    return arguments;
}
