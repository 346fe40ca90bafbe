/*
 * Runs a backend clean-up at most once per interval, using a time stamp kept in the device's
 * preferences. maybeRun() reads the stamp, lets shouldRun() decide, calls the remote procedure and
 * writes the new stamp only after a success. A failed call leaves the old stamp, so the next
 * maybeRun() tries again.
 */
#include "retention_purge_service.h"

#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "services/rest/rest_client.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPurge, "trabbet.purge")

namespace {

const QString lastPurgeKey = u"f67_last_purge_ms"_s;

} // namespace

RetentionPurgeService::RetentionPurgeService(PreferenceStore &preferences, Clock &clock,
                                             RestClient &rest, std::chrono::milliseconds timeout)
    : m_preferences(preferences)
    , m_clock(clock)
    , m_rest(rest)
    , m_timeout(timeout)
{
}

bool RetentionPurgeService::shouldRun(qint64 lastPurgeMs, qint64 nowMs)
{
    // With a stamp of 1'000, a time of 72'000'999 is 71'999'999 ms later and gives false; one
    // millisecond more gives true. A stamp of 0 or below always allows the run.
    return !(lastPurgeMs > 0 && nowMs - lastPurgeMs < interval);
}

QCoro::Task<> RetentionPurgeService::maybeRun()
{
    const qint64 last = m_preferences.integer(lastPurgeKey).value_or(0);
    // Read before the request and stored after it, so the interval counts from the start of the
    // call.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    if (!shouldRun(last, now))
        co_return;

    const QString procedure = u"app_purge_operational_older_than"_s;
    const QJsonObject arguments{{u"p_hours"_s, retentionHours}};
    const RestClient::Prefer prefer = RestClient::preferRepresentation;
    const RestResult result = co_await m_rest.rpc(procedure, arguments, m_timeout, prefer);

    if (!result.answered()) {
        qCDebug(lcPurge).noquote() << u"[F67] purge skipped: "_s + result.error;
    } else if (!result.isSuccess()) {
        qCDebug(lcPurge).noquote() << u"[F67] purge HTTP %1: %2"_s.arg(
            QString::number(result.status), QString::fromUtf8(result.body));
    } else if (!m_preferences.setInt(lastPurgeKey, now)) {
        // The purge itself succeeded here, but without a new stamp the next call will repeat it.
        qCDebug(lcPurge).noquote() << u"[F67] purge skipped: the stamp could not be stored"_s;
    } else {
        qCDebug(lcPurge).noquote() << u"[F67] purge ok: "_s + QString::fromUtf8(result.body);
    }
}
