/*
 * Turns journal rows and their time texts into values the day reports can compute with. An event
 * time first goes through a strict fixed-position parser; a plain local time that fits is
 * converted with an offset cached per hour, and any other form falls back to the general ISO
 * parsing. The caches live in the EventTimes object, so one object should serve a whole run of
 * rows. The row tests look at marker columns and event kinds and keep no state.
 */
#include "day_log_row.h"

#include "core/models/common/json_fields.h"
#include "core/models/trips/day_event.h"

#include <QJsonValue>

#include <array>

using namespace Qt::StringLiterals;

namespace DayLogRow {

QDateTime isoDateTime(QString text)
{
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text[blank] = u'T';
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Gathers the filled marker columns in lower case, joins them with blanks and looks for a marker
// anywhere inside the result. A longer value such as "source=ADD_PIN" therefore matches too. No
// marker holds a blank, so two neighbouring columns cannot form one together.
bool isPinOnly(const QJsonObject &row)
{
    static constexpr std::array<QStringView, 7> markerKeys{
        u"note", u"Примітка", u"meta", u"trigger", u"trigger_type", u"purpose", u"event_note"};
    static constexpr std::array<QStringView, 5> markers{u"pin_only", u"pin-only", u"add_pin",
                                                        u"first_visit_pin", u"refinement_only"};
    QStringList values;
    for (const QStringView key : markerKeys) {
        const QString value = JsonFields::text(row.value(key));
        if (!value.isEmpty())
            values.append(value.toLower());
    }
    if (values.isEmpty())
        return false;
    const QString joined = values.join(u' ');
    return std::any_of(markers.begin(), markers.end(),
                       [&joined](QStringView marker) { return joined.contains(marker); });
}

bool opensShiftsWithShiftRow(const QList<QJsonObject> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const QJsonObject &row) {
        // A row with a recognised kind is decided by that kind alone; the text is searched only
        // when no kind is found. A row of another kind that merely mentions SHIFT_START in its
        // text does not count.
        if (const std::optional<DayEventKind> kind = DayEvent::kindOf(row))
            return *kind == DayEventKind::shiftStart;
        return DayEvent::textOf(row).contains(u"SHIFT_START", Qt::CaseInsensitive);
    });
}

} // namespace DayLogRow

namespace {

constexpr qint64 msPerHour = qint64(60) * 60 * 1000;
constexpr qint64 msPerDay = 24 * msPerHour;

// The digits of text[from, from + count) as a number; nothing when one is no ASCII digit.
std::optional<int> digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // No bounds are checked here: the caller must make sure that from + count lies within the
    // text.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The wall clock counted as if it were UTC.
qint64 wallClockMs(QDate date, QTime time)
{
    // Whole days since 1970-01-01 plus the time of day: 1970-01-02 01:00 gives 86,400,000 +
    // 3,600,000 = 90,000,000.
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * msPerDay
        + time.msecsSinceStartOfDay();
}

} // namespace

std::optional<EventTimes::WallClock> EventTimes::plainLocalTime(QStringView text)
{
    // The length test must stay first, as the at() calls after it need those positions to exist.
    if (text.size() < 19 || text.at(4) != u'-' || text.at(7) != u'-'
        || (text.at(10) != u'T' && text.at(10) != u' ') || text.at(13) != u':'
        || text.at(16) != u':')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2),
               day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    int ms = 0;
    if (text.size() > 19) {
        const QStringView fraction = text.mid(20);
        // A zone ends up here: "Z" or "+02:00" at position 19 is no dot, and the "Z" of ".123Z" is
        // no digit. Both send the caller to its fallback.
        if (text.at(19) != u'.' || fraction.isEmpty() || !digitsAt(fraction, 0, fraction.size()))
            return std::nullopt;
        // The first three digits become milliseconds, padded with zeros: ".5" gives 500 and
        // ".123456" gives 123.
        for (qsizetype i = 0; i < 3; ++i)
            ms = ms * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    }
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return WallClock{date, time};
}

qint64 EventTimes::offsetMsAt(const WallClock &local, qint64 wallMs)
{
    // The zone's offset is the same for an hour.
    const qint64 hour = wallMs / msPerHour;
    auto offset = m_offsetMsByLocalHour.constFind(hour);
    if (offset == m_offsetMsByLocalHour.cend()) {
        // The costly zone lookup runs on a miss only. Wall clock minus true moment is the offset:
        // 08:00 on the wall at 06:00 UTC stores 7,200,000.
        const qint64 atMs = QDateTime(local.date, local.time, m_zone).toMSecsSinceEpoch();
        offset = m_offsetMsByLocalHour.insert(hour, wallMs - atMs);
    }
    return *offset;
}

std::optional<qint64> EventTimes::msSinceEpoch(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const std::optional<WallClock> local = plainLocalTime(trimmed);
    if (!local) {
        const std::optional<QDateTime> parsed = JsonFields::parseDateTime(text);
        return parsed ? std::optional<qint64>(parsed->toMSecsSinceEpoch()) : std::nullopt;
    }
    const qint64 wallMs = wallClockMs(local->date, local->time);
    return wallMs - offsetMsAt(*local, wallMs);
}

QDateTime EventTimes::dateTime(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const std::optional<WallClock> local = plainLocalTime(trimmed);
    if (!local)
        return DayLogRow::isoDateTime(trimmed.toString());
    const qint64 offsetMs = offsetMsAt(*local, wallClockMs(local->date, local->time));
    // The cache holds milliseconds while QDateTime takes the offset in seconds.
    return QDateTime(local->date, local->time, Qt::OffsetFromUTC, int(offsetMs / 1000));
}

QDateTime EventTimes::localDateTime(qint64 msSinceEpoch)
{
    // This hour is counted in UTC, the one in offsetMsAt in local time, and the values are seconds
    // here, milliseconds there. The two caches must not be merged.
    const qint64 hour = msSinceEpoch / msPerHour;
    auto offset = m_offsetSecondsByHour.constFind(hour);
    if (offset == m_offsetSecondsByHour.cend()) {
        const int offsetSeconds
            = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc()));
        offset = m_offsetSecondsByHour.insert(hour, offsetSeconds);
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC, *offset);
}

DaySpan DaySpan::of(const QDateTime &now)
{
    const qint64 start = now.toLocalTime().date().startOfDay().toMSecsSinceEpoch();
    return {start, start + qint64(24) * 60 * 60 * 1000};
}
