/*
 * Fetches the pending reset requests and answers them one at a time. answer starts reset, which
 * has the backend take the new password before any message is written, then hands the result out
 * and reads the list again. The busy flag covers an answer only, not a reload.
 */
#include "password_reset_answers.h"

#include "core/auth/auth_password_service.h"
#include "core/l10n/read_notice.h"
#include "core/l10n/s.h"
#include "core/messaging/messenger_service.h"
#include "core/platform/notices.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

PasswordResetAnswers::PasswordResetAnswers(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_clipboard(services.clipboard)
{
}

void PasswordResetAnswers::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void PasswordResetAnswers::reload()
{
    launch(load());
}

LaunchedTask PasswordResetAnswers::load()
{
    const ReadResult<QList<PasswordResetRequest>> requests
        = co_await m_services.sender.fetchPasswordResetRequests();
    if (!requests.ok()) {
        m_services.notices.post(ReadNotice::couldNotLoad());
        co_return;
    }
    m_requests = *requests;
    Q_EMIT requestsChanged();
}

void PasswordResetAnswers::answer(const PasswordResetRequest &request)
{
    // The request is copied into the coroutine, as the caller's may be an element of the list that
    // a reload replaces meanwhile.
    if (!m_busy)
        launch(reset(request));
}

// The new password leaves this device only in the message to the user's own phone; the
// administrator sees it once.
LaunchedTask PasswordResetAnswers::reset(PasswordResetRequest request)
{
    setBusy(true);
    const QString password = AuthPasswordService::generateSecure();
    const bool reset
        = co_await m_services.sender.resetUserPassword(request.companyId, request.phone, password);
    // On a refusal the generated password is dropped without being shown, as the account did not
    // get it.
    if (!reset) {
        setBusy(false);
        m_services.notices.post(S::u(u"Не вдалося скинути пароль — спробуйте пізніше"_s));
        co_return;
    }
    const QString text
        = AuthPasswordService::forgotPasswordMessage(request.companyId, password, request.phone);
    // The guard is told the text before the messenger gets it, so it already knows what to clear
    // later.
    m_clipboard.remember(text);
    m_services.notices.post(S::u(u"✅ Пароль скинуто — надішліть повідомлення користувачу"_s));
    const bool opened = m_services.messenger.sendText(
        true, MessengerChannel::whatsapp,
        {.subject = u"Trabbet — новий пароль"_s, .text = text, .recipientPhone = request.phone});
    // Emitted even when the messenger did not open: the password is already changed and no member
    // keeps it, so this is how the administrator gets to see it.
    Q_EMIT passwordGiven(request.phone, password, text, opened);
    setBusy(false);
    launch(load());
}
