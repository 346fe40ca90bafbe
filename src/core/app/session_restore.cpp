/*
 * Confirms a kept session by having the backend renew its token, and builds the resulting session
 * from the account record in the answer. restore() loads the stored session first and
 * restoreHanded() is given one; both then go through confirm(). The endpoint's count of session
 * changes is noted before each wait and compared after it, so a result that comes too late is
 * dropped before it changes anything. The origin decides whether the keeper is written to or only
 * the endpoint.
 */
#include "session_restore.h"

#include "core/auth/session_claims.h"
#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/time_limit.h"
#include "core/session/session_keeper.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"

using namespace Qt::StringLiterals;

namespace {

// The session of the account record app_refresh_token answers with (a users row), in the
// context the user had chosen: the company he had switched to stays while his new token still
// lets him act for it.
AuthSession sessionOf(const QJsonObject &account, const SessionToken &token,
                      const StoredSession &stored)
{
    const QString phone = JsonFields::text(account, u"phone");
    const QString companyId = JsonFields::text(account, u"company_id");
    QJsonObject user = account;
    // The card number is added under the key with capitals; the record's other keys stay as they
    // came.
    user.insert(u"cargoCardNumber"_s, JsonFields::text(account, u"cargo_card_number"));
    // The renewed token decides, not the stored record. If it acts for the stored company, " ACME
    // " is carried over as "acme"; otherwise no chosen company is passed on.
    const bool keepsCompany = SessionClaims::fromToken(token.token).actsFor(stored.companyId);
    return AuthSession::fromUserMap(companyId, phone, user)
        .withContext({.companyId = keepsCompany
                          ? std::optional<QString>(stored.companyId.trimmed().toLower())
                          : std::nullopt,
                      .activeRole = stored.activeRole,
                      .isPlatformMode = stored.isPlatformMode});
}

SessionRestore::Result overtaken()
{
    return {.outcome = SessionRestore::Outcome::Overtaken,
            .reason = u"a sign-in or a sign-out came first"_s};
}

} // namespace

SessionRestore::SessionRestore(SessionKeeper &keeper, RestClient &rest, SupabaseEndpoint &endpoint,
                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_keeper(keeper)
    , m_rest(rest)
    , m_endpoint(endpoint)
    , m_clock(clock)
{
}

Guarded<SessionRestore::Result> SessionRestore::restore()
{
    // Read before the load starts, so that a sign-in during the load shows as a difference.
    const quint64 sessionChangesAtStart = m_endpoint.sessionChanges();
    auto loading = m_keeper.load();
    const std::chrono::milliseconds limit = loadLimit;
    // Two layers of optional: the outer one is empty when the time ran out, the inner one when the
    // keeper had nothing stored.
    const std::optional<std::optional<SessionKeeper::Kept>> loaded
        = co_await TimeLimit::awaitWithin(m_clock, std::move(loading), limit);
    // Comes before the look at the result, so even a load that timed out is reported as overtaken
    // if a sign-in happened meanwhile.
    if (overtakenSince(sessionChangesAtStart))
        co_return overtaken();
    if (!loaded)
        co_return Result{.outcome = Outcome::LoadTimedOut,
                         .reason = u"no answer within %1 ms"_s.arg(limit.count())};
    if (!*loaded)
        co_return Result{.outcome = Outcome::NothingStored};
    const SessionKeeper::Kept kept = **loaded;
    const Result result = co_await confirm(kept, Origin::stored);
    co_return result;
}

Guarded<SessionRestore::Result> SessionRestore::restoreHanded(SessionKeeper::Kept handed)
{
    const Result result = co_await confirm(handed, Origin::handed);
    co_return result;
}

Guarded<SessionRestore::Result> SessionRestore::confirm(SessionKeeper::Kept kept, Origin origin)
{
    if (!kept.token) {
        const QString reason = u"no session token was kept with it"_s;
        const Result result = co_await refused(reason, origin);
        co_return result;
    }
    // A token that expires exactly now is already refused. One without a valid expiry time is not
    // refused here but left for the backend to judge.
    if (kept.token->expiresAt.isValid() && kept.token->expiresAt <= m_clock.now()) {
        const QString reason = u"its session token has expired"_s;
        const Result result = co_await refused(reason, origin);
        co_return result;
    }

    // The endpoint must hold the kept token before the backend is asked to renew it.
    m_endpoint.setSessionToken(*kept.token);
    // Counted after the token is set, so that this very setting is not mistaken for a newer
    // sign-in.
    const quint64 sessionChangesAsked = m_endpoint.sessionChanges();
    const QString procedure = u"app_refresh_token"_s;
    const QJsonObject noArguments;
    const std::chrono::milliseconds timeout = m_rest.timeout();
    const RestResult answer = co_await m_rest.rpc(procedure, noArguments, timeout);
    if (overtakenSince(sessionChangesAsked))
        co_return overtaken();
    // A failed call becomes an empty record, so the one test below covers both failures and
    // incomplete answers.
    const QJsonObject account = answer.ok() ? answer.json.toObject() : QJsonObject();
    const std::optional<SessionToken> renewed = SessionToken::fromAnswer(account);
    // Both a new token and a phone are needed; without the phone the record does not say whose
    // session it is.
    if (renewed && !JsonFields::text(account, u"phone").isEmpty()) {
        m_endpoint.renewSessionToken(*renewed);
        const AuthSession session = sessionOf(account, *renewed, kept.session);
        // A handed session skips this, which leaves the stored record of the opening window alone.
        if (origin == Origin::stored) {
            m_keeper.storeRecord(StoredSession::of(session));
            m_keeper.onTokenRenewed(true);
        }
        co_return Result{.outcome = Outcome::Restored, .session = session};
    }
    // Only these two statuses count as a refusal. A 500, no answer at all or a record without a
    // phone falls through to Unconfirmed, and the stored session is kept for a later start.
    if (answer.status == 401 || answer.status == 403) {
        const QString reason = u"the backend refused its session token"_s;
        const Result result = co_await refused(reason, origin);
        co_return result;
    }
    // Takes back the token set above for the question, since an unconfirmed session must not stay
    // active. The keeper is not touched.
    m_endpoint.clearSessionToken();
    co_return Result{.outcome = Outcome::Unconfirmed,
                     .reason = u"the backend could not confirm it (%1)"_s.arg(
                         answer.answered() ? QString::number(answer.status) : answer.error)};
}

bool SessionRestore::overtakenSince(quint64 sessionChanges) const
{
    // Any difference counts: with 7 noted before the wait, a count of 8 afterwards means
    // overtaken.
    return m_endpoint.sessionChanges() != sessionChanges;
}

Guarded<SessionRestore::Result> SessionRestore::refused(QString reason, Origin origin)
{
    // The stored session is forgotten before the outcome is returned. For a handed one only the
    // endpoint's token goes.
    if (origin == Origin::stored)
        co_await m_keeper.forget();
    else
        m_endpoint.clearSessionToken();
    co_return Result{.outcome = Outcome::Refused, .reason = reason};
}
