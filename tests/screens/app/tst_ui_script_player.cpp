#include "screens/app/ui_script_player.h"
#include "screens/widgets/press_tile.h"
#include "virtual_clock.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A window with one widget of each kind a script works: a button, a tile, a field, a button
// that opens a menu, and a label.
struct ScriptedWindow
{
    explicit ScriptedWindow(Clock &clock)
        : go(new QPushButton(u"Go"_s, &window))
        , tile(new PressTile(clock, &window))
        , plate(new QLineEdit(&window))
        , menuButton(new QPushButton(u"Menu"_s, &window))
        , label(new QLabel(&window))
        , menu(new QMenu(&window))
    {
        go->setObjectName(u"go"_s);
        tile->setObjectName(u"tile"_s);
        tile->setPresses(true, false);
        tile->setMinimumSize(40, 40);
        plate->setObjectName(u"plate"_s);
        menuButton->setObjectName(u"menuButton"_s);
        menu->addAction(u"Перше"_s);
        menu->addAction(u"Друге"_s);
        QObject::connect(menuButton, &QPushButton::clicked, menu,
                         [this] { menu->popup(menuButton->mapToGlobal(QPoint(0, 0))); });
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *widget : {static_cast<QWidget *>(go), static_cast<QWidget *>(tile),
                                static_cast<QWidget *>(plate), static_cast<QWidget *>(menuButton),
                                static_cast<QWidget *>(label)})
            layout->addWidget(widget);
        window.show();
    }

    QWidget window;
    QPushButton *go;
    PressTile *tile;
    QLineEdit *plate;
    QPushButton *menuButton;
    QLabel *label;
    QMenu *menu;
};

UiScriptPlayer *playerOf(const QString &script, Clock &clock,
                         std::chrono::milliseconds patience = 10s)
{
    const UiScript::Parsed parsed = UiScript::parse(script);
    if (!parsed.error.isEmpty())
        return nullptr;
    return new UiScriptPlayer(parsed.steps,
                              {.clock = clock, .fastForward = {}, .patience = patience});
}

