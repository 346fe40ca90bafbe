#pragma once

#include <QLoggingCategory>

// Place names, gate pins, their local stores and the shift buffer; lines carry the "[Places] "
// tag.
Q_DECLARE_LOGGING_CATEGORY(lcPlaces)
