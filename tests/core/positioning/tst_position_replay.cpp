/*
 * Checks the reading of recorded drives from CSV and NMEA text and their playback as a position
 * source. RecordedTrack turns a text into a list of fixes or an error, and ReplayPositionSource
 * hands such a list out through positionUpdated, currentPosition and lastKnownPosition. Playback
 * time passes only when a test advances the shared VirtualClock, so minutes of driving take no
 * real waiting. A request therefore has to be started before the advance that should answer it,
 * and waited for after it. Times of played fixes are compared with the clock's reading at the
 * start of the drive.
 */
#include "core/positioning/recorded_track.h"
#include "core/positioning/replay_position_source.h"
#include "plain_task.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Needs TRABBET_SOURCE_DIR in the environment to name the source tree. Without it the path starts
// at "/assets" and the sample is not found there.
QString sampleTrack(const QString &fileName)
{
    return qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/assets/tracks/"_s + fileName;
}

// The texts passed in end in "Z", which makes Qt read them as UTC and not as local time.
QDateTime utc(const QString &isoTime)
{
    return QDateTime::fromString(isoTime, Qt::ISODate);
}

// One NMEA sentence with its checksum.
QByteArray nmea(const QByteArray &body)
{
    // The checksum is the XOR of the characters between "$" and "*", both left out. It is written
    // as two upper-case hex digits, so a value of 5 has to become "05".
    char checksum = 0;
    for (const char c : body)
        checksum ^= c;
    return '$' + body + '*'
        + QByteArray::number(uchar(checksum), 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// The spy holds one argument list for each emission, in the order of emission. The fix is the
// first argument of the signal.
QList<PositionFix> streamedFixes(const QSignalSpy &spy)
{
    QList<PositionFix> fixes;
    for (const QList<QVariant> &arguments : spy)
        fixes << arguments.first().value<PositionFix>();
    return fixes;
}

// Allows for the rounding of the text formats: 1e-6 degrees of latitude is about 0.1 m. Time has
// no tolerance, and two times with different UTC offsets are equal if they mean the same instant.
// A NaN on either side makes the fixes differ, since comparisons with NaN are false.
bool sameFix(const PositionFix &a, const PositionFix &b)
{
    return std::abs(a.latitude - b.latitude) < 1e-6 && std::abs(a.longitude - b.longitude) < 1e-6
        && std::abs(a.accuracyMeters - b.accuracyMeters) < 0.01
        && std::abs(a.speedMps - b.speedMps) < 0.01 && a.hasSpeed() == b.hasSpeed()
        && a.time == b.time;
}

} // namespace

class TestPositionReplay : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots and not reset between them, so a test reads now() for its start instead
    // of assuming a time. Timers left by one test would still be there in the next.
    VirtualClock m_clock;

    // Shared by the _data slots of the tests that run once for each file format.
    static void addSampleTracks()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("csv") << sampleTrack(u"delta_terminal_visit.csv"_s);
        QTest::newRow("nmea") << sampleTrack(u"delta_terminal_visit.nmea"_s);
    }

    // The error is logged here because the caller gets only the list, and a failed size check
    // would not tell why the file could not be read.
    static QList<PositionFix> readSample(const QString &path)
    {
        const RecordedTrack track = RecordedTrack::read(path);
        if (!track.isValid())
            qWarning().noquote() << path << track.error;
        return track.fixes;
    }

    [[nodiscard]] QDateTime sinceStart(const QDateTime &start, std::chrono::seconds offset) const
    {
        return start.addSecs(offset.count());
    }

