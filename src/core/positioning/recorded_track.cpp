/*
 * Turns the bytes of a recorded drive into a list of fixes or one error text. The first character
 * that is not blank picks the parser. The CSV path gives up at the first unusable row, while the
 * NMEA path passes over sentences that do not parse. NMEA data runs from the Qt parser into an
 * epoch that merges the sentences of one time, and then into a collector that settles its date and
 * appends the fix. Both paths end in the same check for an empty list, so a result without an
 * error holds at least one fix.
 */
#include "recorded_track.h"

#include <QFile>
#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

RecordedTrack failure(const QString &error)
{
    return {.fixes = {}, .error = error};
}

RecordedTrack lineFailure(int lineNumber, const QString &problem)
{
    // The problem text goes in last because it may quote a field of the file: were it inserted
    // first, a "%2" inside that field would be taken for a placeholder.
    return failure(u"line %1: %2"_s.arg(lineNumber).arg(problem));
}

RecordedTrack checkedTrack(QList<PositionFix> fixes)
{
    if (fixes.isEmpty())
        return failure(u"the track holds no fixes"_s);
    return {.fixes = std::move(fixes), .error = {}};
}

// CSV: one fix per row, or the reason the row is unusable.
std::variant<PositionFix, QString> fixFromRow(const QStringList &fields)
{
    // The last two columns may be missing altogether, so "time,52.1,4.3" passes. A comma after a
    // full row makes a sixth, empty field and the row is refused.
    if (fields.size() < 3 || fields.size() > 5)
        return u"expected time,lat,lng,accuracy,speed"_s;
    PositionFix fix;
    fix.time = QDateTime::fromString(fields[0], Qt::ISODateWithMs);
    if (!fix.time.isValid())
        return u"\"%1\" is not an ISO 8601 date and time"_s.arg(fields[0]);
    bool latOk = false;
    bool lngOk = false;
    fix.latitude = fields[1].toDouble(&latOk);
    fix.longitude = fields[2].toDouble(&lngOk);
    // The range checks alone would let NaN through: every comparison with it is false.
    if (!latOk || !lngOk || !std::isfinite(fix.latitude) || !std::isfinite(fix.longitude)
        || std::abs(fix.latitude) > 90 || std::abs(fix.longitude) > 180)
        return u"\"%1,%2\" is not a latitude and longitude"_s.arg(fields[1], fields[2]);
    // value() gives an empty string past the end of the list, so a missing column and an empty one
    // are treated alike, here and for the speed.
    const QString accuracy = fields.value(3);
    if (!accuracy.isEmpty()) {
        bool ok = false;
        fix.accuracyMeters = accuracy.toDouble(&ok);
        if (!ok || !std::isfinite(fix.accuracyMeters) || fix.accuracyMeters < 0)
            return u"accuracy \"%1\" is not a distance in metres"_s.arg(accuracy);
    }
    const QString speed = fields.value(4);
    if (!speed.isEmpty()) {
        bool ok = false;
        const double value = speed.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return u"speed \"%1\" is not a number"_s.arg(speed);
        fix.speedMps = value >= 0 ? value : PositionFix::unknownSpeed;
    }
    return fix;
}

// Qt's NMEA parser, reached through the source that owns it.
class NmeaSentenceParser final : public QNmeaPositionInfoSource
{
public:
    NmeaSentenceParser()
        : QNmeaPositionInfoSource(RealTimeMode)
    {
        // Without a range error Qt reports no horizontal accuracy for a sentence that only gives
        // the dilution of precision.
        setUserEquivalentRangeError(RecordedTrack::nmeaRangeErrorMeters);
    }

    bool parse(const QByteArray &sentence, QGeoPositionInfo *info, bool *hasFix)
    {
        return parsePosInfoFromNmeaData(sentence.constData(), int(sentence.size()), info, hasFix);
    }
};

// The sentences of one time of day, merged.
struct NmeaEpoch
{
    QTime time;
    QDate date;
    PositionFix fix;
    bool hasCoordinate = false;
    bool hasFix = false;

