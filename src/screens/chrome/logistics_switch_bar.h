#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

class QComboBox;
class SessionKeeper;
class SupabaseEndpoint;

// The company the session acts for, for a group or super-administrator who works for several:
// a drop-down of the home company and the linked ones the backend has verified. Choosing
// another one keeps the session in that company for the next start and hands it to the
// screen, which rebuilds itself for it. Takes no space when there is nothing to switch.
class LogisticsSwitchBar final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Whose session token names the companies the backend has verified.
        const SupabaseEndpoint &endpoint;
        // Keeps the chosen company for the next start.
        SessionKeeper &sessionKeeper;
    };

    LogisticsSwitchBar(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] QComboBox *companies() const { return m_companies; }

Q_SIGNALS:
    // The session scoped to the company chosen.
    void switched(const AuthSession &session);

private:
    void choose(int index);

    AuthSession m_session;
    SessionKeeper &m_sessionKeeper;
    QComboBox *m_companies;
};
