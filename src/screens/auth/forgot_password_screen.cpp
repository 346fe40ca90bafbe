/*
 * Collects a phone and an organisation and hands them to a controller that files the password
 * reset request. The controller answers through signals: the busy state locks the button, and a
 * filed request reveals a panel, hidden until then, and opens a dialog over it. The header and the
 * panel's button both belong to the way back through the navigator.
 */
#include "forgot_password_screen.h"

#include "core/l10n/s.h"
#include "field_label.h"
#include "screen_header.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/theme/keyboard_safe.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the constructor and setBusy(), so that the button gets back the same label after the
// hourglass.
const QString requestLabel = u"🔒 "_s;

} // namespace

// Both fields start with what the caller passes in, and stay editable.
ForgotPasswordScreen::ForgotPasswordScreen(Services services, const QString &phone,
                                           const QString &companyId, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_unique<PasswordResetRequestController>(services.requests))
    , m_phone(new QLineEdit(phone, this))
    , m_company(new QLineEdit(companyId, this))
    , m_request(new QPushButton(requestLabel + S::u(u"Скинути → адміністратору"_s), this))
    , m_filed(new QWidget(this))
{
    setObjectName(u"forgotPassword"_s);
    auto *intro = new QLabel(S::u(u"Введіть телефон і org. Запит побачить адміністратор вашої "
                                  "організації у своїй програмі. Коли він скине пароль, то сам "
                                  "передасть вам новий одноразовий пароль (напр. у WhatsApp). "
                                  "До того діє ваш старий пароль."_s),
                             this);
    intro->setWordWrap(true);
    // Only a hint to on-screen keyboards; it does not restrict what the field accepts.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_request->setObjectName(u"confirm"_s);

    // The panel is built now and kept hidden, which takes no space in the form. Its line and
    // button are its children, so showing the panel shows both.
    auto *filedLine = new QLabel(S::u(u"Запит надіслано вашому адміністратору."_s), m_filed);
    filedLine->setWordWrap(true);
    auto *back = new QPushButton(S::u(u"Назад до входу"_s), m_filed);
    back->setObjectName(u"outlined"_s);
    auto *filedLayout = new QVBoxLayout(m_filed);
    filedLayout->setContentsMargins(0, 16, 0, 0);
    filedLayout->addWidget(filedLine);
    filedLayout->addWidget(back, 0, Qt::AlignLeft);
    m_filed->hide();

    auto *form = new QVBoxLayout;
    form->addLayout(screenHeader(S::u(u"Забули пароль?"_s), services.navigator, this));
    // The list's order is the order on the screen. Each caption is created right here, next to the
    // field it names.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             intro, fieldLabel(S::u(u"Номер телефону (логін)"_s), m_phone), m_phone,
             fieldLabel(S::u(u"ID Організації (Компанії)"_s), m_company), m_company, m_request,
             m_filed})
        form->addWidget(widget);
    form->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KeyboardSafe::scroll(form, QMargins(24, 24, 24, 24), this));

    connect(back, &QPushButton::clicked, &services.navigator, &ScreenNavigator::pop);
    // The fields are read at the click, so edits made after the screen opened count.
    connect(m_request, &QPushButton::clicked, this,
            [this] { m_controller->submit(m_phone->text(), m_company->text()); });
    connect(m_controller.get(), &PasswordResetRequestController::busyChanged, this,
            &ForgotPasswordScreen::setBusy);
    connect(m_controller.get(), &PasswordResetRequestController::filed, this,
            &ForgotPasswordScreen::showFiled);
}

// The controller, being a member, is destroyed before the fields, which the QWidget base deletes
// as children.
ForgotPasswordScreen::~ForgotPasswordScreen() = default;

// Disabling the button keeps a second click from filing another request while one is under way.
void ForgotPasswordScreen::setBusy(bool busy)
{
    m_request->setEnabled(!busy);
    m_request->setText((busy ? u"⏳ "_s : requestLabel) + S::u(u"Скинути → адміністратору"_s));
}

void ForgotPasswordScreen::showFiled()
{
    // The panel stays after the dialog is closed, so the outcome and the way back remain on the
    // screen.
    m_filed->show();
    auto *dialog = new QMessageBox(QMessageBox::Information, S::u(u"Запит надіслано"_s),
                                   S::u(u"Запит чекає на вашого адміністратора. Пароль зміниться, "
                                        "лише коли він відповість: тоді він передасть вам новий "
                                        "одноразовий пароль. Увійдіть ним — програма одразу "
                                        "попросить задати свій."_s),
                                   QMessageBox::Ok, this);
    dialog->setObjectName(u"filedDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Opens without a nested event loop and returns at once; the dialog therefore lives on the
    // heap and deletes itself on closing.
    dialog->open();
}
