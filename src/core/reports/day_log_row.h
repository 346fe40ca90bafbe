#pragma once

#include "core/models/common/json_fields.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// How the day analytics read one row of the event journal: a backend `logs` row with the report
// columns added, or a spreadsheet row under its Ukrainian column names. Values are read as text;
// a missing or null value reads as "".
namespace DayLogRow {

// The text of the first column whose value is not null, else "".
using JsonFields::firstText;

// A time text as the reports read it: its first blank read as "T", then ISO 8601 (a time
// without a zone is local time, one with a zone keeps its offset); invalid when unreadable.
[[nodiscard]] QDateTime isoDateTime(QString text);

// A row the refinement of a place wrote to add a pin, not a visit of the truck.
[[nodiscard]] bool isPinOnly(const QJsonObject &row);

// Whether the rows open their shifts with the program's own shift row ("SHIFT_START"); in such a
// journal the label of a trip's start is no shift start (DayEvent::opensShift).
[[nodiscard]] bool opensShiftsWithShiftRow(const QList<QJsonObject> &rows);

} // namespace DayLogRow

// Reads the event times of one analysis: milliseconds since the epoch of an event time text
// ("2026-01-05 08:00:00", ISO 8601, local time unless it names a zone); nothing when the text
// is empty or unreadable. The journal writes local wall-clock times; their offset from UTC is
// looked up once per hour of the day, not once per row, as a lookup reads the zone's rules anew.
class EventTimes
{
public:
    [[nodiscard]] std::optional<qint64> msSinceEpoch(const QString &text);
    // The local date and time of a moment, with the zone's offset of its hour.
    [[nodiscard]] QDateTime localDateTime(qint64 msSinceEpoch);
    // An event time text as written: a local time keeps its wall clock, with the zone's offset
    // of its hour; a time that names a zone keeps that zone's offset (DayLogRow::isoDateTime).
    [[nodiscard]] QDateTime dateTime(const QString &text);

private:
    struct WallClock
    {
        QDate date;
        QTime time;
    };
    // A local date and time as the journal writes it, "yyyy-MM-dd[T ]HH:mm:ss[.fraction]" and
    // no zone; nothing for any other form.
    [[nodiscard]] static std::optional<WallClock> plainLocalTime(QStringView text);
    // The zone's offset from UTC in milliseconds at the wall-clock time.
    [[nodiscard]] qint64 offsetMsAt(const WallClock &local, qint64 wallMs);

    // The zone's rules read once: a local QDateTime asks the C library, which looks at the
    // zone file again on every conversion.
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    QHash<qint64, qint64> m_offsetMsByLocalHour;
    QHash<qint64, int> m_offsetSecondsByHour;
};

// The day of a moment for the day analytics: from local midnight of its date, 24 hours.
struct DaySpan
{
    qint64 startMs = 0;
    qint64 endMs = 0; // excluded

    [[nodiscard]] static DaySpan of(const QDateTime &now);
    [[nodiscard]] bool contains(std::optional<qint64> timeMs) const
    {
        return timeMs && *timeMs >= startMs && *timeMs < endMs;
    }
};
