#include "core/auth/auth_password_service.h"
#include "core/auth/session_storage_service.h"
#include "core/platform/logging.h"
#include "local_backend.h"
#include "network_settled.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/auth_bootstrap_screen.h"
#include "screens/app/desktop_driver_hint.h"
#include "screens/auth/forgot_password_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/password_migrate_gate.h"
#include "screens/auth/password_reveal_button.h"
#include "screens/auth/password_settings_screen.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/desktop/desktop_shell_screen.h"
#include "screens/widgets/messenger_picker_row.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString initialPassword = u"Fleet-7Q4Z"_s;
const QString wrongPasswordNotice = u"Невірний пароль. Org і телефон OK — спробуйте ••••."_s;

// Demo accounts (server/demo.sql) with the PINs this test gives them.
struct Account
{
    QString phone;
    QString company;
    QString pin;
};
const Account planner{u"31611100003"_s, u"brenmoor"_s, u"Pw-Planner-03"_s};
const Account driverWithCard{u"31611100006"_s, u"brenmoor"_s, u"Pw-Driver-06"_s};
const Account forgetfulDriver{u"31611100007"_s, u"brenmoor"_s, u"Pw-Driver-07"_s};
const Account admin{u"31611100002"_s, u"brenmoor"_s, u"Pw-Admin-02"_s};
const Account otherAdmin{u"31622200001"_s, u"velmar"_s, u"Pw-Velmar-01"_s};
const Account velmarDriver{u"31622200002"_s, u"velmar"_s, u"Pw-Velmar-02"_s};

QString classOf(const QWidget *screen)
{
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// The new password in the administrator's message, as the WhatsApp link carries it.
QString passwordIn(const QUrl &link)
{
    const QString text = QUrl::fromPercentEncoding(link.toEncoded());
    return QRegularExpression(u"Новий пароль: (\\S+)"_s).match(text).captured(1);
}

// The program's log (its file, as main installs it) with every line of the program's areas, and
// the lines as they were written, before the log masks what it knows to be secret.
QStringList writtenLines;
QtMessageHandler programLog = nullptr;

void recordAndLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writtenLines.append(message);
    programLog(type, context, message);
}

} // namespace

// One window of the program over the local backend, and what the user does in it.
class Window
{
public:
    explicit Window(TestRoot setup)
        : m_setup(std::move(setup))
        , m_harness(std::make_unique<ScreenHarness>(m_setup))
    {
        QVERIFY(m_harness->show(std::make_unique<AppShell>(m_harness->root())));
    }

    [[nodiscard]] AppShell &window() const { return *static_cast<AppShell *>(m_harness->screen()); }
    [[nodiscard]] AppRoot &root() const { return m_harness->root(); }
    [[nodiscard]] const TestRoot &setup() const { return m_setup; }

