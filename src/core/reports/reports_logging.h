#pragma once

#include <QLoggingCategory>

// The day analytics and the report texts; lines carry the tag of their part
// ("[ReportBodyLocalizer] ").
Q_DECLARE_LOGGING_CATEGORY(lcReports)
