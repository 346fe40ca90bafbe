/*
 * Asks the backend to end platform mode as soon as it is made, and passes the answer on through
 * finished.
 */
#include "platform_mode_exit.h"

#include "services/backend/accounts_backend.h"

PlatformModeExit::PlatformModeExit(Services services, QObject *parent)
    : QObject(parent)
    , m_accounts(services.accounts)
{
    launch(leave());
}

LaunchedTask PlatformModeExit::leave()
{
    const bool changed = co_await m_accounts.setPlatformMode(false);
    Q_EMIT finished(changed);
}