    void merge(const QGeoPositionInfo &info, bool sentenceHasFix)
    {
        // One sentence with a fix is enough for the epoch. The values below are replaced only by
        // valid ones, so a sentence without a date or speed does not erase what an earlier one
        // gave.
        hasFix = hasFix || sentenceHasFix;
        if (info.timestamp().date().isValid())
            date = info.timestamp().date();
        if (info.coordinate().isValid()) {
            fix.latitude = info.coordinate().latitude();
            fix.longitude = info.coordinate().longitude();
            hasCoordinate = true;
        }
        // Qt returns NaN for an attribute the sentence did not set, which the finite check filters
        // out.
        if (const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
            std::isfinite(accuracy) && accuracy >= 0) {
            fix.accuracyMeters = accuracy;
        }
        if (const double speed = info.attribute(QGeoPositionInfo::GroundSpeed);
            std::isfinite(speed) && speed >= 0) {
            fix.speedMps = speed;
        }
    }
};

// Turns epochs into fixes; an epoch without a date of its own takes the last date seen,
// a day later when its time of day has wrapped past midnight.
class NmeaFixCollector
{
public:
    void add(const NmeaEpoch &epoch)
    {
        if (!epoch.hasFix || !epoch.hasCoordinate)
            return;
        QDate date = epoch.date;
        // After a fix at 23:59:59 on 1 May, an undated epoch at 00:00:01 is placed on 2 May, while
        // one at 23:59:59 or later stays on 1 May.
        if (!date.isValid() && m_lastDate.isValid())
            date = epoch.time < m_lastTime ? m_lastDate.addDays(1) : m_lastDate;
        if (!date.isValid())
            return;
        m_lastDate = date;
        m_lastTime = epoch.time;
        PositionFix fix = epoch.fix;
        fix.time = QDateTime(date, epoch.time, Qt::UTC);
        m_fixes.append(fix);
    }

    // The last date is set only when a fix is appended, so a date in an epoch without a fix does
    // not count.
    [[nodiscard]] bool sawDate() const { return m_lastDate.isValid(); }
    [[nodiscard]] QList<PositionFix> takeFixes() { return std::exchange(m_fixes, {}); }

private:
    QList<PositionFix> m_fixes;
    QDate m_lastDate;
    QTime m_lastTime;
};

} // namespace

RecordedTrack RecordedTrack::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(u"the file cannot be opened (%1)"_s.arg(file.errorString()));
    const QByteArray text = file.readAll();
    // The trimmed copy serves only this test. The parser gets the untouched text, which keeps CSV
    // line numbers equal to those in the file. An empty file goes to the CSV path and is reported
    // as holding no fixes.
    return text.trimmed().startsWith('$') ? fromNmea(text) : fromCsv(text);
}

RecordedTrack RecordedTrack::fromCsv(const QByteArray &text)
{
    QList<PositionFix> fixes;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = QString::fromUtf8(lines[index]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList fields = line.split(u',');
        for (QString &field : fields)
            field = field.trimmed();
        // A header is accepted until the first fix is read, so it may follow comment lines. Later,
        // a row starting with "time" is refused for its date.
        if (fixes.isEmpty() && fields.first().compare(u"time"_s, Qt::CaseInsensitive) == 0)
            continue;
        const std::variant<PositionFix, QString> row = fixFromRow(fields);
        if (const auto *problem = std::get_if<QString>(&row))
            return lineFailure(int(index + 1), *problem);
        fixes.append(std::get<PositionFix>(row));
    }
    return checkedTrack(std::move(fixes));
}

RecordedTrack RecordedTrack::fromNmea(const QByteArray &text)
{
    NmeaSentenceParser parser;
    NmeaFixCollector collector;
    std::optional<NmeaEpoch> epoch;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray sentence = rawLine.trimmed();
        if (!sentence.startsWith('$'))
            continue;
        QGeoPositionInfo info;
        bool hasFix = false;
        if (!parser.parse(sentence, &info, &hasFix))
            continue;
        const QTime time = info.timestamp().time();
        // A new time of day closes the running epoch: of the times 12:00:00, 12:00:00 and 12:00:01
        // the first two share a fix. A sentence without a time joins the running epoch, or is
        // dropped when there is none yet.
        if (time.isValid() && (!epoch || epoch->time != time)) {
            if (epoch)
                collector.add(*epoch);
            epoch.emplace();
            epoch->time = time;
        }
        if (epoch)
            epoch->merge(info, hasFix);
    }
    // The last epoch has no later sentence to close it, so it is handed over here.
    if (epoch)
        collector.add(*epoch);
    if (!collector.sawDate())
        return failure(u"no NMEA fix with a date (RMC sentence) in the track"_s);
    return checkedTrack(collector.takeFixes());
}
