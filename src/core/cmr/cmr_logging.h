#pragma once

#include <QLoggingCategory>

// CMR notes: drafts, terminal times, cloud copies, the route and the PDF; lines carry the
// "[CMR] " tag, those of the terminal-times store "[CmrTerminalTimes] ".
Q_DECLARE_LOGGING_CATEGORY(lcCmr)
