#pragma once

#include "core/platform/build_settings.h"

// The initial fleet password the tests' texts name. Set before the translation tables are
// first built: they take the password from the settings once.
inline void setInitialAccountPassword(const QString &password)
{
    BuildSettings settings = BuildSettings::current();
    settings.initialAccountPassword = password;
    BuildSettings::setCurrent(settings);
}
