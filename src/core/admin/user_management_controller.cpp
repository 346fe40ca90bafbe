#include "user_management_controller.h"

#include "core/auth/app_roles.h"
#include "core/auth/auth_password_service.h"
#include "core/auth/role_access.h"
#include "core/l10n/read_notice.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/notices.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

UserManagementController::UserManagementController(QString companyId, AuthSession session,
                                                   Services services, QObject *parent)
    : QObject(parent)
    , m_companyId(std::move(companyId))
    , m_session(std::move(session))
    , m_services(services)
    , m_resets(services)
    , m_chosenRoles{AppRoles::driver.toString()}
{
    connect(&m_resets, &PasswordResetAnswers::requestsChanged, this,
            &UserManagementController::changed);
    connect(&m_resets, &PasswordResetAnswers::busyChanged, this,
            &UserManagementController::changed);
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
    return roles.contains(AppRoles::planner);
}

bool UserManagementController::canManage() const
{
    return RoleAccess::canManageUsers(m_session.effectiveRoles());
}

void UserManagementController::toggleChosenRole(const QString &role)
{
    if (!m_chosenRoles.removeOne(role))
        m_chosenRoles.append(role);
    Q_EMIT changed();
}

QList<PasswordResetRequest> UserManagementController::pendingResets() const
{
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

void UserManagementController::addUser(const QString &typedPhone)
{
    const QString phone = InputNormalizer::cleanPhone(typedPhone);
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
    if (!m_busy)
        launch(add(phone, m_chosenRoles));
}

LaunchedTask UserManagementController::add(QString phone, QStringList roles)
{
    setBusy(true);
    const QString password = AuthPasswordService::generateSecure();
    const QString roleField = AppRoles::encode(roles);
    const bool added = co_await m_services.sender.addUser(m_companyId, phone, roleField, password);
    setBusy(false);
    if (!added) {
        Q_EMIT told(Notice::addRefused);
        co_return;
    }
    Q_EMIT told(Notice::userAdded);
    Q_EMIT oneTimePassword(phone, password);
    reload();
}

bool UserManagementController::mayEditRoles(const CompanyUser &user)
{
    if (!canManage())
        return false;
    if (RoleAccess::hasSuperAdmin(user.roles) && !RoleAccess::hasSuperAdmin(m_session.roles())) {
        Q_EMIT told(Notice::superAdminRolesLocked);
        return false;
    }
    return true;
}

void UserManagementController::saveRoles(const CompanyUser &user, const RoleEdit &edit)
{
    if (!canManage() || edit.roles.isEmpty())
        return;
    launch(writeRoles(InputNormalizer::cleanPhone(user.phone), edit));
}

LaunchedTask UserManagementController::writeRoles(QString phone, RoleEdit edit)
{
    setBusy(true);
    const QString linkedGroups = edit.linkedGroups.trimmed();
    const bool changed
        = co_await m_services.sender.updateUserRoles(m_companyId, linkedGroups, phone, edit.roles);
    setBusy(false);
    if (!changed) {
        Q_EMIT told(Notice::rolesRefused);
        co_return;
    }
    Q_EMIT told(Notice::rolesUpdated);
    reload();
}
