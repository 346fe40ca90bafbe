#pragma once

#include "core/auth/auth_session.h"
#include "core/platform/launched_task.h"

#include <QObject>

class EventLogBackend;

// A planner's check of the connection to the backend: one test terminal event in the journal
// of the session's company, one at a time. A send that fails stays in the offline post queue.
class AdminPresenceCheck final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        EventLogBackend &events;
    };

    AdminPresenceCheck(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Nothing while one is on its way.
    void send();

Q_SIGNALS:
    void busyChanged(bool busy);
    // stored: the backend has the event.
    void finished(bool stored);

private:
    LaunchedTask run();

    AuthSession m_session;
    EventLogBackend &m_events;
    bool m_busy = false;
};
