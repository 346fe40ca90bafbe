#include "screens/theme/app_theme.h"
#include "screens/theme/keyboard_safe.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

// The dark theme, the tablet test and the typeahead's height.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesTheDarkPalette()
    {
        AppTheme::apply(*qApp);
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window), QColor::fromRgba(0xFF0F0F0F));
        QCOMPARE(palette.color(QPalette::Base), QColor::fromRgba(0xFF2A2A2A));
        QCOMPARE(palette.color(QPalette::Highlight), QColor::fromRgba(0xFFFFB300));
        QCOMPARE(palette.color(QPalette::Text), QColor::fromRgba(0xFFF2F2F2));
        QVERIFY(qApp->styleSheet().contains(u"QPushButton#confirm"_s));
    }

    void tabletsHaveAShorterSideOfSixHundred()
    {
        QVERIFY(!FormFactor::isTablet(599));
        QVERIFY(FormFactor::isTablet(600));
        QCOMPARE(PlatformInfo::label(), u"Windows"_s);
    }

    void typeaheadHeights_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("keyboard");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("height");
        QTest::newRow("half of what the keyboard leaves") << 800.0 << 300.0 << 1.0 << 0.5 << 250.0;
        QTest::newRow("physical pixels") << 800.0 << 600.0 << 2.0 << 0.5 << 250.0;
        QTest::newRow("at least 200") << 800.0 << 560.0 << 1.0 << 0.4 << 200.0;
        QTest::newRow("no keyboard") << 1000.0 << 0.0 << 1.0 << 0.58 << 580.0;
        QTest::newRow("a low screen") << 200.0 << 0.0 << 1.0 << 0.5 << 176.0;
    }
    void typeaheadHeights()
    {
        QFETCH(double, screen);
        QFETCH(double, keyboard);
        QFETCH(double, ratio);
        QFETCH(double, factor);
        QFETCH(double, height);
        QCOMPARE(KeyboardSafe::typeaheadHeight(screen, keyboard, ratio, factor), height);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
