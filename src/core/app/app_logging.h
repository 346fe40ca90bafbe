#pragma once

#include <QLoggingCategory>

// The application frame: start-up, the root screen, the session bootstrap and the role router.
// Lines carry "[main] ", "[AppShell] " or "[AuthBootstrap] ". No line carries a credential.
Q_DECLARE_LOGGING_CATEGORY(lcFrame)
