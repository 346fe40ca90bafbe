#pragma once

#include <QLoggingCategory>

// Text recognition of photos and the cargo scan pipeline; lines carry the "[CargoOcr] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcRecognition)
