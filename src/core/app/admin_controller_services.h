#pragma once

#include "core/admin/admin_presence_check.h"
#include "core/admin/company_profile_controller.h"
#include "core/admin/organisation_list.h"
#include "core/admin/platform_mode_exit.h"
#include "core/admin/user_management_controller.h"
#include "core/maintenance/board_journal_controller.h"
#include "core/maintenance/maintenance_queue.h"
#include "core/maintenance/mechanic_lists.h"
#include "core/maintenance/mechanic_report_form.h"

class AppRoot;

// The bundles of the controllers of one area of the core, composed from the composition root
// (see controller_services.h). The administration panels, the platform screens and maintenance.
namespace ControllerServices {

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
