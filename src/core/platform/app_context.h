#pragma once

class Clock;
class PreferenceStore;

// The process-wide services that shared objects (the data sender) are built with. The
// program sets them at start; tests set their own doubles.
namespace AppContext {

// The preference store set at start, else the one in the application data folder.
[[nodiscard]] PreferenceStore &preferences();
void setPreferences(PreferenceStore *preferences);

// The system clock unless a test set another.
[[nodiscard]] Clock &clock();
void setClock(Clock *clock);

} // namespace AppContext
