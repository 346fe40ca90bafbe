#pragma once

#include <QLoggingCategory>

// The signed-in session and its stored copy; lines carry the "[AuthSession] " tag. No line
// ever carries a token, password, PIN or other credential of the user.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
