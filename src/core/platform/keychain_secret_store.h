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

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<bool> remove(QString key) override;
    // A probe written and removed again: a keyring that only answers reads (one activated on
    // the session bus with no keyring to write to) keeps nothing.
    QCoro::Task<bool> canKeep() override;

private:
    QString m_serviceName;
};
