#pragma once

#include "core/auth/auth_session.h"
#include "core/session/session_keeper.h"

#include "core/platform/guarded.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class RestClient;
class SupabaseEndpoint;

// Restores the session stored at the last sign-in, trusting only what the backend confirms:
// the kept session token must be one the backend renews (so it is its own, unexpired, and its
// account still exists with the same roles), and who signed in and with which roles comes from
// the account record the backend answers with, never from the preference store. A token the
// backend refuses, or an expired one, ends the stored session. A restore that a sign-in or a
// sign-out overtakes while it waits touches nothing once it goes on: the newer session stands.
// A session handed over by the window that opened this one (SessionHandover) is confirmed the
// same way, but it is neither stored nor forgotten: what is kept between starts stays the
// opening window's choice.
class SessionRestore final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        NothingStored,
        // The stored session could not be read within the time limit.
        LoadTimedOut,
        Restored,
        // No valid token: the stored session was forgotten.
        Refused,
        // The backend did not answer: nothing was confirmed, nothing forgotten.
        Unconfirmed,
        // A sign-in or a sign-out came first: nothing was changed.
        Overtaken,
    };
    struct Result
    {
        Outcome outcome;
        std::optional<AuthSession> session{};
        // Why the session was not restored, for the log.
        QString reason{};
    };

    static constexpr std::chrono::seconds loadLimit{1};

    SessionRestore(SessionKeeper &keeper, RestClient &rest, SupabaseEndpoint &endpoint,
                   Clock &clock, QObject *parent = nullptr);

    Guarded<Result> restore();
    Guarded<Result> restoreHanded(SessionKeeper::Kept handed);

private:
    enum class Origin { stored, handed };

    Guarded<Result> confirm(SessionKeeper::Kept kept, Origin origin);
    Guarded<Result> refused(QString reason, Origin origin);
    // Whether a sign-in or a sign-out came after the session changes counted.
    [[nodiscard]] bool overtakenSince(quint64 sessionChanges) const;

    SessionKeeper &m_keeper;
    RestClient &m_rest;
    SupabaseEndpoint &m_endpoint;
    Clock &m_clock;
};

Q_DECLARE_METATYPE(SessionRestore::Outcome)
