#pragma once

#include "core/auth/auth_session.h"
#include "screens/app/screen_context.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QPushButton;

// The prompt over a home screen, shown after its first frame, that asks a user to leave the
// initial password: later, change it by hand, or generate a secure one (both open the password
// screen). It asks after every sign-in with the initial password, otherwise once per phone and
// device, and never again after a change from this device or a "later"; a click beside the
// prompt counts as later. The home screen itself stays as it is.
class PasswordMigrateGate final : public QObject
{
    Q_OBJECT

public:
    enum class Answer { later, manual, generate };

    // Puts the gate on the home screen, which owns it. force: the user signed in with the
    // initial password.
    static PasswordMigrateGate *attach(QWidget &home, AuthSession session, bool force,
                                       ScreenContext context);

    // The prompt while it is shown.
    [[nodiscard]] QWidget *prompt() const { return m_prompt; }
    [[nodiscard]] QPushButton *answerButton(Answer answer) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PasswordMigrateGate(QWidget &home, AuthSession session, bool force, ScreenContext context);

    void maybePrompt();
    void answered(std::optional<Answer> answer);

    QWidget &m_home;
    AuthSession m_session;
    bool m_force;
    ScreenContext m_context;
    QPointer<QWidget> m_prompt;
    bool m_checked = false;
};
