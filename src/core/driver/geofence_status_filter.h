#pragma once

#include "core/geofence/geofence_status.h"

#include <QDateTime>
#include <QString>

// Which of the geofence engine's statuses the driver screen repaints for: the engine may report
// several a second, the screen follows at most one a second, except for the important kinds,
// which always pass unless their text repeats the last one within minRepeatGap.
class GeofenceStatusFilter
{
public:
    static constexpr qint64 minGapMs = 1000;
    static constexpr qint64 minRepeatGapMs = 900;

    // Whether the status passes; a status that passes is the last one from now.
    bool accept(const GeofenceStatus &status, const QDateTime &now);

    // A confirmed crossing, or a status that sends the driver to the manual arrival.
    [[nodiscard]] static bool isImportant(GeofenceStatus::Kind kind);

private:
    QString m_lastText;
    QDateTime m_lastAt;
};
