/*
 * Passes or drops a status by its kind, its shown text and the time since the last one that
 * passed. Dropped statuses leave that time untouched, so a steady stream can't postpone the next
 * repaint.
 */
#include "geofence_status_filter.h"

#include "core/geofence/geofence_status_text.h"

bool GeofenceStatusFilter::isImportant(GeofenceStatus::Kind kind)
{
    using Kind = GeofenceStatus::Kind;
    return kind == Kind::entryConfirmed || kind == Kind::exitConfirmed || kind == Kind::noGatePins
        || kind == Kind::destinationFilter;
}

bool GeofenceStatusFilter::accept(const GeofenceStatus &status, const QDateTime &now)
{
    // Repeats are told by the shown text: two fixes a metre apart read the same.
    const QString text = GeofenceStatusText::of(status);
    if (m_lastAt.isValid()) {
        const qint64 sinceLast = m_lastAt.msecsTo(now);
        if (!isImportant(status.kind) && sinceLast < minGapMs)
            return false;
        // Matters for important kinds: an identical one is dropped after 850 ms and passes after
        // 950.
        if (text == m_lastText && sinceLast < minRepeatGapMs)
            return false;
    }
    m_lastText = text;
    m_lastAt = now;
    return true;
}
