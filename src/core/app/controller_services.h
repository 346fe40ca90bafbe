#pragma once

#include "app_shell_controller.h"
#include "app_start.h"
#include "password_reset_request_controller.h"
#include "password_settings_controller.h"
#include "replayed_shift.h"
#include "session_bootstrap.h"
#include "sign_in_controller.h"
#include "smoke_check.h"

class AppRoot;

// The bundle of each controller of the core, composed from the composition root: the one place
// that says which of the root's services a controller works with. These are the program flow's;
// each area's are in <area>_controller_services.h, so a screen of one area compiles against that
// area's controllers only.
namespace ControllerServices {

[[nodiscard]] AppStart::Services appStart(AppRoot &root);
[[nodiscard]] AppShellController::Services appShell(AppRoot &root);
[[nodiscard]] SessionBootstrap::Services sessionBootstrap(AppRoot &root);
[[nodiscard]] SignInController::Services signIn(AppRoot &root);
[[nodiscard]] PasswordSettingsController::Services passwordSettings(AppRoot &root);
[[nodiscard]] PasswordResetRequestController::Services passwordResetRequest(AppRoot &root);
[[nodiscard]] SmokeCheck::Services smokeCheck(AppRoot &root);
// The shift over the drive the settings name for the replay.
[[nodiscard]] ReplayedShift::Services replayedShift(AppRoot &root);

} // namespace ControllerServices
