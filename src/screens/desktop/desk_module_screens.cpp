/*
 * Maps an app or module id to a newly built screen, which the caller then owns. Both entry points
 * first check the id, then handle the one case in which they differ, and leave the rest to a
 * shared chain of comparisons. Some screens are constructed here from their own services, others
 * come from factory functions in Services. A null result means that there is no screen for the id.
 */
#include "desk_module_screens.h"

#include "core/catalog/desk_apps.h"
#include "core/l10n/s.h"
#include "mechanic_stub_pane.h"
#include "screens/planning/planner_route_panel.h"
#include "screens/planning/route_progress_board.h"

using namespace Qt::StringLiterals;

namespace {

// The screen of an app or module that the shell and a module window show alike.
std::unique_ptr<QWidget> deskScreenOf(const QString &appId, const AuthSession &session,
                                      const DeskModuleScreens::Services &services)
{
    if (appId == u"routes")
        return std::make_unique<PlannerRoutePanel>(session, services.plannerRoute);
    if (appId == u"progress")
        return std::make_unique<RouteProgressBoard>(session, services.routeProgress);
    if (appId == u"live")
        return std::make_unique<PlannerBoardView>(session, services.plannerBoard);
    if (appId == u"cmr")
        return services.cmrNotes(session);
    if (appId == u"map")
        return std::make_unique<MapAdminScreen>(
            MapAdminOpening{.companyId = session.companyId(), .userPhone = session.phone()},
            services.mapAdmin);
    // Several ids may share one screen: these two open the same queue, and the three below open
    // the same fleet list. The functions in Services must be set, as calling an empty
    // std::function throws.
    if (appId == u"mechanic" || appId == u"mechanic_queue")
        return services.maintenanceQueue(session);
    if (appId == u"mechanic_fleet" || appId == u"mechanic_history" || appId == u"board_journal")
        return services.mechanicFleet(session);
    if (appId == u"repair_history")
        return services.repairHistory(session);
    if (appId == u"admin")
        return services.adminPanel(session);
    if (appId == u"super")
        return services.superAdminHub(session);
    // An id that passed the caller's check but has no branch above ends here, and a module window
    // then shows its notice of an unknown module.
    return nullptr;
}

} // namespace

std::unique_ptr<QWidget> DeskModuleScreens::inPlace(const QString &appId,
                                                    const AuthSession &session,
                                                    const Services &services)
{
    // Asks for the session's roles anew, so an id that these roles do not list gives nullptr even
    // if a screen for it exists.
    if (!DeskApps::idsFor(session.effectiveRoles()).contains(appId))
        return nullptr;
    if (appId == u"mechanic_todo")
        return std::make_unique<MechanicStubPane>(
            S::u(u"TODO (скоро)"_s),
            S::u(u"Заглушка кабінету — повна логіка сервісу зʼявиться пізніше"_s));
    return deskScreenOf(appId, session, services);
}

std::unique_ptr<QWidget> DeskModuleScreens::inWindow(const QString &moduleId,
                                                     const AuthSession &session,
                                                     const Services &services)
{
    if (!DeskApps::isModule(moduleId))
        return nullptr;
    // Must come before the shared lookup, which would answer "cmr" with the list of notes.
    if (moduleId == u"cmr")
        return services.newCmrNote(session);
    return deskScreenOf(moduleId, session, services);
}
