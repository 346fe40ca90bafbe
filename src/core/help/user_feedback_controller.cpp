/*
 * Sends one feedback message at a time and reports the result through signals. submit() checks the
 * text, raises the sending flag and launches the coroutine send(), which waits for the backend,
 * lowers the flag and emits finished(). While the flag is up, the category is frozen and a further
 * non-blank submit is ignored without a signal.
 */
#include "user_feedback_controller.h"

#include "core/l10n/s.h"
#include "core/update/app_version.h"
#include "services/backend/messaging_backend.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

UserFeedbackController::UserFeedbackController(QString driverPhone, QString companyId,
                                               Services services, QObject *parent)
    : QObject(parent)
    , m_driverPhone(std::move(driverPhone))
    , m_companyId(std::move(companyId))
    , m_services(std::move(services))
{
}

const QList<UserFeedbackController::Category> &UserFeedbackController::categories()
{
    static const QList<Category> made{
        {u"bug"_s, S::u(u"🐛 Не працює"_s), S::u(u"Щось зламалось або помилка"_s)},
        {u"request"_s, S::u(u"🙏 Прохання"_s), S::u(u"Потрібна допомога або функція"_s)},
        {u"suggestion"_s, S::u(u"💡 Пропозиція"_s), S::u(u"Ідея як покращити"_s)},
    };
    return made;
}

QString UserFeedbackController::currentDeviceInfo()
{
    const QString system
        = QSysInfo::productType() == u"windows" ? u"windows"_s : QSysInfo::kernelType();
    return system + u' ' + QSysInfo::productVersion();
}

void UserFeedbackController::chooseCategory(const QString &key)
{
    if (m_sending || key == m_category)
        return;
    m_category = key;
    Q_EMIT changed();
}

void UserFeedbackController::submit(const QString &message)
{
    // The blank check comes before the sending check, so a blank text is reported even during a
    // send.
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty()) {
        Q_EMIT finished(Outcome::emptyMessage);
        return;
    }
    if (m_sending)
        return;
    // Raised before the launch, so listeners of changed() already see the sending state and cannot
    // start a second send.
    m_sending = true;
    Q_EMIT changed();
    launch(send(trimmed));
}

// The message is taken by value because the coroutine outlives the caller's string.
LaunchedTask UserFeedbackController::send(QString message)
{
    auto submitting = m_services.backend.submitUserFeedback({
        .appVersion = m_services.version.label(),
        .category = m_category,
        .companyId = m_companyId,
        .deviceInfo = m_services.deviceInfo,
        .driverPhone = m_driverPhone,
        .message = message,
    });
    const bool stored = co_await submitting;
    // Lowered before the signals, so a listener of finished() may submit again at once.
    m_sending = false;
    Q_EMIT changed();
    Q_EMIT finished(stored ? Outcome::sent : Outcome::failed);
}
