/*
 * Shows a real AppShell in a ScreenHarness and reads the outcome from its widgets, its navigator
 * and the services under harness.root(). A test describes the device, the backend or the language
 * gate in a TestRoot, shows the shell, then clicks, types or calls a service and looks at the
 * screen on top. Whatever the shell has to find at its start, such as a kept session or a finished
 * first run, is put into the root before show(). Results that may come later through the event
 * loop are awaited with the QTRY_ macros; a plain check means the result must be there when the
 * call before it returns.
 */
#include "core/app/app_shell_controller.h"
#include "core/auth/auth_session.h"
#include "core/auth/session_storage_service.h"
#include "core/l10n/language_gate.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/platform/notices.h"
#include "core/session/session_keeper.h"
#include "kept_session.h"
#include "log_capture.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/auth_bootstrap_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/chrome/error_panel.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/l10n/first_run_language_screen.h"
#include "screens/l10n/language_sheet.h"
#include "scripted_http_server.h"
#include "services/rest/rest_client.h"

#include <QCoro/QCoroSignal>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A language gate whose reading of the stored choice never ends, as a locked store would.
class HangingLanguageGate final : public QObject, public LanguageGate
{
public:
    // Suspends on a signal that m_never sends only when it is destroyed together with the gate, so
    // the call stays pending for as long as the gate lives.
    Guarded<> init() override { co_await qCoro(&m_never, &QObject::destroyed); }
    // A true here calls for the first-run screen, so a shell that ends up at the sign-in with this
    // gate did not get there through this answer.
    Guarded<bool> needsFirstRunLanguagePick() override { co_return true; }
    Guarded<> markFirstRunComplete(bool) override { co_return; }

private:
    // Awaited by init(). As a member it lives exactly as long as the gate, which is what keeps the
    // wait from ending early.
    QObject m_never;
};

// The cast is unchecked, so this may be called only on a harness that was shown with an AppShell
// as its screen.
AppShell *appShellOf(const ScreenHarness &harness)
{
    return static_cast<AppShell *>(harness.screen());
}

// The rows the backend was asked to store as language requests.
QList<QJsonObject> languageRequests(const ScriptedHttpServer &backend)
{
    QList<QJsonObject> rows;
    for (const RecordedRequest &request : backend.requests()) {
        // Only the exact path counts, so other calls to the backend don't disturb the count. A
        // body that is no JSON object still adds a row, an empty one, whose fields all read as
        // empty strings.
        if (request.path() == u"/rest/v1/language_requests")
            rows.append(QJsonDocument::fromJson(request.body).object());
    }
    return rows;
}

// Finds a row by the code stored under Qt::UserRole, since the visible text changes with the tick
// and the status line. Gives null for a code the list doesn't hold.
QListWidgetItem *rowOf(QListWidget *list, const QString &code)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == code)
            return list->item(i);
    }
    return nullptr;
}

void click(QListWidget *list, QListWidgetItem *row)
{
    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

// The first-run screen of a device in Chinese, Suomi clicked and the Down key pressed after it.
FirstRunLanguageScreen *movedDownFromSuomi(AppShell *window)
{
    // Null when another screen is on top; the callers check for that before they use the screen.
    auto *screen = qobject_cast<FirstRunLanguageScreen *>(window->navigator().top());
    if (!screen)
        return nullptr;
    QListWidget *languages = screen->languages();
    click(languages, rowOf(languages, u"fi"_s));
    // The click made Suomi the current row, and Down moves one row on. The callers count on
    // Français being the next one, so a change in the order of the list changes what they must
    // expect.
    QTest::keyClick(languages, Qt::Key_Down);
    return screen;
}

} // namespace

