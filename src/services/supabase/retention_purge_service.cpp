#include "retention_purge_service.h"

#include "core/platform/clock.h"
#include "core/platform/http.h"
#include "core/platform/preference_store.h"
#include "services/rest/supabase_endpoint.h"
#include "services/supabase/supabase_sender.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPurge, "trabbet.purge")

namespace {

const QString lastPurgeKey = u"f67_last_purge_ms"_s;

} // namespace

RetentionPurgeService::RetentionPurgeService(PreferenceStore &preferences, Clock &clock,
                                             std::shared_ptr<SupabaseEndpoint> endpoint,
                                             std::chrono::milliseconds timeout)
    : m_preferences(preferences)
    , m_clock(clock)
    , m_endpoint(std::move(endpoint))
    , m_timeout(timeout)
{
}

bool RetentionPurgeService::shouldRun(qint64 lastPurgeMs, qint64 nowMs)
{
    return !(lastPurgeMs > 0 && nowMs - lastPurgeMs < interval);
}

QCoro::Task<> RetentionPurgeService::maybeRun()
{
    const qint64 last = m_preferences.integer(lastPurgeKey).value_or(0);
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    if (!shouldRun(last, now))
        co_return;

    QList<SupabaseSender::Header> headers = m_endpoint->authHeaders();
    headers.emplaceBack("Content-Type", "application/json");
    headers.emplaceBack("Prefer", "return=representation");
    const QByteArray body = R"({"p_hours":)" + QByteArray::number(retentionHours) + '}';
    const Http::Response response = co_await SupabaseSender::_send(
        "POST", m_endpoint->restUrl() + u"/rpc/app_purge_operational_older_than"_s, body, headers,
        m_timeout);

    if (response.status == 0) {
        qCDebug(lcPurge).noquote() << u"[F67] purge skipped: "_s + response.errorText;
    } else if (!response.isSuccess()) {
        qCDebug(lcPurge).noquote() << u"[F67] purge HTTP %1: %2"_s.arg(
            QString::number(response.status), QString::fromUtf8(response.body));
    } else if (!m_preferences.setInt(lastPurgeKey, now)) {
        qCDebug(lcPurge).noquote() << u"[F67] purge skipped: the stamp could not be stored"_s;
    } else {
        qCDebug(lcPurge).noquote() << u"[F67] purge ok: "_s + QString::fromUtf8(response.body);
    }
}
