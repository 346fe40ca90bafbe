#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "screens/maintenance/maintenance_panel.h"

#include <QWidget>

#include <memory>

class AppRoot;
class ScreenNavigator;

// The window's factory of the maintenance screens: the service queue, the driver's report on his
// rig, the fleet list, the repair history and the page of one unit, which the lists open.
class MaintenanceScreens
{
public:
    MaintenanceScreens(AppRoot &root, ScreenNavigator &navigator);

    [[nodiscard]] MaintenancePanel::Services panel() const;

    [[nodiscard]] std::unique_ptr<QWidget> queue(const AuthSession &session) const;
    [[nodiscard]] std::unique_ptr<QWidget>
    report(const AuthSession &session, const QString &truckLine, const QString &chassisLine) const;
    [[nodiscard]] std::unique_ptr<QWidget> fleet(const AuthSession &session) const;
    [[nodiscard]] std::unique_ptr<QWidget> repairHistory(const AuthSession &session) const;
    [[nodiscard]] std::unique_ptr<QWidget> unit(const AuthSession &session,
                                                const FleetUnitRef &unit) const;

private:
    AppRoot &m_root;
    ScreenNavigator &m_navigator;
};
