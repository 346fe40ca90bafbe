/*
 * Scripted drives away from a place check when the geofence engine lets a truck out and what it
 * reports on the way. Each test lays out pins, anchors the truck inside one place and feeds fixes
 * at chosen distances. It then compares the statuses, the crossings and the saved event buffer.
 * The anchor has to be restored before the fixes, because the expected counts start from a truck
 * already inside.
 */
#include "scripted_shift.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr GeoPoint exitEntry{52.1, 4.6};

// A place with a usable exit somewhere (not compact), and pins of the roles given around it.
QList<GateDefinition> kadeNoordWithPins(const QList<std::pair<GateRole, double>> &pinsNorthOfEntry
                                        = {})
{
    QList<GateDefinition> gates{
        placePin(u"Kade Noord"_s, GateRole::entry, exitEntry),
        placePin(u"Kade Noord"_s, GateRole::exit, offsetBy(exitEntry, 0, -3000))};
    for (const auto &[role, meters] : pinsNorthOfEntry)
        gates.append(placePin(u"Kade Noord"_s, role, offsetBy(exitEntry, meters, 0)));
    return gates;
}

using Kind = GeofenceStatus::Kind;

GeofenceStatus checkStatus(int count, int needed)
{
    return {.kind = Kind::exitCheck, .place = u"Kade Noord"_s, .count = count, .needed = needed};
}

GeofenceStatus anchorStatus(double meters, int count, int needed, Kind kind = Kind::anchorExitCheck)
{
    return {
        .kind = kind, .place = u"Kade Noord"_s, .count = count, .needed = needed, .meters = meters};
}

GeofenceStatus onLocation(double meters)
{
    return {.kind = Kind::onLocation, .place = u"Kade Noord"_s, .meters = meters};
}

const GeofenceStatus exitConfirmed{.kind = Kind::exitConfirmed, .place = u"Kade Noord"_s};

// The statuses with their distances in whole metres, as the driver reads them.
QList<GeofenceStatus> inWholeMeters(QList<GeofenceStatus> statuses)
{
    // Measured distances can be a fraction off the round figure used for the offset. Rounding lets
    // whole statuses be compared for equality: 799.8 and 800.3 both become 800.
    for (GeofenceStatus &status : statuses)
        status.meters = double(qRound64(status.meters));
    return statuses;
}

} // namespace

// Exit: when a truck inside a place has left it, and when it has not.
class TestGeofenceExit : public QObject
{
    Q_OBJECT

