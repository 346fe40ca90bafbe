#include "source_tree.h"
#include "track_replay.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString casePath(const QString &name)
{
    return sourceTreePath(u"tests/core/geofence/data/"_s + name);
}

} // namespace

// Recorded drives through the real engine in virtual time, against the crossings expected.
class TestGeofenceTracks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoDriveEntersAndLeavesTheDeltaTerminal_data()
    {
        QTest::addColumn<QString>("track");
        QTest::newRow("csv") << u"assets/tracks/delta_terminal_visit.csv"_s;
        QTest::newRow("nmea") << u"assets/tracks/delta_terminal_visit.nmea"_s;
        QTest::newRow("quick visit") << u"tests/core/geofence/data/demo_port/quick_visit.csv"_s;
    }
    void demoDriveEntersAndLeavesTheDeltaTerminal()
    {
        QFETCH(QString, track);
        QString why;
        const auto replayCase
            = TrackReplay::load(casePath(u"demo_port"_s), sourceTreePath(track), &why);
        QVERIFY2(replayCase, qPrintable(why));
        const TrackReplay::Outcome outcome = TrackReplay::run(*replayCase);
        const QStringList differences
            = TrackReplay::differences(outcome.crossings, replayCase->expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Each crossing once in the buffer, the status lines and the event log.
        QCOMPARE(outcome.buffer.size(), 2);
        QCOMPARE(outcome.buffer[0].type, GateEventType::entry);
        QCOMPARE(outcome.buffer[0].gateId, u"delta-terminal-maasvlakte_entry"_s);
        QCOMPARE(outcome.buffer[1].type, GateEventType::exit);
        QCOMPARE(outcome.buffer[1].gateId, u"anchor_out_delta-terminal-maasvlakte"_s);
        const auto confirmed
            = [&outcome](const QString &prefix) { return outcome.statuses.filter(prefix).size(); };
        QCOMPARE(confirmed(u"📥 В'ЇЗД підтверджено: Delta Terminal Maasvlakte — В'їзд"_s), 1);
        QCOMPARE(confirmed(u"📤 ВИЇЗД підтверджено: Delta Terminal Maasvlakte"_s), 1);
        QCOMPARE(outcome.logged.size(), 2);
        QCOMPARE(outcome.logged[0].eventType, u"📥 АВТО В'ЇЗД"_s);
        QCOMPARE(outcome.logged[1].eventType, u"📤 АВТО ВИЇЗД"_s);
        for (const TerminalEvent &row : outcome.logged) {
            QCOMPARE(row.terminalName, u"Delta Terminal Maasvlakte"_s);
            QCOMPARE(row.locationId, u"delta-terminal-maasvlakte"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestGeofenceTracks)
#include "tst_geofence_tracks.moc"
