/*
 * Replays recorded position tracks through the geofence engine on a virtual clock and compares
 * what comes out with what each case expects. The replay helper loads a case from the source tree,
 * optionally with another track in place of its own, and hands it to TrackReplay::run; the outcome
 * is then examined as crossings, buffered events, log rows, statuses and the place at the end. The
 * restart test drives a GeofenceTestBed itself, because two engines in turn have to work over the
 * same stored state. Two tests call the loader directly, one to change the loaded case and one to
 * see a track refused.
 */
#include "core/positioning/replay_position_source.h"
#include "geofence_test_bed.h"
#include "log_capture.h"
#include "source_tree.h"
#include "track_replay.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The name is only appended to the data directory, so a case such as exit_pin and a file below it
// such as exit_pin/track_with_nan.csv both work.
QString casePath(const QString &name)
{
    return sourceTreePath(u"tests/core/geofence/data/"_s + name);
}

// Order and repeats are kept, so comparing the result with a list also checks the sequence and the
// number of crossings, not just which gates occur.
QStringList gateIdsOf(const QList<GateCrossingEvent> &buffer)
{
    QStringList ids;
    for (const GateCrossingEvent &event : buffer)
        ids.append(event.gateId);
    return ids;
}

// The statuses of a stop being counted at an entry pin.
QList<GeofenceStatus> stopCounts(const QList<GeofenceStatus> &statuses)
{
    QList<GeofenceStatus> counts;
    // Statuses of other kinds are dropped and the rest keep their order, so two runs can be
    // compared on the counting of the stop alone.
    for (const GeofenceStatus &status : statuses) {
        if (status.kind == GeofenceStatus::Kind::entryConfirmationStarted
            || status.kind == GeofenceStatus::Kind::entryStopCounting)
            counts.append(status);
    }
    return counts;
}

// One entry for each log row in the order logged, so a crossing logged twice shows up as a longer
// list.
QStringList eventTypesOf(const QList<TerminalEvent> &logged)
{
    QStringList types;
    for (const TerminalEvent &event : logged)
        types.append(event.eventType);
    return types;
}

} // namespace

// Recorded drives through the real engine in virtual time, against the crossings expected.
class TestGeofenceTracks : public QObject
{
    Q_OBJECT

