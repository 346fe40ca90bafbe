/*
 * Writes one test event and reports whether it was stored. send raises the busy flag and starts
 * run, which lowers it once the write has answered and only then emits finished, so a listener may
 * send again from there.
 */
#include "admin_presence_check.h"

#include "core/l10n/s.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

AdminPresenceCheck::AdminPresenceCheck(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_events(services.events)
{
}

void AdminPresenceCheck::send()
{
    if (m_busy)
        return;
    // Set before the launch, so that a second call during the wait returns early.
    m_busy = true;
    Q_EMIT busyChanged(true);
    launch(run());
}

LaunchedTask AdminPresenceCheck::run()
{
    TerminalEvent event;
    event.companyId = m_session.companyId();
    event.coordinates = u"0.0, 0.0"_s;
    event.driverId = m_session.phone();
    event.kind = DayEventKind::adminPresence;
    event.eventType = S::u(u"ФІКСАЦІЯ АДМІН"_s);
    event.terminalName = S::u(u"Тестовий Термінал №1"_s);
    const WriteResult result = co_await m_events.logTerminalEvent(event);
    m_busy = false;
    Q_EMIT busyChanged(false);
    Q_EMIT finished(result.stored);
}
