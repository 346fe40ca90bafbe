/*
 * Drives the sign-in form and the password screen by simulated typing and clicks, over a sender
 * that records each login check and finds no user. Each test builds its own window, so records and
 * notices do not carry over. The screens' own checks are read straight after the click, while an
 * answer from the backend is waited for. Notices expire on the harness's clock, which the test
 * moves by hand.
 */
#include "screens/app/screen_factory.h"
#include "screens/auth/login_screen.h"
#include "screens/auth/password_settings_screen.h"
#include "services/backend/data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "window_harness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString plannerPhone = u"31611100003"_s;
const QString plannerPin = u"Pw-Planner-03"_s;

// A backend that knows no account: it records whom each sign-in was for, the password checks
// of the password screen among them, and refuses it.
class NoAccounts final : public NeutralDataSender
{
public:
    struct SignIn
    {
        QString companyId;
        QString phone;
    };

    QList<SignIn> signIns;

    // Records the call before answering, so a test can count attempts whatever the screen does
    // with the reply. The credential is left unnamed because it changes nothing: each one gets the
    // same empty result. Parameters are taken by value and so live as long as the coroutine.
    QCoro::Task<ReadResult<std::optional<UserMap>>> verifyLogin(QString companyId, QString,
                                                                QString phone) override
    {
        signIns.append({companyId, phone});
        co_return std::nullopt;
    }
};

// The program's window with its sign-in form, over a backend that knows no account.
struct FormWindow
{
    // Must stay declared before the harness: members are initialised in order of declaration, and
    // the harness is built from this pointer. Sharing it lets the tests read the records
    // afterwards.
    std::shared_ptr<NoAccounts> backend = std::make_shared<NoAccounts>();
    WindowHarness harness{TestRoot{.dataSender = backend}};

    // Null when the screen shown is not the login screen.
    [[nodiscard]] LoginScreen *form() const { return qobject_cast<LoginScreen *>(harness.shown()); }

    // A failed QVERIFY in here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void signIn(const QString &phone, const QString &company, const QString &credential) const
    {
        LoginScreen *const signIn = form();
        QVERIFY(signIn);
        // Typed keys are added to what a field already holds, so any organisation filled in
        // beforehand has to go first.
        signIn->companyField()->clear();
        QTest::keyClicks(signIn->phoneField(), phone);
        QTest::keyClicks(signIn->companyField(), company);
        QTest::keyClicks(signIn->credentialField(), credential);
        QTest::mouseClick(signIn->submitButton(), Qt::LeftButton);
    }
};

} // namespace

// The sign-in form and the password screen: what they check themselves before they ask the
// backend, and how long they say that the backend knows no such user, over a scripted sender.
class TestSignInForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("pin");
        // Each row leaves one field blank and fills the other two. The blanks are spaces, so the
        // form has to trim before it decides that a field is empty.
        QTest::newRow("no phone") << u"  "_s << u"brenmoor"_s << plannerPin;
        QTest::newRow("no organisation") << plannerPhone << u"  "_s << plannerPin;
        QTest::newRow("no password") << plannerPhone << u"brenmoor"_s << u"   "_s;
    }
    void emptyFieldsSendNothing()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(QString, pin);
        FormWindow window;
        QVERIFY(window.harness.show());
        window.signIn(phone, company, pin);
        // Read without waiting: the notice has to be up by the time the click has been handled.
        QCOMPARE(window.harness.notice(), u"Заповніть телефон, org і пароль."_s);
        QVERIFY(window.form()->submitButton()->isEnabled());
        QVERIFY(window.backend->signIns.isEmpty());
        QVERIFY(!window.harness.root().endpoint().hasSessionToken());
    }

    // The organisation field shows what is sent.
    void theOrganisationIsSentNormalised()
    {
        FormWindow window;
        QVERIFY(window.harness.show());
        // Both the outer spaces and the capitals have to go: "  BRENMOOR " becomes "brenmoor", in
        // the request and in the field alike.
        window.signIn(u"31600000000"_s, u"  BRENMOOR "_s, u"x"_s);
        QTRY_VERIFY(!window.harness.notice().isEmpty());
        QCOMPARE(window.form()->companyField()->text(), u"brenmoor"_s);
        QCOMPARE(window.backend->signIns.size(), 1);
        QCOMPARE(window.backend->signIns.first().companyId, u"brenmoor"_s);
        QCOMPARE(window.backend->signIns.first().phone, u"31600000000"_s);
    }

    // The unknown-user notice lasts 8 seconds.
    void theUnknownUserNoticeLastsEightSeconds()
    {
        FormWindow window;
        QVERIFY(window.harness.show());
        window.signIn(u"31699999998"_s, u"brenmoor"_s, u"Pw-nope"_s);
        QTRY_VERIFY(window.harness.notice().startsWith(u"Користувача не знайдено."_s));
        // 7.9 seconds in, the notice still stands; 200 ms more makes 8.1 and it is gone. This
        // brackets the limit without waiting in real time.
        window.harness.clock().advance(7900ms);
        QVERIFY(!window.harness.notice().isEmpty());
        window.harness.clock().advance(200ms);
        QCOMPARE(window.harness.notice(), QString());
    }

    // The password screen's own checks come before any request.
    void theNewPasswordIsCheckedFirst_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("notice");
        // Both rules are broken here, and the expected notice shows that the mismatch is reported
        // before the length.
        QTest::newRow("mismatch and too short")
            << u"abc"_s << u"abd"_s << u"Новий код і підтвердження не збігаються"_s;
        // With its spaces the new password has five characters and would pass the minimum of four.
        // Trimmed it has three and equals the confirmation, so the length is what gets reported.
        QTest::newRow("three characters")
            << u" abc "_s << u"abc"_s << u"Код занадто короткий (мін. 4 символи)"_s;
    }
    void theNewPasswordIsCheckedFirst()
    {
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, notice);
        FormWindow window;
        QVERIFY(window.harness.show());
        // The session is built directly instead of by signing in, so the list of sign-ins is still
        // empty when the screen opens and any entry would come from the save.
        const AuthSession session(plannerPhone, u"brenmoor"_s, u"Ada"_s, {u"planner"_s});
        auto *screen = window.harness.push<PasswordSettingsScreen>(
            window.harness.screens().passwordSettings(session));
        QVERIFY(screen);
        QTest::keyClicks(screen->currentField(), plannerPin);
        QTest::keyClicks(screen->newField(), next);
        QTest::keyClicks(screen->confirmField(), confirm);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QCOMPARE(window.harness.notice(), notice);
        QVERIFY(window.backend->signIns.isEmpty());
        // A refused save leaves the user on the password screen to correct the entry.
        QCOMPARE(window.harness.navigator().top(), screen);
    }
};

QTEST_MAIN(TestSignInForm)
#include "tst_sign_in_form.moc"
