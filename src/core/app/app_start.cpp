#include "app_start.h"

#include "app_logging.h"
#include "app_root.h"
#include "core/platform/time_limit.h"
#include "core/update/app_version.h"
#include "launch_switches.h"
#include "session_handover.h"

using namespace Qt::StringLiterals;

AppStart::AppStart(AppRoot &root, QObject *parent)
    : QObject(parent)
    , m_root(root)
{
}

void AppStart::begin(const QStringList &arguments)
{
    m_root.launchSwitches().captureAllArgs(arguments);
    m_root.launchSwitches().captureHandedSession(SessionHandover::takeFromStandardInput(arguments));
    launch(syncVersion());
}

LaunchedTask AppStart::syncVersion()
{
    auto syncing = m_root.version().ensurePlatformSynced();
    const std::chrono::milliseconds limit = versionLimit;
    const bool synced = co_await TimeLimit::awaitWithin(m_root.clock(), std::move(syncing), limit);
    if (!synced)
        qCInfo(lcFrame).noquote()
            << u"[main] AppVersion sync skipped: no answer within %1 ms"_s.arg(limit.count());
}
