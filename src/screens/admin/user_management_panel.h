#pragma once

#include "core/admin/user_management_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RoleChips;
class RolePickerDialog;

// The accounts of one company ("Користувачі"): a new account by phone with its roles, the list
// of accounts whose cards open the role dialog, and the pending password reset requests with
// their answer. A new account's one-time password, and the new password of an answered reset
// with its message to the user, are shown here to the administrator, with a copy button, until
// the note is closed; they are kept nowhere else. Without the right to manage accounts
// only a line that says so.
class UserManagementPanel final : public QWidget
{
    Q_OBJECT

public:
    UserManagementPanel(const QString &companyId, AuthSession session,
                        UserManagementController::Services services, QWidget *parent = nullptr);

    [[nodiscard]] UserManagementController &controller() const { return *m_controller; }
    [[nodiscard]] QLineEdit *phoneField() const { return m_phone; }
    [[nodiscard]] QLineEdit *nameField() const { return m_name; }
    [[nodiscard]] RoleChips *roleChips() const { return m_chips; }
    [[nodiscard]] QPushButton *addButton() const { return m_add; }
    [[nodiscard]] QPushButton *refreshButton() const { return m_refresh; }
    // The user cards and reset answers shown, in order.
    [[nodiscard]] const QList<QPushButton *> &userCards() const { return m_cards; }
    [[nodiscard]] const QList<QPushButton *> &resetAnswers() const { return m_resetButtons; }
    // The line under the list: loading, no accounts, or nothing.
    [[nodiscard]] QLabel *listNote() const { return m_listNote; }
    // The password shown once (a new account's, or a reset's with its message) and its copy
    // button.
    [[nodiscard]] QLabel *oneTimeNote() const { return m_oneTimeNote; }
    [[nodiscard]] QPushButton *copyButton() const { return m_copy; }
    // The last notice told, for tests and for the notice line.
    [[nodiscard]] QLabel *noticeLine() const { return m_notice; }
    // The role dialog while it is open.
    [[nodiscard]] RolePickerDialog *roleDialog() const;

    [[nodiscard]] static QString noticeText(UserManagementController::Notice notice);

private:
    void buildForm(QVBoxLayout *layout);
    void showState();
    void showUsers();
    void showResets();
    void editRoles(const CompanyUser &user);
    void tell(UserManagementController::Notice notice);
    void showOneTimePassword(const QString &phone, const QString &password);
    void showResetPassword(const QString &phone, const QString &password, const QString &message,
                           bool messageOpened);
    void showPasswordOnce(const QString &note, const QString &copyText);

    UserManagementController *m_controller;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_name = nullptr;
    RoleChips *m_chips = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_refresh = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_oneTimeNote = nullptr;
    QWidget *m_oneTime = nullptr;
    QPushButton *m_copy = nullptr;
    QString m_copyText;
    QLabel *m_listNote = nullptr;
    QVBoxLayout *m_userList = nullptr;
    QVBoxLayout *m_resetList = nullptr;
    QWidget *m_resetSection = nullptr;
    QList<QPushButton *> m_cards;
    QList<QPushButton *> m_resetButtons;
    QPointer<RolePickerDialog> m_dialog;
};
