/*
 * Keeps secrets in a hash behind one availability switch, which each call checks when it runs.
 */
#include "memory_secret_store.h"

Guarded<std::optional<QString>> MemorySecretStore::read(QString key)
{
    if (!m_available || !m_secrets.contains(key))
        co_return std::nullopt;
    co_return m_secrets.value(key);
}

Guarded<bool> MemorySecretStore::write(QString key, QString secret)
{
    if (!m_available)
        co_return false;
    m_secrets.insert(key, secret);
    co_return true;
}

Guarded<bool> MemorySecretStore::remove(QString key)
{
    if (!m_available)
        co_return false;
    // Removing a key that was not kept also succeeds; switching availability off leaves the stored
    // secrets in place.
    m_secrets.remove(key);
    co_return true;
}

Guarded<bool> MemorySecretStore::canKeep()
{
    co_return m_available;
}
