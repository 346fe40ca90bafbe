/*
 * Builds the maintenance pages, collecting at each call the controller services from the
 * application root and adding the notices, clock or navigator a page needs. The fleet list and the
 * repair history get a callback that leads back into unit(), so both open the same page for a
 * vehicle. That page and the queue take their panel services from one place, panel().
 */
#include "maintenance_screens.h"

#include "core/app/admin_controller_services.h"
#include "core/app/app_root.h"
#include "screens/maintenance/mechanic_fleet_screen.h"
#include "screens/maintenance/mechanic_repair_history_screen.h"
#include "screens/maintenance/mechanic_report_screen.h"
#include "screens/maintenance/mechanic_unit_screen.h"

// Only references are kept: the root and the navigator have to outlive this factory.
MaintenanceScreens::MaintenanceScreens(AppRoot &root, ScreenNavigator &navigator)
    : m_root(root)
    , m_navigator(navigator)
{
}

MaintenancePanel::Services MaintenanceScreens::panel() const
{
    return {ControllerServices::maintenanceQueue(m_root)};
}

std::unique_ptr<QWidget> MaintenanceScreens::queue(const AuthSession &session) const
{
    return std::make_unique<MaintenancePanel>(session, panel());
}

std::unique_ptr<QWidget> MaintenanceScreens::report(const AuthSession &session,
                                                    const QString &truckLine,
                                                    const QString &chassisLine) const
{
    return std::make_unique<MechanicReportScreen>(
        session, truckLine, chassisLine,
        MechanicReportScreen::Services{ControllerServices::mechanicReport(m_root), m_root.notices(),
                                       m_navigator});
}

std::unique_ptr<QWidget> MaintenanceScreens::fleet(const AuthSession &session) const
{
    // The callback captures this, so the factory must stay alive, at the same address, as long as
    // the screen may call it.
    return std::make_unique<MechanicFleetScreen>(
        session,
        MechanicFleetScreen::Services{
            ControllerServices::mechanicFleet(m_root), m_navigator,
            [this](const AuthSession &user, const FleetUnitRef &ref) { return unit(user, ref); }});
}

std::unique_ptr<QWidget> MaintenanceScreens::repairHistory(const AuthSession &session) const
{
    return std::make_unique<MechanicRepairHistoryScreen>(
        session,
        MechanicRepairHistoryScreen::Services{
            ControllerServices::repairHistory(m_root), m_navigator,
            [this](const AuthSession &user, const FleetUnitRef &ref) { return unit(user, ref); }});
}

std::unique_ptr<QWidget> MaintenanceScreens::unit(const AuthSession &session,
                                                  const FleetUnitRef &unit) const
{
    // The inner braces fill a nested group with the journal, notices and clock; panel() then
    // follows as a member of its own.
    return std::make_unique<MechanicUnitScreen>(
        session, unit,
        MechanicUnitScreen::Services{
            {ControllerServices::boardJournal(m_root), m_root.notices(), m_root.clock()},
            panel(),
            m_navigator});
}
