/*
 * Builds the sign-in form and passes what is typed to a controller, which does the signing in and
 * answers through signals. Those signals drive the form: they lock the buttons, correct the
 * organisation, show a diagnosis, switch off remembering, or replace the form with the session's
 * home. Other screens are opened through the navigator with small factories that hold copies of
 * their data and a pointer to the opener, never the form itself. The first time the form is shown
 * it also asks the shell for an update pass.
 */
#include "login_screen.h"

#include "core/app/app_shell_controller.h"
#include "core/auth/initial_password_text.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "core/update/app_version.h"
#include "field_label.h"
#include "password_reveal_button.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/l10n/language_picker_button.h"
#include "screens/theme/app_theme.h"
#include "screens/theme/keyboard_safe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fills the organisation field at the start, and stands in for an empty one when the forgotten
// password screen opens.
const QString firmCompanyId = u"brenmoor"_s;
// The form keeps about a phone's width; a wider window centres it.
constexpr int maximumFormWidth = 560;

// Wrapping lets a long text grow downwards instead of forcing the form wider.
QLabel *line(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

LoginScreen::LoginScreen(Services services, QWidget *parent)
    : QWidget(parent)
    , m_shell(services.shell)
    , m_navigator(services.navigator)
    , m_screens(services.screens)
    , m_controller(std::make_unique<SignInController>(services.signIn))
    , m_phone(new QLineEdit(this))
    , m_company(new QLineEdit(firmCompanyId, this))
    , m_credential(new QLineEdit(this))
    , m_reveal(new PasswordRevealButton({m_credential}, this))
    , m_rememberMe(new QCheckBox(S::u(u"Запам'ятати мене"_s), this))
    , m_submit(new QPushButton(S::u(u"УВІЙТИ"_s), this))
    , m_forgot(new QPushButton(S::u(u"Забули пароль?"_s), this))
    , m_google(new QPushButton(S::u(u"Увійти через Google (скоро)"_s), this))
    , m_diagnosis(line(
          {}, u"color: %1; font-size: 12px;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)),
          this))
    , m_rememberingNote(line({}, u"color: #FFB300; font-size: 12px;"_s, this))
{
    setObjectName(u"loginScreen"_s);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_rememberMe->setChecked(true);
    m_submit->setObjectName(u"confirm"_s);
    m_forgot->setObjectName(u"text"_s);
    m_google->setObjectName(u"outlined"_s);
    m_diagnosis->setObjectName(u"diagnosis"_s);
    // Hidden labels take no space; this one and the remembering note appear only when the
    // controller has something to tell.
    m_diagnosis->hide();
    m_rememberingNote->setObjectName(u"rememberingNote"_s);
    m_rememberingNote->hide();

    auto *languageRow = new QHBoxLayout;
    languageRow->addStretch();
    languageRow->addWidget(new LanguagePickerButton(m_shell.languageSwitch(), this));
    auto *icon = line(u"🚛"_s, u"font-size: 48px;"_s, this);
    icon->setAlignment(Qt::AlignCenter);
    auto *title = line(u"Trabbet"_s, u"color: white; font-size: 28px; font-weight: bold;"_s, this);
    title->setObjectName(u"title"_s);
    title->setAlignment(Qt::AlignCenter);
    auto *hint = line(InitialPasswordText::shown(u"Логін = телефон · пароль свій (флот: "
                                                 "{initialAccountPassword} поки не зміните)"_s),
                      u"color: #90A4AE;"_s, this);
    hint->setObjectName(u"hint"_s);
    auto *backend = line(S::u(u"База: Supabase ✓"_s), u"color: #66BB6A;"_s, this);
    auto *version
        = line(S::u(u"Версія"_s) + u": "_s + services.version.label(), u"color: #90A4AE;"_s, this);
    version->setObjectName(u"version"_s);

    auto *credentialRow = new QHBoxLayout;
    credentialRow->addWidget(m_credential, 1);
    credentialRow->addWidget(m_reveal);
    auto *fleetHint = line(InitialPasswordText::masked(
                               u"Тестовий флот: {initialAccountPassword} — потім змініть у ☰"_s),
                           u"color: #90A4AE; font-size: 12px;"_s, this);
    fleetHint->setObjectName(u"fleetHint"_s);
    auto *rememberLine
        = line(S::u(u"Наступного разу без логіну (до Вийти)"_s), u"color: #90A4AE;"_s, this);

    auto *form = new QVBoxLayout;
    form->addLayout(languageRow);
    // The list's order is the order on the screen. It breaks off at the password caption because
    // the field shares its row with the reveal button, and that row is a layout, not a widget.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             icon, title, hint, backend, version, m_diagnosis,
             fieldLabel(S::u(u"Номер телефону (логін)"_s), m_phone), m_phone,
             fieldLabel(S::u(u"ID Організації (Компанії)"_s), m_company), m_company,
             fieldLabel(S::u(u"Пароль / PIN"_s), m_credential)})
        form->addWidget(widget);
    form->addLayout(credentialRow);
    form->addWidget(fleetHint);
    form->addWidget(m_forgot, 0, Qt::AlignRight);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_rememberMe, rememberLine,
                                                            m_rememberingNote, m_submit, m_google})
        form->addWidget(widget);
    form->addStretch();
    form->setContentsMargins(0, 0, 0, 0);
    // A layout has no maximum width of its own, so the form is wrapped in a widget that can be
    // capped.
    auto *column = new QWidget(this);
    column->setLayout(form);
    column->setMaximumWidth(maximumFormWidth);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // With 100 against 1 and 1 the column takes nearly the whole row until it reaches its cap;
    // after that the stretches share the rest equally. In a row of 1000 pixels the column stops at
    // 560 and about 220 are left on either side.
    centred->addWidget(column, 100);
    centred->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KeyboardSafe::scroll(centred, QMargins(24, 24, 24, 24), this));

    connect(m_submit, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(m_credential, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(m_forgot, &QPushButton::clicked, this, &LoginScreen::openForgotPassword);
    // The services parameter ends with the constructor, so the lambda keeps a pointer to the
    // notices themselves. They are also the connection's context, which ends it if they are
    // destroyed first.
    Notices *const notices = &services.notices;
    connect(m_google, &QPushButton::clicked, notices, [notices] {
        notices->post(S::u(u"Увійти через Google — скоро. Поки телефон + пароль."_s));
    });
    connect(m_controller.get(), &SignInController::busyChanged, this, &LoginScreen::setBusy);
    // Writes the controller's form of the organisation back into the field, so the user sees what
    // was really used.
    connect(m_controller.get(), &SignInController::companyNormalised, m_company,
            &QLineEdit::setText);
    connect(m_controller.get(), &SignInController::diagnosisChanged, this,
            [this](const QString &diagnosis) {
                m_diagnosis->setText(diagnosis);
                m_diagnosis->show();
            });
    // The route is copied because the signal's reference is good only during the call. The opener
    // is captured as a pointer of its own, so the factory does not depend on the form, which is
    // the very screen being replaced.
    connect(m_controller.get(), &SignInController::signedIn, this, [this](const HomeRoute &route) {
        LoginScreen::Opener *const screens = &m_screens;
        m_navigator.replaceTop([route, screens] { return screens->signedInHome(route); });
    });
    connect(m_controller.get(), &SignInController::rememberingUnavailable, this,
            &LoginScreen::showNothingRemembered);
    // Both checks start only after the connections above, so that an answer given at once is not
    // lost.
    m_controller->diagnose();
    m_controller->checkRemembering();
}

LoginScreen::~LoginScreen() = default;

// Asks whether the label itself is hidden within the form, so the answer does not depend on the
// window being shown.
QString LoginScreen::shownDiagnosis() const
{
    return m_diagnosis->isVisibleTo(this) ? m_diagnosis->text() : QString();
}

QString LoginScreen::shownRememberingNote() const
{
    return m_rememberingNote->isVisibleTo(this) ? m_rememberingNote->text() : QString();
}

// Clears and locks the check box. m_canRemember keeps it locked: without it, the end of the next
// sign-in attempt would enable the box again in setBusy().
void LoginScreen::showNothingRemembered()
{
    m_canRemember = false;
    m_rememberMe->setChecked(false);
    m_rememberMe->setEnabled(false);
    m_rememberingNote->setText(S::u(u"На цьому комп'ютері немає сховища паролів, тож вхід не "
                                    "запам'ятається: після закриття програми увійдіть знову."_s));
    m_rememberingNote->show();
}

void LoginScreen::setBusy(bool busy)
{
    m_submit->setText(busy ? u"⏳"_s : S::u(u"УВІЙТИ"_s));
    for (QPushButton *button : {m_submit, m_forgot, m_google})
        button->setEnabled(!busy);
    // Comes back after an attempt only where remembering is possible at all.
    m_rememberMe->setEnabled(!busy && m_canRemember);
}

// Serves both the button and Return in the password field. The texts go on just as typed.
void LoginScreen::submit()
{
    m_controller->submit(m_company->text(), m_phone->text(), m_credential->text(),
                         m_rememberMe->isChecked());
}

// Carries the typed phone and organisation over, without surrounding spaces, so they need not be
// typed again. An organisation of spaces only trims to nothing and is replaced by firmCompanyId.
void LoginScreen::openForgotPassword()
{
    const QString company = m_company->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    const QString companyId = company.isEmpty() ? firmCompanyId : company;
    LoginScreen::Opener *const screens = &m_screens;
    m_navigator.push(
        [screens, phone, companyId] { return screens->forgotPassword(phone, companyId); });
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange() returns the old value: false at the first show, which goes on, and true at later
    // ones, such as coming back from another screen, which stop here.
    if (std::exchange(m_shownBefore, true))
        return;
    // The form's first frame starts an update pass.
    AppShellController *const shell = &m_shell;
    // A zero timer runs once the event loop is reached again, not inside the show event. With the
    // form as context, nothing is requested if the form is destroyed before that.
    QTimer::singleShot(0, this, [shell] { shell->requestUpdatePass(); });
}
