#pragma once

#include <QLoggingCategory>

// The sharing of alias names between devices; lines carry the "[F69] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcAliasSync)
