/*
 * Signs in with one account, reads the place pins as that user and reports a single outcome.
 * start() sets a deadline and launches run(), which stops at the first step that fails. Both end
 * in finish(), where the first caller decides the result.
 */
#include "smoke_check.h"

#include "core/platform/clock.h"
#include "services/backend/data_sender.h"
#include "services/rest/supabase_endpoint.h"

using namespace Qt::StringLiterals;

SmokeCheck::SmokeCheck(Services services, Account account, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_account(std::move(account))
{
}

SmokeCheck::~SmokeCheck() = default;

SmokeCheck::Account SmokeCheck::accountFromText(const QString &text)
{
    // Runs of white space count as one separator and words after the third are ignored: "org  050
    // pin extra" gives org, 050 and pin.
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 3)
        return {};
    return {words.at(0), words.at(1), words.at(2)};
}

void SmokeCheck::start(std::chrono::milliseconds limit)
{
    // The deadline is armed before run() is launched, so it covers the sign-in as well as the
    // pins.
    m_deadline = m_services.clock.createTimer();
    m_deadline->setSingleShot(true);
    connect(m_deadline.get(), &ClockTimer::timeout, this,
            [this, limit] { finish(false, u"no answer within %1 ms"_s.arg(limit.count())); });
    m_deadline->start(limit);
    launch(run());
}

LaunchedTask SmokeCheck::run()
{
    // The empty account that accountFromText() returns for a short text ends here, before any
    // request.
    if (m_account.credential.isEmpty()) {
        finish(false, u"no account to sign in with"_s);
        co_return;
    }
    DataSender &sender = m_services.sender;
    auto signIn = sender.verifyLogin(m_account.companyId, m_account.credential, m_account.phone);
    const ReadResult<std::optional<AccountsBackend::UserMap>> verified = co_await signIn;
    // A check that got no usable answer is reported with its HTTP status, apart from a refusal,
    // which is a successful read without a user.
    if (!verified.ok()) {
        finish(false,
               u"the sign-in of %1 in %2 could not be checked (HTTP %3)"_s.arg(
                   m_account.phone, m_account.companyId, QString::number(verified.status())));
        co_return;
    }
    const std::optional<AccountsBackend::UserMap> user = *verified;
    if (!user) {
        finish(false,
               u"the backend refused the sign-in of %1 in %2"_s.arg(m_account.phone,
                                                                    m_account.companyId));
        co_return;
    }
    if (const std::optional<SessionToken> session = SessionToken::fromUserMap(*user))
        m_services.endpoint.setSessionToken(*session);
    auto readPins = sender.fetchGates();
    const ReadResult<QList<GateDefinition>> gates = co_await readPins;
    // An empty list fails as well: the check passes only when at least one pin arrives.
    if (!gates.ok() || gates->isEmpty()) {
        finish(false, u"signed in as %1, but no place pins could be read"_s.arg(m_account.phone));
        co_return;
    }
    finish(true,
           u"signed in as %1 (%2) and read %3 place pins"_s.arg(
               m_account.phone, user->value(u"role"_s), QString::number(gates->size())));
}

void SmokeCheck::finish(bool passed, const QString &report)
{
    // The deadline does not cancel run(), nor does a finished run() stop the timer, so whichever
    // comes second is dropped here.
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(passed, report);
}
