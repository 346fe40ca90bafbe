#pragma once

#include <QString>

// The one comparison of a credential the client makes: with the initial password of fleet
// accounts (a build setting), which tells whether the user still signs in with it. Every other
// check of a credential is the backend's.
class AuthValidator
{
public:
    // True when the credential, trimmed, is exactly the initial password; never for an empty
    // setting.
    [[nodiscard]] static bool isBootstrapCredential(const QString &credential,
                                                    const QString &initialAccountPassword);
};
