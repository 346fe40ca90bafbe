/*
 * Draws the state of a UserFeedbackController as a form and turns its outcomes into notices.
 * Clicks on a category or on the send button go to the controller; its changed signal makes
 * showState() redraw the form, and its finished signal makes settle() report the result. The
 * chosen category and the sending flag are read from the controller, while the message stays in
 * the editor until the send button hands it over.
 */
#include "user_feedback_screen.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int messageLines = 6;

} // namespace

// The controller is a child of the screen and ends with it. The notices and the navigator are kept
// by reference, so they must outlive the screen.
UserFeedbackScreen::UserFeedbackScreen(const QString &driverPhone, const QString &companyId,
                                       const Services &services, ScreenNavigator &navigator,
                                       QWidget *parent)
    : QWidget(parent)
    , m_notices(services.notices)
    , m_navigator(navigator)
    , m_controller(new UserFeedbackController(driverPhone, companyId, services.feedback, this))
    , m_message(new QPlainTextEdit(this))
    , m_send(new QPushButton(S::u(u"Надіслати"_s), this))
{
    setObjectName(u"userFeedback"_s);
    auto *bar = new AppBar(S::u(u"💬 Написати нам"_s), this);
    connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &navigator,
            &ScreenNavigator::pop);
    auto *note = new QLabel(S::u(u"Баг, прохання чи ідея — читаємо всі повідомлення."_s), this);
    note->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(16, 8, 16, 16);
    form->addWidget(note);
    for (const UserFeedbackController::Category &category : UserFeedbackController::categories()) {
        auto *button = new QPushButton(category.title + u'\n' + category.subtitle, this);
        button->setObjectName(u"feedbackCategory"_s);
        // The key kept on the button is what showState() compares with the controller's category
        // to find the chosen one.
        button->setProperty("category", category.key);
        // The key is copied into the lambda, since the loop's reference is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, m_controller,
                [chat = m_controller, key = category.key] { chat->chooseCategory(key); });
        m_categories << button;
        form->addWidget(button);
    }
    m_message->setObjectName(u"feedbackMessage"_s);
    m_message->setPlaceholderText(S::u(u"Опишіть що сталося або що пропонуєте…"_s));
    // The height follows the font: with a line spacing of 16 it is 16 * 6 + 12 = 108 pixels.
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * messageLines + 12);
    form->addWidget(m_message);
    form->addStretch(1);
    m_send->setObjectName(u"feedbackSend"_s);
    m_send->setStyleSheet(u"background: #2E7D32; color: white; padding: 10px;"_s);
    connect(m_send, &QPushButton::clicked, this,
            [this] { m_controller->submit(m_message->toPlainText()); });
    form->addWidget(m_send);
    column->addLayout(form, 1);

    connect(m_controller, &UserFeedbackController::changed, this, &UserFeedbackScreen::showState);
    connect(m_controller, &UserFeedbackController::finished, this, &UserFeedbackScreen::settle);
    // The first draw is made by hand, as no signal could reach the screen before the connections
    // above.
    showState();
}

void UserFeedbackScreen::showState()
{
    const bool sending = m_controller->sending();
    // as_const keeps the loop from detaching the list, which would copy it if it were shared.
    for (QPushButton *button : std::as_const(m_categories)) {
        const bool chosen = button->property("category").toString() == m_controller->category();
        button->setProperty("chosen", chosen);
        // While a message is on its way the categories, the text and the send button are all
        // locked, so that it cannot be changed or sent a second time from here. The next change
        // with sending() false opens them again.
        button->setEnabled(!sending);
        button->setStyleSheet(chosen ? u"border: 2px solid #FFB300; color: #FFB300; "
                                       u"background: rgba(255, 179, 0, 20); text-align: left;"_s
                                     : u"border: 1px solid #616161; text-align: left;"_s);
    }
    m_message->setEnabled(!sending);
    m_send->setEnabled(!sending);
    m_send->setText(sending ? u"⏳"_s : S::u(u"Надіслати"_s));
}

void UserFeedbackScreen::settle(UserFeedbackController::Outcome outcome)
{
    using Outcome = UserFeedbackController::Outcome;
    // Without a default branch a compiler can warn when an outcome is added and not handled here.
    switch (outcome) {
    case Outcome::emptyMessage:
        m_notices.post(S::u(u"Напишіть повідомлення"_s));
        return;
    case Outcome::failed:
        m_notices.post(S::u(u"❌ Не вдалося надіслати. Спробуйте пізніше."_s), NoticeTone::failure);
        return;
    case Outcome::sent:
        m_notices.post(S::u(u"✅ Дякуємо! Ми отримали ваше повідомлення."_s), NoticeTone::success);
        // Comes last, as leaving the screen may end its life: no member is used after it.
        m_navigator.pop();
        return;
    }
}
