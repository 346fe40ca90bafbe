#pragma once

#include "core/help/user_feedback_controller.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The driver's workspace: feedback.
namespace ControllerServices {

[[nodiscard]] UserFeedbackController::Services userFeedback(AppRoot &root);

} // namespace ControllerServices
