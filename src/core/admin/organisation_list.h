#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QStringList>

class AccountsBackend;

// Every organisation of the platform (the company ids of all accounts, lower case, sorted), read
// once when made, with the one chosen: the first until another is chosen. It first turns the
// super-administrator's session to the whole platform, so that the backend shows every
// organisation (the hub turns it back). A read that fails leaves the list empty and says so
// (couldNotLoad).
class OrganisationList final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &accounts;
    };

    explicit OrganisationList(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool couldNotLoad() const { return m_failed; }
    [[nodiscard]] const QStringList &ids() const { return m_ids; }
    // Empty while there is none.
    [[nodiscard]] const QString &chosen() const { return m_chosen; }
    // Only an organisation of the list.
    void choose(const QString &id);
    // Turns the session to that role in that organisation alone, for a test of it, then says
    // whether the backend did (entered).
    void enter(const QString &id, const QString &role);

Q_SIGNALS:
    void changed();
    // scoped: the backend gives the session that role's rights there and nothing more; else
    // the session is as it was and the role must not be opened.
    void entered(const QString &id, const QString &role, bool scoped);

private:
    LaunchedTask load();
    LaunchedTask scopeTo(QString id, QString role);

    AccountsBackend &m_accounts;
    QStringList m_ids;
    QString m_chosen;
    bool m_loading = true;
    bool m_failed = false;
};
