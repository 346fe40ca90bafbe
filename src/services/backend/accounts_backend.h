#pragma once

#include "backend_area.h"
#include "core/auth/password_reset_request.h"
#include "core/models/company/company_profile.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Accounts, sign-in and the company profile.
class AccountsBackend : public BackendArea<AccountsBackend>
{
public:
    // An account as callers read it: "phone", "role", "brenmoor" (the company id under its
    // legacy key), "companyId", "name", "cargoCardNumber", "linked_groups"; after a sign-in
    // also the session token ("accessToken", "tokenExpiresAt", never logged) and, when the
    // credential was a one-time password that must now be changed, "oneTimePassword" = "true".
    // Never a password.
    using UserMap = QMap<QString, QString>;

    // Why a sign-in failed, as the backend tells it right after the failure.
    struct SignInFailure
    {
        enum class Reason {
            // The phone has an account in that organisation.
            wrongPassword,
            // The phone's only account is in another organisation, which the credential opens.
            otherCompany,
            unknownUser,
            // Too many failures of the phone or the device: nothing was checked.
            throttled,
        };
        Reason reason = Reason::unknownUser;
        // otherCompany: the organisation to sign in to.
        QString companyId{};

        friend bool operator==(const SignInFailure &, const SignInFailure &) = default;
    };

    // What became of a password reset request.
    enum class ResetRequestOutcome {
        // The company's administrators will see it.
        filed,
        unknownUser,
        // Too many requests of the phone or the device lately: nothing was filed.
        throttled,
    };

    using PasswordResetRequest = ::PasswordResetRequest;

    // How an administrator's change of an account ended.
    enum class AccountChange {
        // No answer, or an error that says nothing of rights: perhaps nothing changed.
        failed,
        changed,
        // The backend let the administrator change no such account in that company: no rights
        // there (a linked company, another organisation) or no such account.
        refused,
        // Adding: the phone has an account in that company already.
        exists,
    };

    // A new account as its administrator types it.
    struct NewAccount
    {
        QString companyId;
        QString phone;
        QString name; // the display name; may be empty
        QString roles; // a role field as typed ("planner; driver")
        // The first password, which opens one sign-in only; the caller shows it once and
        // keeps nothing.
        QString oneTimePassword;
    };

    virtual QCoro::Task<ReadResult<std::optional<UserMap>>>
    verifyLogin(QString companyId, QString credential, QString phone);
    virtual QCoro::Task<ReadResult<std::optional<UserMap>>> findUser(QString companyId,
                                                                     QString phone);
    // Asked after verifyLogin gave none for the same arguments; the backend counts the answer
    // as a failed sign-in.
    virtual QCoro::Task<ReadResult<SignInFailure>>
    explainSignInFailure(QString companyId, QString credential, QString phone);
    virtual QCoro::Task<AccountChange> addUser(NewAccount account);
    // Only the account of that phone in that organisation; empty linkedGroups leaves them. An
    // update that changed no account is refused.
    virtual QCoro::Task<AccountChange> updateUserRoles(QString companyId, QString linkedGroups,
                                                       QString phone, QStringList roles);
    // The current credential proves who asks; the backend checks it.
    virtual QCoro::Task<bool> updateUserPassword(QString companyId, QString phone,
                                                 QString currentPassword, QString newPassword);
    // Without a session: asks the account's administrators for a new password. Nullopt when
    // the backend did not answer.
    virtual QCoro::Task<std::optional<ResetRequestOutcome>> requestPasswordReset(QString companyId,
                                                                                 QString phone);
    // The pending requests the signed-in user may answer (none unless an administrator).
    virtual QCoro::Task<ReadResult<QList<PasswordResetRequest>>> fetchPasswordResetRequests();
    // An administrator's answer to a pending request: the account's new password.
    virtual QCoro::Task<bool> resetUserPassword(QString companyId, QString phone,
                                                QString newPassword);
    virtual QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString companyId);
    virtual QCoro::Task<ReadResult<QStringList>> fetchAllOrganizations();
    // The signed-in super-administrator's requests reach every organisation (platformWide) or
    // its own companies again; false when the backend refused or did not answer, which leaves
    // the session as it was.
    virtual QCoro::Task<bool> setPlatformMode(bool platformWide);
    // The signed-in super-administrator's requests act as that role in that organisation alone,
    // for a test of it; false when the backend refused or did not answer, which leaves the
    // session as it was. setPlatformMode ends the test.
    virtual QCoro::Task<bool> testOrganisation(QString companyId, QString role);
    virtual QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId);
    virtual QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile);

protected:
    using BackendArea::BackendArea;
    virtual ~AccountsBackend() = default;
};
