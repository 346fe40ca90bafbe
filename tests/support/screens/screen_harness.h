#pragma once

#include "core/l10n/translation.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

// What a screen test stands on: the program's composition root over doubles (an in-memory
// preference store, a virtual clock (the test's own when it gives one), the backend address the
// test gives), its translation installed, and the screen under test shown on the offscreen platform
// and exposed. Input goes through QTest. When the test function has failed by the time the harness
// ends, the window is saved as a PNG under TRABBET_SCREEN_FAILURES (named after the test class and
// function), so a failure shows what the user would have seen.
class ScreenHarness
{
public:
    explicit ScreenHarness(TestRoot root = {});
    ~ScreenHarness();
    Q_DISABLE_COPY_MOVE(ScreenHarness)

    [[nodiscard]] AppRoot &root() { return *m_root; }
    [[nodiscard]] VirtualClock &clock() { return *m_clock; }

    // Takes the screen, shows it and waits until the platform exposes it; false when it does
    // not get exposed.
    [[nodiscard]] bool show(std::unique_ptr<QWidget> screen);
    [[nodiscard]] QWidget *screen() const { return m_screen.get(); }

    // Saves the shown window as a PNG in the failures folder; the path, empty when nothing was
    // shown or saved.
    QString saveWindowImage(const QString &name) const;

private:
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<AppRoot> m_root;
    std::optional<Translation::Installation> m_translation;
    std::unique_ptr<QWidget> m_screen;
};
