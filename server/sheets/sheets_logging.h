#pragma once

#include <QLoggingCategory>

// Every line of the spreadsheet stand-in carries the "[Sheets] " tag in its text. No line
// carries a request's path, which holds the service id.
Q_DECLARE_LOGGING_CATEGORY(lcSheets)
