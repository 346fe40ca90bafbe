/*
 * Reads the platform's organisations when made and keeps the chosen one. load first asks for
 * platform mode and waits for the answer, since the list that follows depends on it.
 */
#include "organisation_list.h"

#include "services/backend/accounts_backend.h"

OrganisationList::OrganisationList(Services services, QObject *parent)
    : QObject(parent)
    , m_accounts(services.accounts)
{
    launch(load());
}

LaunchedTask OrganisationList::load()
{
    const bool platformWide = co_await m_accounts.setPlatformMode(true);
    Q_UNUSED(platformWide) // refused: the organisations the session reaches are listed
    const ReadResult<QStringList> ids = co_await m_accounts.fetchAllOrganizations();
    m_loading = false;
    m_failed = !ids.ok();
    if (ids.ok()) {
        m_ids = *ids;
        // A choice already made is kept; only an empty one falls to the first id.
        if (m_chosen.isEmpty() && !m_ids.isEmpty())
            m_chosen = m_ids.first();
    }
    Q_EMIT changed();
}

void OrganisationList::enter(const QString &id, const QString &role)
{
    launch(scopeTo(id, role));
}

// The parameters are taken by value because the coroutine can outlive the caller's strings. They
// go back with the result, so a listener can tell which request was answered.
LaunchedTask OrganisationList::scopeTo(QString id, QString role)
{
    const bool scoped = co_await m_accounts.testOrganisation(id, role);
    Q_EMIT entered(id, role, scoped);
}

void OrganisationList::choose(const QString &id)
{
    if (!m_ids.contains(id) || id == m_chosen)
        return;
    m_chosen = id;
    Q_EMIT changed();
}
