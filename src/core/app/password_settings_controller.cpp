/*
 * Turns a password change into local checks, a proof of the current code by the backend and only
 * then the update, and passes an administrator's reset requests on to m_resets. save() rejects bad
 * input at once and launches runSave() for the rest, which waits for two backend calls in turn.
 * Each way out of runSave() lowers the busy flag and posts a notice. Observers see one busy state,
 * joined from m_busy and that of m_resets.
 */
#include "password_settings_controller.h"

#include "core/auth/auth_password_service.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/messaging/messenger_service.h"
#include "core/platform/notices.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

PasswordSettingsController::PasswordSettingsController(Services services, AuthSession session,
                                                       QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_session(std::move(session))
    , m_clipboard(services.clipboard)
    , m_resets({services.sender, services.messenger, services.clipboard, services.notices})
{
    // The relayed signal carries isBusy() rather than the value m_resets sends, so m_resets going
    // idle is not announced as idle while a save still runs.
    connect(&m_resets, &PasswordResetAnswers::busyChanged, this,
            [this] { Q_EMIT busyChanged(isBusy()); });
    connect(&m_resets, &PasswordResetAnswers::requestsChanged, this,
            &PasswordSettingsController::resetRequestsChanged);
}

PasswordSettingsController::~PasswordSettingsController() = default;

bool PasswordSettingsController::answersResetRequests() const
{
    return RoleAccess::canManageUsers(m_session.roles());
}

void PasswordSettingsController::setBusy(bool busy)
{
    // Stored before the signal, because isBusy() reads the flag to work out the value sent.
    m_busy = busy;
    Q_EMIT busyChanged(isBusy());
}

void PasswordSettingsController::fail(const QString &notice)
{
    setBusy(false);
    m_services.notices.post(notice);
}

QString PasswordSettingsController::generate()
{
    m_services.notices.post(S::u(u"Згенеровано безпечний пароль — збережіть його"_s));
    return AuthPasswordService::generateSecure();
}

void PasswordSettingsController::save(const QString &current, const QString &next,
                                      const QString &confirm, bool confirmToPhone,
                                      MessengerChannel channel)
{
    if (isBusy())
        return;
    // Spaces around a code are not part of it: " 12345 " is checked, compared and sent as "12345".
    const QString currentCode = current.trimmed();
    const QString newCode = next.trimmed();
    if (currentCode.isEmpty() || newCode.isEmpty()) {
        m_services.notices.post(S::u(u"Заповніть поточний і новий код"_s));
        return;
    }
    if (newCode != confirm.trimmed()) {
        m_services.notices.post(S::u(u"Новий код і підтвердження не збігаються"_s));
        return;
    }
    // Only the new code is measured, so a shorter current one can still be replaced. "1234"
    // passes, "123" does not.
    if (newCode.size() < minimumLength) {
        m_services.notices.post(S::u(u"Код занадто короткий (мін. 4 символи)"_s));
        return;
    }
    launch(runSave(currentCode, newCode, confirmToPhone, channel));
}

// The account is the one of the user's home company, whatever company the session works in.
LaunchedTask PasswordSettingsController::runSave(QString current, QString next, bool confirm,
                                                 MessengerChannel channel)
{
    // The strings come by value so that they live in the coroutine across its waits; references to
    // the locals of save() would dangle once it returns.
    setBusy(true);
    DataSender &sender = m_services.sender;
    const QString company = m_session.homeCompanyId();
    const QString phone = m_session.phone();
    const ReadResult<std::optional<AccountsBackend::UserMap>> checked
        = co_await sender.verifyLogin(company, current, phone);
    // A check the backend did not answer says nothing of the code.
    if (!checked.ok()) {
        fail(S::u(u"Помилка збереження — спробуйте пізніше"_s));
        co_return;
    }
    // The backend answered but returned no user for this code, which is the one case blamed on the
    // code itself.
    if (!*checked) {
        fail(S::u(u"Невірний поточний код"_s));
        co_return;
    }
    const bool changed = co_await sender.updateUserPassword(company, phone, current, next);
    if (!changed) {
        fail(S::u(u"Помилка збереження — спробуйте пізніше"_s));
        co_return;
    }
    // The device's flags follow the backend: a failed update has returned above and leaves them as
    // they were.
    m_services.passwords.markPasswordChanged(phone);
    if (confirm)
        sendConfirmation(channel);
    // Lowered before saved() goes out, so a slot that asks does not find this save still under
    // way.
    setBusy(false);
    m_services.notices.post(S::u(u"✅ Пароль оновлено"_s));
    Q_EMIT saved();
}

void PasswordSettingsController::sendConfirmation(MessengerChannel channel)
{
    const QString text
        = AuthPasswordService::confirmationMessage(m_session.homeCompanyId(), m_session.phone());
    // Put there through the guard member, whose lifetime is that of this controller.
    m_clipboard.put(text);
    // A session without a company profile sends an empty country along with the phone.
    const std::optional<CompanyProfile> &profile = m_session.companyProfile();
    m_services.messenger.sendText(true, channel,
                                  {.subject = u"Trabbet — пароль"_s,
                                   .text = text,
                                   .recipientPhone = m_session.phone(),
                                   .recipientCountry = profile ? profile->country : QString()});
}

void PasswordSettingsController::reloadResetRequests()
{
    if (answersResetRequests())
        m_resets.reload();
}

void PasswordSettingsController::answerResetRequest(const PasswordResetRequest &request)
{
    if (!m_busy)
        m_resets.answer(request);
}
