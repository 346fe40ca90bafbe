/*
 * Fills the bundles of the CMR controllers from services the root holds. The values are matched to
 * the bundle's fields by position, so their order here has to follow the struct.
 */
#include "cmr_controller_services.h"

#include "app_root.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace ControllerServices {

CmrCaptureController::Services cmrCapture(AppRoot &root)
{
    // Only composes the path: a documents folder of /data/docs gives /data/docs/CMR.
    const QString pdfFolder = QDir(root.documentsFolder()).filePath(u"CMR"_s);
    return {root.dataSender(),           root.preferences(),    root.clock(),
            root.positionSource(),       root.textRecognizer(), root.places(),
            root.translation().locale(), root.cmrDrafts(),      root.cmrTerminalTimes(),
            root.shareSheet(),           root.urlLauncher(),    pdfFolder};
}

CmrDocumentsList::Services cmrDocuments(AppRoot &root)
{
    return {root.dataSender(), root.cmrDrafts(), root.clock()};
}

} // namespace ControllerServices
