/*
 * Runs a sign-in as a chain of coroutines, from the typed fields to the route of the user's home.
 * submit() cleans and checks the fields, then signIn() verifies them with the backend and, on a
 * refusal, works out which notice explains it. Once an account is found, its token goes to the
 * endpoint before openSession() reads the cargo card, builds the session and has the router
 * navigate. The busy flag spans the attempt and is lowered on every way out of signIn(). A
 * diagnosis of the backend, asked for early or after an unknown user, is held and reused in later
 * notices.
 */
#include "sign_in_controller.h"

#include "core/auth/auth_validator.h"
#include "core/auth/initial_password_text.h"
#include "core/cargo/cargo_card_service.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/session/login_router.h"
#include "core/session/session_keeper.h"
#include "services/backend/data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/supabase_login_probe.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

using SignInFailure = AccountsBackend::SignInFailure;

// The first of the keys the user record holds, else the fallback.
QString firstOf(const AccountsBackend::UserMap &user, const QStringList &keys,
                const QString &fallback)
{
    // The order of the keys is their priority. A key that is present with an empty value still
    // wins over later keys and the fallback.
    for (const QString &key : keys) {
        if (user.contains(key))
            return user.value(key);
    }
    return fallback;
}

// The account as the session reads it: the user record without its session token.
QJsonObject accountOf(const AccountsBackend::UserMap &user)
{
    // Both token fields are dropped here, so signIn() has to read the token from the full user
    // map, not from the session's account.
    QJsonObject account;
    for (auto field = user.cbegin(); field != user.cend(); ++field) {
        if (field.key() != SessionToken::tokenKey && field.key() != SessionToken::expiresAtKey)
            account.insert(field.key(), field.value());
    }
    return account;
}

QString unknownUserText(const QString &companyId, const QString &phone,
                        const std::optional<QString> &diagnosis)
{
    // A diagnosis replaces the phone, organisation and password hints entirely, since it explains
    // why no account could be found whatever was typed.
    if (diagnosis)
        return u"Користувача не знайдено.\n"_s + *diagnosis;
    return u"Користувача не знайдено.\nТелефон: "_s + InputNormalizer::cleanPhone(phone)
        + u" · Org: "_s + companyId
        + InitialPasswordText::masked(
               u"\nПеревірте: org = brenmoor, пароль = {initialAccountPassword} (поки не змінили)\n("_s)
        + S::u(u"База: Supabase ✓"_s) + u")"_s;
}

} // namespace

SignInController::SignInController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void SignInController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void SignInController::setDiagnosis(const std::optional<QString> &diagnosis)
{
    // An absent or empty answer keeps the diagnosis already held and emits nothing.
    if (!diagnosis || diagnosis->isEmpty())
        return;
    m_diagnosis = diagnosis;
    Q_EMIT diagnosisChanged(*diagnosis);
}

void SignInController::fail(const QString &notice, std::chrono::milliseconds duration)
{
    // Busy is lowered before the notice is posted, so the form is usable again by the time the
    // user reads why the attempt ended.
    setBusy(false);
    m_services.notices.post(notice, duration);
}

void SignInController::diagnose()
{
    launch(runDiagnosis());
}

LaunchedTask SignInController::runDiagnosis()
{
    const std::optional<QString> diagnosis = co_await SupabaseLoginProbe::diagnose(m_services.rest);
    setDiagnosis(diagnosis);
}

void SignInController::checkRemembering()
{
    launch(runRememberingCheck());
}

LaunchedTask SignInController::runRememberingCheck()
{
    const bool canRemember = co_await m_services.sessionKeeper.canRemember();
    if (!canRemember)
        Q_EMIT rememberingUnavailable();
}

void SignInController::submit(const QString &companyId, const QString &phone,
                              const QString &credential, bool rememberMe)
{
    if (m_busy)
        return;
    // The cleaned organisation is announced before the check for missing fields, so listeners get
    // it even when the attempt stops at the notice.
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    Q_EMIT companyNormalised(company);
    if (company.isEmpty() || phone.trimmed().isEmpty() || credential.trimmed().isEmpty()) {
        m_services.notices.post(S::u(u"Заповніть телефон, org і пароль."_s));
        return;
    }
    // signIn() takes its texts by value: it suspends at each co_await, and references to the
    // caller's strings could be gone when it resumes.
    launch(signIn(company, phone.trimmed(), credential.trimmed(), rememberMe));
}

