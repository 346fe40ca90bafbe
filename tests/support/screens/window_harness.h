#pragma once

#include "screen_harness.h"
#include "screens/app/screen_context.h"
#include "screens/app/screen_navigator.h"

#include <QStringList>
#include <QVBoxLayout>

#include <memory>

class AppShell;

// The program's window over the test's root, with screens pushed onto its navigator as the
// screens of the program push them.
class WindowHarness
{
public:
    explicit WindowHarness(TestRoot setup = {});

    // Shows the window; false when the platform does not expose it.
    [[nodiscard]] bool show();

    [[nodiscard]] AppShell &window() const;
    [[nodiscard]] ScreenNavigator &navigator() const;
    [[nodiscard]] ScreenContext context();
    [[nodiscard]] AppRoot &root() { return m_harness.root(); }
    [[nodiscard]] VirtualClock &clock() { return m_harness.clock(); }
    [[nodiscard]] const TestRoot &setup() const { return m_setup; }

    template<typename Screen, typename... Args> Screen *push(Args... args)
    {
        const ScreenContext context = this->context();
        navigator().push([=] { return std::make_unique<Screen>(args..., context); });
        return qobject_cast<Screen *>(navigator().top());
    }

    // A screen that holds the control alone, as a bar holds it.
    template<typename Control, typename... Args> Control *pushHolding(Args... args)
    {
        const ScreenContext context = this->context();
        navigator().push([=] {
            auto screen = std::make_unique<QWidget>();
            (new QVBoxLayout(screen.get()))->addWidget(new Control(args..., context));
            return screen;
        });
        return navigator().top()->findChild<Control *>();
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
