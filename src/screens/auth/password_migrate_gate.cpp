/*
 * Asks the user of a freshly opened home to set a password of their own. The gate is a child of
 * the home and watches for its show event, then asks the password service whether a prompt is due
 * and lays one over the home. An answer removes the prompt and either records a postponement or
 * opens the password settings through the navigator. Where the change is required, the prompt
 * offers no way to postpone and is checked again each time the home shows, until the password has
 * been changed.
 */
#include "password_migrate_gate.h"

#include "core/auth/auth_password_service.h"
#include "core/l10n/s.h"
#include "screens/chrome/screen_navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A dark barrier over the home with the prompt's card in its middle; a press on the barrier
// beside the card dismisses it.
class MigratePrompt final : public QWidget
{
public:
    // Called for a press beside the card. Left empty when the change is required, and such a press
    // then does nothing.
    std::function<void()> dismissed;

    explicit MigratePrompt(QWidget *home)
        : QWidget(home)
        , m_card(new QWidget(this))
    {
        setObjectName(u"passwordMigratePrompt"_s);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(u"#passwordMigratePrompt { background: rgba(0, 0, 0, 0.6); }"_s);
        m_card->setObjectName(u"card"_s);
        m_card->setAttribute(Qt::WA_StyledBackground);
        m_card->setStyleSheet(u"#card { background: #2A2A2A; border-radius: 12px; }"_s);
        m_card->setMaximumWidth(520);
        // Centred by stretches, not by alignment: an aligned item is given the height its
        // wrapped text needs at the full width, which squeezes the narrower card.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_card, 100);
        row->addStretch(1);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addLayout(row);
        layout->addStretch();
        // The prompt is in no layout of the home, so it takes the home's size here and follows
        // later resizes through the event filter.
        setGeometry(home->rect());
        home->installEventFilter(this);
    }

    [[nodiscard]] QWidget *card() const { return m_card; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The resize is only observed; the home still handles it itself.
        return QWidget::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on an empty part of the card reaches this handler too, since the card leaves it
        // unhandled, hence the position test. The base handler is not called, so the press stays
        // accepted and does not pass through to the home.
        if (!m_card->geometry().contains(event->position().toPoint()) && dismissed)
            dismissed();
    }

private:
    QWidget *m_card;
};

const char *const answerProperty = "answer";

} // namespace

// Attach the gate before the home is first shown, because the check hangs on the show event. As a
// child of the home, the gate is deleted with it.
PasswordMigrateGate::PasswordMigrateGate(QWidget &home, AuthSession session, Prompt prompt,
                                         Services services)
    : QObject(&home)
    , m_home(home)
    , m_session(std::move(session))
    , m_asking(prompt)
    , m_services(services)
{
    setObjectName(u"passwordMigrateGate"_s);
    if (changeRequired())
        m_services.passwords.markOneTimeSignIn(m_session.phone());
    home.installEventFilter(this);
}

PasswordMigrateGate *PasswordMigrateGate::attach(QWidget &home, AuthSession session, Prompt prompt,
                                                 Services services)
{
    return new PasswordMigrateGate(home, std::move(session), prompt, services);
}

bool PasswordMigrateGate::eventFilter(QObject *watched, QEvent *event)
{
    // The check runs after the home's first frame; a change that is required is checked again
    // whenever the home shows (back from the password screen, say).
    if (watched == &m_home && event->type() == QEvent::Show
        && (!std::exchange(m_checked, true) || changeRequired()))
        QTimer::singleShot(0, this, &PasswordMigrateGate::maybePrompt);
    return QObject::eventFilter(watched, event);
}

// A required change asks whenever no prompt is up and the password is still unchanged, however
// often it has asked before. Otherwise the password service decides, told whether the gate asks
// about an initial password.
bool PasswordMigrateGate::shouldAsk() const
{
    const QString phone = m_session.phone();
    if (changeRequired())
        return !m_prompt && !m_services.passwords.hasChangedPassword(phone);
    return m_services.passwords.shouldPromptMigrate(phone, m_asking == Prompt::initialPassword);
}

QPushButton *PasswordMigrateGate::answerButton(Answer answer) const
{
    if (!m_prompt)
        return nullptr;
    // The search is recursive, which it must be: the buttons are children of the card, not of the
    // prompt itself.
    const QList<QPushButton *> buttons = m_prompt->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->property(answerProperty).toInt() == int(answer))
            return button;
    }
    return nullptr;
}

void PasswordMigrateGate::maybePrompt()
{
    if (!shouldAsk())
        return;
    // Recorded before an answer is given, so the prompt counts as shown even if the home goes away
    // with it open.
    m_services.passwords.markPrompted(m_session.phone());

    auto *prompt = new MigratePrompt(&m_home);
    if (!changeRequired())
        prompt->dismissed = [this] { answered(std::nullopt); };
    const QString titleText
        = changeRequired() ? S::u(u"Задайте свій пароль"_s) : S::u(u"Рекомендуємо змінити PIN"_s);
    const QString noteText = changeRequired()
        ? S::u(u"Ви увійшли одноразовим паролем. Він більше не відкриє вхід, тож задайте свій "
               "пароль зараз: введіть одноразовий як поточний."_s)
        : S::u(u"Старий код ще працює. Краще задати свій пароль або згенерувати безпечний."_s);
    auto *title = new QLabel(titleText, prompt->card());
    title->setObjectName(u"dialogTitle"_s);
    auto *text = new QLabel(noteText, prompt->card());
    text->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    for (const auto &[answer, label, style] :
         {std::tuple{Answer::later, S::u(u"Пізніше"_s), u"text"_s},
          std::tuple{Answer::manual, S::u(u"Змінити вручну"_s), u"outlined"_s},
          std::tuple{Answer::generate, S::u(u"Згенерувати безпечний"_s), u"confirm"_s}}) {
        // A required change gets only the two choices that lead to the password settings.
        if (answer == Answer::later && changeRequired())
            continue;
        auto *button = new QPushButton(label, prompt->card());
        button->setObjectName(style);
        button->setProperty(answerProperty, int(answer));
        // A plain copy for the lambda, since not every compiler lets it capture a structured
        // binding.
        const Answer chosen = answer;
        connect(button, &QPushButton::clicked, this, [this, chosen] { answered(chosen); });
        buttons->addWidget(button);
    }
    auto *card = new QVBoxLayout(prompt->card());
    card->setContentsMargins(24, 24, 24, 24);
    card->addWidget(title);
    card->addWidget(text);
    card->addLayout(buttons);
    m_prompt = prompt;
    // A child added to a parent that is already visible stays hidden until shown; raising it puts
    // it above the home's other children.
    prompt->show();
    prompt->raise();
}

// Handles a button's answer, or none for a press beside the card, which counts as "later".
void PasswordMigrateGate::answered(std::optional<Answer> answer)
{
    QWidget *const shown = m_prompt;
    if (!shown)
        return;
    // Cleared first, so that a second click arriving before the deletion finds no prompt and is
    // ignored. The deletion is deferred because this runs inside an event handler of the prompt or
    // of one of its buttons.
    m_prompt = nullptr;
    shown->deleteLater();
    if (!answer || *answer == Answer::later) {
        m_services.passwords.markLater(m_session.phone());
        return;
    }
    PasswordMigrateGate::Opener *const screens = &m_services.screens;
    const AuthSession session = m_session;
    const bool generate = *answer == Answer::generate;
    // The factory holds its own copies of the session and the choice, so it does not depend on the
    // gate when the navigator runs it.
    m_services.navigator.push(
        [screens, session, generate] { return screens->passwordSettings(session, generate); });
}
