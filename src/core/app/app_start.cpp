/*
 * Captures what the launch carries, then starts a version sync that nobody waits for. Both
 * captures run to their end before the sync is launched, so they do not depend on its answer.
 */
#include "app_start.h"

#include "core/platform/time_limit.h"
#include "core/session/frame_logging.h"
#include "core/session/launch_switches.h"
#include "core/session/session_handover.h"
#include "core/update/app_version.h"

using namespace Qt::StringLiterals;

AppStart::AppStart(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

void AppStart::begin(const QStringList &arguments)
{
    m_services.launchSwitches.captureAllArgs(arguments);
    m_services.launchSwitches.captureHandedSession(
        SessionHandover::takeFromStandardInput(arguments));
    launch(syncVersion());
}

LaunchedTask AppStart::syncVersion()
{
    auto syncing = m_services.version.ensurePlatformSynced();
    const std::chrono::milliseconds limit = versionLimit;
    // Bounds the wait: versionLimit of 2 s becomes 2000 ms here, and a late answer costs a log
    // line, not the start.
    const bool synced
        = co_await TimeLimit::awaitWithin(m_services.clock, std::move(syncing), limit);
    if (!synced)
        qCInfo(lcFrame).noquote()
            << u"[main] AppVersion sync skipped: no answer within %1 ms"_s.arg(limit.count());
}