    // Tracking with the truck inside the place, anchored at its entry pin.
    static void startInside(ScriptedShift &shift, const QString &name = u"Kade Noord"_s,
                            bool fromManualTap = false)
    {
        // The anchor is put at the entry pin itself, so offsets from exitEntry are also distances
        // from the anchor. The id passed last comes back in the gate id of an anchor exit, as in
        // anchor_out_kade-noord.
        shift.startAt(exitEntry);
        shift.engine->restoreInsideAnchor(name, fromManualTap, exitEntry.lat, exitEntry.lng,
                                          u"kade-noord"_s);
    }
    // Fixes at the point until the engine has seen the count given; the statuses they gave,
    // their distances in whole metres.
    static QList<GeofenceStatus> statusesAt(ScriptedShift &shift, GeoPoint at, int fixes)
    {
        // Taking the size first leaves out what the start and earlier fixes produced. The result
        // can be longer than the number of fixes, since a confirming fix gives both the last count
        // and exitConfirmed.
        const qsizetype before = shift.bed.statuses.size();
        for (int fix = 0; fix < fixes; ++fix)
            shift.next(at, 5, 10);
        return inWholeMeters(shift.statusesSince(before));
    }

private Q_SLOTS:
    void awayFromThePlaceInItsYardTheTruckLeavesOnTheNinthFix()
    {
        ScriptedShift shift(kadeNoordWithPins());
        startInside(shift);
        QCOMPARE(statusesAt(shift, offsetBy(exitEntry, 0, 400), 1),
                 QList<GeofenceStatus>{onLocation(400)});

        // Two counts run one after the other. Fixes 1 to 4 give plain exit checks, and the fifth
        // starts the anchor count at 1/5 instead of showing 5/5. The ninth brings the anchor count
        // to 5/5 and confirms, so after eight there must be no crossing.
        const GeoPoint away = offsetBy(exitEntry, 0, 800);
        QCOMPARE(statusesAt(shift, away, 8),
                 QList<GeofenceStatus>({checkStatus(1, 5), checkStatus(2, 5), checkStatus(3, 5),
                                        checkStatus(4, 5), anchorStatus(800, 1, 5),
                                        anchorStatus(800, 2, 5), anchorStatus(800, 3, 5),
                                        anchorStatus(800, 4, 5)}));
        QVERIFY(shift.bed.crossings.isEmpty());
        QCOMPARE(statusesAt(shift, away, 1),
                 QList<GeofenceStatus>({anchorStatus(800, 5, 5), exitConfirmed}));
        QCOMPARE(shift.bed.crossings.size(), 1);
        // The truck left by distance, so the crossing names the place's anchor and not an exit
        // pin, and lastExitGateId stays empty.
        QCOMPARE(shift.bed.crossings[0].gateId, u"anchor_out_kade-noord"_s);
        QCOMPARE(shift.bed.crossings[0].direction, GateDirection::out);
        QVERIFY(!shift.engine->hasInsideAnchor());
        QVERIFY(!shift.engine->lastExitGateId());
        const QList<GateCrossingEvent> buffer = shift.bed.savedBuffer();
        QCOMPARE(buffer.size(), 1);
        QCOMPARE(buffer[0].type, GateEventType::exit);
        QVERIFY(qAbs(buffer[0].distanceMeters - 800) < 0.5);
    }

    // At 3 km fewer fixes are needed: two exit checks, then anchor counts 1/3 to 3/3. That is 2 +
    // 3 = 5 fixes but six statuses, as the fifth fix gives two.
    void beyondTheYardTheTruckLeavesOnTheFifthFix()
    {
        ScriptedShift shift(kadeNoordWithPins());
        startInside(shift);
        QCOMPARE(statusesAt(shift, offsetBy(exitEntry, 3000, 0), 5),
                 QList<GeofenceStatus>({checkStatus(1, 3), checkStatus(2, 3),
                                        anchorStatus(3000, 1, 3), anchorStatus(3000, 2, 3),
                                        anchorStatus(3000, 3, 3), exitConfirmed}));
    }

    void compactPlaceAsksInsteadOfRecording()
    {
        ScriptedShift shift({placePin(u"Kade Noord"_s, GateRole::entry, exitEntry)});
        startInside(shift);
        // 150 m: within a non-compact place's reach, beyond a compact one's.
        const QList<GeofenceStatus> statuses = statusesAt(shift, offsetBy(exitEntry, 150, 0), 9);
        QList<GeofenceStatus> anchorChecks;
        for (int count = 1; count <= 5; ++count)
            anchorChecks.append(anchorStatus(150, count, 5, Kind::compactAnchorExitCheck));
        QCOMPARE(statuses.mid(4, 5), anchorChecks);
        // The crossing only asks for the role, so at this point the truck is still anchored inside
        // and no exit has been written to the buffer.
        QCOMPARE(shift.bed.crossings.size(), 1);
        QVERIFY(shift.bed.crossings[0].askRole);
        QCOMPARE(shift.bed.crossings[0].direction, GateDirection::out);
        QVERIFY(shift.engine->hasInsideAnchor());
        QVERIFY(shift.bed.savedBuffer().isEmpty());
    }

