/*
 * Builds the composition root on a virtual clock, shows one screen over it, and saves a picture of
 * the window if the test has failed by destruction.
 */
#include "screen_harness.h"

#include "core/l10n/translation.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

ScreenHarness::ScreenHarness(TestRoot root)
    : m_clock(std::dynamic_pointer_cast<VirtualClock>(root.clock))
{
    // The cast gives null for a missing clock and for one of another type; both are replaced by a
    // fresh VirtualClock.
    if (!m_clock)
        m_clock = std::make_shared<VirtualClock>();
    // Set before build(), so that the root runs on the same clock that clock() hands out.
    root.clock = m_clock;
    m_root = root.build();
    m_translation.emplace(m_root->translation());
}

ScreenHarness::~ScreenHarness()
{
    // Members outlive the destructor's body, so the screen can still be grabbed here.
    if (QTest::currentTestFailed()) {
        const QString name = QString::fromLatin1(QTest::currentTestFunction());
        const QString test = QString::fromLatin1(QTest::currentAppName());
        saveWindowImage(test + u'-' + name);
    }
}

bool ScreenHarness::show(std::unique_ptr<QWidget> screen)
{
    m_screen = std::move(screen);
    m_screen->show();
    return QTest::qWaitForWindowExposed(m_screen.get());
}

QString ScreenHarness::saveWindowImage(const QString &name) const
{
    const QString folder = qEnvironmentVariable(
        "TRABBET_SCREEN_FAILURES", QDir::temp().filePath(u"trabbet-screen-failures"_s));
    if (!m_screen || !QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + u".png"_s);
    return m_screen->window()->grab().save(path) ? path : QString();
}
