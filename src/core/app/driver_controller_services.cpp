/*
 * Composes the bundles of the geofence engine and of the driver screen, the second containing the
 * first. Only the bundles are made here; values go to fields by position.
 */
#include "driver_controller_services.h"

#include "app_root.h"
#include "core/driver/driver_sound_service.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

CorvaneGeofenceService::Services geofenceEngine(AppRoot &root)
{
    return {root.dataSender(),  root.positionSource(), root.geocoding(),    root.clock(),
            root.preferences(), root.places(),         root.rejectedPins(), root.deletedPins()};
}

DriverScreenController::Services driverScreen(AppRoot &root)
{
    // The engine's bundle is nested as the first value, so a service added to geofenceEngine
    // reaches the driver screen without a change here.
    return {geofenceEngine(root),    root.dataSender(), root.driverSounds(),
            root.endpoint(),         root.messenger(),  root.translation().locale(),
            root.placeSuggestions(), root.places(),     root.locationAliases(),
            root.cmrTerminalTimes(), root.cmrDrafts()};
}

} // namespace ControllerServices
