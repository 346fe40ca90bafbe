/*
 * Starts the background work of the sign-in screen as independent tasks: the queue replay, the
 * session restore and the loading of the language pack. None waits for another, so a slow backend
 * does not hold up the language. Only a session already held or a restore that succeeds emits
 * homeReady(); after any other outcome the sign-in form simply stays, with a log line unless
 * nothing was stored.
 */
#include "session_bootstrap.h"

#include "core/l10n/language_gate.h"
#include "core/l10n/translation.h"
#include "core/platform/time_limit.h"
#include "core/session/frame_logging.h"
#include "core/session/launch_switches.h"
#include "core/session/login_router.h"
#include "core/session/session_keeper.h"
#include "services/queued/queued_data_sender.h"
#include "session_restore.h"

using namespace Qt::StringLiterals;

SessionBootstrap::SessionBootstrap(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

SessionBootstrap::~SessionBootstrap() = default;

// Receivers must be connected before this call, since a held session emits homeReady() from within
// it.
void SessionBootstrap::start()
{
    launch(replayQueue());
    // A language change builds the bootstrap anew: the home signed in to before it stays.
    if (const std::optional<HomeRoute> held = m_services.sessionKeeper.held())
        Q_EMIT homeReady(*held);
    else
        launch(restore());
    launch(warmLocalePacks());
}

LaunchedTask SessionBootstrap::replayQueue()
{
    auto replay = m_services.sender.flushPending();
    co_await replay;
}

LaunchedTask SessionBootstrap::restore()
{
    // The limit only ends the waiting: a restore that ends later still shows its home.
    m_restoreLimit = m_services.clock.createTimer();
    m_restoreLimit->setSingleShot(true);
    // Nothing is cancelled here. The timer is not stopped when the restore ends, so the flag keeps
    // a timeout after a finished restore out of the log.
    connect(m_restoreLimit.get(), &ClockTimer::timeout, this, [this] {
        if (!m_restoreEnded)
            qCInfo(lcFrame).noquote()
                << u"[AuthBootstrap] restore failed → stay login: no result within %1 ms"_s.arg(
                       std::chrono::milliseconds(restoreLimit).count());
    });
    m_restoreLimit->start(restoreLimit);

    // A local of the coroutine, so it lives across the wait below until the result has been dealt
    // with.
    SessionRestore restorer(m_services.sessionKeeper, m_services.rest, m_services.endpoint,
                            m_services.clock);
    // A handed session takes the place of the stored one: if it is refused, the stored one is not
    // tried afterwards.
    const std::optional<SessionKeeper::Kept> handed = m_services.launchSwitches.takeHandedSession();
    auto restoring = handed ? restorer.restoreHanded(*handed) : restorer.restore();
    const SessionRestore::Result result = co_await restoring;
    // Set for each outcome, failures included, as they too are an end that the timer must not
    // report as missing.
    m_restoreEnded = true;
    switch (result.outcome) {
    case SessionRestore::Outcome::NothingStored:
        break;
    case SessionRestore::Outcome::LoadTimedOut:
        qCInfo(lcFrame).noquote() << u"[AuthBootstrap] session load: "_s + result.reason;
        break;
    case SessionRestore::Outcome::Refused:
        qCInfo(lcFrame).noquote() << u"[AuthBootstrap] %1 session refused → sign in: "_s.arg(
                                         handed ? u"handed"_s : u"stored"_s)
                + result.reason;
        break;
    case SessionRestore::Outcome::Unconfirmed:
        qCInfo(lcFrame).noquote() << u"[AuthBootstrap] restore failed → stay login: "_s
                + result.reason;
        break;
    case SessionRestore::Outcome::Overtaken:
        qCInfo(lcFrame).noquote() << u"[AuthBootstrap] restore dropped: "_s + result.reason;
        break;
    case SessionRestore::Outcome::Restored:
        // The session is filled in only for this outcome, so it may be dereferenced here and in no
        // other case.
        Q_EMIT homeReady(m_services.router.homeFor(*result.session));
        break;
    }
}

LaunchedTask SessionBootstrap::warmLocalePacks()
{
    auto init = m_services.languageGate.init();
    const std::chrono::milliseconds limit = languageLimit;
    const bool initialised
        = co_await TimeLimit::awaitWithin(m_services.clock, std::move(init), limit);
    // Running out of time is only logged. The pack is still loaded below, for whatever locale the
    // translation holds by then.
    if (!initialised)
        qCInfo(lcFrame).noquote()
            << u"[AuthBootstrap] LocaleService.init: no answer within %1 ms"_s.arg(limit.count());
    // The packs are read from the assets or the preference store, at once.
    Translation &translation = m_services.translation;
    translation.packs().ensureLoaded(translation.locale().code());
}
