/*
 * Provides a sign-out button that asks first, and a row that puts it after the language button. A
 * click opens a dialog without blocking; accepting it calls the navigator's requestSignOut(),
 * while rejecting it only closes it. The button remembers the open dialog, so that there is one at
 * a time, and forgets it when the dialog is destroyed.
 */
#include "global_app_bar_actions.h"

#include "core/l10n/s.h"
#include "screen_navigator.h"
#include "screens/l10n/language_picker_button.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LogoutAppBarAction::LogoutAppBarAction(ScreenNavigator &navigator, QWidget *parent)
    : QToolButton(parent)
    , m_navigator(navigator)
{
    setObjectName(u"logoutAction"_s);
    setText(u"⎋"_s);
    setToolTip(S::u(u"Вийти"_s));
    setAutoRaise(true);
    setStyleSheet(u"color: white; font-size: 18px;"_s);
    connect(this, &QToolButton::clicked, this, &LogoutAppBarAction::ask);
}

void LogoutAppBarAction::ask()
{
    // A second click while the question is open must not create another one and lose the pointer
    // to the first.
    if (m_question)
        return;
    // Belongs to the top-level window rather than to this button, and deletes itself once closed.
    m_question = new QDialog(window());
    m_question->setObjectName(u"logoutQuestion"_s);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    m_question->setWindowTitle(S::u(u"Вийти?"_s));
    auto *title = new QLabel(S::u(u"Вийти?"_s), m_question);
    title->setObjectName(u"dialogTitle"_s);
    auto *text = new QLabel(
        S::u(u"Сесію буде завершено. Увійдіть знову з іншим акаунтом або роллю."_s), m_question);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(m_question);
    QPushButton *cancel = buttons->addButton(S::u(u"Скасувати"_s), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"text"_s);
    QPushButton *signOut = buttons->addButton(S::u(u"Вийти"_s), QDialogButtonBox::AcceptRole);
    signOut->setObjectName(u"confirm"_s);
    connect(buttons, &QDialogButtonBox::rejected, m_question, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, m_question, &QDialog::accept);
    ScreenNavigator *const navigator = &m_navigator;
    // Goes from the dialog straight to the navigator, so it does not depend on this button still
    // being there.
    connect(m_question, &QDialog::accepted, navigator, &ScreenNavigator::requestSignOut);
    auto *layout = new QVBoxLayout(m_question);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Lets the next click ask again. With this button as the context, the connection ends with the
    // button and the lambda never writes to a deleted one.
    connect(m_question, &QObject::destroyed, this, [this] { m_question = nullptr; });
    m_question->open();
}

GlobalAppBarActions::GlobalAppBarActions(const QColor &color, Services services, QWidget *parent)
    : QWidget(parent)
    , m_logout(new LogoutAppBarAction(services.navigator, this))
{
    auto *language = new LanguagePickerButton(services.languages, this);
    // HexArgb keeps the colour's alpha, which a plain name() would drop.
    language->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(color.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(language);
    row->addWidget(m_logout);
}
