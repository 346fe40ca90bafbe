/*
 * Keeps one company's user list and carries out the changes to it. Each change runs the same way:
 * a check on the spot, a coroutine that holds the busy flag while the backend answers, a notice,
 * and on success a full reload, so the list shows what the backend holds and not a local guess.
 * Password resets are left to a PasswordResetAnswers member, whose signals are passed on as this
 * class's own.
 */
#include "user_management_controller.h"

#include "admin_panel_layout.h"
#include "core/auth/app_roles.h"
#include "core/auth/auth_password_service.h"
#include "core/auth/role_access.h"
#include "core/l10n/read_notice.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/notices.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

namespace {

// What the administrator is told of a change the backend did not make.
UserManagementController::Notice refusalOf(AccountsBackend::AccountChange change,
                                           UserManagementController::Notice otherwise)
{
    using Change = AccountsBackend::AccountChange;
    using Notice = UserManagementController::Notice;
    // Only two outcomes have a notice of their own: a refusal gives noRightsHere and an existing
    // account phoneTaken, whatever the caller passed. A failed change gives the caller's own
    // notice. Both callers handle success before they come here.
    switch (change) {
    case Change::refused:
        return Notice::noRightsHere;
    case Change::exists:
        return Notice::phoneTaken;
    case Change::changed:
    case Change::failed:
        break;
    }
    return otherwise;
}

} // namespace

UserManagementController::UserManagementController(QString companyId, AuthSession session,
                                                   Services services, QObject *parent)
    : QObject(parent)
    , m_companyId(std::move(companyId))
    , m_session(std::move(session))
    , m_services(services)
    , m_resets(services)
    , m_clipboard(services.clipboard)
    , m_chosenRoles{AppRoles::driver.toString()}
{
    connect(&m_resets, &PasswordResetAnswers::requestsChanged, this,
            &UserManagementController::changed);
    connect(&m_resets, &PasswordResetAnswers::busyChanged, this,
            &UserManagementController::changed);
    connect(&m_resets, &PasswordResetAnswers::passwordGiven, this,
            &UserManagementController::resetPassword);
    // The reload comes after the connections, so that no signal of the first reset requests is
    // missed.
    reload();
}

QStringList UserManagementController::assignableRoles()
{
    return {AppRoles::groupAdmin.toString(), AppRoles::planner.toString(),
            AppRoles::mechanic.toString(), AppRoles::locationStaff.toString(),
            AppRoles::driver.toString()};
}

bool UserManagementController::needsLinkedGroups(const QStringList &roles)
{
    // One planner role among several is enough.
    return roles.contains(AppRoles::planner);
}

bool UserManagementController::canManage() const
{
    return AdminPanelLayout::managesAccountsOf(m_session, m_companyId);
}

void UserManagementController::toggleChosenRole(const QString &role)
{
    // removeOne tells whether the role was there, so one call both tests and removes. From the
    // driver alone, toggling the planner gives both, and toggling the driver then leaves the
    // planner. The set may become empty; addUser checks for that.
    if (!m_chosenRoles.removeOne(role))
        m_chosenRoles.append(role);
    Q_EMIT changed();
}

QList<PasswordResetRequest> UserManagementController::pendingResets() const
{
    // Both ids are cleaned before they are compared, so a difference in spelling that the cleaning
    // removes does not hide a request.
    const QString company = InputNormalizer::cleanCompanyId(m_companyId);
    QList<PasswordResetRequest> pending;
    for (const PasswordResetRequest &request : m_resets.requests()) {
        if (InputNormalizer::cleanCompanyId(request.companyId) == company)
            pending.append(request);
    }
    return pending;
}

void UserManagementController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void UserManagementController::reload()
{
    m_loading = true;
    Q_EMIT changed();
    launch(load());
    // The reset requests are read only for someone who may manage the accounts. This read runs
    // beside the user list's, and the loading flag follows the list alone.
    if (canManage())
        m_resets.reload();
}

