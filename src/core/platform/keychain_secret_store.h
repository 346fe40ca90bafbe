#pragma once

#include "secret_store.h"

// The desktop's keyring (the Secret Service or KWallet on Linux, the Credential Manager on
// Windows) through QtKeychain. Secrets of one profile live under one service name, so that
// profiles side by side keep their own. Without a keyring every call fails, and nothing is
// ever written anywhere else in its place.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString serviceName);

    Guarded<std::optional<QString>> read(QString key) override;
    Guarded<bool> write(QString key, QString secret) override;
    Guarded<bool> remove(QString key) override;
    // A probe written and removed again: a keyring that only answers reads (one activated on
    // the session bus with no keyring to write to) keeps nothing.
    Guarded<bool> canKeep() override;

private:
    QString m_serviceName;
};
