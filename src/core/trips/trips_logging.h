#pragma once

#include <QLoggingCategory>

// The driver's trips and their live status; lines carry the "[Trip] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcTrips)
