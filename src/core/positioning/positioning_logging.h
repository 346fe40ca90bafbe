#pragma once

#include <QLoggingCategory>

// The device's position and its reverse geocoding; lines carry the "[Position] " and
// "[Geocoding] " tags.
Q_DECLARE_LOGGING_CATEGORY(lcPositioning)
Q_DECLARE_LOGGING_CATEGORY(lcGeocoding)
