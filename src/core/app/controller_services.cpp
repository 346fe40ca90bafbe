#include "controller_services.h"

#include "app_root.h"
#include "core/driver/driver_sound_service.h"
#include "core/l10n/translation.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

AppStart::Services appStart(AppRoot &root)
{
    return {root.launchSwitches(), root.version(), root.clock()};
}

AppShellController::Services appShell(AppRoot &root)
{
    return {root.translation(), root.languageGate(),   root.dataSender(),
            root.updates(),     root.retentionPurge(), root.clock()};
}

SessionBootstrap::Services sessionBootstrap(AppRoot &root)
{
    return {root.dataSender(),  root.sessionKeeper(), root.rest(),
            root.endpoint(),    root.loginRouter(),   root.languageGate(),
            root.translation(), root.clock(),         root.launchSwitches()};
}

SignInController::Services signIn(AppRoot &root)
{
    return {root.dataSender(),
            root.rest(),
            root.endpoint(),
            root.loginRouter(),
            root.notices(),
            root.sessionKeeper(),
            root.settings().initialAccountPassword};
}

PasswordSettingsController::Services passwordSettings(AppRoot &root)
{
    return {root.dataSender(), root.passwords(), root.messenger(), root.clipboard(),
            root.notices()};
}

PasswordResetRequestController::Services passwordResetRequest(AppRoot &root)
{
    return {root.dataSender(), root.passwords(), root.notices()};
}

SmokeCheck::Services smokeCheck(AppRoot &root)
{
    return {root.dataSender(), root.endpoint(), root.clock()};
}

CorvaneGeofenceService::Services geofenceEngine(AppRoot &root)
{
    return {root.dataSender(),  root.positionSource(), root.geocoding(),    root.clock(),
            root.preferences(), root.places(),         root.rejectedPins(), root.deletedPins()};
}

DriverScreenController::Services driverScreen(AppRoot &root)
{
    return {geofenceEngine(root),    root.dataSender(), root.driverSounds(),
            root.endpoint(),         root.messenger(),  root.translation().locale(),
            root.placeSuggestions(), root.places(),     root.locationAliases(),
            root.cmrTerminalTimes(), root.cmrDrafts()};
}

ReplayedShift::Services replayedShift(AppRoot &root)
{
    return {.engine = geofenceEngine(root), .recordedDrive = root.settings().positionReplayFile};
}

PlannerRouteController::Services plannerRoute(AppRoot &root)
{
    return {root.dataSender(), root.places(), root.placeSuggestions(), root.dragBus(),
            root.clock()};
}

RouteProgressBoardModel::Services routeProgress(AppRoot &root)
{
    return {root.dataSender(), root.places(), root.clock()};
}

LiveFleetReader::Services liveFleet(AppRoot &root)
{
    return {root.dataSender(), root.dataSender(), root.clock()};
}

PlannerBoard::Services plannerBoard(AppRoot &root)
{
    return {liveFleet(root), root.places()};
}

PlannerLivePanelController::Services plannerLivePanel(AppRoot &root)
{
    return {liveFleet(root), LogisticsCompanies(root.endpoint())};
}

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

UserFeedbackController::Services userFeedback(AppRoot &root)
{
    return {root.dataSender(), root.version(), UserFeedbackController::currentDeviceInfo()};
}

ChatSettingsController::Services chatSettings(AppRoot &root)
{
    return {root.dataSender(), root.preferences()};
}

CmrCaptureController::Services cmrCapture(AppRoot &root)
{
    return {root.dataSender(),       root.preferences(),      root.clock(),
            root.positionSource(),   root.textRecognizer(),   root.places(),
            root.translation().locale(), root.cmrDrafts(),    root.cmrTerminalTimes(),
            root.shareSheet(),       root.temporaryFolder()};
}

CmrDocumentsList::Services cmrDocuments(AppRoot &root)
{
    return {root.dataSender(), root.cmrDrafts(), root.clock()};
}

MapAdminController::Services mapAdmin(AppRoot &root)
{
    return {root.dataSender(), root.geocoding(), root.locationAliases(), root.clock()};
}

TerminalInstructionsController::Services terminalInstructions(AppRoot &root)
{
    return {root.dataSender(), root.translation().locale()};
}

MaintenanceQueue::Services maintenanceQueue(AppRoot &root)
{
    return {root.dataSender(), root.clock()};
}

MechanicReportForm::Services mechanicReport(AppRoot &root)
{
    return {root.dataSender(), root.clock()};
}

BoardJournalController::Services boardJournal(AppRoot &root)
{
    return {root.dataSender()};
}

MechanicFleetList::Services mechanicFleet(AppRoot &root)
{
    return {root.dataSender()};
}

RepairHistoryList::Services repairHistory(AppRoot &root)
{
    return {root.dataSender()};
}

UserManagementController::Services userManagement(AppRoot &root)
{
    return {root.dataSender(), root.messenger(), root.clipboard(), root.notices()};
}

CompanyProfileController::Services companyProfile(AppRoot &root)
{
    return {root.dataSender()};
}

OrganisationList::Services organisations(AppRoot &root)
{
    return {root.dataSender()};
}

PlatformModeExit::Services platformModeExit(AppRoot &root)
{
    return {root.dataSender()};
}

AdminPresenceCheck::Services adminPresence(AppRoot &root)
{
    return {root.dataSender()};
}

} // namespace ControllerServices