private Q_SLOTS:
    void sampleTrackDrivesThroughTheTerminal_data() { addSampleTracks(); }

    void sampleTrackDrivesThroughTheTerminal()
    {
        QFETCH(QString, path);
        const QList<PositionFix> fixes = readSample(path);
        QCOMPARE(fixes.size(), 299);

        // A speed of 0 is a known speed: the truck is standing still. That is why 07:30:00 does
        // not turn up among the fixes without speed below.
        const PositionFix first{.latitude = 51.961,
                                .longitude = 4.05,
                                .accuracyMeters = 5,
                                .speedMps = 0,
                                .time = utc(u"2026-01-05T07:30:00Z"_s)};
        QVERIFY(sameFix(fixes.first(), first));
        QCOMPARE(fixes.last().time, utc(u"2026-01-05T07:35:04Z"_s));

        // One fix a second, with one gap of six seconds on the approach road.
        QList<qint64> longSteps;
        // Starts at 1 because each step is measured from the fix before. Steps of one second are
        // the normal case, and only the others are collected.
        for (qsizetype i = 1; i < fixes.size(); ++i) {
            const qint64 step = fixes[i - 1].time.secsTo(fixes[i].time);
            if (step != 1)
                longSteps << step;
        }
        // Six missing seconds make a step of 7 s. The totals agree: 299 fixes have 298 steps, and
        // 297 of 1 s plus one of 7 s give the 304 s from 07:30:00 to 07:35:04.
        QCOMPARE(longSteps, QList<qint64>{7});

        QList<QDateTime> withoutSpeed;
        for (const PositionFix &fix : fixes) {
            if (!fix.hasSpeed()) {
                // An unknown speed has to be the marker value itself, so that code comparing
                // speeds does not meet some other number.
                QCOMPARE(fix.speedMps, PositionFix::unknownSpeed);
                withoutSpeed << fix.time;
            }
        }
        QCOMPARE(
            withoutSpeed,
            (QList<QDateTime>{utc(u"2026-01-05T07:31:15Z"_s), utc(u"2026-01-05T07:31:16Z"_s),
                              utc(u"2026-01-05T07:34:25Z"_s), utc(u"2026-01-05T07:34:26Z"_s)}));
    }

    void csvAndNmeaSamplesAreTheSameDrive()
    {
        const QList<PositionFix> csv = readSample(sampleTrack(u"delta_terminal_visit.csv"_s));
        const QList<PositionFix> nmea = readSample(sampleTrack(u"delta_terminal_visit.nmea"_s));
        // Has to come before the loop: a failed QCOMPARE leaves the slot, so nmea[i] is never read
        // past its end.
        QCOMPARE(nmea.size(), csv.size());
        for (qsizetype i = 0; i < csv.size(); ++i)
            QVERIFY2(sameFix(csv[i], nmea[i]), qPrintable(u"fix %1"_s.arg(i)));
    }

    void readsCsvRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<PositionFix>("expected");
        const QDateTime time = utc(u"2026-01-05T07:30:00Z"_s);
        // The rows differ mainly in accuracy and speed, so position and time are fixed here. The
        // time is captured by reference and is only used while this slot runs.
        const auto fix = [&time](double accuracy, double speed) {
            return PositionFix{.latitude = 51.9,
                               .longitude = 4.0,
                               .accuracyMeters = accuracy,
                               .speedMps = speed,
                               .time = time};
        };
        QTest::newRow("header, comments and blank lines")
            << QByteArray("# a drive\n\ntime,lat,lng,accuracy,speed\n"
                          "2026-01-05T07:30:00Z,51.9,4.0,6,2.5\n")
            << fix(6, 2.5);
        QTest::newRow("blanks around fields, CRLF")
            << QByteArray(" 2026-01-05T07:30:00Z , 51.9 , 4.0 , 6 , 0 \r\n") << fix(6, 0);
        // The two missing values are treated differently: accuracy becomes 0, while speed becomes
        // -1, which means unknown, because 0 would claim that the truck stood still.
        QTest::newRow("accuracy and speed empty")
            << QByteArray("2026-01-05T07:30:00Z,51.9,4.0,,\n") << fix(0, -1);
        QTest::newRow("accuracy and speed left out")
            << QByteArray("2026-01-05T07:30:00Z,51.9,4.0\n") << fix(0, -1);
        QTest::newRow("negative speed is unknown")
            << QByteArray("2026-01-05T07:30:00Z,51.9,4.0,6,-1\n") << fix(6, -1);
        // 08:29:59.750 at +01:00 is 07:29:59.750 UTC, which is 250 ms before the common time.
        // Losing either the fraction or the offset would fail the row.
        QTest::newRow("milliseconds and offset")
            << QByteArray("2026-01-05T08:29:59.750+01:00,51.9,4.0,6,1\n")
            << PositionFix{.latitude = 51.9,
                           .longitude = 4.0,
                           .accuracyMeters = 6,
                           .speedMps = 1,
                           .time = time.addMSecs(-250)};
    }

    void readsCsvRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(PositionFix, expected);
        const RecordedTrack track = RecordedTrack::fromCsv(text);
        QVERIFY2(track.isValid(), qPrintable(track.error));
        QCOMPARE(track.fixes.size(), 1);
        QVERIFY(sameFix(track.fixes.first(), expected));
    }

    void refusesBrokenCsv_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // Placed in front of a bad row, it shows that one bad row refuses the whole track instead
        // of just being left out.
        const QByteArray good = "2026-01-05T07:30:00Z,51.9,4.0,5,1\n";
        QTest::newRow("time without a date") << good + "07:30:01,51.9,4.0,5,1\n" << u"line 2:"_s;
        QTest::newRow("latitude not a number") << good + "2026-01-05T07:30:01Z,north,4.0,5,1\n"
                                               << u"line 2:"_s;
        QTest::newRow("latitude beyond the pole")
            << "time,lat,lng\n" + good + "2026-01-05T07:30:01Z,91,4.0,5,1\n"
            << u"line 3:"_s;
        // Qt reads "nan" and "inf" as numbers, and every range check passes NaN.
        QTest::newRow("latitude NaN") << good + "2026-01-05T07:30:01Z,NaN,4.0,5,1\n"
                                      << u"line 2: \"NaN,4.0\" is not"_s;
        QTest::newRow("longitude infinite") << good + "2026-01-05T07:30:01Z,51.9,inf,5,1\n"
                                            << u"line 2:"_s;
        QTest::newRow("accuracy NaN")
            << QByteArray("2026-01-05T07:30:01Z,51.9,4.0,nan,1\n") << u"line 1: accuracy"_s;
        QTest::newRow("speed infinite")
            << QByteArray("2026-01-05T07:30:01Z,51.9,4.0,5,inf\n") << u"line 1: speed"_s;
        QTest::newRow("negative accuracy")
            << QByteArray("2026-01-05T07:30:01Z,51.9,4.0,-5,1\n") << u"line 1:"_s;
        QTest::newRow("speed not a number")
            << QByteArray("2026-01-05T07:30:01Z,51.9,4.0,5,fast\n") << u"line 1:"_s;
        QTest::newRow("too few fields")
            << QByteArray("2026-01-05T07:30:01Z,51.9\n") << u"line 1:"_s;
        QTest::newRow("too many fields")
            << QByteArray("2026-01-05T07:30:01Z,51.9,4.0,5,1,90\n") << u"line 1:"_s;
        // No single line is wrong here, so the message carries no line number. A file that yields
        // no fix is refused as well.
        QTest::newRow("header only")
            << QByteArray("time,lat,lng,accuracy,speed\n") << u"no fixes"_s;
    }

    void refusesBrokenCsv()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const RecordedTrack track = RecordedTrack::fromCsv(text);
        QVERIFY(!track.isValid());
        // A refused track must not keep the fixes read before the bad row, because readSample
        // passes the list on even when the track is invalid.
        QVERIFY(track.fixes.isEmpty());
        QVERIFY2(track.error.contains(error), qPrintable(track.error));
    }

    void readsNmeaSentences_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<PositionFix>>("expected");
        // RMC brings the date (050126 is 5 January 2026) and the speed in knots, but no accuracy.
        const QByteArray rmc
            = nmea("GPRMC,073000.00,A,5157.00000,N,00403.00000,E,10.00,,050126,,,A");
        // GGA brings the dilution of precision, 0.8 here, from which the accuracy is derived, but
        // neither date nor speed.
        const QByteArray gga
            = nmea("GPGGA,073000.00,5157.00000,N,00403.00000,E,1,09,0.8,4.0,M,47.0,M,,");
        // Worked out from the sentences above: 5157.00000 is 51 degrees and 57 minutes, 51 + 57/60
        // = 51.95, and 00403.00000 is 4 + 3/60 = 4.05. The accuracy is ten times the dilution, 0.8
        // * 10 = 8 m. Ten knots are 18.52 km/h, or about 5.14 m/s.
        const PositionFix merged{.latitude = 51.95,
                                 .longitude = 4.05,
                                 .accuracyMeters = 8,
                                 .speedMps = 10 * 1.852 / 3.6,
                                 .time = utc(u"2026-01-05T07:30:00Z"_s)};
        QTest::newRow("RMC and GGA of one second make one fix")
            << rmc + gga << QList<PositionFix>{merged};

        PositionFix noSpeed = merged;
        noSpeed.speedMps = PositionFix::unknownSpeed;
        QTest::newRow("RMC without speed")
            << nmea("GPRMC,073000.00,A,5157.00000,N,00403.00000,E,,,050126,,,A") + gga
            << QList<PositionFix>{noSpeed};

        // Comes from the GGA sentence alone, so it has no speed, and a dilution of 1.0 gives 10 m.
        // Its time 00:00:01 is earlier in the day than the RMC's 23:59:59, so the date has to move
        // on from the 5th to the 6th.
        PositionFix afterMidnight = noSpeed;
        afterMidnight.accuracyMeters = 10;
        afterMidnight.time = utc(u"2026-01-06T00:00:01Z"_s);
        // Comes from the RMC sentence alone: it has a speed, but with no GGA of the same second
        // the accuracy stays 0.
        PositionFix beforeMidnight = merged;
        beforeMidnight.accuracyMeters = 0;
        beforeMidnight.time = utc(u"2026-01-05T23:59:59Z"_s);
        QTest::newRow("GGA alone takes the date of the last RMC, across midnight")
            << nmea("GPRMC,235959.00,A,5157.00000,N,00403.00000,E,10.00,,050126,,,A")
                + nmea("GPGGA,000001.00,5157.00000,N,00403.00000,E,1,09,1.0,4.0,M,47.0,M,,")
            << QList<PositionFix>{beforeMidnight, afterMidnight};

        // The GGA comes first and has no date to go with its time, so just the RMC one second
        // later becomes a fix. The dropped GGA must not lend it its accuracy either.
        PositionFix dated = merged;
        dated.accuracyMeters = 0;
        dated.time = utc(u"2026-01-05T07:30:01Z"_s);
        QTest::newRow("fixes before the first date are left out")
            << gga + nmea("GPRMC,073001.00,A,5157.00000,N,00403.00000,E,10.00,,050126,,,A")
            << QList<PositionFix>{dated};

        // Status V in the RMC and quality 0 in the GGA mean no valid position, even though
        // coordinates are present in both.
        QTest::newRow("sentences without a fix are left out")
            << nmea("GPRMC,072959.00,V,5157.00000,N,00403.00000,E,0.00,,050126,,,N")
                + nmea("GPGGA,072959.00,5157.00000,N,00403.00000,E,0,00,,,M,,M,,") + rmc + gga
            << QList<PositionFix>{merged};

        QByteArray corrupt = nmea("GPRMC,073001.00,A,5157.00000,N,00403.00000,E,10.00,,050126,,,A");
        // Index 20 is the second digit of the latitude, so 5157 turns into 5957 while the checksum
        // stays as it was. The sentence is still well formed, and only the checksum gives it away.
        corrupt[20] = '9';
        QTest::newRow("sentences with a wrong checksum are left out")
            << rmc + gga + corrupt << QList<PositionFix>{merged};
    }

    void readsNmeaSentences()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<PositionFix>, expected);
        const RecordedTrack track = RecordedTrack::fromNmea(text);
        QVERIFY2(track.isValid(), qPrintable(track.error));
        // Compared first so that the loop stays within both lists. It also catches sentences that
        // should have been merged or dropped.
        QCOMPARE(track.fixes.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(sameFix(track.fixes[i], expected[i]), qPrintable(u"fix %1"_s.arg(i)));
    }

    // GGA carries the time of day only. With no RMC in the whole text no fix can be dated, and a
    // track without fixes is invalid.
    void refusesNmeaWithoutDate()
    {
        const RecordedTrack track = RecordedTrack::fromNmea(
            nmea("GPGGA,073000.00,5157.00000,N,00403.00000,E,1,09,0.8,4.0,M,47.0,M,,"));
        QVERIFY(!track.isValid());
        QVERIFY(track.fixes.isEmpty());
    }

    // A file that can't be read ends as an invalid track with a message, the same way as a file
    // with broken content.
    void missingFileIsRefused()
    {
        const RecordedTrack track = RecordedTrack::read(sampleTrack(u"no_such_drive.csv"_s));
        QVERIFY(!track.isValid());
        QVERIFY(!track.error.isEmpty());
    }

    void replayPlaysTheDriveInVirtualTime_data() { addSampleTracks(); }

    void replayPlaysTheDriveInVirtualTime()
    {
        QFETCH(QString, path);
        const QList<PositionFix> track = readSample(path);
        QVERIFY(!track.isEmpty());
        ReplayPositionSource source(m_clock, track);
        QSignalSpy streamed(&source, &PositionSource::positionUpdated);

        // Nobody asked yet: the drive has not started.
        m_clock.advance(10s);
        QCOMPARE(streamed.size(), 0);
        QVERIFY(source.isAvailable());

        const QDateTime start = m_clock.now();
        QVERIFY(source.startUpdates());
        // The first fix is due at the start itself, so advancing by nothing is enough to deliver
        // it.
        m_clock.advance(0ms);
        QCOMPARE(streamed.size(), 1);
        m_clock.advance(19s);
        // Fixes at 0 s to 19 s, both included, make 20. The next one is due at 26 s.
        QCOMPARE(streamed.size(), 20);
        m_clock.advance(6s); // the gap on the approach road
        QCOMPARE(streamed.size(), 20);
        m_clock.advance(1s);
        QCOMPARE(streamed.size(), 21);
        // Takes the drive to 326 s, past its end at 304 s, so the whole track has been played.
        m_clock.advance(300s);

        const QList<PositionFix> played = streamedFixes(streamed);
        QCOMPARE(played.size(), track.size());
        for (qsizetype i = 0; i < track.size(); ++i) {
            PositionFix expected = track[i];
            // A played fix keeps its distance from the first fix of the track but counts from the
            // start of the playback. For track[20] that is 07:30:26 less 07:30:00, so start + 26
            // s. All other values stay as recorded.
            expected.time = start.addMSecs(track.first().time.msecsTo(track[i].time));
            QCOMPARE(played[i], expected);
        }
        QCOMPARE(played[20].time, sinceStart(start, 26s));
        QCOMPARE(source.lastKnownPosition(), played.last());
    }

    void currentPositionWaitsForTheNextFixOfTheDrive()
    {
        const QList<PositionFix> track = readSample(sampleTrack(u"delta_terminal_visit.csv"_s));
        QVERIFY(!track.isEmpty());
        ReplayPositionSource source(m_clock, track);
        QVERIFY(!source.lastKnownPosition());

        // Asking starts the drive, as a device answers with where it is.
        const QDateTime start = m_clock.now();
        auto first = source.currentPosition(4s);
        m_clock.advance(0ms);
        // The clock has to be advanced before this wait: nothing moves it while waitFor blocks, so
        // a request still open would never finish.
        QCOMPARE(QCoro::waitFor(first)->time, start);

        // In the gap (no fix from 19 s to 26 s) a request runs out of time...
        m_clock.advance(19500ms);
        // Asked at 19.5 s with a limit of 4 s, it runs out at 23.5 s, before the fix at 26 s. The
        // two advances below check this to the millisecond: still open at 23.499 s, ended at 23.5
        // s.
        auto inTheGap = plainTask(source.currentPosition(4s));
        m_clock.advance(3999ms);
        QVERIFY(!inTheGap.isReady());
        m_clock.advance(1ms);
        QVERIFY(!QCoro::waitFor(inTheGap));
        // The request that timed out does not disturb the last known position, which is still the
        // fix before the gap.
        QCOMPARE(source.lastKnownPosition()->time, sinceStart(start, 19s));

        // ... and one asked near its end gets the fix after it.
        auto afterTheGap = source.currentPosition(4s);
        // From 23.5 s this reaches exactly 26 s, when the next fix is due and the request has 1.5
        // s left.
        m_clock.advance(2500ms);
        const std::optional<PositionFix> next = QCoro::waitFor(afterTheGap);
        QCOMPARE(next->time, sinceStart(start, 26s));
        QCOMPARE(next->latitude, track[20].latitude);
    }

    void driveGoesOnWhileTheStreamIsStopped()
    {
        const QList<PositionFix> track = readSample(sampleTrack(u"delta_terminal_visit.csv"_s));
        QVERIFY(!track.isEmpty());
        ReplayPositionSource source(m_clock, track);
        QSignalSpy streamed(&source, &PositionSource::positionUpdated);
        const QDateTime start = m_clock.now();
        QVERIFY(source.startUpdates());
        m_clock.advance(10s);
        QCOMPARE(streamed.size(), 11);

        source.stopUpdates();
        QVERIFY(!source.isUpdating());
        m_clock.advance(40s);
        // Stopping only silences the signal. The next check shows that the drive itself moved on
        // from 10 s to 50 s.
        QCOMPARE(streamed.size(), 11);
        QCOMPARE(source.lastKnownPosition()->time, sinceStart(start, 50s));

        QVERIFY(source.startUpdates());
        m_clock.advance(1s);
        // Just the fix at 51 s is added. The 40 fixes passed while the stream was stopped are not
        // delivered afterwards, and the drive does not begin again.
        QCOMPARE(streamed.size(), 12);
        QCOMPARE(streamed.last().first().value<PositionFix>().time, sinceStart(start, 51s));
        // Plays the rest of the drive, which ends at 304 s, before the source goes out of scope,
        // because the clock is shared with the other tests.
        m_clock.advance(600s);
    }

    // The screen asks where the truck is while the driver signs in; the shift's tracking then
    // starts the stream, and the drive starts over with it. A drive that has ended starts over
    // with the stream of the next shift.
    void theDriveStartsOverWithTheShiftsStream()
    {
        const QList<PositionFix> track = readSample(sampleTrack(u"delta_terminal_visit.csv"_s));
        QVERIFY(!track.isEmpty());
        // Taken from the source and not written as a number, so the test follows the sample file
        // if its length changes.
        const std::chrono::milliseconds drive = ReplayPositionSource::playingTime(track);
        ReplayPositionSource source(m_clock, track);
        QSignalSpy streamed(&source, &PositionSource::positionUpdated);
        auto asked = source.currentPosition(4s);
        m_clock.advance(0ms);
        QCOMPARE(QCoro::waitFor(asked)->latitude, track.first().latitude);
        // Lets the drive that the request started run to its end and two minutes beyond. The
        // stream has not been started, so none of this reaches the spy.
        m_clock.advance(drive + 2min);

        for (int shift = 1; shift <= 2; ++shift) {
            const QDateTime opened = m_clock.now();
            QVERIFY(source.startUpdates());
            m_clock.advance(drive);
            const QList<PositionFix> played = streamedFixes(streamed);
            // The spy keeps the fixes of both shifts, so the second round has to find twice the
            // track. The first fix of a shift is at (shift - 1) * track.size(): 0, then 299.
            QCOMPARE(played.size(), shift * track.size());
            const PositionFix &first = played.at((shift - 1) * track.size());
            // Each shift stamps its fixes from its own start, not from that of the first drive.
            QCOMPARE(first.time, opened);
            QCOMPARE(first.latitude, track.first().latitude);
            QCOMPARE(played.last().latitude, track.last().latitude);
            source.stopUpdates();
            m_clock.advance(1min);
        }
    }

    void afterTheEndOnlyTheLastPositionIsKnown()
    {
        const QList<PositionFix> track = readSample(sampleTrack(u"delta_terminal_visit.csv"_s));
        QVERIFY(!track.isEmpty());
        ReplayPositionSource source(m_clock, track);
        const QDateTime start = m_clock.now();
        QVERIFY(source.startUpdates());
        m_clock.advance(400s);
        // No timer may be left once the last fix, due at 304 s, has been played. Otherwise the
        // source would keep waking up for nothing.
        QCOMPARE(m_clock.activeTimerCount(), 0);

        auto request = plainTask(source.currentPosition(4s));
        m_clock.advance(4s);
        // The request waits for a new fix and runs into its limit. It is not answered with the
        // last known position, which a caller has to ask for separately.
        QVERIFY(!QCoro::waitFor(request));
        QCOMPARE(source.lastKnownPosition()->time, sinceStart(start, 304s));
    }

    // The rows are at 0, 2, 1 and 3 s. They are not sorted by time: the row of 1 s is played
    // together with the one of 2 s before it.
    void playsRowsInRecordedOrder()
    {
        const RecordedTrack track = RecordedTrack::fromCsv("2026-01-05T07:30:00Z,51.90,4.0,5,1\n"
                                                           "2026-01-05T07:30:02Z,51.92,4.0,5,1\n"
                                                           "2026-01-05T07:30:01Z,51.91,4.0,5,1\n"
                                                           "2026-01-05T07:30:03Z,51.93,4.0,5,1\n");
        QVERIFY(track.isValid());
        ReplayPositionSource source(m_clock, track.fixes);
        QSignalSpy streamed(&source, &PositionSource::positionUpdated);
        const QDateTime start = m_clock.now();
        QVERIFY(source.startUpdates());
        m_clock.advance(2s);
        // A fix recorded out of order comes right after the one before it, with its own time.
        const QList<PositionFix> played = streamedFixes(streamed);
        QCOMPARE(played.size(), 3);
        QCOMPARE(played[1].latitude, 51.92);
        QCOMPARE(played[2].latitude, 51.91);
        QCOMPARE(played[2].time, sinceStart(start, 1s));
        m_clock.advance(1s);
        QCOMPARE(streamed.size(), 4);
        // The step back costs no time, and the row of 3 s is measured from the latest time so far:
        // 2 + 0 + 1 = 3 s. Measured from the row of 1 s it would come a second too late.
        QCOMPARE(ReplayPositionSource::playingTime(track.fixes), 3s);
    }

    // The recorded times are 0, 1, -178, -177 and -178 s from the first. Such a large step back is
    // taken as a clock that was changed, so the pace is counted on from the new time. Counted from
    // the old one, the later rows would all fall due at once.
    void clockSetBackKeepsThePaceOfTheDrive()
    {
        const RecordedTrack track = RecordedTrack::fromCsv("2026-01-05T07:30:00Z,51.90,4.0,5,1\n"
                                                           "2026-01-05T07:30:01Z,51.91,4.0,5,1\n"
                                                           "2026-01-05T07:27:02Z,51.92,4.0,5,1\n"
                                                           "2026-01-05T07:27:03Z,51.93,4.0,5,1\n"
                                                           "2026-01-05T07:27:02Z,51.94,4.0,5,1\n");
        QVERIFY(track.isValid());
        // Only two steps take time, 0 to 1 s and -178 to -177 s. Both steps back take none.
        QCOMPARE(ReplayPositionSource::playingTime(track.fixes), 2s);
        ReplayPositionSource source(m_clock, track.fixes);
        QSignalSpy streamed(&source, &PositionSource::positionUpdated);
        const QDateTime start = m_clock.now();
        QVERIFY(source.startUpdates());
        // The fix after the clock went back comes right after the one before it, stamped by the
        // clock that was set back; the drive goes on at its pace from there.
        m_clock.advance(1s);
        // The rows of 0 s, 1 s and -178 s. The next is due a full second later, so it must not
        // have come after 999 ms.
        QCOMPARE(streamed.size(), 3);
        m_clock.advance(999ms);
        QCOMPARE(streamed.size(), 3);
        m_clock.advance(1ms);
        const QList<PositionFix> played = streamedFixes(streamed);
        QCOMPARE(played.size(), 5);
        // 07:27:02 is 178 s before 07:30:00, so the played time lies before the start of the
        // playback. It is passed on like this and not corrected.
        QCOMPARE(played[2].time, start.addSecs(-178));
        QCOMPARE(played[3].time, start.addSecs(-177));
        // A fix a little late after it still comes right after the one before it.
        QCOMPARE(played[4].latitude, 51.94);
        QCOMPARE(m_clock.activeTimerCount(), 0);
    }

    // A track without fixes is refused when the stream is started, with a return value and one
    // signal, and not in the constructor.
    void emptyTrackIsUnavailable()
    {
        ReplayPositionSource source(m_clock, {});
        QSignalSpy errors(&source, &PositionSource::errorOccurred);
        QVERIFY(!source.isAvailable());
        QVERIFY(!source.startUpdates());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(source.error(), PositionSource::Error::Unavailable);
        auto request = plainTask(source.currentPosition(4s));
        // Ready without any advance of the clock: with nothing to wait for, the request ends at
        // once instead of using up its 4 s.
        QVERIFY(request.isReady());
        QVERIFY(!QCoro::waitFor(request));
    }
};

// Runs on a QCoreApplication, since positions and timers need no GUI.
QTEST_GUILESS_MAIN(TestPositionReplay)
#include "tst_position_replay.moc"
