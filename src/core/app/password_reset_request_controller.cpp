/*
 * Checks the typed phone and company, files a password reset request and reports the outcome as a
 * notice or the filed signal. Input errors are posted before busy is set; later failures go
 * through fail(), which clears busy first. The cooldown is checked before the request and started
 * after a filed one.
 */
#include "password_reset_request_controller.h"

#include "core/auth/auth_password_service.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/notices.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

PasswordResetRequestController::PasswordResetRequestController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

void PasswordResetRequestController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void PasswordResetRequestController::fail(const QString &notice)
{
    setBusy(false);
    m_services.notices.post(notice);
}

void PasswordResetRequestController::submit(const QString &phone, const QString &companyId)
{
    if (m_busy)
        return;
    // The checks below see the cleaned values, so input that cleans down to nothing is refused
    // like an empty field. The phone is checked first, and one notice is posted at a time.
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (digits.size() < minimumPhoneDigits) {
        m_services.notices.post(S::u(u"Введіть номер телефону"_s));
        return;
    }
    if (company.isEmpty()) {
        m_services.notices.post(S::u(u"Введіть ID організації"_s));
        return;
    }
    launch(request(digits, company));
}

LaunchedTask PasswordResetRequestController::request(QString phone, QString companyId)
{
    setBusy(true);
    const QString wait = S::u(u"Зачекайте кілька хвилин і спробуйте знову"_s);
    // Keyed by the cleaned phone alone, so another company ID does not get round the wait, and the
    // backend is not asked.
    if (m_services.passwords.resetCooldownActive(phone)) {
        fail(wait);
        co_return;
    }
    const std::optional<AccountsBackend::ResetRequestOutcome> outcome
        = co_await m_services.sender.requestPasswordReset(companyId, phone);
    using Outcome = AccountsBackend::ResetRequestOutcome;
    // No outcome at all means the request failed, as distinct from the backend's refusals below.
    if (!outcome) {
        fail(S::u(u"Не вдалося скинути пароль — спробуйте пізніше"_s));
        co_return;
    }
    switch (*outcome) {
    case Outcome::unknownUser:
        fail(S::u(u"Користувача не знайдено. Перевірте телефон і org (напр. brenmoor)."_s));
        co_return;
    // The backend's own throttling reads the same to the user as the local cooldown, but does not
    // start that cooldown.
    case Outcome::throttled:
        fail(wait);
        co_return;
    case Outcome::filed:
        break;
    }
    // Reached only for a filed request, so an unknown user or a failed request can be corrected
    // and sent again without a local wait.
    m_services.passwords.startResetCooldown(phone);
    setBusy(false);
    Q_EMIT filed();
}
