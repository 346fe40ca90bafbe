#pragma once

#include <QLoggingCategory>

// The company profile as the settings panels read and save it; lines carry "[Report] ", the tag
// of the report settings it was first written for.
Q_DECLARE_LOGGING_CATEGORY(lcCompanySettings)
