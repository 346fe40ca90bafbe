/*
 * Keeps user accounts in a list that reads and additions share, so an added user appears in the
 * next read of that company. The calls that change accounts are recorded before success is
 * decided, which lets a test check what was sent even when the write fails. Switching to the
 * platform mode and testing an organisation both write platformWide and tested, so these two show
 * the latest switch that was accepted.
 */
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
        QString name;
    };
    struct RolesChange
    {
        QString companyId;
        QString linkedGroups;
        QString phone;
        QStringList roles;
    };

    // The code here uses the keys "phone", "role", "companyId" and, when there is one, "name".
    QList<UserMap> users;
    bool readFails = false;
    bool writesFail = false;
    // The answer to an add or a role change that is not stored.
    AccountChange failure = AccountChange::failed;
    QList<Added> added;
    QList<RolesChange> roleChanges;
    QList<PasswordResetRequest> requests;
    // One "company:phone" text for each reset asked for, such as "acme:31611100001".
    QList<QString> resets;
    // Empty until a mode is set or a test of an organisation is accepted, so a test can tell "not
    // asked" from false.
    std::optional<bool> platformWide;
    // The organisation and role the session was turned to for a test.
    std::optional<std::pair<QString, QString>> tested;
    bool refusesTests = false;

    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString companyId) override
    {
        if (readFails)
            co_return ReadError{ReadFailure::noAnswer, 0, QStringLiteral("offline")};
        QList<UserMap> found;
        for (const UserMap &user : std::as_const(users)) {
            // The comparison is case-sensitive, unlike the list of organisations, which is
            // lowercased.
            if (user.value(QStringLiteral("companyId")) == companyId)
                found.append(user);
        }
        co_return found;
    }
    QCoro::Task<AccountChange> addUser(NewAccount account) override
    {
        added.append({account.companyId, account.phone, account.roles, account.oneTimePassword,
                      account.name});
        if (writesFail)
            co_return AccountChange(failure);
        UserMap user{{QStringLiteral("phone"), account.phone},
                     {QStringLiteral("role"), account.roles},
                     {QStringLiteral("companyId"), account.companyId}};
        // The key is left out, not stored empty, for an account without a name.
        if (!account.name.isEmpty())
            user.insert(QStringLiteral("name"), account.name);
        users.append(user);
        co_return AccountChange::changed;
    }
    QCoro::Task<AccountChange> updateUserRoles(QString companyId, QString linkedGroups,
                                               QString phone, QStringList roles) override
    {
        roleChanges.append({companyId, linkedGroups, phone, roles});
        // The change is only recorded; the rows in users keep their roles.
        co_return writesFail ? AccountChange(failure) : AccountChange::changed;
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
        // Every request of this phone in this company goes, whatever the answer below will be.
        // Requests of the same phone in another company stay.
        requests.removeIf([&](const PasswordResetRequest &request) {
            return request.phone == phone && request.companyId == companyId;
        });
        // A password needs at least four characters: "abc" answers false, "abcd" true unless
        // writes fail.
        co_return !writesFail && newPassword.size() >= 4;
    }
    QCoro::Task<ReadResult<QStringList>> fetchAllOrganizations() override
    {
        QStringList ids;
        for (const UserMap &user : std::as_const(users))
            ids.append(user.value(QStringLiteral("companyId")).toLower());
        // Lowercasing comes first so that spellings merge: users of "Beta", "acme" and "ACME" give
        // "acme", "beta". Sorting makes the result independent of the order of users.
        ids.sort();
        ids.removeDuplicates();
        co_return ids;
    }
    QCoro::Task<bool> setPlatformMode(bool wide) override
    {
        platformWide = wide;
        // Setting the mode, wide or not, ends the test of an organisation.
        tested.reset();
        co_return true;
    }
    QCoro::Task<bool> testOrganisation(QString companyId, QString role) override
    {
        // A refusal leaves the mode and the earlier tested organisation as they were.
        if (refusesTests)
            co_return false;
        platformWide = false;
        tested = {companyId, role};
        co_return true;
    }
};
