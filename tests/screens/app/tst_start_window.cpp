#include "screens/app/start_window.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStartWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTitleAndStartProblems()
    {
        StartWindow clean({});
        QCOMPARE(clean.windowTitle(), u"Trabbet"_s);
        clean.show();
        QVERIFY(QTest::qWaitForWindowExposed(&clean));
        QVERIFY(clean.shownProblems().isEmpty());

        StartWindow withProblem({u"The backend's anonymous key is not set."_s});
        withProblem.show();
        QCOMPARE(withProblem.shownProblems(), u"The backend's anonymous key is not set."_s);
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
