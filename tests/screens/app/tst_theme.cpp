/*
 * Exercises the theme helpers through Qt Test: the applied palette and style sheet, contrast,
 * wheel handling, font scaling, the tablet limit and the typeahead height. Three of the tests are
 * table-driven: a slot ending in _data declares columns and adds rows, and the slot of the same
 * name then runs once per row, fetching the values by column name. The palette and style sheet
 * belong to the whole application, so the two tests that need the theme apply it themselves and do
 * not rely on the order of slots.
 */
#include "core/platform/color_contrast.h"
#include "screens/theme/app_theme.h"
#include "screens/theme/keyboard_safe.h"
#include "screens/widgets/driver_panel_colors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::StringLiterals;

namespace {

using Colors = AppTheme::Colors;

// Appends one row to the table of the running _data slot. The columns "text" and "ground" must
// already be declared, in that order and as QRgb, because values are streamed by position and
// their type is checked against the column.
void addPair(const QString &name, QRgb text, QRgb ground)
{
    QTest::newRow(qPrintable(name)) << text << ground;
}

// A driver's tile or chip: its text in its colour on its own faint fill over the page.
void addDriverTile(const QString &name, const QColor &color)
{
    // The text goes in through rgb(), which makes it opaque, while the fill keeps its alpha
    // through rgba(): the alpha decides how much of the page shows through the blended ground.
    addPair(name + u" tile"_s, color.rgb(),
            ColorContrast::over(DriverPanelColors::tileFill(color).rgba(), Colors::page));
}

void addDriverChip(const QString &name, const QColor &color)
{
    addPair(name + u" chip"_s, color.rgb(),
            ColorContrast::over(DriverPanelColors::chipFill(color).rgba(), Colors::page));
}

// One notch of the mouse wheel over the widget, delivered as the window system delivers it: the
// widget may take the focus and the turn goes on to its parents while nobody takes it.
void turnWheelDown(QWidget *widget)
{
    const QPointF inside(5, 5);
    // The angle is in eighths of a degree, so one notch of 15 degrees is 120, and the minus sign
    // turns the wheel towards the user. No scroll phase marks it as a plain mouse wheel.
    QWheelEvent wheel(inside, widget->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // QApplication hands out focus by wheel only for spontaneous events. Without this mark the
    // focus step would be skipped and the check that a control stays unfocused would prove
    // nothing.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Calls notify directly because sendEvent would clear the spontaneous mark just set.
    qApp->notify(widget, &wheel);
}

} // namespace

// The dark theme, the tablet test and the typeahead's height.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesTheDarkPalette()
    {
        AppTheme::apply(*qApp);
        const QPalette palette = QApplication::palette();
        // The constants are written as AARRGGBB, so the leading FF is the alpha, which the
        // comparison of colours includes.
        QCOMPARE(palette.color(QPalette::Window), QColor::fromRgba(0xFF0F0F0F));
        QCOMPARE(palette.color(QPalette::Base), QColor::fromRgba(0xFF2A2A2A));
        QCOMPARE(palette.color(QPalette::Highlight), QColor::fromRgba(0xFFFFB300));
        QCOMPARE(palette.color(QPalette::Text), QColor::fromRgba(0xFFF2F2F2));
        QVERIFY(qApp->styleSheet().contains(u"QPushButton#confirm"_s));
    }