// The root screen: the first-run language gate, the session bootstrap behind it, rebuilding on a
// language change, the error panel, and a sign-out to a fresh root.
class TestAppShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A notice is green for a success, orange for a warning and red for a failure, and its
    // text is shown as written.
    void noticesTakeTheColourOfTheirTone()
    {
        ScreenHarness harness(TestRoot{.deviceLanguage = u"uk"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *snackBar = appShellOf(harness)->findChild<QLabel *>(u"snackBar"_s);
        QVERIFY(snackBar);
        // Includes the plain tone beside the three coloured ones. All four go through the same
        // label, so each notice must also replace the colour of the one before.
        const QList<std::pair<NoticeTone, QString>> tones{{NoticeTone::success, u"#2E7D32"_s},
                                                          {NoticeTone::warning, u"#EF6C00"_s},
                                                          {NoticeTone::failure, u"#C62828"_s},
                                                          {NoticeTone::plain, u"#2A2A2A"_s}};
        for (const auto &[tone, colour] : tones) {
            // The markup gives the PlainText check its meaning: with a label's default AutoText
            // the tags would vanish and the word would turn bold.
            harness.root().notices().post(u"<b>Збережено</b>"_s, tone);
            // From the second round on the label may still be visible from the last notice. The
            // wait then passes at once, so the new colour has to be set by the time post()
            // returns.
            QTRY_VERIFY(snackBar->isVisible());
            QVERIFY2(snackBar->styleSheet().contains(u"background: "_s + colour),
                     qPrintable(snackBar->styleSheet()));
            QCOMPARE(snackBar->textFormat(), Qt::PlainText);
        }
    }

    // Takes a Chinese device through the whole first run: fi is picked, another language is asked
    // for in the text field, and Continue leads to the sign-in. The locale becomes fi while the
    // loaded packs hold en and not fi, so a chosen language need not have a pack of its own.
    void aDeviceLanguageOutsideTheListAsksForAChoiceFirst()
    {
        ScriptedHttpServer backend;
        // Any request is answered with 201 and an empty body, so the language request counts as
        // accepted.
        backend.setDefaultReply(ScriptedReply::json(201, ""));
        ScreenHarness harness(
            TestRoot{.backend = backend.baseUrl(), .anonKey = u"key"_s, .deviceLanguage = u"zh"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        AppShell *window = appShellOf(harness);
        auto *screen = qobject_cast<FirstRunLanguageScreen *>(window->navigator().top());
        QVERIFY(screen);
        QVERIFY(!screen->findChild<QLabel *>(u"russianNotice"_s));
        // Nothing is preselected, so Continue stays disabled until a row has been picked.
        QVERIFY(!screen->continueButton()->isEnabled());

        QListWidget *languages = screen->languages();
        QCOMPARE(languages->count(), 59);
        // Two picks in a row show that the tick moves: it ends on fi, and de gets its bare name
        // back.
        click(languages, rowOf(languages, u"de"_s));
        click(languages, rowOf(languages, u"fi"_s));
        QVERIFY(screen->continueButton()->isEnabled());
        QCOMPARE(rowOf(languages, u"fi"_s)->text(), u"✓ Suomi"_s);
        QCOMPARE(rowOf(languages, u"de"_s)->text(), u"Deutsch"_s);
        // The spaces around the word are there to be trimmed; the row checked below must hold the
        // word without them.
        screen->requestField()->setText(u" فارسی "_s);
        QTest::mouseClick(screen->continueButton(), Qt::LeftButton);

        QTRY_VERIFY(qobject_cast<AuthBootstrapScreen *>(window->navigator().top()));
        const Translation &translation = harness.root().translation();
        QCOMPARE(translation.locale().code(), u"fi"_s);
        QVERIFY(translation.locale().firstRunDone());
        QVERIFY(!translation.packs().packs().contains(u"fi"_s));
        QVERIFY(translation.packs().packs().contains(u"en"_s));
        // The screen can change before the request has reached the server, so the request is
        // awaited on its own.
        QTRY_COMPARE(languageRequests(backend).size(), 1);
        const QJsonObject row = languageRequests(backend).first();
        QCOMPARE(row.value(u"requested_lang"_s).toString(), u"فارسی"_s);
        QCOMPARE(row.value(u"device_locale"_s).toString(), u"zh"_s);
        // toString() gives an empty string for a missing or null field too, so this asks only that
        // no note text is sent.
        QCOMPARE(row.value(u"note"_s).toString(), QString());
    }

    // A row moved to with the arrow keys is the one applied, not the row clicked before it.
    void aRowPickedWithTheKeysIsTheOneApplied()
    {
        ScreenHarness harness(TestRoot{.deviceLanguage = u"zh"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        AppShell *window = appShellOf(harness);
        FirstRunLanguageScreen *screen = movedDownFromSuomi(window);
        QVERIFY(screen);
        QListWidget *languages = screen->languages();
        // The tick has followed the key press from fi to fr before Continue is clicked, so the
        // user sees what will be applied.
        QCOMPARE(rowOf(languages, u"fr"_s)->text(), u"✓ Français"_s);
        QCOMPARE(rowOf(languages, u"fi"_s)->text(), u"Suomi"_s);
        QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<AuthBootstrapScreen *>(window->navigator().top()));
        QCOMPARE(harness.root().translation().locale().code(), u"fr"_s);

        // The second half checks the keys again, this time in the sheet that the language button
        // opens.
        auto *button = window->navigator().top()->findChild<QToolButton *>(u"languageButton"_s);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The lookup is repeated until the sheet exists; only then can the pointer be fetched and
        // its visibility awaited.
        QTRY_VERIFY(window->findChild<LanguageSheet *>());
        LanguageSheet *sheet = window->findChild<LanguageSheet *>();
        QTRY_VERIFY(sheet->isVisible());
        QListWidget *rows = sheet->rows();
        // The sheet starts with its current row on the language in use. From fr, Down reaches de,
        // and Return applies it without a button.
        rows->setFocus();
        QCOMPARE(rows->currentItem(), rowOf(rows, u"fr"_s));
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_COMPARE(harness.root().translation().locale().code(), u"de"_s);
    }

    // Enter on the row the arrow keys moved to after a click applies that row at once.
    void enterAppliesTheRowTheKeysMovedTo()
    {
        ScreenHarness harness(TestRoot{.deviceLanguage = u"zh"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        AppShell *window = appShellOf(harness);
        FirstRunLanguageScreen *screen = movedDownFromSuomi(window);
        QVERIFY(screen);
        // Continue is never clicked here: Return in the list alone must apply fr and leave the
        // screen.
        QTest::keyClick(screen->languages(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<AuthBootstrapScreen *>(window->navigator().top()));
        QCOMPARE(harness.root().translation().locale().code(), u"fr"_s);
    }

    // Russian gets a first-run screen of its own kind, with a title in Russian and English and a
    // visible notice. The Chinese device above gets the same screen without the notice label.
    void aRussianDeviceIsToldRussianIsNotAvailable()
    {
        ScreenHarness harness(TestRoot{.deviceLanguage = u"ru"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *screen
            = qobject_cast<FirstRunLanguageScreen *>(appShellOf(harness)->navigator().top());
        QVERIFY(screen);
        const auto *title = screen->findChild<QLabel *>(u"title"_s);
        QCOMPARE(title->text(),
                 u"Этот язык пока недоступен / This language is not available yet"_s);
        QVERIFY(screen->findChild<QLabel *>(u"russianNotice"_s)->isVisible());
    }

    // German is on the list, so the start records the first run as done without asking. Nothing is
    // awaited: the sign-in form must be up by the time show() returns.
    void aListedDeviceLanguageGoesStraightToTheSignIn()
    {
        ScreenHarness harness(TestRoot{.deviceLanguage = u"de"_s});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        auto *bootstrap
            = qobject_cast<AuthBootstrapScreen *>(appShellOf(harness)->navigator().top());
        QVERIFY(bootstrap);
        QVERIFY(qobject_cast<LoginScreen *>(bootstrap->child()));
        // A preference that was never written reads as false here, so the test fails unless the
        // start has stored it.
        QVERIFY(harness.root().preferences().boolean(u"locale_first_run_v1"_s).value_or(false));
        // The sign-in form speaks the device's language.
        QCOMPARE(bootstrap->child()->findChild<QPushButton *>(u"confirm"_s)->text(),
                 S::u(u"УВІЙТИ"_s));
    }

    // Brackets the time limit to the millisecond on a clock that the test moves by hand: at 1999
    // ms nothing is logged, at 2000 ms there is one line and the sign-in is on top.
    void aHungLanguageStartGoesOnAfterTwoSeconds()
    {
        // Capturing starts before the window is shown, so a line logged too early is caught as
        // well.
        LogCapture log;
        ScreenHarness harness(TestRoot{.deviceLanguage = u"zh"_s,
                                       .languageGate = std::make_shared<HangingLanguageGate>()});
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        const QString line = u"[AppShell] locale init failed → continue: "_s;
        harness.clock().advance(1999ms);
        QVERIFY(log.linesStartingWith(line).isEmpty());
        harness.clock().advance(1ms);
        // Nothing is awaited, so advance() must have run the work that came due before it returns.
        QCOMPARE(log.linesStartingWith(line).size(), 1);
        QVERIFY(qobject_cast<AuthBootstrapScreen *>(appShellOf(harness)->navigator().top()));
        // The pending flag must be cleared along with the wait, not just the bootstrap screen put
        // on top.
        QVERIFY(!appShellOf(harness)->shell().isFirstRunLanguagePending());
    }

    // push() takes a function that builds the screen, so an exception thrown while building
    // reaches the navigator, which puts an ErrorPanel on top. Of the 12 lines in the message the
    // panel shows the first 8 and an ellipsis; a text of two lines stays as it is.
    void aScreenThatThrowsShowsTheErrorPanel()
    {
        ScreenHarness harness;
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        ScreenNavigator &navigator = appShellOf(harness)->navigator();
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << u"line %1"_s.arg(i);
        LogCapture log;
        // The function reads lines by reference, so it may run only while this test's locals are
        // alive.
        navigator.push([&lines]() -> std::unique_ptr<QWidget> {
            throw std::runtime_error(lines.join(u'\n').toStdString());
        });

        auto *panel = qobject_cast<ErrorPanel *>(navigator.top());
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->findChild<QLabel *>(u"errorTitle"_s)->text(), u"Помилка екрана"_s);
        const QString shown = panel->findChild<QLabel *>(u"errorText"_s)->text();
        QCOMPARE(shown, lines.mid(0, 8).join(u'\n') + u'…');
        QCOMPARE(log.linesStartingWith(u"[UiError] line 1"_s).size(), 1);
        QCOMPARE(ErrorPanel::shownText(u"one\ntwo"_s), u"one\ntwo"_s);
    }

    // Holds the screens in QPointers, which turn null when their widget is deleted. That tells a
    // screen built anew from one that was merely relabelled, and shows when the old one is gone.
    void aLanguageChangeBuildsEveryScreenAnew()
    {
        ScreenHarness harness;
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        ScreenNavigator &navigator = appShellOf(harness)->navigator();
        QPointer<QWidget> first = navigator.top();
        LocaleService &locale = harness.root().translation().locale();

        locale.setLocale(u"pl"_s);
        QPointer<QWidget> second = navigator.top();
        // The new screen is on top as soon as setLocale() returns, while the old one may be
        // deleted later, hence the wait on the next line.
        QVERIFY(second != first);
        QTRY_VERIFY(!first);
        // The new screen takes the place of the old one instead of being stacked on it.
        QCOMPARE(navigator.depth(), 1);
        auto *form = qobject_cast<LoginScreen *>(
            qobject_cast<AuthBootstrapScreen *>(navigator.top())->child());
        QCOMPARE(form->submitButton()->text(), S::u(u"УВІЙТИ"_s));
        // Proves that Polish texts are really in use. Without it, the comparison above would also
        // pass if both sides had stayed in Ukrainian.
        QVERIFY(S::u(u"Версія"_s) == u"Wersja"_s);

        // The same language chosen again still builds anew.
        locale.setLocale(u"pl"_s);
        QVERIFY(navigator.top() != second);
    }

    // Uses the language button twice: first to pick fi, which runs on English for now and so sends
    // a request for a pack, then to go back to following the device.
    void theLanguageButtonChoosesAndRequestsPacks()
    {
        ScriptedHttpServer backend;
        backend.setDefaultReply(ScriptedReply::json(201, ""));
        ScreenHarness harness(
            TestRoot{.backend = backend.baseUrl(), .anonKey = u"key"_s, .deviceLanguage = u"ru"_s});
        // Has to come before the shell is built, because a Russian device would otherwise start on
        // the first-run screen, not on the one whose button is used here.
        harness.root().translation().locale().markFirstRunComplete(false);
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        AppShell *window = appShellOf(harness);
        auto *button = window->navigator().top()->findChild<QToolButton *>(u"languageButton"_s);
        QVERIFY(button);
        // A Russian device follows English.
        QCOMPARE(button->text(), u"🌐 📱EN"_s);

        QTest::mouseClick(button, Qt::LeftButton);
        // Looked up only once, so the sheet must exist when the click returns; only its becoming
        // visible is awaited.
        auto *sheet = window->findChild<LanguageSheet *>();
        QTRY_VERIFY(sheet && sheet->isVisible());
        QListWidget *rows = sheet->rows();
        // Row 0 stands for the device. It has the tick because no language has been chosen, and it
        // names both the device's language and the one used for it.
        QCOMPARE(rows->item(0)->text(), u"✓ 📱 "_s + S::get(u"device_language"_s) + u"\nRU → EN"_s);
        QCOMPARE(rowOf(rows, u"fi"_s)->text(), u"Suomi\nfi · EN interim"_s);
        QCOMPARE(rowOf(rows, u"de"_s)->text(), u"Deutsch\nde · full"_s);
        click(rows, rowOf(rows, u"fi"_s));

        QTRY_COMPARE(harness.root().translation().locale().code(), u"fi"_s);
        QTRY_COMPARE(languageRequests(backend).size(), 1);
        const QJsonObject row = languageRequests(backend).first();
        QCOMPARE(row.value(u"requested_lang"_s).toString(), u"fi"_s);
        QCOMPARE(row.value(u"device_locale"_s).toString(), u"ru"_s);
        // The note marks a request that came from picking a row; one typed on the first-run screen
        // carries no note.
        QCOMPARE(row.value(u"note"_s).toString(), u"R73 on-demand language pack"_s);
        auto *snackBar = window->findChild<QLabel *>(u"snackBar"_s);
        QTRY_VERIFY(snackBar->isVisible());
        QCOMPARE(snackBar->text(), S::get(u"language_pack_queued"_s));
        // The progress widget may be gone or just hidden; either will do.
        QVERIFY(!window->findChild<QWidget *>(u"languageProgress"_s)
                || !window->findChild<QWidget *>(u"languageProgress"_s)->isVisible());

        // Following the device again sets no choice.
        button = window->navigator().top()->findChild<QToolButton *>(u"languageButton"_s);
        // This button was fetched again because the language change has built the screen anew, and
        // the old button goes with the old screen.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(window->findChild<LanguageSheet *>());
        sheet = window->findChild<LanguageSheet *>();
        click(sheet->rows(), sheet->rows()->item(0));
        // Without an override the code comes from the device again, which for ru means en.
        QTRY_VERIFY(!harness.root().translation().locale().overrideCode());
        QCOMPARE(harness.root().translation().locale().code(), u"en"_s);
        // Still the one request for fi: going back to the device's language asks for no pack.
        QCOMPARE(languageRequests(backend).size(), 1);
    }

    // Signs out from a screen lying on top of the root. The saved session, the secrets and the
    // endpoint's token must be gone when requestSignOut() returns, with one bootstrap screen left;
    // only the old controller may take longer to go.
    void signingOutForgetsTheSessionAndStartsAfresh()
    {
        TestRoot setup;
        ScreenHarness harness(setup);
        AppRoot &root = harness.root();
        // Kept before the shell is shown, so that it starts with a session and the checks for
        // emptiness below have something to prove.
        QVERIFY(keepSession(root, AuthSession(u"316"_s, u"acme"_s, u"Ada"_s, {u"planner"_s}),
                            {u"token"_s, {}}));
        QVERIFY(harness.show(std::make_unique<AppShell>(harness.root())));
        AppShell *window = appShellOf(harness);
        // Watches this very controller, as window->shell() may hand out another one after the
        // sign-out.
        QPointer<AppShellController> shell = &window->shell();
        // Puts a second screen on the stack, so that a depth of 1 afterwards shows the stack was
        // cleared.
        window->navigator().push([] { return std::make_unique<QLabel>(u"a screen on top"_s); });

        window->navigator().requestSignOut();

        QVERIFY(!SessionStorageService(root.preferences()).load());
        QVERIFY(setup.secrets->secrets().isEmpty());
        QVERIFY(!root.endpoint().hasSessionToken());
        QCOMPARE(window->navigator().depth(), 1);
        QVERIFY(qobject_cast<AuthBootstrapScreen *>(window->navigator().top()));
        QTRY_VERIFY(!shell);
    }

    // A session the backend stops honouring (its password changed, say) ends at the sign-in
    // form, which says why.
    void aSessionTheBackendEndsSaysWhyAtTheSignIn()
    {
        TestRoot setup;
        ScreenHarness harness(setup);
        AppRoot &root = harness.root();
        QVERIFY(keepSession(root, AuthSession(u"316"_s, u"acme"_s, u"Ada"_s, {u"planner"_s}),
                            {u"token"_s, {}}));
        QVERIFY(harness.show(std::make_unique<AppShell>(root)));
        AppShell *window = appShellOf(harness);
        auto *snackBar = window->findChild<QLabel *>(u"snackBar"_s);
        QVERIFY(snackBar);

        // Sends the client's signal by hand, so no backend has to refuse anything. Unlike after
        // requestSignOut(), nothing is expected at once, and each result is awaited.
        Q_EMIT root.rest().sessionRefused();

        QTRY_VERIFY(!SessionStorageService(root.preferences()).load());
        QTRY_VERIFY(qobject_cast<AuthBootstrapScreen *>(window->navigator().top()));
        QTRY_VERIFY(snackBar->isVisible());
        QCOMPARE(snackBar->text(),
                 u"Сеанс завершено: пароль або права облікового запису "
                 "змінилися. Увійдіть знову."_s);
    }

    // Problems found at the start go in through the shell's constructor and come back from
    // shownProblems(): empty for none, the text itself for a single one. The second half saves a
    // picture of the window.
    void showsStartProblemsAndSavesWhatTheUserSees()
    {
        ScreenHarness clean;
        QVERIFY(clean.show(std::make_unique<AppShell>(clean.root())));
        QCOMPARE(clean.screen()->windowTitle(), u"Trabbet"_s);
        QVERIFY(appShellOf(clean)->shownProblems().isEmpty());

        ScreenHarness withProblem;
        const QStringList problems{u"The backend's anonymous key is not set."_s};
        QVERIFY(withProblem.show(std::make_unique<AppShell>(withProblem.root(), problems)));
        QCOMPARE(appShellOf(withProblem)->shownProblems(), problems.first());

        const QString path = withProblem.saveWindowImage(u"root-window"_s);
        QVERIFY(!path.isEmpty());
        const QImage image(path);
        // The picture is measured in device pixels and the window in logical ones: at a ratio of
        // 2, a window of 400 by 300 must give a picture of 800 by 600.
        QCOMPARE(image.size(),
                 withProblem.screen()->window()->size() * withProblem.screen()->devicePixelRatio());
        // A failed check returns from the test before this line, so in that case the picture stays
        // on disk.
        QFile::remove(path);
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output has to be included after it; without
// that the test slots would have no meta-object to be found through.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell_window.moc"
