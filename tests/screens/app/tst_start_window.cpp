/*
 * Shows the start window with and without start problems and checks its title, the problem text it
 * displays, and the image the harness saves of it.
 */
#include "screen_harness.h"
#include "screens/app/start_window.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTitleAndStartProblems()
    {
        ScreenHarness clean;
        QVERIFY(clean.show(std::make_unique<StartWindow>(QStringList())));
        auto *window = static_cast<StartWindow *>(clean.screen());
        QCOMPARE(window->windowTitle(), u"Trabbet"_s);
        QVERIFY(window->shownProblems().isEmpty());

        ScreenHarness withProblem;
        const QStringList problems{u"The backend's anonymous key is not set."_s};
        QVERIFY(withProblem.show(std::make_unique<StartWindow>(problems)));
        QCOMPARE(static_cast<StartWindow *>(withProblem.screen())->shownProblems(), problems.first());
    }

    void windowImageIsWhatTheUserSees()
    {
        ScreenHarness harness;
        QVERIFY(harness.show(std::make_unique<StartWindow>(QStringList())));
        const QString path = harness.saveWindowImage(u"start-window"_s);
        QVERIFY(!path.isEmpty());
        const QImage image(path);
        // The window's size is in logical pixels and the image's in device pixels: 800x600 at a
        // ratio of 2 has to give 1600x1200.
        QCOMPARE(image.size(), harness.screen()->window()->size() * harness.screen()->devicePixelRatio());
        // Removed by hand, so an image stays behind when a check above fails.
        QFile::remove(path);
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
