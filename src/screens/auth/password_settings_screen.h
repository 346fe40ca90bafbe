#pragma once

#include "core/app/password_settings_controller.h"
#include "core/auth/auth_session.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MessengerPickerRow;
class PasswordRevealButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class ScreenNavigator;

// The signed-in user's password or PIN: current, new and confirmed, a generated one on request,
// and a confirmation to the user's own phone by the chosen messenger. An administrator also
// answers the company's pending reset requests here. Saving closes the screen; closing it takes
// back from the clipboard what the screen put there.
class PasswordSettingsScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        PasswordSettingsController::Services password;
        // The way back, also once saved.
        ScreenNavigator &navigator;
    };

    // initialGenerateSecure: fills the new fields with a generated password after the first
    // frame.
    PasswordSettingsScreen(Services services, AuthSession session,
                           bool initialGenerateSecure = false, QWidget *parent = nullptr);
    ~PasswordSettingsScreen() override;

    [[nodiscard]] QLineEdit *currentField() const { return m_current; }
    [[nodiscard]] QLineEdit *newField() const { return m_new; }
    [[nodiscard]] QLineEdit *confirmField() const { return m_confirm; }
    [[nodiscard]] PasswordRevealButton *revealButton() const { return m_reveal; }
    [[nodiscard]] QPushButton *generateButton() const { return m_generate; }
    [[nodiscard]] QCheckBox *sendConfirmation() const { return m_sendConfirmation; }
    [[nodiscard]] MessengerPickerRow *messengerPicker() const { return m_picker; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // The reset buttons of the pending requests, in list order, named after their phones.
    [[nodiscard]] QList<QPushButton *> resetRequestButtons() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void generate();
    void setBusy(bool busy);
    void showResetRequests();

    std::unique_ptr<PasswordSettingsController> m_controller;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
    PasswordRevealButton *m_reveal;
    QPushButton *m_generate;
    QCheckBox *m_sendConfirmation;
    MessengerPickerRow *m_picker;
    QPushButton *m_save;
    QWidget *m_requests;
    QPointer<QWidget> m_requestList;
    bool m_generateOnShow;
};
