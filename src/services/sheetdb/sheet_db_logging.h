#pragma once

#include <QLoggingCategory>

// Requests to the spreadsheet service; lines carry the "[SheetDB] " tag. No line carries a
// request's address, whose path holds the service id: lines name the sheet.
Q_DECLARE_LOGGING_CATEGORY(lcSheetDb)
