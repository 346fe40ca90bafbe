#pragma once

#include <QLoggingCategory>

// Every line of the local backend carries the "[Server] " tag in its text.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
