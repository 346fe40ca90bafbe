/*
 * Keeps map tiles in a bounded cache and fetches the absent ones, one coroutine per tile. show()
 * starts the fetches; each ends in m_kept or in m_failures, and m_pending guards against asking
 * twice meanwhile. A single timer is set for the earliest retry among the shown tiles and simply
 * calls show() again with the same list.
 */
#include "map_tile_memory.h"

#include "core/platform/clock.h"

#include <algorithm>

namespace {

qsizetype kilobytesOf(const QImage &image)
{
    // Rounded down but at least 1, so that even a tiny image counts towards the capacity. A 256 ×
    // 256 image of 4 bytes a pixel costs 256.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

MapTileMemory::MapTileMemory(MapTileSource &source, Clock &clock, Setup setup, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
    , m_setup(setup)
    , m_kept(qsizetype(setup.capacityBytes / 1024))
    , m_retryTimer(clock.createTimer())
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer.get(), &ClockTimer::timeout, this, [this] { show(m_shown); });
}

MapTileMemory::MapTileMemory(MapTileSource &source, Clock &clock, QObject *parent)
    : MapTileMemory(source, clock, Setup{}, parent)
{
}

MapTileMemory::~MapTileMemory() = default;

void MapTileMemory::show(const QList<MapTileId> &tiles)
{
    m_shown = tiles;
    const QDateTime now = m_clock.now();
    const QSet<MapTileId> shown(tiles.cbegin(), tiles.cend());
    // Failures out of sight whose wait is over are forgotten: seen again, they are asked for.
    m_failures.removeIf([&](const auto &entry) {
        return !shown.contains(entry.key()) && entry.value().retryAt <= now;
    });
    for (const MapTileId &id : tiles) {
        if (m_kept.contains(id) || m_pending.contains(id))
            continue;
        if (const auto failed = m_failures.constFind(id);
            failed != m_failures.cend() && failed->retryAt > now)
            continue;
        // Marked before the launch, so that a repeated id in the list is skipped and fetch() finds
        // the mark to remove however soon it ends.
        m_pending.insert(id);
        launch(fetch(id));
    }
    scheduleRetry();
}

QImage MapTileMemory::image(MapTileId id) const
{
    // object() also marks the tile as most recently used, which is what orders the eviction;
    // contains() in has() does not.
    const QImage *kept = m_kept.object(id);
    return kept ? *kept : QImage();
}

qint64 MapTileMemory::keptBytes() const
{
    return qint64(m_kept.totalCost()) * 1024;
}

LaunchedTask MapTileMemory::fetch(MapTileId id)
{
    const QImage image = co_await m_source.tile(id);
    m_pending.remove(id);
    if (image.isNull()) {
        // A first failure creates the entry with a count of 0; a success removes it, so the waits
        // start over.
        Failure &failure = m_failures[id];
        ++failure.count;
        failure.retryAt = m_clock.now().addDuration(waitAfter(failure.count));
        scheduleRetry();
        co_return;
    }
    m_failures.remove(id);
    // The cache takes ownership of the new image and deletes it on eviction.
    m_kept.insert(id, new QImage(image), kilobytesOf(image));
    Q_EMIT arrived(id);
}

std::chrono::milliseconds MapTileMemory::waitAfter(int failures) const
{
    // With the default setup the waits run 2, 4, 8, 16, 32 and then 60 seconds: the sixth doubles
    // to 64 and is cut. The loop stops at the limit, so a large count cannot overflow.
    std::chrono::milliseconds wait = m_setup.firstRetry;
    for (int i = 1; i < failures && wait < m_setup.longestRetry; ++i)
        wait *= 2;
    return std::min(wait, m_setup.longestRetry);
}

void MapTileMemory::scheduleRetry()
{
    std::optional<QDateTime> next;
    for (const MapTileId &id : std::as_const(m_shown)) {
        const auto failed = m_failures.constFind(id);
        // A pending tile is passed over, since its own fetch() reschedules if it fails again.
        if (failed == m_failures.cend() || m_pending.contains(id))
            continue;
        if (!next || failed->retryAt < *next)
            next = failed->retryAt;
    }
    if (!next) {
        m_retryTimer->stop();
        return;
    }
    m_retryTimer->start(std::max(std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(m_clock.now().msecsTo(*next))));
}
