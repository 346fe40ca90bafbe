#pragma once

#include "services/backend/data_sender.h"

#include <QList>

// The users table of the companies, the pending reset requests and what was written to them;
// the organisations are the companies of the users, and the platform mode asked for is kept.
class MemoryAccounts final : public NeutralDataSender
{
public:
    struct Added
    {
        QString companyId;
        QString phone;
        QString roles;
        QString password;
    };
    struct RolesChange
    {
        QString companyId;
        QString linkedGroups;
        QString phone;
        QStringList roles;
    };

    QList<UserMap> users;
    bool readFails = false;
    bool writesFail = false;
    QList<Added> added;
    QList<RolesChange> roleChanges;
    QList<PasswordResetRequest> requests;
    QList<QString> resets;
    std::optional<bool> platformWide;

    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString companyId) override
    {
        if (readFails)
            co_return ReadError{ReadFailure::noAnswer, 0, QStringLiteral("offline")};
        QList<UserMap> found;
        for (const UserMap &user : std::as_const(users)) {
            if (user.value(QStringLiteral("companyId")) == companyId)
                found.append(user);
        }
        co_return found;
    }
    QCoro::Task<bool> addUser(QString companyId, QString phone, QString roles,
                              QString oneTimePassword) override
    {
        added.append({companyId, phone, roles, oneTimePassword});
        if (writesFail)
            co_return false;
        users.append({{QStringLiteral("phone"), phone},
                      {QStringLiteral("role"), roles},
                      {QStringLiteral("companyId"), companyId}});
        co_return true;
    }
    QCoro::Task<bool> updateUserRoles(QString companyId, QString linkedGroups, QString phone,
                                      QStringList roles) override
    {
        roleChanges.append({companyId, linkedGroups, phone, roles});
        co_return !writesFail;
    }
    QCoro::Task<ReadResult<QList<PasswordResetRequest>>> fetchPasswordResetRequests() override
    {
        const QList<PasswordResetRequest> pending = requests;
        co_return pending;
    }
    QCoro::Task<bool> resetUserPassword(QString companyId, QString phone,
                                        QString newPassword) override
    {
        resets.append(companyId + QStringLiteral(":") + phone);
        requests.removeIf([&](const PasswordResetRequest &request) {
            return request.phone == phone && request.companyId == companyId;
        });
        co_return !writesFail && newPassword.size() >= 4;
    }
    QCoro::Task<ReadResult<QStringList>> fetchAllOrganizations() override
    {
        QStringList ids;
        for (const UserMap &user : std::as_const(users))
            ids.append(user.value(QStringLiteral("companyId")).toLower());
        ids.sort();
        ids.removeDuplicates();
        co_return ids;
    }
    QCoro::Task<bool> setPlatformMode(bool wide) override
    {
        platformWide = wide;
        co_return true;
    }
};
