#pragma once

#include <QString>

namespace AppPaths {

// The folder of the program's own data (preference store, log file, caches).
// TRABBET_DATA_DIR moves it, for tests and for several profiles side by side.
[[nodiscard]] QString dataDir();

} // namespace AppPaths
