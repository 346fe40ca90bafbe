#pragma once

#include "screen_harness.h"
#include "screens/chrome/screen_navigator.h"

#include <QStringList>
#include <QVBoxLayout>

#include <memory>

class AppShell;
class ScreenFactory;

// The program's window over the test's root, with screens pushed onto its navigator as the
// screens of the program push them. Unless the test gives a data sender or a backend address,
// the window's data requests go to a scripted sender that answers each of them neutrally.
class WindowHarness
{
public:
    explicit WindowHarness(TestRoot setup = {});

    // Shows the window; false when the platform does not expose it.
    [[nodiscard]] bool show();

    [[nodiscard]] AppShell &window() const;
    [[nodiscard]] ScreenNavigator &navigator() const;
    // What builds the window's screens, as the program builds them.
    [[nodiscard]] ScreenFactory &screens() const;
    [[nodiscard]] AppRoot &root() { return m_harness.root(); }
    [[nodiscard]] VirtualClock &clock() { return m_harness.clock(); }
    [[nodiscard]] const TestRoot &setup() const { return m_setup; }

    // Pushes the screen; the screen on top as a Screen (nullptr when it is not one).
    template<typename Screen> Screen *push(std::unique_ptr<QWidget> screen)
    {
        QWidget *const built = screen.release();
        navigator().push([built] { return std::unique_ptr<QWidget>(built); });
        return qobject_cast<Screen *>(navigator().top());
    }

    // A screen that holds the control alone, as a bar holds it.
    template<typename Control> Control *pushHolding(Control *control)
    {
        auto screen = std::make_unique<QWidget>();
        (new QVBoxLayout(screen.get()))->addWidget(control);
        push<QWidget>(std::move(screen));
        return control;
    }

    // The screen the window shows: the bootstrap's child while the bootstrap is on top.
    [[nodiscard]] QWidget *shown() const;
    // The notice at the bottom of the window; empty while none is shown.
    [[nodiscard]] QString notice() const;
    // The arguments of every process the program started, in order.
    [[nodiscard]] QStringList startedArguments() const;

private:
    TestRoot m_setup;
    ScreenHarness m_harness;
};
