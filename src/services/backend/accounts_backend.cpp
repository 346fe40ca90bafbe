/*
 * Gives each account operation its default: pass the call to the delegate, or answer at once with
 * a value-initialised result when there is none. Every method hands forwardOrNeutral a pointer to
 * itself, and since the methods are virtual, the call through it reaches the delegate's override.
 * None of them is a coroutine; they return the delegate's task as it is, and its by-value
 * parameters are copies that outlive this call.
 */
#include "accounts_backend.h"

QCoro::Task<ReadResult<std::optional<AccountsBackend::UserMap>>>
AccountsBackend::verifyLogin(QString companyId, QString credential, QString phone)
{
    return forwardOrNeutral(&AccountsBackend::verifyLogin, companyId, credential, phone);
}

// Without a delegate this is a failed read, which callers can tell from a successful read that
// holds nullopt for no such user.
QCoro::Task<ReadResult<std::optional<AccountsBackend::UserMap>>>
AccountsBackend::findUser(QString companyId, QString phone)
{
    return forwardOrNeutral(&AccountsBackend::findUser, companyId, phone);
}

// The neutral answer is a failed read, not a SignInFailure with its default reason unknownUser.
QCoro::Task<ReadResult<AccountsBackend::SignInFailure>>
AccountsBackend::explainSignInFailure(QString companyId, QString credential, QString phone)
{
    return forwardOrNeutral(&AccountsBackend::explainSignInFailure, companyId, credential, phone);
}

// AccountChange{} is the enumerator with value 0, which is failed. Keep failed first in the enum,
// or a missing backend would report another outcome.
QCoro::Task<AccountsBackend::AccountChange> AccountsBackend::addUser(NewAccount account)
{
    return forwardOrNeutral(&AccountsBackend::addUser, account);
}

QCoro::Task<AccountsBackend::AccountChange> AccountsBackend::updateUserRoles(QString companyId,
                                                                             QString linkedGroups,
                                                                             QString phone,
                                                                             QStringList roles)
{
    return forwardOrNeutral(&AccountsBackend::updateUserRoles, companyId, linkedGroups, phone,
                            roles);
}

QCoro::Task<bool> AccountsBackend::updateUserPassword(QString companyId, QString phone,
                                                      QString currentPassword, QString newPassword)
{
    return forwardOrNeutral(&AccountsBackend::updateUserPassword, companyId, phone, currentPassword,
                            newPassword);
}

// The optional keeps a missing answer apart from the outcomes: a bare ResetRequestOutcome{} would
// be filed.
QCoro::Task<std::optional<AccountsBackend::ResetRequestOutcome>>
AccountsBackend::requestPasswordReset(QString companyId, QString phone)
{
    return forwardOrNeutral(&AccountsBackend::requestPasswordReset, companyId, phone);
}

QCoro::Task<ReadResult<QList<AccountsBackend::PasswordResetRequest>>>
AccountsBackend::fetchPasswordResetRequests()
{
    return forwardOrNeutral(&AccountsBackend::fetchPasswordResetRequests);
}

QCoro::Task<bool> AccountsBackend::resetUserPassword(QString companyId, QString phone,
                                                     QString newPassword)
{
    return forwardOrNeutral(&AccountsBackend::resetUserPassword, companyId, phone, newPassword);
}

QCoro::Task<ReadResult<QList<AccountsBackend::UserMap>>>
AccountsBackend::fetchCompanyUsers(QString companyId)
{
    return forwardOrNeutral(&AccountsBackend::fetchCompanyUsers, companyId);
}

QCoro::Task<ReadResult<QStringList>> AccountsBackend::fetchAllOrganizations()
{
    return forwardOrNeutral(&AccountsBackend::fetchAllOrganizations);
}

// Without a delegate the answer is false, the same as for a refusal.
QCoro::Task<bool> AccountsBackend::setPlatformMode(bool platformWide)
{
    return forwardOrNeutral(&AccountsBackend::setPlatformMode, platformWide);
}

QCoro::Task<bool> AccountsBackend::testOrganisation(QString companyId, QString role)
{
    return forwardOrNeutral(&AccountsBackend::testOrganisation, companyId, role);
}

QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
AccountsBackend::fetchCompanyProfile(QString companyId)
{
    return forwardOrNeutral(&AccountsBackend::fetchCompanyProfile, companyId);
}

QCoro::Task<bool> AccountsBackend::saveCompanyProfile(CompanyProfile profile)
{
    return forwardOrNeutral(&AccountsBackend::saveCompanyProfile, profile);
}
