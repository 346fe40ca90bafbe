#pragma once

#include <QLoggingCategory>

// Every line of the local backend carries the "[Server] " tag in its text.
Q_DECLARE_LOGGING_CATEGORY(lcServer)

// Installs a message handler that prints a line repeated within a few seconds only once, and
// the number of repeats it held back with its next print: while the database is down, every
// request would otherwise log the same failure.
void installThrottledLogging();
