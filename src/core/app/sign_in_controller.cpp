#include "sign_in_controller.h"

#include "app_root.h"
#include "core/l10n/s.h"
#include "login_router.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/supabase_endpoint.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

SignInController::SignInController(AppRoot &root, QObject *parent)
    : QObject(parent)
    , m_root(root)
{
}

void SignInController::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void SignInController::submit(const QString &companyId, const QString &phone,
                              const QString &credential, bool rememberMe)
{
    if (m_busy)
        return;
    if (companyId.trimmed().isEmpty() || phone.trimmed().isEmpty() || credential.isEmpty()) {
        Q_EMIT failed(S::u(u"Заповніть телефон, org і пароль."_s));
        return;
    }
    launch(signIn(companyId.trimmed(), phone.trimmed(), credential, rememberMe));
}

LaunchedTask SignInController::signIn(QString companyId, QString phone, QString credential,
                                      bool rememberMe)
{
    setBusy(true);
    const std::optional<AccountsBackend::UserMap> user
        = co_await m_root.dataSender().verifyLogin(companyId, credential, phone);
    const std::optional<SessionToken> token
        = user ? SessionToken::fromUserMap(*user) : std::nullopt;
    if (!token) {
        setBusy(false);
        Q_EMIT failed(S::u(u"Збій авторизації"_s));
        co_return;
    }
    m_root.endpoint().setSessionToken(*token);
    QJsonObject account;
    for (auto field = user->cbegin(); field != user->cend(); ++field) {
        if (field.key() != SessionToken::tokenKey && field.key() != SessionToken::expiresAtKey)
            account.insert(field.key(), field.value());
    }
    const AuthSession session
        = AuthSession::fromUserMap(user->value(u"companyId"_s, companyId), phone, account);
    const HomeRoute route = co_await m_root.loginRouter().navigate(session, rememberMe);
    setBusy(false);
    Q_EMIT signedIn(route);
}
