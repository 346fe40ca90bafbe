#pragma once

#include "core/cmr/cmr_capture_controller.h"
#include "core/cmr/cmr_documents_list.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The CMR notes: the capture of one and the company's list.
namespace ControllerServices {

[[nodiscard]] CmrCaptureController::Services cmrCapture(AppRoot &root);
[[nodiscard]] CmrDocumentsList::Services cmrDocuments(AppRoot &root);

} // namespace ControllerServices
