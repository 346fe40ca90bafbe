#pragma once

#include "core/platform/launched_task.h"

#include <QObject>

class AccountsBackend;

// Turns the super-administrator's session back to its own companies when the hub is shown
// again after the platform's screens, so that the roles it opens from the hub work as those
// roles do.
class PlatformModeExit final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &accounts;
    };

    explicit PlatformModeExit(Services services, QObject *parent = nullptr);

Q_SIGNALS:
    // changed: the backend issued a session of the own companies.
    void finished(bool changed);

private:
    LaunchedTask leave();

    AccountsBackend &m_accounts;
};
