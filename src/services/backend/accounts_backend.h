#pragma once

#include "backend_area.h"
#include "core/models/company/company_profile.h"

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
    // also the session token ("accessToken", "tokenExpiresAt", never logged). Never a password.
    using UserMap = QMap<QString, QString>;

    virtual QCoro::Task<std::optional<UserMap>> verifyLogin(QString companyId, QString credential,
                                                            QString phone);
    virtual QCoro::Task<std::optional<UserMap>> findUser(QString companyId, QString phone);
    // roles: a role field as typed ("planner; driver").
    virtual QCoro::Task<bool> addUser(QString companyId, QString phone, QString roles);
    // Only the account of that phone in that organisation; empty linkedGroups leaves them.
    virtual QCoro::Task<bool> updateUserRoles(QString companyId, QString linkedGroups,
                                              QString phone, QStringList roles);
    // The current credential proves who asks; the backend checks it.
    virtual QCoro::Task<bool> updateUserPassword(QString companyId, QString phone,
                                                 QString currentPassword, QString newPassword);
    virtual QCoro::Task<QList<UserMap>> fetchCompanyUsers(QString companyId);
    virtual QCoro::Task<QStringList> fetchAllOrganizations();
    virtual QCoro::Task<std::optional<CompanyProfile>> fetchCompanyProfile(QString companyId);
    virtual QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile);

protected:
    using BackendArea::BackendArea;
    virtual ~AccountsBackend() = default;
};
