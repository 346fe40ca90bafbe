#pragma once

#include <QLoggingCategory>

// The application frame: start-up, the root screen, the session bootstrap and the role router,
// role windows and the logistics switch. Lines carry "[main] ", "[AppShell] ",
// "[AuthBootstrap] ", "[F52] " (role windows) or "[LogisticsSwitch] ". No line carries a
// credential.
Q_DECLARE_LOGGING_CATEGORY(lcFrame)
