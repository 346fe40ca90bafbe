/*
 * Lays out the sign-in fields and passes them to a SignInController, which reports back by
 * signals: busy locks the button, a failure fills the red message line, and a success replaces the
 * form with the home screen for the returned route. The button and Enter in the credential field
 * run the same submit. The first show also sets off one update pass through the shell controller.
 */
#include "sign_in_form.h"

#include "core/app/app_root.h"
#include "core/app/app_shell_controller.h"
#include "core/app/sign_in_controller.h"
#include "core/l10n/s.h"
#include "core/update/app_version.h"
#include "screens/app/home_screens.h"
#include "screens/app/screen_navigator.h"
#include "screens/l10n/language_picker_button.h"
#include "screens/theme/keyboard_safe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SignInForm::SignInForm(ScreenContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_controller(std::make_unique<SignInController>(context.root))
    , m_phone(new QLineEdit(this))
    , m_company(new QLineEdit(this))
    , m_credential(new QLineEdit(this))
    , m_rememberMe(new QCheckBox(S::u(u"Запам'ятати мене"_s), this))
    , m_submit(new QPushButton(S::u(u"УВІЙТИ"_s), this))
    , m_message(new QLabel(this))
{
    setObjectName(u"signInForm"_s);
    m_phone->setPlaceholderText(S::u(u"Номер телефону (логін)"_s));
    m_company->setPlaceholderText(S::u(u"ID Організації (Компанії)"_s));
    m_credential->setPlaceholderText(S::u(u"Пароль / PIN"_s));
    m_credential->setEchoMode(QLineEdit::Password);
    m_rememberMe->setChecked(true);
    m_submit->setObjectName(u"confirm"_s);
    m_message->setObjectName(u"message"_s);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(u"color: #EF5350;"_s);
    m_message->hide();

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(u"Trabbet"_s, this);
    title->setObjectName(u"title"_s);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(new LanguagePickerButton(context.shell.languageSwitch(), this));

    auto *version = new QLabel(S::u(u"Версія"_s) + u' ' + context.root.version().label(), this);
    version->setObjectName(u"muted"_s);

    auto *form = new QVBoxLayout;
    form->addLayout(top);
    form->addSpacing(16);
    for (QWidget *field : std::initializer_list<QWidget *>{m_phone, m_company, m_credential,
                                                           m_rememberMe, m_submit, m_message})
        form->addWidget(field);
    form->addStretch();
    form->addWidget(version);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KeyboardSafe::scroll(form, QMargins(32, 24, 32, 24), this));

    connect(m_submit, &QPushButton::clicked, this, &SignInForm::submit);
    connect(m_credential, &QLineEdit::returnPressed, this, &SignInForm::submit);
    connect(m_controller.get(), &SignInController::busyChanged, m_submit,
            [this](bool busy) { m_submit->setEnabled(!busy); });
    connect(m_controller.get(), &SignInController::failed, this, [this](const QString &message) {
        m_message->setText(message);
        m_message->show();
    });
    connect(m_controller.get(), &SignInController::signedIn, this, [this](const HomeRoute &route) {
        // The factory keeps its own copies of the route and the context, so it needs neither the
        // signal's argument nor this form, which is being replaced.
        const ScreenContext context = m_context;
        m_context.navigator.replaceTop(
            [route, context] { return HomeScreens::build(route, context); });
    });
}

// Defined here, where SignInController is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SignInForm::~SignInForm() = default;

QString SignInForm::shownMessage() const
{
    // isVisible is also false while the form itself is not on screen, so the text comes back empty
    // then too.
    return m_message->isVisible() ? m_message->text() : QString();
}

void SignInForm::submit()
{
    // The old failure goes before the new attempt starts; the other way round, a failure signalled
    // at once would be hidden again.
    m_message->hide();
    m_controller->submit(m_company->text(), m_phone->text(), m_credential->text(),
                         m_rememberMe->isChecked());
}

void SignInForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show passes; coming back to the same form starts no further pass.
    if (std::exchange(m_shownBefore, true))
        return;
    // The form's first frame starts an update pass.
    AppShellController *const shell = &m_context.shell;
    // Runs once control returns to the event loop, and is dropped if the form is destroyed before
    // that.
    QTimer::singleShot(0, this, [shell] { shell->requestUpdatePass(); });
}
