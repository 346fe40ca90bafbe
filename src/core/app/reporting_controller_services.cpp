#include "reporting_controller_services.h"

#include "app_root.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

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
    return {{root.dataSender(), root.translation().locale()},
            root.dataSender(),
            root.clock(),
            root.urlLauncher(),
            root.network(),
            QUrl(root.settings().supabaseUrl)};
}

ChatSettingsController::Services chatSettings(AppRoot &root)
{
    return {root.dataSender(), root.preferences()};
}

} // namespace ControllerServices
