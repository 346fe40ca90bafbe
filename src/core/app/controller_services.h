#pragma once

#include "app_shell_controller.h"
#include "app_start.h"
#include "core/admin/admin_presence_check.h"
#include "core/admin/company_profile_controller.h"
#include "core/admin/organisation_list.h"
#include "core/admin/platform_mode_exit.h"
#include "core/admin/user_management_controller.h"
#include "core/cmr/cmr_capture_controller.h"
#include "core/cmr/cmr_documents_list.h"
#include "core/driver/driver_screen_controller.h"
#include "core/messaging/messenger_settings_controller.h"
#include "core/fleet_chat/chat_settings_controller.h"
#include "core/fleet_chat/fleet_chat_controller.h"
#include "core/help/user_feedback_controller.h"
#include "core/maintenance/board_journal_controller.h"
#include "core/maintenance/maintenance_queue.h"
#include "core/maintenance/mechanic_lists.h"
#include "core/maintenance/mechanic_report_form.h"
#include "core/planning/map_admin_controller.h"
#include "core/planning/planner_board.h"
#include "core/planning/planner_live_panel_controller.h"
#include "core/planning/planner_route_controller.h"
#include "core/planning/route_progress_board_model.h"
#include "core/reports/report_settings_controller.h"
#include "core/planning/terminal_instructions_controller.h"
#include "password_reset_request_controller.h"
#include "password_settings_controller.h"
#include "replayed_shift.h"
#include "session_bootstrap.h"
#include "sign_in_controller.h"
#include "smoke_check.h"

class AppRoot;

// The bundle of each controller of the core, composed from the composition root: the one place
// that says which of the root's services a controller works with.
namespace ControllerServices {

[[nodiscard]] AppStart::Services appStart(AppRoot &root);
[[nodiscard]] AppShellController::Services appShell(AppRoot &root);
[[nodiscard]] SessionBootstrap::Services sessionBootstrap(AppRoot &root);
[[nodiscard]] SignInController::Services signIn(AppRoot &root);
[[nodiscard]] PasswordSettingsController::Services passwordSettings(AppRoot &root);
[[nodiscard]] PasswordResetRequestController::Services passwordResetRequest(AppRoot &root);
[[nodiscard]] SmokeCheck::Services smokeCheck(AppRoot &root);
[[nodiscard]] CorvaneGeofenceService::Services geofenceEngine(AppRoot &root);
[[nodiscard]] DriverScreenController::Services driverScreen(AppRoot &root);
// The shift over the drive the settings name for the replay.
[[nodiscard]] ReplayedShift::Services replayedShift(AppRoot &root);
[[nodiscard]] PlannerRouteController::Services plannerRoute(AppRoot &root);
[[nodiscard]] RouteProgressBoardModel::Services routeProgress(AppRoot &root);
// The live statuses and planned stops the office's fleet lists read.
[[nodiscard]] LiveFleetReader::Services liveFleet(AppRoot &root);
[[nodiscard]] PlannerBoard::Services plannerBoard(AppRoot &root);
[[nodiscard]] PlannerLivePanelController::Services plannerLivePanel(AppRoot &root);
[[nodiscard]] ReportSettingsController::Services reportSettings(AppRoot &root);
[[nodiscard]] MessengerSettingsController::Services messengerSettings(AppRoot &root);
[[nodiscard]] FleetChatController::Services fleetChat(AppRoot &root);
[[nodiscard]] UserFeedbackController::Services userFeedback(AppRoot &root);
[[nodiscard]] ChatSettingsController::Services chatSettings(AppRoot &root);
[[nodiscard]] CmrCaptureController::Services cmrCapture(AppRoot &root);
[[nodiscard]] CmrDocumentsList::Services cmrDocuments(AppRoot &root);

[[nodiscard]] MapAdminController::Services mapAdmin(AppRoot &root);
[[nodiscard]] TerminalInstructionsController::Services terminalInstructions(AppRoot &root);
[[nodiscard]] MaintenanceQueue::Services maintenanceQueue(AppRoot &root);
[[nodiscard]] MechanicReportForm::Services mechanicReport(AppRoot &root);
[[nodiscard]] BoardJournalController::Services boardJournal(AppRoot &root);
[[nodiscard]] MechanicFleetList::Services mechanicFleet(AppRoot &root);
[[nodiscard]] RepairHistoryList::Services repairHistory(AppRoot &root);
[[nodiscard]] UserManagementController::Services userManagement(AppRoot &root);
[[nodiscard]] CompanyProfileController::Services companyProfile(AppRoot &root);
[[nodiscard]] OrganisationList::Services organisations(AppRoot &root);
[[nodiscard]] PlatformModeExit::Services platformModeExit(AppRoot &root);
[[nodiscard]] AdminPresenceCheck::Services adminPresence(AppRoot &root);

} // namespace ControllerServices
