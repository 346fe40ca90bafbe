#pragma once

#include "company_user.h"
#include "core/admin/password_reset_answers.h"
#include "core/auth/auth_session.h"
#include "core/platform/clipboard.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QStringList>

// The accounts of one company as its administrator manages them: the list, a new account by
// phone with one or more roles (its one-time password handed out once, through oneTimePassword
// and nowhere else), the roles and linked groups of an account, and the pending password reset
// requests of the company's accounts. Managing takes a group administrator or the
// super-administrator among the effective roles, in its home company or in platform mode
// (AdminPanelLayout::managesAccountsOf); the list is read either way. A change the backend
// refused says why when the backend told it: no rights in this company, or the phone taken.
class UserManagementController final : public QObject
{
    Q_OBJECT

public:
    using Services = PasswordResetAnswers::Services;

    // What the administrator is told in passing; the panel words it.
    enum class Notice {
        phoneMissing,
        noRoleChosen,
        addRefused, // no answer, or an error that does not say why
        phoneTaken, // the phone has an account in this company already
        noRightsHere, // the backend lets this administrator change no account of this company
        userAdded,
        superAdminRolesLocked,
        rolesRefused,
        rolesUpdated,
    };
    Q_ENUM(Notice)

    // The outcome of the role dialog.
    struct RoleEdit
    {
        QStringList roles{};
        QString linkedGroups{};
    };

    UserManagementController(QString companyId, AuthSession session, Services services,
                             QObject *parent = nullptr);

    // The roles an administrator hands out, in the order offered; never the super-administrator.
    [[nodiscard]] static QStringList assignableRoles();
    // Whether a role set asks for the linked groups (a planner's).
    [[nodiscard]] static bool needsLinkedGroups(const QStringList &roles);
    [[nodiscard]] static bool isSuccess(Notice notice);

    [[nodiscard]] const QString &companyId() const { return m_companyId; }
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] const QList<CompanyUser> &users() const { return m_users; }
    // The roles a new account gets: the driver alone at the start.
    [[nodiscard]] const QStringList &chosenRoles() const { return m_chosenRoles; }
    void toggleChosenRole(const QString &role);
    // The pending reset requests of this company's accounts.
    [[nodiscard]] QList<PasswordResetRequest> pendingResets() const;
    [[nodiscard]] PasswordResetAnswers &resets() { return m_resets; }

    void reload();
    // Adds the account of the typed phone (its digits) under the typed name.
    void addUser(const QString &typedPhone, const QString &typedName = {});
    // Whether the role dialog may open for the account; says why not when it may not.
    bool mayEditRoles(const CompanyUser &user);
    void saveRoles(const CompanyUser &user, const RoleEdit &edit);
    // Puts a password shown to the administrator on the clipboard; it is cleared from there
    // when the controller goes, unless copied over since.
    void copy(const QString &text);

Q_SIGNALS:
    void changed();
    void told(UserManagementController::Notice notice);
    // The new account's one-time password, for the administrator who made it, this once.
    void oneTimePassword(const QString &phone, const QString &password);
    // The password an answered reset request gave the account, this once, with the message
    // that carries it to the user and whether WhatsApp opened with it.
    void resetPassword(const QString &phone, const QString &password, const QString &message,
                       bool messageOpened);

private:
    LaunchedTask load();
    LaunchedTask add(QString phone, QString name, QStringList roles);
    LaunchedTask writeRoles(QString phone, RoleEdit edit);
    void setBusy(bool busy);

    QString m_companyId;
    AuthSession m_session;
    Services m_services;
    PasswordResetAnswers m_resets;
    ClipboardGuard m_clipboard;
    QList<CompanyUser> m_users;
    QStringList m_chosenRoles;
    bool m_loading = true;
    bool m_busy = false;
};
