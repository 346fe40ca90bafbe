#pragma once

#include <QLoggingCategory>

// The program's version and its self-update; lines carry "[AppVersion] ", "[UpdateService] " or
// "[WindowsSetup] ".
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
