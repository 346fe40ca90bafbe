#pragma once

#include "position_fix.h"

#include <QList>
#include <QString>

// A recorded drive read from a track file, its fixes in the order they were recorded. Two
// formats are read, told apart by their content:
// - NMEA 0183 sentences ("$GPRMC", "$GPGGA", ...), parsed by Qt's NMEA source. Sentences of one
//   time of day form one fix; RMC gives the date and the speed, GGA the accuracy (from the
//   horizontal dilution of precision and a user equivalent range error of
//   nmeaRangeErrorMeters); fixes before the first date are skipped.
// - CSV rows "time,lat,lng,accuracy,speed": an ISO 8601 time, degrees, metres and m/s; accuracy
//   and speed may be left empty (0 and unknown), a negative speed means unknown. An optional
//   header row starting with "time", blank lines and lines starting with "#" are skipped. A
//   row whose numbers are not finite ("nan", "inf") is refused like any other broken row.
struct RecordedTrack
{
    QList<PositionFix> fixes;
    // Why the file could not be read; empty when it was.
    QString error;

    static constexpr double nmeaRangeErrorMeters = 5;

    [[nodiscard]] bool isValid() const { return error.isEmpty(); }

    [[nodiscard]] static RecordedTrack read(const QString &path);
    [[nodiscard]] static RecordedTrack fromCsv(const QByteArray &text);
    [[nodiscard]] static RecordedTrack fromNmea(const QByteArray &text);
};
