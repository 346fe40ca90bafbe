#pragma once

#include "core/platform/launched_task.h"
#include "core/platform/map_tile_source.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// The tiles a map view has in memory, asked for from its tile source as the view needs them.
// The memory is bounded: the tiles least recently drawn go first once it is full, so a long pan
// does not keep every tile it passed. A tile the source could not give is asked for again while
// the view still shows its place, after a wait that doubles with each failure (from
// firstRetry up to longestRetry), so a map that lost its network fills in again when it is back.
class MapTileMemory final : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        qint64 capacityBytes = qint64{64} * 1024 * 1024;
        std::chrono::milliseconds firstRetry = std::chrono::seconds(2);
        std::chrono::milliseconds longestRetry = std::chrono::minutes(1);
    };

    MapTileMemory(MapTileSource &source, Clock &clock, Setup setup, QObject *parent = nullptr);
    MapTileMemory(MapTileSource &source, Clock &clock, QObject *parent = nullptr);
    ~MapTileMemory() override;

    // The tiles the view shows now: those neither kept nor on their way are asked for, and a
    // failed one once its wait is over.
    void show(const QList<MapTileId> &tiles);
    // The kept image of the tile; null when it is not kept. Drawing a tile keeps it longest.
    [[nodiscard]] QImage image(MapTileId id) const;
    [[nodiscard]] bool has(MapTileId id) const { return m_kept.contains(id); }
    [[nodiscard]] int pendingCount() const { return int(m_pending.size()); }
    [[nodiscard]] int keptCount() const { return int(m_kept.count()); }
    [[nodiscard]] qint64 keptBytes() const;
    [[nodiscard]] QString attribution() const { return m_source.attribution(); }

Q_SIGNALS:
    // A tile came: the view redraws.
    void arrived(MapTileId id);

private:
    struct Failure
    {
        int count = 0;
        QDateTime retryAt;
    };

    LaunchedTask fetch(MapTileId id);
    void scheduleRetry();
    [[nodiscard]] std::chrono::milliseconds waitAfter(int failures) const;

    MapTileSource &m_source;
    Clock &m_clock;
    Setup m_setup;
    // Costs in kilobytes, so that QCache's int holds the capacity.
    QCache<MapTileId, QImage> m_kept;
    QSet<MapTileId> m_pending;
    QHash<MapTileId, Failure> m_failures;
    QList<MapTileId> m_shown;
    std::unique_ptr<ClockTimer> m_retryTimer;
};
