/*
 * Builds the service bundles of the administration and maintenance controllers from the
 * application root, so that those controllers name just what they use and do not depend on the
 * root. Every bundle carries the root's one queued data sender, so the controllers share one
 * offline queue. The braces fill each Services by position, so the accessors must stand in the
 * order Services expects.
 */
#include "admin_controller_services.h"

#include "app_root.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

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
