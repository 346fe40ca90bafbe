#pragma once

#include "guarded.h"

#include <QObject>
#include <QString>

#include <optional>

// Where the program keeps what must never sit in the clear in the preference store: the
// signed-in user's session token. A store that cannot keep anything (a machine without a
// keyring) answers every read with nothing and every write with false, so the program runs on
// without remembering the secret.
class SecretStore : public QObject
{
public:
    virtual ~SecretStore() = default;

    // The secret kept under the key; nullopt when there is none or the store cannot be read.
    virtual Guarded<std::optional<QString>> read(QString key) = 0;
    // False when the secret could not be kept.
    virtual Guarded<bool> write(QString key, QString secret) = 0;
    // True when no secret is kept under the key afterwards.
    virtual Guarded<bool> remove(QString key) = 0;
    // Whether the store keeps secrets at all.
    virtual Guarded<bool> canKeep() = 0;
};
