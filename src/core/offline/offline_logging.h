#pragma once

#include <QLoggingCategory>

// The offline post queue and the kept board-journal entries; lines carry the "[Offline] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcOffline)
