#pragma once

#include "core/platform/secret_store.h"

#include <QHash>

// A keyring in memory: what a test's program keeps lives as long as the store. With keeping
// switched off it stands for a machine without a keyring: nothing is kept, nothing is read.
class MemorySecretStore final : public SecretStore
{
public:
    Guarded<std::optional<QString>> read(QString key) override;
    Guarded<bool> write(QString key, QString secret) override;
    Guarded<bool> remove(QString key) override;
    Guarded<bool> canKeep() override;

    void setAvailable(bool available) { m_available = available; }
    [[nodiscard]] const QHash<QString, QString> &secrets() const { return m_secrets; }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
