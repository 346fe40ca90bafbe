/*
 * Compares a credential with the initial password, trimming the credential but not the setting.
 */
#include "auth_validator.h"

bool AuthValidator::isBootstrapCredential(const QString &credential,
                                          const QString &initialAccountPassword)
{
    return !initialAccountPassword.isEmpty() && credential.trimmed() == initialAccountPassword;
}
