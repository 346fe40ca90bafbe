/*
 * Two plain pointers hold the services and own neither, so whoever sets a store or clock must keep
 * it alive while it is in use; null selects the default.
 */
#include "app_context.h"

#include "clock.h"
#include "sqlite_preference_store.h"

#include <memory>

namespace {

PreferenceStore *currentPreferences = nullptr;
Clock *currentClock = nullptr;

} // namespace

PreferenceStore &AppContext::preferences()
{
    if (!currentPreferences) {
        // Built on the first call that finds no store set, so setting one earlier avoids creating
        // it.
        static SqlitePreferenceStore fallback(SqlitePreferenceStore::defaultFilePath());
        currentPreferences = &fallback;
    }
    return *currentPreferences;
}

void AppContext::setPreferences(PreferenceStore *preferences)
{
    currentPreferences = preferences;
}

Clock &AppContext::clock()
{
    return currentClock ? *currentClock : Clock::system();
}

void AppContext::setClock(Clock *clock)
{
    currentClock = clock;
}
