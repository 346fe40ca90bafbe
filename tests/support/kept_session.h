#pragma once

#include "core/app/app_root.h"
#include "core/auth/auth_session.h"
#include "core/session/session_keeper.h"
#include "services/rest/supabase_endpoint.h"

#include <QCoro/QCoroTask>

// Keeps a session as a sign-in with remember-me leaves it for the next start: its token in the
// root's keyring, who signed in in its preference store; the root's requests then carry no token,
// as at a new start. False when the keyring kept nothing.
inline bool keepSession(AppRoot &root, const AuthSession &session, const SessionToken &token)
{
    root.endpoint().setSessionToken(token);
    const bool kept = QCoro::waitFor(root.sessionKeeper().remember(session));
    root.endpoint().clearSessionToken();
    return kept;
}
