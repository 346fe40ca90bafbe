/*
 * Fills the feedback controller's services from the composition root's sender and version, plus
 * current device details.
 */
#include "workspace_controller_services.h"

#include "app_root.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

UserFeedbackController::Services userFeedback(AppRoot &root)
{
    return {root.dataSender(), root.version(), UserFeedbackController::currentDeviceInfo()};
}

} // namespace ControllerServices
