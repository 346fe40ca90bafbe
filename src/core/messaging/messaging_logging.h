#pragma once

#include <QLoggingCategory>

// Messenger links and the share sheet; lines carry "[Messenger] ". No line carries a message's
// text, which may hold a password.
Q_DECLARE_LOGGING_CATEGORY(lcMessenger)
