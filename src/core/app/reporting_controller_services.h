#pragma once

#include "core/fleet_chat/chat_settings_controller.h"
#include "core/fleet_chat/fleet_chat_controller.h"
#include "core/messaging/messenger_settings_controller.h"
#include "core/reports/report_settings_controller.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The report and messenger settings and the fleet chat.
namespace ControllerServices {

[[nodiscard]] ReportSettingsController::Services reportSettings(AppRoot &root);
[[nodiscard]] MessengerSettingsController::Services messengerSettings(AppRoot &root);
[[nodiscard]] FleetChatController::Services fleetChat(AppRoot &root);
[[nodiscard]] ChatSettingsController::Services chatSettings(AppRoot &root);

} // namespace ControllerServices
