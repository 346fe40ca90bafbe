#pragma once

#include "core/l10n/overlay_tables.h"

// The initial fleet password that the tests' texts name.
inline const QString testInitialPassword = QStringLiteral("4719");

// The program's overlay tables built with the tests' initial password.
inline const OverlayTables &testOverlayTables()
{
    static const OverlayTables tables(OverlayTables::builtInSources(), testInitialPassword);
    return tables;
}
