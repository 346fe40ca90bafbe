#pragma once

#include "screens/app/screen_context.h"

#include <QWidget>

#include <memory>

class PasswordResetRequestController;
class QLabel;
class QLineEdit;
class QPushButton;

// The forgotten password: phone and organisation, and a request that goes to the company's
// administrators, who send a new password to that phone. Once filed, the screen says so and
// leads back to the sign-in form; it never shows a password.
class ForgotPasswordScreen final : public QWidget
{
    Q_OBJECT

public:
    ForgotPasswordScreen(ScreenContext context, const QString &phone, const QString &companyId,
                         QWidget *parent = nullptr);
    ~ForgotPasswordScreen() override;

    [[nodiscard]] QLineEdit *phoneField() const { return m_phone; }
    [[nodiscard]] QLineEdit *companyField() const { return m_company; }
    [[nodiscard]] QPushButton *requestButton() const { return m_request; }
    // The line and the way back shown once the request is filed.
    [[nodiscard]] QWidget *filedPanel() const { return m_filed; }

private:
    void showFiled();
    void setBusy(bool busy);

    ScreenContext m_context;
    std::unique_ptr<PasswordResetRequestController> m_controller;
    QLineEdit *m_phone;
    QLineEdit *m_company;
    QPushButton *m_request;
    QWidget *m_filed;
};
