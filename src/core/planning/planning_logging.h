#pragma once

#include <QLoggingCategory>

// The planners' live fleet: the board, the live panel and the reads they share. Lines carry
// "[Live] ".
Q_DECLARE_LOGGING_CATEGORY(lcPlanning)