    void nearAnInnerPointTheTruckStaysInside_data()
    {
        QTest::addColumn<GateRole>("role");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("parking") << GateRole::parking << false;
        QTest::newRow("office") << GateRole::office << false;
        QTest::newRow("custom") << GateRole::custom << false;
        QTest::newRow("queue") << GateRole::queue << true;
    }
    // At 1650 m the entry cannot hold the truck, and 150 m from the inner point is beyond an
    // anchor's 110 m. What keeps it inside is the point's role: parking, office and custom do,
    // queue does not. Twenty fixes are well over the nine that raise the question in the compact
    // test, so no crossing means held, not still counting.
    void nearAnInnerPointTheTruckStaysInside()
    {
        QFETCH(GateRole, role);
        QFETCH(bool, leaves);
        // A compact place, whose anchors hold a truck only within 110 m, and an inner point.
        ScriptedShift shift({placePin(u"Kade Noord"_s, GateRole::entry, exitEntry),
                             placePin(u"Kade Noord"_s, role, offsetBy(exitEntry, 1500, 0))});
        startInside(shift);
        // 150 m from the inner point.
        statusesAt(shift, offsetBy(exitEntry, 1650, 0), 20);
        QCOMPARE(shift.bed.crossings.size(), leaves ? 1 : 0);
        QCOMPARE(shift.engine->awaitingRoleChoice(), leaves);
    }

    void exitPinNextToTheEntryIsNeverUsed()
    {
        ScriptedShift shift(
            {placePin(u"Kade Noord"_s, GateRole::entry, exitEntry),
             placePin(u"Kade Noord"_s, GateRole::exit, offsetBy(exitEntry, 0, 150))});
        startInside(shift);
        // The truck stands 1 m from the exit pin, so the absence of atExitPin means that the pin
        // is ignored and not that it is out of reach.
        shift.standAt(offsetBy(exitEntry, 1, 150), 15);
        QVERIFY(shift.bed.crossings.isEmpty());
        QVERIFY(shift.bed.statusesOf(Kind::atExitPin).isEmpty());
    }

    void insideByAManualEntryTheTruckDoesNotSwitchPlaces_data()
    {
        QTest::addColumn<bool>("fromManualTap");
        QTest::newRow("automatic entry") << false;
        QTest::newRow("manual entry") << true;
    }
    void insideByAManualEntryTheTruckDoesNotSwitchPlaces()
    {
        QFETCH(bool, fromManualTap);
        const GeoPoint otherEntry = offsetBy(exitEntry, 0, 500);
        QList<GateDefinition> gates = kadeNoordWithPins();
        gates.append(placePin(u"Terminal Oost"_s, GateRole::entry, otherEntry));
        ScriptedShift shift(gates);
        startInside(shift, u"Kade Noord"_s, fromManualTap);
        shift.standAt(offsetBy(otherEntry, 1, -3), 6);
        // A switch gives two crossings, out of the old place and into the new one. After a manual
        // entry the same position changes nothing.
        QCOMPARE(shift.bed.crossings.size(), fromManualTap ? 0 : 2);
        QCOMPARE(shift.engine->insideDisplayName(),
                 fromManualTap ? u"Kade Noord"_s : u"Terminal Oost"_s);
        // The halves of a switch are the screen's to record.
        QVERIFY(shift.bed.savedBuffer().isEmpty());
    }

    void pausedExitsShowTheDistanceInTheYard()
    {
        ScriptedShift shift(kadeNoordWithPins());
        startInside(shift);
        shift.engine->suppressAutoCrossingsFor(GateDirection::out);
        // Without the pause, the ninth fix at 800 m would confirm the exit. Here ten fixes give
        // the distance alone and no count is shown.
        QCOMPARE(statusesAt(shift, offsetBy(exitEntry, 0, 800), 10),
                 QList<GeofenceStatus>(10, onLocation(800)));
        QVERIFY(shift.bed.crossings.isEmpty());
    }

    void exitWithoutAPlaceNameIsNamedGenerically()
    {
        ScriptedShift shift(kadeNoordWithPins());
        startInside(shift, {});
        statusesAt(shift, offsetBy(exitEntry, 3000, 0), 5);
        QCOMPARE(shift.bed.crossings.size(), 1);
        QCOMPARE(shift.bed.crossings[0].label, u"Виїзд з локації"_s);
        QCOMPARE(shift.bed.savedBuffer().first().gateName, u"Виїзд з локації"_s);
    }
};

QTEST_GUILESS_MAIN(TestGeofenceExit)
#include "tst_geofence_exit.moc"