LaunchedTask SignInController::signIn(QString companyId, QString phone, QString credential,
                                      bool rememberMe)
{
    setBusy(true);
    // The sender's calls take the credential before the phone, the reverse of signIn(). All three
    // arguments are QStrings, so a swap would still compile.
    DataSender &sender = m_services.sender;
    // A sign-in the backend did not answer is told apart below: the failure it explains, else
    // the diagnosis of the backend (SupabaseLoginProbe).
    const ReadResult<std::optional<AccountsBackend::UserMap>> verified
        = co_await sender.verifyLogin(companyId, credential, phone);
    // A failed read and a refused sign-in both become an empty user here; the explanation asked
    // for next tells them apart.
    std::optional<AccountsBackend::UserMap> user = verified.valueOr(std::nullopt);
    if (!user) {
        const ReadResult<SignInFailure> failure
            = co_await sender.explainSignInFailure(companyId, credential, phone);
        // When the explanation itself cannot be read, the attempt counts as an unknown user, which
        // leads to the backend diagnosis instead of blaming the password.
        const SignInFailure::Reason reason
            = failure.ok() ? failure->reason : SignInFailure::Reason::unknownUser;
        if (reason == SignInFailure::Reason::throttled) {
            fail(S::u(u"Збій авторизації"_s) + u": "_s
                 + S::u(u"Зачекайте кілька хвилин і спробуйте знову"_s));
            co_return;
        }
        const QString ownCompany
            = failure.ok() ? InputNormalizer::cleanCompanyId(failure->companyId) : QString();
        // The second try needs a named organisation that differs from the one just refused;
        // repeating the same one would only get the same answer. For example, typed "a" with an
        // account in "b" verifies again in "b".
        if (reason == SignInFailure::Reason::otherCompany && !ownCompany.isEmpty()
            && ownCompany != companyId) {
            const ReadResult<std::optional<AccountsBackend::UserMap>> inOwnCompany
                = co_await sender.verifyLogin(ownCompany, credential, phone);
            user = inOwnCompany.valueOr(std::nullopt);
        }
        // Reached with a known phone and no user, also after the second try failed, so only the
        // password is left to blame.
        if (!user && reason != SignInFailure::Reason::unknownUser) {
            fail(InitialPasswordText::shown(
                u"Невірний пароль. Org і телефон OK — спробуйте {initialAccountPassword}."_s));
            co_return;
        }
    }
    if (!user) {
        // Busy ends before the diagnosis is awaited, so a slow probe does not keep the form
        // locked.
        setBusy(false);
        // A diagnosis held from diagnose() or an earlier attempt is reused without asking the
        // backend again.
        if (!m_diagnosis) {
            const std::optional<QString> diagnosis
                = co_await SupabaseLoginProbe::diagnose(m_services.rest);
            setDiagnosis(diagnosis);
        }
        m_services.notices.post(unknownUserText(companyId, phone, m_diagnosis),
                                unknownUserNoticeDuration);
        co_return;
    }
    // An account without a readable token cannot make the later requests, so the sign-in ends here
    // although the credentials were right.
    const std::optional<SessionToken> token = SessionToken::fromUserMap(*user);
    if (!token) {
        fail(S::u(u"Збій авторизації"_s));
        co_return;
    }
    // This has to come before openSession(), whose card request already goes out as the signed-in
    // user.
    m_services.endpoint.setSessionToken(*token);
    const AccountsBackend::UserMap account = *user;
    // A one-time password must be changed now: the backend will not take it again.
    using Prompt = HomeRoute::PasswordPrompt;
    // The one-time password is tested first, so it decides the prompt even when the credential is
    // also the initial password.
    Prompt prompt = Prompt::usual;
    if (account.value(u"oneTimePassword"_s) == u"true"_s)
        prompt = Prompt::oneTimePassword;
    else if (AuthValidator::isBootstrapCredential(credential, m_services.initialAccountPassword))
        prompt = Prompt::initialPassword;
    const HomeRoute route
        = co_await openSession(m_services, account, companyId, phone, prompt, rememberMe);
    setBusy(false);
    Q_EMIT signedIn(route);
}

QCoro::Task<HomeRoute>
SignInController::openSession(Services services, AccountsBackend::UserMap user, QString companyId,
                              QString phone, HomeRoute::PasswordPrompt prompt, bool rememberMe)
{
    // This coroutine is static and owns its arguments, so it does not touch the controller; the
    // services behind the bundle's references still have to outlive it.
    DataSender &sender = services.sender;
    // The phone and organisation of the user record go before the typed ones, which only fill in
    // for a missing key.
    const QString sessionPhone = InputNormalizer::cleanPhone(firstOf(user, {u"phone"_s}, phone));
    const FleetBackend::CargoCardQuery byPhone{sessionPhone, {}};
    const ReadResult<std::optional<CargoCard>> card = co_await sender.fetchCargoCard(byPhone);
    const QString sessionCompany = InputNormalizer::cleanCompanyId(
        firstOf(user, {u"brenmoor"_s, u"companyId"_s}, companyId));
    AuthSession session = AuthSession::fromUserMap(sessionCompany, sessionPhone, accountOf(user));
    // A driver without a card, or whose card could not be read, signs in without one: none
    // is issued here.
    if (card.ok() && *card) {
        CargoCardService cards(sender);
        session = co_await cards.enrichSession(session);
    }
    const HomeRoute route = co_await services.router.navigate(session, rememberMe, prompt);
    co_return route;
}
