#include "anonymous_writes.h"

namespace {

// Past this many addresses with a spent budget, those whole again are forgotten.
constexpr qsizetype rememberedAddresses = 4096;

} // namespace

AnonymousWrites::AnonymousWrites(Limits limits)
    : m_limits{limits.maxBodyBytes, std::max(1, limits.burst), limits.refillEvery}
{
}

// A budget is the time it is whole again: each write moves it one interval later, and a write
// is refused while that would put it more than a burst of intervals ahead of now.
std::optional<std::chrono::milliseconds> AnonymousWrites::take(const QString &address,
                                                               std::chrono::milliseconds now)
{
    const qint64 interval = m_limits.refillEvery.count();
    const qint64 allowedAhead = interval * (m_limits.burst - 1);
    const QMutexLocker lock(&m_mutex);
    const qint64 wholeAt = std::max(m_wholeAt.value(address), qint64(now.count()));
    if (wholeAt - now.count() > allowedAhead)
        return std::chrono::milliseconds(wholeAt - now.count() - allowedAhead);
    if (m_wholeAt.size() >= rememberedAddresses)
        forgetIdleAddresses(now);
    m_wholeAt.insert(address, wholeAt + interval);
    return std::nullopt;
}

void AnonymousWrites::forgetIdleAddresses(std::chrono::milliseconds now)
{
    m_wholeAt.removeIf([now](const auto &entry) { return entry.value() <= now.count(); });
}
