#pragma once

#include "core/driver/driver_screen_controller.h"
#include "core/geofence/corvane_geofence_service.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The driver work screen and the geofence engine it drives.
namespace ControllerServices {

[[nodiscard]] CorvaneGeofenceService::Services geofenceEngine(AppRoot &root);
[[nodiscard]] DriverScreenController::Services driverScreen(AppRoot &root);

} // namespace ControllerServices
