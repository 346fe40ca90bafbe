/*
 * Composes the service bundles of the report, messenger and chat controllers from AppRoot,
 * matching the fields of each Services struct by position.
 */
#include "reporting_controller_services.h"

#include "app_root.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace ControllerServices {

ReportSettingsController::Services reportSettings(AppRoot &root)
{
    return {root.dataSender(), root.preferences(), root.clock(), root.notices()};
}

MessengerSettingsController::Services messengerSettings(AppRoot &root)
{
    return {root.dataSender(), root.preferences(), root.notices()};
}

FleetChatController::Services fleetChat(AppRoot &root)
{
    // The inner braces form a nested bundle of sender and locale; the sender is then given again
    // for the chat's own field. Files go to "Chat" under the documents folder.
    return {{root.dataSender(), root.translation().locale()},
            root.dataSender(),
            root.clock(),
            root.urlLauncher(),
            QUrl(root.settings().supabaseUrl),
            QDir(root.documentsFolder()).filePath(u"Chat"_s)};
}

ChatSettingsController::Services chatSettings(AppRoot &root)
{
    return {root.dataSender(), root.preferences()};
}

} // namespace ControllerServices
