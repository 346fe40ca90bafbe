#pragma once

#include <QLoggingCategory>

// Cargo cards and the cargo remembered per chassis; lines carry the "[CargoCard] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcCargo)