    // Every text colour of the theme on every ground it is drawn on reads at the contrast of
    // body text. Disabled controls are left out, as the guidelines leave them out.
    void textsAreReadableOnTheirGround_data()
    {
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<QRgb>("ground");
        addPair(u"text on primary"_s, Colors::onPrimary, Colors::primary);
        addPair(u"text on secondary"_s, Colors::onSecondary, Colors::secondary);
        addPair(u"text on tertiary"_s, Colors::onTertiary, Colors::tertiary);
        // Crosses four grounds with four text colours, giving 16 rows. The ground's hex name goes
        // into each row name so that a failure tells which ground it was.
        for (const QRgb ground :
             {Colors::page, Colors::background, Colors::surface, Colors::raised}) {
            const QString on = u" on "_s + QColor::fromRgb(ground).name();
            addPair(u"text"_s + on, Colors::onSurface, ground);
            addPair(u"muted text"_s + on, Colors::muted, ground);
            addPair(u"text button"_s + on, Colors::secondary, ground);
            addPair(u"amber"_s + on, Colors::primary, ground);
        }
        addPair(u"error on the page"_s, Colors::error, Colors::page);
        // An alpha of 0x33 is 51 of 255, or one fifth. The contrast is therefore measured against
        // a blend of one fifth amber and four fifths surface, not against either colour alone.
        addPair(u"selected list item"_s, Colors::primary,
                ColorContrast::over(qRgba(0xFF, 0xB3, 0x00, 0x33), Colors::surface));

        // The tone lists here and below are written out by hand, so a tone added to one of the
        // enums is tested only once it is added to its list as well.
        const QList<std::pair<QString, NoticeTone>> noticeTones{
            {u"plain"_s, NoticeTone::plain},
            {u"success"_s, NoticeTone::success},
            {u"warning"_s, NoticeTone::warning},
            {u"failure"_s, NoticeTone::failure}};
        for (const auto &[name, tone] : noticeTones) {
            const AppTheme::TextOnGround notice = AppTheme::notice(tone);
            addPair(name + u" notice"_s, notice.text, notice.ground);
        }
        addPair(u"one-time password"_s, AppTheme::Boxes::password.text,
                AppTheme::Boxes::password.ground);
        addPair(u"info box"_s, AppTheme::Boxes::info.text, AppTheme::Boxes::info.ground);
        addPair(u"badge"_s, AppTheme::Boxes::badge.text, AppTheme::Boxes::badge.ground);
        addPair(u"success line"_s, AppTheme::Outcome::success, Colors::page);
        addPair(u"failure line"_s, AppTheme::Outcome::failure, Colors::page);

        const QList<std::pair<QString, DriverChromeTone>> chromeTones{
            {u"orange"_s, DriverChromeTone::orange},
            {u"blue grey"_s, DriverChromeTone::blueGrey},
            {u"green"_s, DriverChromeTone::green},
            {u"red"_s, DriverChromeTone::red},
            {u"purple"_s, DriverChromeTone::purple}};
        for (const auto &[name, tone] : chromeTones)
            addDriverTile(u"chrome "_s + name, DriverPanelColors::of(tone));
        const QList<std::pair<QString, DriverStatusTone>> statusTones{
            {u"red"_s, DriverStatusTone::red},
            {u"teal"_s, DriverStatusTone::teal},
            {u"indigo"_s, DriverStatusTone::indigo},
            {u"blue"_s, DriverStatusTone::blue},
            {u"orange"_s, DriverStatusTone::orange},
            {u"grey"_s, DriverStatusTone::grey},
            {u"amber"_s, DriverStatusTone::amber},
            {u"cyan"_s, DriverStatusTone::cyan},
            {u"deep purple"_s, DriverStatusTone::deepPurple}};
        // Status tones get two rows each because the tile and the chip take their fills from
        // different functions, and each blend has its own contrast.
        for (const auto &[name, tone] : statusTones) {
            addDriverTile(u"status "_s + name, DriverPanelColors::of(tone));
            addDriverChip(u"status "_s + name, DriverPanelColors::of(tone));
        }
        const QList<std::pair<QString, DriverTone>> choiceTones{
            {u"plain"_s, DriverTone::plain},
            {u"dim"_s, DriverTone::dim},
            {u"green"_s, DriverTone::green},
            {u"orange"_s, DriverTone::orange},
            {u"deep orange"_s, DriverTone::deepOrange},
            {u"red"_s, DriverTone::red},
            {u"teal"_s, DriverTone::teal},
            {u"amber"_s, DriverTone::amber},
            {u"grey"_s, DriverTone::grey}};
        for (const auto &[name, tone] : choiceTones) {
            addPair(u"choice "_s + name, DriverPanelColors::of(tone).rgb(),
                    DriverPanelColors::choiceGround);
            // The location hub shows them on the page.
            addPair(u"hub "_s + name, DriverPanelColors::of(tone).rgb(), Colors::page);
        }
    }
    void textsAreReadableOnTheirGround()
    {
        QFETCH(QRgb, text);
        QFETCH(QRgb, ground);
        const double ratio = ColorContrast::ratio(text, ground);
        // The limit itself passes. The comparison uses the unrounded ratio while the message
        // prints two decimals, so a value just under the limit can fail and still print as the
        // limit.
        QVERIFY2(ratio >= ColorContrast::readableRatio,
                 qPrintable(u"%1 on %2: %3"_s
                                .arg(QColor::fromRgb(text).name(), QColor::fromRgb(ground).name())
                                .arg(ratio, 0, 'f', 2)));
    }

