#pragma once

#include "core/auth/session_token.h"
#include "core/auth/stored_session.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "home_route.h"

#include <QObject>

#include <chrono>
#include <optional>

class AuthSession;
class Clock;
class PreferenceStore;
class SecretStore;
class SupabaseEndpoint;

// Keeps the signed-in session between starts: who signed in in the preference store (as the
// stored session), and the backend's session token in the secret store, never in the
// preference store. Where the secret store keeps nothing (no keyring), no token survives the
// program and the next start shows the sign-in form. For the life of the process it also holds
// the home the user signed in to, in memory only, until the sign-out.
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView tokenSecretKey = u"session_token_v1";
    // A keyring that does not answer within this is taken as none.
    static constexpr std::chrono::seconds secretLimit{2};

    // What was kept of a session.
    struct Kept
    {
        StoredSession session;
        // None when no token was kept with it.
        std::optional<SessionToken> token;
    };

    SessionKeeper(PreferenceStore &preferences, SecretStore &secrets, SupabaseEndpoint &endpoint,
                  Clock &clock, QObject *parent = nullptr);

    // Whether a session can be remembered for the next start: a keyring answers within the
    // limit and keeps secrets.
    Guarded<bool> canRemember();
    // Keeps the endpoint's session token and stores the session; false, with nothing stored,
    // when the token could not be kept.
    Guarded<bool> remember(AuthSession session);
    // Stores a session's record again (a fresh name and roles), keeping its token.
    bool storeRecord(const StoredSession &session);
    // Stores the session in its new context (another company) in place of the stored one, so
    // that the next start comes back to it; nothing when no session is stored, as after a
    // sign-in without remember-me. Whether it was stored. The held home takes the new context
    // either way.
    bool storeContext(const AuthSession &session);
    // The stored session with its token; nullopt when no session is stored.
    Guarded<std::optional<Kept>> load();
    // Forgets the stored session and its token; the endpoint keeps its token (a sign-in
    // without remember-me).
    Guarded<> forgetStored();
    // Forgets the stored session and its token, and signs the endpoint out.
    Guarded<> forget();

    // Keeps a renewed session token in place of the old one while a session is stored, so
    // that the next start restores with a token that still holds.
    void onTokenRenewed(bool renewed);

    // Holds the home this process signed in to until forget(): a language change, which builds
    // every screen anew, comes back to it without the keyring, which may keep nothing.
    void hold(const HomeRoute &home);
    [[nodiscard]] const std::optional<HomeRoute> &held() const { return m_held; }

private:
    Guarded<bool> keepToken(SessionToken token);
    LaunchedTask keepRenewedToken();

    PreferenceStore &m_preferences;
    SecretStore &m_secrets;
    SupabaseEndpoint &m_endpoint;
    Clock &m_clock;
    std::optional<HomeRoute> m_held;
};