    // The screen on show: the bootstrap's child while the bootstrap is on top.
    [[nodiscard]] QWidget *shown() const
    {
        QWidget *top = window().navigator().top();
        if (auto *bootstrap = qobject_cast<AuthBootstrapScreen *>(top))
            return bootstrap->child();
        return top;
    }
    [[nodiscard]] LoginScreen *form() const { return qobject_cast<LoginScreen *>(shown()); }
    [[nodiscard]] QString notice() const
    {
        const auto *bar = window().findChild<QLabel *>(u"snackBar"_s);
        return bar->isVisible() ? bar->text() : QString();
    }
    // Every text the window shows: labels (the notice bar among them) and buttons.
    [[nodiscard]] QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : window().findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        for (const QAbstractButton *button : window().findChildren<QAbstractButton *>()) {
            if (button->isVisible())
                texts.append(button->text());
        }
        return texts;
    }

    void signIn(const QString &phone, const QString &company, const QString &credential,
                bool rememberMe = true) const
    {
        LoginScreen *const signIn = form();
        QVERIFY(signIn);
        for (QLineEdit *field :
             {signIn->phoneField(), signIn->companyField(), signIn->credentialField()})
            field->clear();
        QTest::keyClicks(signIn->phoneField(), phone);
        QTest::keyClicks(signIn->companyField(), company);
        QTest::keyClicks(signIn->credentialField(), credential);
        signIn->rememberMe()->setChecked(rememberMe);
        QTest::mouseClick(signIn->submitButton(), Qt::LeftButton);
    }
    void signIn(const Account &account) const
    {
        signIn(account.phone, account.company, account.pin);
    }

    // The migration prompt over the home, once it shows.
    [[nodiscard]] PasswordMigrateGate *gate() const
    {
        QWidget *home = shown();
        return home ? home->findChild<PasswordMigrateGate *>() : nullptr;
    }
    // Whether the prompt shows, once the gate has looked (right after the home showed).
    [[nodiscard]] bool prompts() const
    {
        QCoreApplication::processEvents();
        return gate() && gate()->prompt();
    }
    void answerPrompt(PasswordMigrateGate::Answer answer) const
    {
        QTRY_VERIFY(gate() && gate()->prompt());
        QTest::mouseClick(gate()->answerButton(answer), Qt::LeftButton);
    }
    // The password screen, through the prompt's "Змінити вручну".
    [[nodiscard]] PasswordSettingsScreen *openPasswordScreen() const
    {
        answerPrompt(PasswordMigrateGate::Answer::manual);
        const auto opened = [this] {
            return qobject_cast<PasswordSettingsScreen *>(window().navigator().top()) != nullptr;
        };
        return QTest::qWaitFor(opened)
            ? qobject_cast<PasswordSettingsScreen *>(window().navigator().top())
            : nullptr;
    }

    void signOut() const
    {
        window().navigator().requestSignOut();
        QTRY_VERIFY(form());
    }

private:
    TestRoot m_setup;
    std::unique_ptr<ScreenHarness> m_harness;
};