    // The wheel turned over a drop-down or a spin box the user has not focused scrolls the form
    // and leaves the chosen values; once the user focused one, the wheel changes its value.
    void choiceControlsTakeTheWheelOnlyWhenFocused()
    {
        AppTheme::apply(*qApp);
        QScrollArea form;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *field = new QLineEdit;
        auto *combo = new QComboBox;
        combo->addItems({u"WhatsApp"_s, u"Telegram"_s, u"Viber"_s});
        auto *spin = new QSpinBox;
        spin->setRange(0, 10);
        spin->setValue(5);
        layout->addWidget(field);
        layout->addWidget(combo);
        layout->addWidget(spin);
        // Makes the content far taller than the form's 200 pixels. Without that the scroll bar
        // would have no range and could not show that the wheel reached the form.
        layout->addSpacing(2000);
        // The layout has to be on the content before this call, or the content would not show. The
        // scroll area takes ownership, so the widgets created with new go when the form does.
        form.setWidget(content);
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        // A widget has the focus only in an active window, so the focus checks below mean nothing
        // until this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Parks the focus on the line edit, so that neither control under test starts out with it.
        field->setFocus();

        for (QWidget *control : std::initializer_list<QWidget *>{combo, spin}) {
            // Read anew on each pass, since the turn over the combo box has already moved the form
            // before the spin box has its turn.
            const int scrolled = form.verticalScrollBar()->value();
            turnWheelDown(control);
            QVERIFY(!control->hasFocus());
            QVERIFY(form.verticalScrollBar()->value() > scrolled);
        }
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(spin->value(), 5);

        // The same downward notch moves the combo box on to the next entry, 0 to 1, but steps the
        // spin box down, 5 to 4.
        combo->setFocus();
        turnWheelDown(combo);
        QCOMPARE(combo->currentIndex(), 1);
        spin->setFocus();
        turnWheelDown(spin);
        QCOMPARE(spin->value(), 4);
    }

    // A font scales by the unit its size was given in: the theme's style sheet gives pixels, and
    // such a font has no point size to multiply.
    void fontsScaleInTheirOwnUnit_data()
    {
        // In these rows -1 stands for the unit that is not in use, which is also what QFont
        // reports for it.
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<int>("scaledPixels");
        QTest::addColumn<qreal>("scaledPoints");
        // 14 × 0.75 is 10.5, which has to round up to 11; cutting off the fraction would give 10.
        QTest::newRow("pixels, smaller") << 14 << -1.0 << 0.75 << 11 << -1.0;
        QTest::newRow("pixels, larger") << 15 << -1.0 << 1.2 << 18 << -1.0;
        // 2 × 0.1 is 0.2 and would round to 0, which is no valid pixel size, so the result is held
        // at 1.
        QTest::newRow("pixels, never below one") << 2 << -1.0 << 0.1 << 1 << -1.0;
        QTest::newRow("points") << -1 << 12.0 << 0.75 << -1 << 9.0;
    }
    void fontsScaleInTheirOwnUnit()
    {
        QFETCH(int, pixels);
        QFETCH(qreal, points);
        QFETCH(qreal, factor);
        QFETCH(int, scaledPixels);
        QFETCH(qreal, scaledPoints);
        QFont font;
        if (pixels > 0)
            font.setPixelSize(pixels);
        else
            font.setPointSizeF(points);

        const QFont scaled = AppTheme::scaled(font, factor);

        // Both units are compared, so a scaled font that has the right size but switched from
        // pixels to points fails too.
        QCOMPARE(scaled.pixelSize(), scaledPixels);
        QCOMPARE(scaled.pointSizeF(), scaledPoints);
    }

    void tabletsHaveAShorterSideOfSixHundred()
    {
        // Tests both sides of the limit: 599 is still a phone and 600 itself already counts as a
        // tablet.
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
        // The keyboard leaves 800 - 300 = 500, and half of that is 250.
        QTest::newRow("half of what the keyboard leaves") << 800.0 << 300.0 << 1.0 << 0.5 << 250.0;
        // The keyboard height comes in physical pixels: 600 / 2 = 300, which leaves 500 and gives
        // 250 again. Without the division only 200 would be left.
        QTest::newRow("physical pixels") << 800.0 << 600.0 << 2.0 << 0.5 << 250.0;
        // 800 - 560 leaves 240, and 0.4 of that is 96, so the minimum of 200 takes over.
        QTest::newRow("at least 200") << 800.0 << 560.0 << 1.0 << 0.4 << 200.0;
        QTest::newRow("no keyboard") << 1000.0 << 0.0 << 1.0 << 0.58 << 580.0;
        // Half of 200 is 100, yet the minimum of 200 would fill the whole screen; the expected 176
        // shows that the minimum gives way on a screen this low.
        QTest::newRow("a low screen") << 200.0 << 0.0 << 1.0 << 0.5 << 176.0;
    }
    void typeaheadHeights()
    {
        QFETCH(double, screen);
        QFETCH(double, keyboard);
        QFETCH(double, ratio);
        QFETCH(double, factor);
        QFETCH(double, height);
        // QCOMPARE compares doubles with a small relative tolerance, so rounding in a product such
        // as 1000 × 0.58 does no harm.
        QCOMPARE(KeyboardSafe::typeaheadHeight(screen, keyboard, ratio, factor), height);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
