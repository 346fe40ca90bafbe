#pragma once

#include "core/app/password_reset_request_controller.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class ScreenNavigator;

// The forgotten password: phone and organisation, and a request that goes to the company's
// administrators, who send a new password to that phone. Once filed, the screen says so and
// leads back to the sign-in form; it never shows a password.
class ForgotPasswordScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        PasswordResetRequestController::Services requests;
        // The way back to the sign-in form.
        ScreenNavigator &navigator;
    };

    ForgotPasswordScreen(Services services, const QString &phone, const QString &companyId,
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

    std::unique_ptr<PasswordResetRequestController> m_controller;
    QLineEdit *m_phone;
    QLineEdit *m_company;
    QPushButton *m_request;
    QWidget *m_filed;
};