// The sign-in form, the migration prompt, the password screen and the reset request, as the
// user meets them, against the local backend with the demo accounts. After each test no log
// line and no stored value holds the initial password or any password the test used.
class TestSignInScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QTemporaryDir m_logFolder;
    // The preference stores and keyrings of the test's windows.
    QList<TestRoot> m_roots;
    // Every password the flows typed, generated or sent.
    QStringList m_passwords{initialPassword};
    int m_accounts = 0;

    [[nodiscard]] TestRoot setup()
    {
        TestRoot root{.backend = m_backend->rootUrl(),
                      .anonKey = m_backend->anonKey(),
                      .initialAccountPassword = initialPassword};
        m_roots.append(root);
        return root;
    }

    void exec(const QString &sql) const
    {
        QString error;
        QVERIFY2(m_backend->database().exec(sql, &error), qPrintable(error));
    }
    [[nodiscard]] int count(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toInt();
    }

    // A new driver of brenmoor whose password is still the initial one.
    [[nodiscard]] QString newFleetDriver()
    {
        const QString phone = u"3161119%1"_s.arg(m_accounts++, 4, 10, QLatin1Char('0'));
        exec(u"INSERT INTO users (phone, company_id, role, password) VALUES "
             "('%1', 'brenmoor', 'driver', '%2')"_s.arg(phone, initialPassword));
        return phone;
    }

    [[nodiscard]] QString logFilePath() const { return m_logFolder.filePath(u"trabbet.log"_s); }

    void verifyHoldsNoPassword(const QString &text, const QString &where) const
    {
        for (const QString &password : m_passwords) {
            if (text.contains(password))
                QFAIL(qPrintable(where + u" holds a password: "_s + text));
        }
    }

    void verifyNothingShows(const Window &window) const
    {
        for (const QString &text : window.shownTexts())
            verifyHoldsNoPassword(text, u"shown text"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"sign_in_screens"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->database().runSqlFile(
                     qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/server/demo.sql"_s, &why),
                 qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(m_logFolder.isValid());
        Logging::install(logFilePath());
        QLoggingCategory::setFilterRules(u"trabbet.*=true"_s);
        programLog = qInstallMessageHandler(recordAndLog);
        for (const Account &account :
             {planner, driverWithCard, forgetfulDriver, admin, otherAdmin, velmarDriver}) {
            exec(u"UPDATE users SET password = '%1' WHERE phone = '%2' AND company_id = '%3'"_s.arg(
                account.pin, account.phone, account.company));
            m_passwords.append(account.pin);
        }
    }

    void init()
    {
        exec(u"DELETE FROM app_private.sign_in_failures"_s);
        exec(u"DELETE FROM app_private.password_reset_requests"_s);
        m_roots.clear();
        writtenLines.clear();
    }

    // No log line (in the log file or as written) and no stored value of the test (preferences
    // and keyring) holds a password.
    void cleanup()
    {
        QFile logFile(logFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines
            = QString::fromUtf8(logFile.readAll()).split(u'\n') + std::as_const(writtenLines);
        for (const QString &line : lines)
            verifyHoldsNoPassword(line, u"log line"_s);
        for (const TestRoot &root : std::as_const(m_roots)) {
            for (const QString &key : root.preferences->keys()) {
                const PreferenceStore::Value value = *root.preferences->value(key);
                const QString text = std::holds_alternative<QString>(value)
                    ? std::get<QString>(value)
                    : std::holds_alternative<QStringList>(value)
                    ? std::get<QStringList>(value).join(u'\n')
                    : QString();
                verifyHoldsNoPassword(key + u'=' + text, u"preference"_s);
            }
            for (const auto &[key, secret] : root.secrets->secrets().asKeyValueRange())
                verifyHoldsNoPassword(key + u'=' + secret, u"keyring entry"_s);
        }
    }

    // The flows logged, so the log file's check above had lines to look at.
    void cleanupTestCase()
    {
        qInstallMessageHandler(programLog);
        QFile logFile(logFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
        QVERIFY(logFile.readAll().contains("[Supabase] "));
    }

    // The form as it opens: the firm's organisation, the hints with the initial password
    // masked, no diagnosis while accounts exist.
    void theFormOpensWithTheFirmAndMaskedHints()
    {
        const Window window(setup());
        LoginScreen *form = window.form();
        QVERIFY(form);
        QCOMPARE(form->companyField()->text(), u"brenmoor"_s);
        QCOMPARE(form->credentialField()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(form->revealButton(), Qt::LeftButton);
        QCOMPARE(form->credentialField()->echoMode(), QLineEdit::Normal);
        QVERIFY(form->rememberMe()->isChecked());
        QCOMPARE(form->findChild<QLabel *>(u"hint"_s)->text(),
                 u"Логін = телефон · пароль свій (флот: •••• поки не зміните)"_s);
        QCOMPARE(form->findChild<QLabel *>(u"fleetHint"_s)->text(),
                 u"Тестовий флот: •••• — потім змініть у ☰"_s);
        QVERIFY(form->findChild<QLabel *>(u"version"_s)->text().startsWith(u"Версія: "_s));
        QVERIFY(networkSettles(window.root()));
        QCOMPARE(form->shownDiagnosis(), QString());
        QTest::mouseClick(form->googleButton(), Qt::LeftButton);
        QCOMPARE(window.notice(), u"Увійти через Google — скоро. Поки телефон + пароль."_s);
        verifyNothingShows(window);
    }

    // Demo users land on their homes; the organisation typed as the firm's name in capitals
    // is sent as its code, and the driver's cargo card comes with the session.
    void demoUsersSignInAndLandOnTheirHome_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("typedPhone");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("card");
        QTest::newRow("planner") << planner.phone << u"+31 6 1110 0003"_s << planner.pin
                                 << u"DesktopShellScreen"_s << QString();
        QTest::newRow("driver with a cargo card")
            << driverWithCard.phone << driverWithCard.phone << u" "_s + driverWithCard.pin
            << u"DesktopDriverHint"_s << u"CC31611100006"_s;
    }
    void demoUsersSignInAndLandOnTheirHome()
    {
        QFETCH(QString, phone);
        QFETCH(QString, typedPhone);
        QFETCH(QString, pin);
        QFETCH(QString, home);
        QFETCH(QString, card);
        const Window window(setup());
        window.signIn(typedPhone, u"  BRENMOOR "_s, pin);
        QTRY_COMPARE(classOf(window.shown()), home);
        QVERIFY(window.root().endpoint().hasSessionToken());
        AuthSession session = home == u"DesktopDriverHint"
            ? static_cast<DesktopDriverHint *>(window.shown())->session()
            : static_cast<DesktopShellScreen *>(window.shown())->session();
        QCOMPARE(session.phone(), phone);
        QCOMPARE(session.companyId(), u"brenmoor"_s);
        QCOMPARE(session.cargoCard() ? session.cargoCard()->cardNumber : QString(), card);
        QCOMPARE(session.companyProfile().has_value(), !card.isEmpty());
        // Signed in with a password of his own, the user is asked once.
        window.answerPrompt(PasswordMigrateGate::Answer::later);
        QVERIFY(!window.prompts());
        verifyNothingShows(window);
    }

    void failedSignInsTellWhatWasWrong_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wrong password")
            << planner.phone << planner.company << u"Pw-nope"_s << wrongPasswordNotice;
        QTest::newRow("wrong organisation, wrong password")
            << velmarDriver.phone << u"brenmoor"_s << u"Pw-nope"_s << wrongPasswordNotice;
        QTest::newRow("unknown user")
            << u"+31 699 999 999"_s << u"brenmoor"_s << u"Pw-nope"_s
            << u"Користувача не знайдено.\nТелефон: 31699999999 · Org: brenmoor\nПеревірте: org = "
               "brenmoor, пароль = •••• (поки не змінили)\n(База: Supabase ✓)"_s;
    }
    void failedSignInsTellWhatWasWrong()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(QString, pin);
        QFETCH(QString, notice);
        const Window window(setup());
        window.signIn(phone, company, pin);
        QTRY_COMPARE(window.notice(), notice);
        QCOMPARE(classOf(window.shown()), u"LoginScreen"_s);
        QVERIFY(window.form()->submitButton()->isEnabled());
        QCOMPARE(window.form()->credentialField()->text(), pin);
        QVERIFY(!window.root().endpoint().hasSessionToken());
    }

    // A phone whose only account is in another organisation signs in there with its right
    // password.
    void theRightPasswordOfAnotherOrganisationSignsInThere()
    {
        const Window window(setup());
        window.signIn(velmarDriver.phone, u"brenmoor"_s, velmarDriver.pin);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QCOMPARE(static_cast<DesktopDriverHint *>(window.shown())->session().companyId(),
                 u"velmar"_s);
    }

    // A backend without readable accounts is diagnosed at once, under the version, and the
    // diagnosis explains an unknown user.
    void anEmptyBackendIsDiagnosed()
    {
        QString why;
        const auto empty = LocalBackend::create(u"sign_in_screens_empty"_s, &why);
        QVERIFY2(empty && empty->start({}, &why), qPrintable(why));
        const QString diagnosis = u"База users порожня або RLS блокує читання.\nSupabase SQL "
                                  "Editor → запустіть scripts/sql/015_fix_rls_for_app.sql"_s;
        TestRoot root = setup();
        root.backend = empty->rootUrl();
        root.anonKey = empty->anonKey();
        const Window window(root);
        QTRY_COMPARE(window.form()->shownDiagnosis(), diagnosis);
        window.signIn(planner);
        QTRY_COMPARE(window.notice(), u"Користувача не знайдено.\n"_s + diagnosis);
    }

    // Without remember-me nothing of the session is kept, and the next start shows the form.
    void rememberMeOffLeavesNothingStored()
    {
        const TestRoot root = setup();
        {
            const Window window(root);
            window.signIn(planner.phone, planner.company, planner.pin, false);
            QTRY_COMPARE(classOf(window.shown()), u"DesktopShellScreen"_s);
            QCOMPARE(root.preferences->keys(u"auth_"_s).filter(u"_v1"_s).filter(u"auth_pw_"_s),
                     root.preferences->keys(u"auth_"_s));
            QVERIFY(!SessionStorageService(*root.preferences).load());
            QVERIFY(root.secrets->secrets().isEmpty());
        }
        const Window restarted(root);
        QVERIFY(networkSettles(restarted.root()));
        QCOMPARE(classOf(restarted.shown()), u"LoginScreen"_s);
    }

    // Where no keyring keeps a session the form says so beforehand, and a signed-in window
    // keeps its session across a language change all the same.
    void withoutAKeyringTheFormSaysSoAndANewLanguageKeepsTheSession()
    {
        TestRoot root = setup();
        root.secrets->setAvailable(false);
        const Window window(root);
        LoginScreen *form = window.form();
        QTRY_VERIFY(!form->shownRememberingNote().isEmpty());
        QCOMPARE(form->shownRememberingNote(),
                 u"На цьому комп'ютері немає сховища паролів, тож вхід не запам'ятається: після "
                 "закриття програми увійдіть знову."_s);
        QVERIFY(!form->rememberMe()->isChecked());
        QVERIFY(!form->rememberMe()->isEnabled());

        window.signIn(planner.phone, planner.company, planner.pin, false);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopShellScreen"_s);
        QPointer<QWidget> home = window.shown();
        window.root().translation().locale().setLocale(u"pl"_s);

        QVERIFY(window.shown() != home);
        QCOMPARE(classOf(window.shown()), u"DesktopShellScreen"_s);
        QCOMPARE(static_cast<DesktopShellScreen *>(window.shown())->session().phone(),
                 planner.phone);
        QVERIFY(window.root().endpoint().hasSessionToken());
    }

    // Signed in with the initial password, the user is asked after every such sign-in until
    // "later"; a click beside the prompt is "later".
    void theInitialPasswordIsAskedAboutUntilLater()
    {
        const QString phone = newFleetDriver();
        const Window window(setup());
        window.signIn(phone, u"brenmoor"_s, initialPassword);
        QTRY_VERIFY(window.prompts());
        // The prompt's card is as tall as its wrapped text needs.
        for (const QLabel *label : window.gate()->prompt()->findChildren<QLabel *>())
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        window.answerPrompt(PasswordMigrateGate::Answer::manual);
        QTRY_VERIFY(qobject_cast<PasswordSettingsScreen *>(window.window().navigator().top()));
        QTest::mouseClick(window.window().navigator().top()->findChild<QPushButton *>(u"back"_s),
                          Qt::LeftButton);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);

        window.signOut();
        window.signIn(phone, u"brenmoor"_s, u"  "_s + initialPassword);
        QTRY_VERIFY(window.prompts());
        QWidget *prompt = window.gate()->prompt();
        QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!window.gate()->prompt());
        QVERIFY(window.root().passwords().isLaterDismissed(phone));

        window.signOut();
        window.signIn(phone, u"brenmoor"_s, initialPassword);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QVERIFY(!window.prompts());
        verifyNothingShows(window);
    }

    // "Згенерувати безпечний" opens the password screen with a generated password to read and
    // nothing in the current field; a change needs the right current password, and after it
    // the prompt stays away, the initial password no longer signs in and the confirmation
    // carries no password. Closing the screen takes the confirmation off the clipboard.
    void theInitialPasswordIsChangedFromThePrompt()
    {
        const QString phone = newFleetDriver();
        TestRoot root = setup();
        const Window window(root);
        window.signIn(phone, u"brenmoor"_s, initialPassword);
        window.answerPrompt(PasswordMigrateGate::Answer::generate);
        QTRY_VERIFY(qobject_cast<PasswordSettingsScreen *>(window.window().navigator().top()));
        auto *screen = static_cast<PasswordSettingsScreen *>(window.window().navigator().top());
        QTRY_COMPARE(screen->newField()->text().size(), 8);
        const QString generated = screen->newField()->text();
        m_passwords.append(generated);
        QCOMPARE(screen->confirmField()->text(), generated);
        QCOMPARE(screen->newField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(screen->currentField()->text(), QString());
        QCOMPARE(window.notice(), u"Згенеровано безпечний пароль — збережіть його"_s);
        QCOMPARE(screen->findChild<QLabel *>(u"intro"_s)->text(),
                 u"Пароль вигадуєте самі (або згенеруйте). Cargo Card — окремо в меню "
                 "«Перепустки», не як код входу.\nСтарий код (напр. ••••) працює, доки не "
                 "зміните."_s);
        verifyNothingShows(window);

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QCOMPARE(window.notice(), u"Заповніть поточний і новий код"_s);
        QTest::keyClicks(screen->currentField(), u"Pw-nope"_s);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(window.notice(), u"Невірний поточний код"_s);
        QCOMPARE(window.window().navigator().top(), screen);

        QTest::mouseClick(screen->messengerPicker()->button(MessengerChannel::telegram),
                          Qt::LeftButton);
        root.urlLauncher->unavailableSchemes = {u"https"_s};
        screen->currentField()->clear();
        QTest::keyClicks(screen->currentField(), initialPassword);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // Telegram did not open: the desktop copied the confirmation and said so.
        QTRY_COMPARE(window.notice(), u"✅ Пароль оновлено"_s);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QCOMPARE(root.urlLauncher->opened.size(), 1);
        const QString sent
            = QUrl::fromPercentEncoding(root.urlLauncher->opened.first().toEncoded());
        QVERIFY(sent.contains(u"Trabbet — пароль оновлено\nТелефон: +"_s + phone));
        QVERIFY(!sent.contains(generated));
        QTRY_COMPARE(root.clipboard->text(), QString());
        QVERIFY(window.root().passwords().hasChangedPassword(phone));

        window.signOut();
        window.signIn(phone, u"brenmoor"_s, initialPassword);
        QTRY_COMPARE(window.notice(), wrongPasswordNotice);
        window.signIn(phone, u"brenmoor"_s, generated);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QVERIFY(!window.prompts());
    }

    // An account an administrator added signs in once with its one-time password and must
    // change it there: the prompt has no "later", a click beside it keeps it, it comes back
    // when the user returns from the password screen without a change, and what the device
    // remembers of an earlier "later" does not silence it. The change takes the one-time
    // password as the current one; a second sign-in with the one-time password is refused.
    void aOneTimePasswordOpensOneSignInThatMustChangeIt()
    {
        const QString oneTime = u"Once-5Rt8"_s;
        const QString own = u"Pw-Mine-58"_s;
        m_passwords << oneTime << own;
        const QString phone = u"3161118%1"_s.arg(m_accounts++, 4, 10, QLatin1Char('0'));
        exec(u"INSERT INTO users (phone, company_id, role, password) VALUES "
             "('%1', 'brenmoor', 'driver', '%2')"_s.arg(phone, oneTime));
        exec(u"UPDATE users SET password_one_time = true WHERE phone = '%1'"_s.arg(phone));
        const Window window(setup());
        // An earlier account of the phone answered "later" on this device.
        window.root().passwords().markLater(phone);

        window.signIn(phone, u"brenmoor"_s, oneTime);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QTRY_VERIFY(window.gate() && window.gate()->prompt());
        QVERIFY(!window.gate()->answerButton(PasswordMigrateGate::Answer::later));
        QTest::mouseClick(window.gate()->prompt(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(window.gate()->prompt());
        PasswordSettingsScreen *screen = window.openPasswordScreen();
        QVERIFY(screen);
        window.window().navigator().pop();
        QTRY_VERIFY(window.gate() && window.gate()->prompt());

        screen = window.openPasswordScreen();
        QVERIFY(screen);
        QTest::keyClicks(screen->currentField(), oneTime);
        screen->newField()->clear();
        screen->confirmField()->clear();
        QTest::keyClicks(screen->newField(), own);
        QTest::keyClicks(screen->confirmField(), own);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(window.notice(), u"✅ Пароль оновлено"_s);
        window.signOut();
        window.signIn(phone, u"brenmoor"_s, oneTime);
        QTRY_COMPARE(window.notice(), wrongPasswordNotice);
        window.signIn(phone, u"brenmoor"_s, own);
        QTRY_COMPARE(classOf(window.shown()), u"DesktopDriverHint"_s);
        QVERIFY(!window.prompts());
        verifyNothingShows(window);
    }

    // A forgotten password: the request from the form shows no password and waits out its
    // cool-down; only an administrator of the company sees it, and the reset lets the user in
    // with the password sent to his phone while the old one fails.
    void aForgottenPasswordIsResetByTheAdministrator()
    {
        const TestRoot requesterRoot = setup();
        const Window requester(requesterRoot);
        QTest::keyClicks(requester.form()->phoneField(), u"+31 6 1110 0007"_s);
        QTest::mouseClick(requester.form()->forgotPasswordButton(), Qt::LeftButton);
        auto *forgot = qobject_cast<ForgotPasswordScreen *>(requester.window().navigator().top());
        QVERIFY(forgot);
        QCOMPARE(forgot->phoneField()->text(), u"+31 6 1110 0007"_s);
        QCOMPARE(forgot->companyField()->text(), u"brenmoor"_s);
        QTest::mouseClick(forgot->requestButton(), Qt::LeftButton);
        QTRY_VERIFY(forgot->findChild<QMessageBox *>(u"filedDialog"_s));
        QCOMPARE(forgot->findChild<QMessageBox *>(u"filedDialog"_s)->text(),
                 u"Запит чекає на вашого адміністратора. Пароль зміниться, лише коли він "
                 "відповість: тоді він передасть вам новий одноразовий пароль. Увійдіть ним — "
                 "програма одразу попросить задати свій."_s);
        QVERIFY(forgot->filedPanel()->isVisible());
        QCOMPARE(count(u"SELECT count(*) FROM app_private.password_reset_requests"_s), 1);
        verifyNothingShows(requester);
        forgot->findChild<QMessageBox *>(u"filedDialog"_s)->accept();
        QTest::mouseClick(forgot->requestButton(), Qt::LeftButton);
        QCOMPARE(requester.notice(), u"Зачекайте кілька хвилин і спробуйте знову"_s);
        QVERIFY(networkSettles(requester.root()));
        QCOMPARE(count(u"SELECT count(*) FROM app_private.password_reset_requests"_s), 1);

        // The administrator of another company sees only his company's request, a planner of
        // the user's company none.
        exec(u"SELECT public.app_request_password_reset('%1', '%2')"_s.arg(velmarDriver.phone,
                                                                           velmarDriver.company));
        {
            const Window elsewhere(setup());
            elsewhere.signIn(otherAdmin);
            PasswordSettingsScreen *screen = elsewhere.openPasswordScreen();
            QVERIFY(screen);
            QTRY_COMPARE(screen->resetRequestButtons().size(), 1);
            QCOMPARE(screen->resetRequestButtons().first()->objectName(), velmarDriver.phone);
        }
        {
            const Window colleague(setup());
            colleague.signIn(planner);
            PasswordSettingsScreen *screen = colleague.openPasswordScreen();
            QVERIFY(screen);
            QVERIFY(networkSettles(colleague.root()));
            QVERIFY(screen->resetRequestButtons().isEmpty());
        }

        TestRoot adminRoot = setup();
        adminRoot.urlLauncher->unavailableSchemes = {u"whatsapp"_s, u"https"_s};
        const Window office(adminRoot);
        office.signIn(admin);
        PasswordSettingsScreen *screen = office.openPasswordScreen();
        QVERIFY(screen);
        QTRY_COMPARE(screen->resetRequestButtons().size(), 1);
        QCOMPARE(screen->resetRequestButtons().first()->objectName(), forgetfulDriver.phone);
        QTest::mouseClick(screen->resetRequestButtons().first(), Qt::LeftButton);
        // No messenger opened here: the message went to the clipboard, which the desktop says.
        QTRY_COMPARE(office.notice(), u"Текст скопійовано — вставте його в месенджер"_s);
        QCOMPARE(adminRoot.urlLauncher->opened.size(), 3);
        QVERIFY(adminRoot.urlLauncher->opened.first().toString().startsWith(
            u"whatsapp://send?phone=31611100007&text="_s));
        const QString password = passwordIn(adminRoot.urlLauncher->opened.first());
        m_passwords.append(password);
        QCOMPARE(password.size(), 8);
        QVERIFY(adminRoot.clipboard->text().contains(u"Новий пароль: "_s + password));
        QTRY_VERIFY(screen->resetRequestButtons().isEmpty());
        verifyNothingShows(office);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"back"_s), Qt::LeftButton);
        QTRY_COMPARE(adminRoot.clipboard->text(), QString());

        QCOMPARE(m_backend->signIn(forgetfulDriver.phone, u"brenmoor"_s, forgetfulDriver.pin),
                 QString());
        requester.window().navigator().pop();
        requester.signIn(forgetfulDriver.phone, u"brenmoor"_s, password);
        QTRY_COMPARE(classOf(requester.shown()), u"DesktopDriverHint"_s);
    }
};

QTEST_MAIN(TestSignInScreens)
#include "tst_sign_in_screens.moc"
