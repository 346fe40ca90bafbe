#include "stored_session.h"

#include "auth_session.h"

StoredSession StoredSession::of(const AuthSession &session)
{
    return StoredSession{
        .phone = session.phone(),
        .companyId = session.companyId(),
        .activeRole = session.activeRole(),
        .isPlatformMode = session.isPlatformMode(),
        .name = session.name(),
        .roles = session.roles(),
    };
}
