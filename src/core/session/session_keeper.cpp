/*
 * Coordinates the preference store, the secret store and the endpoint's token. remember() writes
 * the token first and the record second, while load() asks for the record first, so the stored
 * record decides whether a session counts as remembered; storeContext() and onTokenRenewed() test
 * for it too. Each call to the secret store is awaited under secretLimit, and a limit that runs
 * out counts as a failure.
 */
#include "session_keeper.h"

#include "core/auth/auth_session.h"
#include "core/auth/session_storage_service.h"
#include "core/platform/secret_store.h"
#include "core/platform/time_limit.h"
#include "frame_logging.h"
#include "services/rest/supabase_endpoint.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString secretOf(const SessionToken &token)
{
    return QString::fromUtf8(QJsonDocument(token.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<SessionToken> tokenOf(const QString &secret)
{
    // Text that is not a JSON object becomes an empty object, so fromJson() alone decides whether
    // a token comes out.
    return SessionToken::fromJson(QJsonDocument::fromJson(secret.toUtf8()).object());
}

} // namespace

SessionKeeper::SessionKeeper(PreferenceStore &preferences, SecretStore &secrets,
                             SupabaseEndpoint &endpoint, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_secrets(secrets)
    , m_endpoint(endpoint)
    , m_clock(clock)
{
}

Guarded<bool> SessionKeeper::canRemember()
{
    auto probing = m_secrets.canKeep();
    const std::chrono::milliseconds limit = secretLimit;
    const std::optional<bool> keeps
        = co_await TimeLimit::awaitWithin(m_clock, std::move(probing), limit);
    co_return keeps.value_or(false);
}

Guarded<bool> SessionKeeper::remember(AuthSession session)
{
    if (!m_endpoint.hasSessionToken())
        co_return false;
    const SessionToken token{m_endpoint.bearerToken(), m_endpoint.sessionExpiresAt()};
    const bool kept = co_await keepToken(token);
    // A session without its token restores nothing: then nothing is stored at all.
    if (!kept) {
        qCInfo(lcFrame).noquote() << u"[AuthBootstrap] no keyring keeps the session token, so "
                                     "the session is not remembered for the next start"_s;
        // This also drops the record of an earlier sign-in, which load() would otherwise still
        // return.
        SessionStorageService(m_preferences).clear();
        co_return false;
    }
    co_return SessionStorageService(m_preferences).save(StoredSession::of(session));
}

bool SessionKeeper::storeRecord(const StoredSession &session)
{
    return SessionStorageService(m_preferences).save(session);
}

bool SessionKeeper::storeContext(const AuthSession &session)
{
    if (m_held)
        m_held->session = session;
    SessionStorageService storage(m_preferences);
    // load() serves as a test here: without it, save() would create a record for a user who signed
    // in without remember-me.
    return storage.load() && storage.save(StoredSession::of(session));
}

Guarded<std::optional<SessionKeeper::Kept>> SessionKeeper::load()
{
    const std::optional<StoredSession> stored = SessionStorageService(m_preferences).load();
    if (!stored)
        co_return std::nullopt;
    auto reading = m_secrets.read(tokenSecretKey.toString());
    const std::chrono::milliseconds limit = secretLimit;
    // The outer optional is empty when the limit ran out, the inner one when the read gave no
    // secret; the next step folds both into "no token".
    const std::optional<std::optional<QString>> secret
        = co_await TimeLimit::awaitWithin(m_clock, std::move(reading), limit);
    const std::optional<QString> text = secret.value_or(std::nullopt);
    // A record without a usable token is still returned, so callers must check the token before
    // they use it.
    co_return Kept{*stored, text ? tokenOf(*text) : std::nullopt};
}

Guarded<> SessionKeeper::forget()
{
    // Held home and endpoint token go before the wait, so neither lingers while the keyring is
    // slow to answer.
    m_held.reset();
    m_endpoint.clearSessionToken();
    co_await forgetStored();
}

Guarded<> SessionKeeper::forgetStored()
{
    // The record goes first: once it is gone, load() stops before it reads the token, even if the
    // removal below fails.
    SessionStorageService(m_preferences).clear();
    auto removing = m_secrets.remove(tokenSecretKey.toString());
    const std::chrono::milliseconds limit = secretLimit;
    const std::optional<bool> removed
        = co_await TimeLimit::awaitWithin(m_clock, std::move(removing), limit);
    Q_UNUSED(removed) // a token left in an unanswering keyring belongs to no stored session
}

Guarded<bool> SessionKeeper::keepToken(SessionToken token)
{
    auto writing = m_secrets.write(tokenSecretKey.toString(), secretOf(token));
    const std::chrono::milliseconds limit = secretLimit;
    const std::optional<bool> written
        = co_await TimeLimit::awaitWithin(m_clock, std::move(writing), limit);
    co_return written.value_or(false);
}

void SessionKeeper::hold(const HomeRoute &home)
{
    m_held = home;
}

void SessionKeeper::onTokenRenewed(bool renewed)
{
    // Without the test for a stored record, a renewal would put the token of a sign-in without
    // remember-me into the keyring.
    if (renewed && m_endpoint.hasSessionToken() && SessionStorageService(m_preferences).load())
        launch(keepRenewedToken());
}

LaunchedTask SessionKeeper::keepRenewedToken()
{
    const SessionToken token{m_endpoint.bearerToken(), m_endpoint.sessionExpiresAt()};
    const bool kept = co_await keepToken(token);
    Q_UNUSED(kept) // the token kept before still holds until it expires
}
