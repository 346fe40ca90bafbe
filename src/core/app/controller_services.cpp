/*
 * Picks, for each controller of the program flow, the services it gets from the composition root.
 * The functions keep no state: a call reads the root's accessors and returns a fresh bundle. The
 * shell and start bundles hold references, so the root has to outlive the controllers built from
 * them.
 */
#include "controller_services.h"

#include "app_root.h"
#include "core/l10n/translation.h"
#include "driver_controller_services.h"
#include "services/queued/queued_data_sender.h"

namespace ControllerServices {

AppStart::Services appStart(AppRoot &root)
{
    return {root.launchSwitches(), root.version(), root.clock()};
}

AppShellController::Services appShell(AppRoot &root)
{
    // Matched by position to the fields of Services, so reordering that struct means reordering
    // this list.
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
    // The last value is a setting and not a service: the initial account password comes from the
    // root's settings.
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

ReplayedShift::Services replayedShift(AppRoot &root)
{
    // The engine's bundle is composed by the driver area's function, so a replayed shift gets the
    // same set of services as the driver screen's engine.
    return {.engine = geofenceEngine(root), .recordedDrive = root.settings().positionReplayFile};
}

} // namespace ControllerServices