// Long enough for the player's poll to come round several times, in which a step that could be
// done would be.
void letThePlayerLook()
{
    const QDeadlineTimer deadline(200ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// The player of the developer's script works the widgets as a user: it presses what is shown
// and enabled once it is, types key by key, picks menu entries, waits for texts and for the
// program's time, and stops at a step it cannot do.
class TestUiScriptPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aScriptPressesTypesAndChooses()
    {
        VirtualClock clock;
        ScriptedWindow shown(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.go->setEnabled(false);
        std::unique_ptr<UiScriptPlayer> player(
            playerOf(u"click go\ntype plate NL12AB\nclick menuButton\nchoose Друге\n"
                     "click tile\nsay done"_s,
                     clock));
        QVERIFY(player);
        QSignalSpy goes(shown.go, &QPushButton::clicked);
        QSignalSpy typed(shown.plate, &QLineEdit::textEdited);
        QSignalSpy chosen(shown.menu, &QMenu::triggered);
        QSignalSpy taps(shown.tile, &PressTile::tapped);
        QSignalSpy said(player.get(), &UiScriptPlayer::said);
        QSignalSpy finished(player.get(), &UiScriptPlayer::finished);
        player->start();

        // A disabled button waits until it may be pressed.
        letThePlayerLook();
        QCOMPARE(goes.size(), 0);
        shown.go->setEnabled(true);

        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(goes.size(), 1);
        QCOMPARE(typed.size(), 6);
        QCOMPARE(typed.last().at(0).toString(), u"NL12AB"_s);
        QCOMPARE(shown.plate->text(), u"NL12AB"_s);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().at(0).value<QAction *>()->text(), u"Друге"_s);
        QVERIFY(!shown.menu->isVisible());
        QCOMPARE(taps.size(), 1);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().at(0).toString(), u"done"_s);
    }

    // While a dialog is open, what lies behind it cannot be pressed: the step gives up after
    // its patience and the report names it.
    void aPressDoesNotReachBehindAnOpenDialog()
    {
        VirtualClock clock;
        ScriptedWindow shown(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QDialog dialog(&shown.window);
        dialog.setWindowTitle(u"Питання"_s);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        std::unique_ptr<UiScriptPlayer> player(playerOf(u"say start\n\nclick go"_s, clock, 300ms));
        QSignalSpy goes(shown.go, &QPushButton::clicked);
        QSignalSpy finished(player.get(), &UiScriptPlayer::finished);
        player->start();

        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(),
                 u"line 3 (click go) could not be done; open: QDialog \"Питання\" showing "_s);
        QCOMPARE(goes.size(), 0);
    }

    // A hold is a long press on the program's clock: the tile takes it as one, not as a tap.
    void aHoldIsALongPress()
    {
        VirtualClock clock;
        ScriptedWindow shown(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.tile->setPresses(true, true);
        std::unique_ptr<UiScriptPlayer> player(playerOf(u"hold tile\nsay held"_s, clock));
        QSignalSpy taps(shown.tile, &PressTile::tapped);
        QSignalSpy holds(shown.tile, &PressTile::longPressed);
        QSignalSpy said(player.get(), &UiScriptPlayer::said);
        player->start();
        letThePlayerLook();
        QCOMPARE(holds.size(), 0);

        clock.advance(1s);
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(holds.size(), 1);
        QCOMPARE(taps.size(), 0);
    }

    // A standing choice answers every dialog that shows its button, whenever it opens, while the
    // script goes on with its steps.
    void aStandingChoiceAnswersEachDialogThatAsks()
    {
        VirtualClock clock;
        ScriptedWindow shown(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        std::unique_ptr<UiScriptPlayer> player(
            playerOf(u"always-choose Пізніше\nawait Виїзд\nsay done"_s, clock));
        QSignalSpy finished(player.get(), &UiScriptPlayer::finished);
        player->start();
        for (int question = 0; question < 2; ++question) {
            QDialog dialog(&shown.window);
            auto *later = new QPushButton(u"Пізніше"_s, &dialog);
            QObject::connect(later, &QPushButton::clicked, &dialog, &QDialog::reject);
            dialog.open();
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(finished.size(), 0);
        shown.label->setText(u"📤 Виїзд"_s);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.first().at(0).toBool());
    }

    // A script waits for a text to show and to go, and for the program's time to pass.
    void awaitAndWaitHoldTheScript()
    {
        VirtualClock clock;
        ScriptedWindow shown(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        std::unique_ptr<UiScriptPlayer> player(playerOf(
            u"await Виїзд\nsay seen\nwait 60\nsay later\nawait-gone Виїзд\nsay gone"_s, clock));
        QSignalSpy said(player.get(), &UiScriptPlayer::said);
        player->start();

        letThePlayerLook();
        QCOMPARE(said.size(), 0);
        shown.label->setText(u"📤 Виїзд зафіксовано"_s);
        QTRY_COMPARE(said.size(), 1);
        // The wait starts at the player's next look, on the clock's time then.
        letThePlayerLook();

        clock.advance(59s);
        letThePlayerLook();
        QCOMPARE(said.size(), 1);
        clock.advance(1s);
        QTRY_COMPARE(said.size(), 2);
        QCOMPARE(said.last().at(0).toString(), u"later"_s);

        letThePlayerLook();
        QCOMPARE(said.size(), 2);
        shown.label->hide();
        QTRY_COMPARE(said.size(), 3);
        QCOMPARE(said.last().at(0).toString(), u"gone"_s);
    }

    // A fast-forward hands on the factor it names, or none for the program's own.
    void aFastForwardHandsItsFactorOn()
    {
        VirtualClock clock;
        const UiScript::Parsed parsed
            = UiScript::parse(u"fast-forward\nfast-forward 120\nsay done"_s);
        QList<std::optional<double>> speeds;
        UiScriptPlayer player(
            parsed.steps, {.clock = clock, .fastForward = [&speeds](std::optional<double> speed) {
                               speeds.append(speed);
                           }});
        QSignalSpy finished(&player, &UiScriptPlayer::finished);
        player.start();

        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(speeds == (QList<std::optional<double>>{std::nullopt, 120.0}));
    }
};

QTEST_MAIN(TestUiScriptPlayer)
#include "tst_ui_script_player.moc"
