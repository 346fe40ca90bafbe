#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per area; every line also carries its area's bracketed tag
// ("[Prefs] ", "[Supabase] " ...) in the message text. Areas declare their own
// categories beside their code; these are the platform's.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcMap)

namespace Logging {

// Routes every log line to logFilePath (appended) and, but for debug lines, to standard error,
// after redact(); a line that repeats is written once with a count (LogRepeats). Call once at
// start.
void install(const QString &logFilePath);

// The log file in the application data folder.
[[nodiscard]] QString defaultLogFilePath();

// Masks what must never reach a log line: bearer tokens, API keys, signed tokens and the
// values of password, PIN and credential fields.
[[nodiscard]] QString redact(const QString &line);

} // namespace Logging