// A list that could not be read stays as it was, and says so.
LaunchedTask UserManagementController::load()
{
    const ReadResult<QList<AccountsBackend::UserMap>> records
        = co_await m_services.sender.fetchCompanyUsers(m_companyId);
    m_loading = false;
    if (records.ok()) {
        // Cleared only once the new records are here, so the old list stays visible during the
        // wait.
        m_users.clear();
        for (const AccountsBackend::UserMap &record : *records)
            m_users.append(CompanyUser::fromRecord(record));
    } else {
        m_services.notices.post(ReadNotice::couldNotLoad());
    }
    Q_EMIT changed();
}

bool UserManagementController::isSuccess(Notice notice)
{
    return notice == Notice::userAdded || notice == Notice::rolesUpdated;
}

void UserManagementController::addUser(const QString &typedPhone, const QString &typedName)
{
    const QString phone = InputNormalizer::cleanPhone(typedPhone);
    // Without the right to manage, the call ends silently; a missing phone and an empty role set
    // are told to the administrator.
    if (!canManage())
        return;
    if (phone.isEmpty()) {
        Q_EMIT told(Notice::phoneMissing);
        return;
    }
    if (m_chosenRoles.isEmpty()) {
        Q_EMIT told(Notice::noRoleChosen);
        return;
    }
    // The chosen roles are copied into the coroutine, so toggling them while the backend works
    // does not change the account under way.
    if (!m_busy)
        launch(add(phone, typedName.trimmed(), m_chosenRoles));
}

LaunchedTask UserManagementController::add(QString phone, QString name, QStringList roles)
{
    setBusy(true);
    // The account lives in the coroutine across the wait, so the password emitted at the end is
    // the very one that was sent.
    const AccountsBackend::NewAccount account{.companyId = m_companyId,
                                              .phone = phone,
                                              .name = name,
                                              .roles = AppRoles::encode(roles),
                                              .oneTimePassword
                                              = AuthPasswordService::generateSecure()};
    const AccountsBackend::AccountChange added = co_await m_services.sender.addUser(account);
    // Lowered before the notices, so that their listeners find the controller free again.
    setBusy(false);
    if (added != AccountsBackend::AccountChange::changed) {
        Q_EMIT told(refusalOf(added, Notice::addRefused));
        co_return;
    }
    Q_EMIT told(Notice::userAdded);
    // Emitted only after the backend made the account; a refused one leaves its password unseen.
    Q_EMIT oneTimePassword(phone, account.oneTimePassword);
    reload();
}

bool UserManagementController::mayEditRoles(const CompanyUser &user)
{
    if (!canManage())
        return false;
    // The lock looks at all the roles the session holds, while canManage goes by the effective
    // ones. A super-administrator acting in a lesser role therefore passes this test, provided
    // canManage allows that role.
    if (RoleAccess::hasSuperAdmin(user.roles) && !RoleAccess::hasSuperAdmin(m_session.roles())) {
        Q_EMIT told(Notice::superAdminRolesLocked);
        return false;
    }
    return true;
}

void UserManagementController::saveRoles(const CompanyUser &user, const RoleEdit &edit)
{
    // The right is checked again here, as the dialog's opening check is a separate call. An edit
    // without roles is ignored, so an account cannot lose its last role this way.
    if (!canManage() || edit.roles.isEmpty())
        return;
    launch(writeRoles(InputNormalizer::cleanPhone(user.phone), edit));
}

LaunchedTask UserManagementController::writeRoles(QString phone, RoleEdit edit)
{
    setBusy(true);
    // The groups are passed on whatever the roles are; needsLinkedGroups is not asked here.
    const QString linkedGroups = edit.linkedGroups.trimmed();
    const AccountsBackend::AccountChange changed
        = co_await m_services.sender.updateUserRoles(m_companyId, linkedGroups, phone, edit.roles);
    setBusy(false);
    if (changed != AccountsBackend::AccountChange::changed) {
        // A refusal is told as noRightsHere, a failed call as rolesRefused. In both cases the list
        // is not read again.
        Q_EMIT told(refusalOf(changed, Notice::rolesRefused));
        co_return;
    }
    Q_EMIT told(Notice::rolesUpdated);
    reload();
}

void UserManagementController::copy(const QString &text)
{
    // Goes through the guard and not straight to the clipboard, as the guard is what clears it
    // later.
    m_clipboard.put(text);
}
