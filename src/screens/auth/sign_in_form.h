#pragma once

#include "screens/app/screen_context.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SignInController;

// The sign-in form: phone, organisation, password or PIN and whether to stay signed in. A
// successful sign-in puts the session's home in the form's place.
class SignInForm final : public QWidget
{
    Q_OBJECT

public:
    explicit SignInForm(ScreenContext context, QWidget *parent = nullptr);
    ~SignInForm() override;

    [[nodiscard]] QLineEdit *phoneField() const { return m_phone; }
    [[nodiscard]] QLineEdit *companyField() const { return m_company; }
    [[nodiscard]] QLineEdit *credentialField() const { return m_credential; }
    [[nodiscard]] QCheckBox *rememberMe() const { return m_rememberMe; }
    [[nodiscard]] QPushButton *submitButton() const { return m_submit; }
    [[nodiscard]] QString shownMessage() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void submit();

    ScreenContext m_context;
    std::unique_ptr<SignInController> m_controller;
    QLineEdit *m_phone;
    QLineEdit *m_company;
    QLineEdit *m_credential;
    QCheckBox *m_rememberMe;
    QPushButton *m_submit;
    QLabel *m_message;
    bool m_shownBefore = false;
};