    static TrackReplay::Outcome replay(const QString &name, const QString &track = {},
                                       TrackReplay::Case *loaded = nullptr)
    {
        QString why;
        const auto replayCase = TrackReplay::load(casePath(name), track, &why);
        if (!replayCase) {
            // The QVERIFY macros leave a function with a bare return, which one that returns an
            // outcome cannot use; the reason is therefore printed as a warning and the caller gets
            // an empty outcome.
            qWarning("%s", qPrintable(why));
            return {};
        }
        // The caller needs the same loaded case to read its expected crossings; after a failed
        // load its copy stays as it was.
        if (loaded)
            *loaded = *replayCase;
        return TrackReplay::run(*replayCase);
    }

private Q_SLOTS:
    void drivesGiveTheExpectedCrossings_data()
    {
        // Here buffer holds the gate ids kept for the shift report, logged the event types written
        // to the event log, and insideAtEnd the place the truck ends in, empty when it ends in
        // none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("buffer");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QString>("insideAtEnd");
        const QString in = u"📥 АВТО В'ЇЗД"_s;
        const QString out = u"📤 АВТО ВИЇЗД"_s;
        QTest::newRow("passing an entry pin at speed")
            << u"passing_at_speed"_s << QStringList() << QStringList() << QString();
        QTest::newRow("stopping at an entry pin")
            << u"stop_at_entry"_s << QStringList(u"kade-noord_entry"_s) << QStringList(in)
            << u"Kade Noord"_s;
        // The crossings the driver answered are recorded and logged as automatic ones.
        QTest::newRow("question at a compact place")
            << u"compact_place_question"_s
            << QStringList({u"kade-zuid_entry"_s, u"kade-zuid_exit"_s}) << QStringList({in, out})
            << QString();
        QTest::newRow("exit through the exit pin")
            << u"exit_pin"_s << QStringList({u"kade-oost_entry"_s, u"kade-oost_exit"_s})
            << QStringList({in, out}) << QString();
        // The log and the buffer part ways here: an exit and an entry are logged while the buffer
        // stays empty, which is why the two lists are separate columns.
        QTest::newRow("switch to another place")
            << u"foreign_switch"_s << QStringList() << QStringList({out, in}) << u"Terminal Oost"_s;
        QTest::newRow("GPS drift of a parked truck")
            << u"parked_drift"_s << QStringList(u"kade-noord_entry"_s) << QStringList(in)
            << u"Kade Noord"_s;
        // No crossing is expected because the case starts with the place remembered;
        // withoutTheRememberedPlaceTheStandingTruckArrivesAgain replays it with that start emptied
        // and gets an entry.
        QTest::newRow("resumed inside at the entry pin")
            << u"resume_inside"_s << QStringList() << QStringList() << u"Kade Noord"_s;
        // Stops near the place just left are no arrival there.
        QTest::newRow("held at the barrier and at a red light after the exit")
            << u"exit_then_hold"_s << QStringList({u"kade-oost_entry"_s, u"kade-oost_exit"_s})
            << QStringList({in, out}) << QString();
        QTest::newRow("device clock set back before the gate")
            << u"clock_set_back"_s << QStringList({u"kade-oost_entry"_s, u"kade-oost_exit"_s})
            << QStringList({in, out}) << QString();
        // The exit id is anchor_out_ followed by the key of the place, where the exits in the rows
        // above have the key followed by _exit.
        QTest::newRow("anchor exit of the demo visit")
            << u"demo_port"_s
            << QStringList({u"delta-terminal-maasvlakte_entry"_s,
                            u"anchor_out_delta-terminal-maasvlakte"_s})
            << QStringList({in, out}) << QString();
    }
    void drivesGiveTheExpectedCrossings()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, buffer);
        QFETCH(QStringList, logged);
        QFETCH(QString, insideAtEnd);
        // Only demo_port names its track explicitly; for the other cases the empty path leaves the
        // choice of track to the loader.
        const QString track
            = name == u"demo_port"_s ? casePath(u"demo_port/quick_visit.csv"_s) : QString();
        TrackReplay::Case replayCase;
        const TrackReplay::Outcome outcome = replay(name, track, &replayCase);
        // Each deviation is one line of text, so the failure message lists them all at once and an
        // empty list means a match.
        const QStringList differences
            = TrackReplay::differences(outcome.crossings, replayCase.expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        QCOMPARE(gateIdsOf(outcome.buffer), buffer);
        QCOMPARE(eventTypesOf(outcome.logged), logged);
        QCOMPARE(outcome.insideAtEnd, insideAtEnd);
    }

    // The demo drive played twice with a restart of the program between, the shift going on:
    // each start asks where the truck is long before the shift's tracking resumes (the driver
    // signs in again meanwhile), and each drive still enters and leaves the terminal, the
    // crossings of the first drive kept on the device for the shift.
    void twoDrivesWithARestartBetweenGiveTwoEntriesAndTwoExits()
    {
        QString why;
        const auto replayCase = TrackReplay::load(casePath(u"demo_port"_s),
                                                  casePath(u"demo_port/quick_visit.csv"_s), &why);
        QVERIFY2(replayCase, qPrintable(why));
        // The length comes from the track itself, so the waits below still fit when the recording
        // changes.
        const std::chrono::milliseconds drive
            = ReplayPositionSource::playingTime(replayCase->track);
        // The bed lives through both passes while the source and the engine are made anew in each,
        // so the second engine finds what the first one stored.
        GeofenceTestBed bed;
        bed.backend.setGates(replayCase->pins);
        bed.backend.setBoundaries(replayCase->yards);
        // The shift resumed after the restart is the one opened before it.
        CorvaneGeofenceService::TrackingStart shift = bed.trackingStart();
        // Set once before the loop: both starts carry the same shift start although the clock has
        // moved on by the second.
        shift.shiftStartedAt = bed.clock.now();
        for (int start = 1; start <= 2; ++start) {
            // Declared before the engine and so destroyed after it, since the engine reads its
            // positions from here.
            ReplayPositionSource positions(bed.clock, replayCase->track);
            const std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
            auto asked = positions.currentPosition(5s);
            // Advancing by nothing means the position must be answered without virtual time
            // passing.
            bed.clock.advance(0ms);
            QVERIFY(QCoro::waitFor(asked));
            // More than the whole playing time goes by before tracking starts. A drive that began
            // to play at the question above would be over by now and give no crossings.
            bed.clock.advance(drive + 1min);
            QCoro::waitFor(engine->startTracking(shift));
            // The ten seconds beyond the drive leave time for the last fixes; one pass thus takes
            // twice the playing time plus 70 s.
            bed.clock.advance(drive + 10s);
        }

        QStringList directions;
        for (const GateCrossingUiEvent &crossing : std::as_const(bed.crossings))
            directions.append(GateDirections::toWire(crossing.direction) + u' ' + crossing.gateId);
        const QStringList visit{u"IN delta-terminal-maasvlakte_entry"_s,
                                u"OUT anchor_out_delta-terminal-maasvlakte"_s};
        // The order expected is IN, OUT, IN, OUT, so a second entry without an exit between would
        // fail as surely as a missing one.
        QCOMPARE(directions, visit + visit);
        // The second drive's shift report carries the first drive's crossings too.
        QCOMPARE(bed.savedBuffer().size(), 4);
    }

    void withoutTheRememberedPlaceTheStandingTruckArrivesAgain()
    {
        QString why;
        auto replayCase = TrackReplay::load(casePath(u"resume_inside"_s), {}, &why);
        QVERIFY2(replayCase, qPrintable(why));
        // Only the remembered start is emptied; the pins and the track stay those of the case, so
        // the difference in outcome comes from the memory alone.
        replayCase->start = {};
        const TrackReplay::Outcome outcome = TrackReplay::run(*replayCase);
        QCOMPARE(outcome.crossings.size(), 1);
        QCOMPARE(gateIdsOf(outcome.buffer), QStringList(u"kade-noord_entry"_s));
    }

    void repeatedAndLateFixesChangeNothing()
    {
        const TrackReplay::Outcome clean = replay(u"stop_at_entry"_s);
        const TrackReplay::Outcome messy
            = replay(u"stop_at_entry"_s, casePath(u"stop_at_entry/track_with_repeats.csv"_s));
        // Checked first, because two runs without a crossing would also be equal to each other.
        QCOMPARE(clean.crossings.size(), 1);
        QCOMPARE(messy.crossings, clean.crossings);
        QCOMPARE(messy.buffer, clean.buffer);
        // Statuses other than the counting ones are left out of the comparison: repeats and late
        // fixes must neither restart nor stretch the count at the pin.
        QCOMPARE(stopCounts(messy.statuses), stopCounts(clean.statuses));
    }

    void clockSetBackOnTheWayInLosesNoFix()
    {
        const QString ignored = u"[Geofence] ignored a fix"_s;
        LogCapture log;
        const TrackReplay::Outcome steady = replay(u"exit_pin"_s);
        // The steady drive gives the number to compare with, so the test asks that the clock
        // change adds no ignored fix, not that there are none.
        const qsizetype ignoredOnTheSteadyClock = log.linesStartingWith(ignored).size();
        log.clear();

        const TrackReplay::Outcome outcome = replay(u"clock_set_back"_s);
        QCOMPARE(gateIdsOf(outcome.buffer), gateIdsOf(steady.buffer));
        // The entry is confirmed where the truck stopped at the gate, not at the stack inside.
        QVERIFY2(outcome.buffer[0].distanceMeters < 5,
                 qPrintable(QString::number(outcome.buffer[0].distanceMeters)));
        // The step back has to be reported exactly once; were each later fix measured against the
        // old clock, there would be more such lines or more ignored fixes.
        QCOMPARE(
            log.linesStartingWith(u"[Geofence] clock set back: took a fix 179 s older"_s).size(),
            1);
        QCOMPARE(log.linesStartingWith(ignored).size(), ignoredOnTheSteadyClock);
    }

    void trackWithANaNIsRefusedAtItsLine()
    {
        QString why;
        const auto replayCase = TrackReplay::load(casePath(u"exit_pin"_s),
                                                  casePath(u"exit_pin/track_with_nan.csv"_s), &why);
        QVERIFY(!replayCase);
        // Only the end of the message is compared, since the path before the file name depends on
        // where the source tree lies.
        QVERIFY2(why.endsWith(u"track_with_nan.csv: line 33: \"NaN,4.6399560\" is not a latitude "
                              u"and longitude"_s),
                 qPrintable(why));
    }

    void demoDriveEntersAndLeavesTheDeltaTerminal_data()
    {
        // Both formats of the drive are held to the one list of crossings that belongs to
        // demo_port.
        QTest::addColumn<QString>("track");
        QTest::newRow("csv") << u"assets/tracks/delta_terminal_visit.csv"_s;
        QTest::newRow("nmea") << u"assets/tracks/delta_terminal_visit.nmea"_s;
    }
    void demoDriveEntersAndLeavesTheDeltaTerminal()
    {
        QFETCH(QString, track);
        TrackReplay::Case replayCase;
        const TrackReplay::Outcome outcome
            = replay(u"demo_port"_s, sourceTreePath(track), &replayCase);
        const QStringList differences
            = TrackReplay::differences(outcome.crossings, replayCase.expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Each crossing once in the buffer, the status lines and the event log.
        QCOMPARE(gateIdsOf(outcome.buffer),
                 QStringList({u"delta-terminal-maasvlakte_entry"_s,
                              u"anchor_out_delta-terminal-maasvlakte"_s}));
        QCOMPARE(outcome.buffer[0].type, GateEventType::entry);
        QCOMPARE(outcome.buffer[1].type, GateEventType::exit);
        // Collects the places of one kind of status in order; a list with a single name proves
        // that the crossing was confirmed once.
        const auto confirmed = [&outcome](GeofenceStatus::Kind kind) {
            QStringList places;
            for (const GeofenceStatus &status : outcome.statuses) {
                if (status.kind == kind)
                    places.append(status.place);
            }
            return places;
        };
        // The entry status carries the name of the gate, the exit status only that of the place.
        QCOMPARE(confirmed(GeofenceStatus::Kind::entryConfirmed),
                 QStringList(u"Delta Terminal Maasvlakte — В'їзд"_s));
        QCOMPARE(confirmed(GeofenceStatus::Kind::exitConfirmed),
                 QStringList(u"Delta Terminal Maasvlakte"_s));
        QCOMPARE(eventTypesOf(outcome.logged), QStringList({u"📥 АВТО В'ЇЗД"_s, u"📤 АВТО ВИЇЗД"_s}));
        for (const TerminalEvent &row : outcome.logged) {
            QCOMPARE(row.terminalName, u"Delta Terminal Maasvlakte"_s);
            QCOMPARE(row.locationId, u"delta-terminal-maasvlakte"_s);
        }
    }
};

// The engine and the replay need an event loop but no window, so the guiless main creates only a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestGeofenceTracks)
#include "tst_geofence_tracks.moc"
