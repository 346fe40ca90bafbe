#pragma once

#include "core/auth/auth_session.h"
#include "core/session/home_route.h"

#include <QObject>
#include <QPointer>

#include <optional>

class AuthPasswordService;
class QPushButton;
class ScreenNavigator;

// The prompt over a home screen, shown after its first frame, that asks a user to leave the
// initial password: later, change it by hand, or generate a secure one (both open the password
// screen). It asks after every sign-in with the initial password, otherwise once per phone and
// device, and never again after a change from this device or a "later"; a click beside the
// prompt counts as later. After a sign-in with a one-time password the change cannot be put
// off: no "later", no click beside it, and the prompt comes back whenever the home shows until
// the password is changed. The home screen itself stays as it is.
class PasswordMigrateGate final : public QObject
{
    Q_OBJECT

public:
    enum class Answer { later, manual, generate };

    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                                        bool generateSecure = false)
            = 0;
    };

    struct Services
    {
        // The device's password flags: whether to ask, and the answers.
        AuthPasswordService &passwords;
        // Where the password screen opens.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    using Prompt = HomeRoute::PasswordPrompt;

    // Puts the gate on the home screen, which owns it, asking as the sign-in calls for.
    static PasswordMigrateGate *attach(QWidget &home, AuthSession session, Prompt prompt,
                                       Services services);

    // The prompt while it is shown.
    [[nodiscard]] QWidget *prompt() const { return m_prompt; }
    [[nodiscard]] QPushButton *answerButton(Answer answer) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PasswordMigrateGate(QWidget &home, AuthSession session, Prompt prompt, Services services);

    [[nodiscard]] bool changeRequired() const { return m_asking == Prompt::oneTimePassword; }
    [[nodiscard]] bool shouldAsk() const;

    void maybePrompt();
    void answered(std::optional<Answer> answer);

    QWidget &m_home;
    AuthSession m_session;
    Prompt m_asking;
    Services m_services;
    QPointer<QWidget> m_prompt;
    bool m_checked = false;
};
