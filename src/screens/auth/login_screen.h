#pragma once

#include "core/app/sign_in_controller.h"

#include <QWidget>

class AppShellController;
class AppVersion;
struct HomeRoute;
class PasswordRevealButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScreenNavigator;

// The sign-in form: phone, organisation, password or PIN and whether to stay signed in, with
// the backend's diagnosis when this client finds no accounts, the way to a forgotten password,
// and Google sign-in to come. A successful sign-in puts the session's home in the form's place.
class LoginScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> forgotPassword(const QString &phone,
                                                                      const QString &companyId)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> signedInHome(const HomeRoute &route) = 0;
    };

    struct Services
    {
        SignInController::Services signIn;
        // Its language switch, and an update pass after the form's first frame.
        AppShellController &shell;
        const AppVersion &version;
        Notices &notices;
        // Where the forgotten password opens and the signed-in home takes the form's place.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    explicit LoginScreen(Services services, QWidget *parent = nullptr);
    ~LoginScreen() override;

    [[nodiscard]] QLineEdit *phoneField() const { return m_phone; }
    [[nodiscard]] QLineEdit *companyField() const { return m_company; }
    [[nodiscard]] QLineEdit *credentialField() const { return m_credential; }
    [[nodiscard]] PasswordRevealButton *revealButton() const { return m_reveal; }
    [[nodiscard]] QCheckBox *rememberMe() const { return m_rememberMe; }
    // Why a sign-in will not be remembered, as shown; empty while it will be.
    [[nodiscard]] QString shownRememberingNote() const;
    [[nodiscard]] QPushButton *submitButton() const { return m_submit; }
    [[nodiscard]] QPushButton *forgotPasswordButton() const { return m_forgot; }
    [[nodiscard]] QPushButton *googleButton() const { return m_google; }
    // The backend's diagnosis as shown; empty while there is none.
    [[nodiscard]] QString shownDiagnosis() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void submit();
    void openForgotPassword();
    void setBusy(bool busy);
    void showNothingRemembered();

    AppShellController &m_shell;
    ScreenNavigator &m_navigator;
    Opener &m_screens;
    std::unique_ptr<SignInController> m_controller;
    QLineEdit *m_phone;
    QLineEdit *m_company;
    QLineEdit *m_credential;
    PasswordRevealButton *m_reveal;
    QCheckBox *m_rememberMe;
    QPushButton *m_submit;
    QPushButton *m_forgot;
    QPushButton *m_google;
    QLabel *m_diagnosis;
    QLabel *m_rememberingNote;
    bool m_canRemember = true;
    bool m_shownBefore = false;
};
