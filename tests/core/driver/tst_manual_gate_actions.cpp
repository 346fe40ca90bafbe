#include "core/cmr/cmr_terminal_times_store.h"
#include "core/driver/auto_crossing_handler.h"
#include "core/driver/crossing_corrections.h"
#include "core/driver/crossing_steps_host.h"
#include "core/driver/crossing_undo_host.h"
#include "core/driver/driver_action_host.h"
#include "core/driver/driver_event_log.h"
#include "core/driver/driver_scene_host.h"
#include "core/driver/fleet_report_sender.h"
#include "core/driver/gate_extras_menus.h"
#include "core/driver/gate_pin_moderation.h"
#include "core/driver/live_status_pusher.h"
#include "core/driver/location_hub_dispatcher.h"
#include "core/driver/manual_gate_actions.h"
#include "core/driver/queue_arrival.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "log_capture.h"
#include "plain_task.h"
#include "recording_fleet_report_sink.h"
#include "scripted_driver_prompts.h"
#include "scripted_position_source.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry values through QVariant, so the types used as columns in the
// data tables have to be declared as metatypes.
Q_DECLARE_METATYPE(std::optional<FarFromEntryPinChoice>)
Q_DECLARE_METATYPE(std::optional<FarFromEntryPinQuestion>)
Q_DECLARE_METATYPE(WriteResult)

namespace {

// The fixture's gate, the dialog answers and the expected rows all derive their location id from
// this name with GateLoader::slug, so changing it keeps them in step. The literal gate ids
// starting with "delta-terminal" do not follow it and need changing by hand.
const QString deltaName = u"Delta Terminal"_s;
// Both the position of the seeded entry pin and the origin from which the tests measure their
// distances.
const GeoPoint gateEntry{51.95, 4.05};
constexpr double metersPerDegree = 111194.93;

// Moves along the meridian only, so no correction for the latitude is needed. For 3000 metres the
// latitude grows by 3000 / 111194.93 = 0.02698 degrees, from 51.95 to about 51.97698, and the
// longitude stays at 4.05.
GeoPoint northOfDelta(double meters)
{
    return {gateEntry.lat + meters / metersPerDegree, gateEntry.lng};
}

// The screen around the manual gate actions: its state and the steps it was asked to take.
class RecordingManualHost final : public QObject,
                                  public DriverSceneHost,
                                  public DriverActionHost,
                                  public CrossingStepsHost,
                                  public CrossingUndoHost
{
public:
    // Open by default so that the guards let a tap through; a test closes it to see the tap
    // refused.
    bool shiftOpen = true;
    // Written by the code under test through setSendingLog. Tests check that it is false again
    // after success, cancellation and a missing position alike, since a flag left set would make
    // later taps be refused.
    bool sendingLog = false;
    // Empty unless a test sets it; the queue report takes its place's name from here before it
    // looks at the GPS.
    QString destination;
    // The screen's place, replaced as a whole by setPlace, so a test reads here what the last
    // crossing left behind.
    DriverPlace current;
    // The screen calls in the order they came, as short texts. Overrides with an empty body leave
    // no trace here, so the absence of a step proves something only for the calls that do append
    // one.
    QStringList steps;
    // The undo stack as the screen would get it: one record for each crossing that can be taken
    // back, and none for a quiet re-entry or a repeated queue signal.
    QList<AutoCrossingRecord> records;
    // Holds only the effects that changed a road, so constLast() and first() can be read without
    // skipping empty ones.
    QList<TransitGateEffect> transits;
    // Reports of crossings handed to the screen. Queue reports do not come here; they go through
    // FleetReportSender to the fixture's fleetSink.
    QList<AutoCrossingReport> reports;

    bool isShiftOpen() const override { return shiftOpen; }
    bool isApplyingStackAction() const override { return false; }
    LocationType destinationType() const override { return LocationType::terminal; }
    DriverPlace place() const override { return current; }
    void setPlace(const DriverPlace &place) override { current = place; }
    void persistGateState() override { steps << u"save gate"_s; }
    void persistLocalState() override { steps << u"save driver"_s; }
    void refreshScreen() override { }
    void playSound(DriverSound) override { steps << u"sound"_s; }
    void clearDestinationForArrival() override { steps << u"clear destination"_s; }
    void resetBreakTracker() override { }
    void markRouteHeadVisited(const QString &) override { }
    void promptAliasMerge(const QString &) override { }
    void recordUndoableCrossing(const AutoCrossingRecord &record) override { records << record; }
    void logTransitEffect(const TransitGateEffect &effect, const QString &) override
    {
        // An effect that changed nothing is dropped before the step is added, so a missing
        // "transit" step means that no road was opened or closed through this call. The queue
        // report's test relies on that.
        if (effect.changedNothing())
            return;
        steps << u"transit"_s;
        transits << effect;
    }
    void sendFleetReport(const AutoCrossingReport &report) override { reports << report; }
    void stampCmrTerminalTime(GateDirection direction, const QString &,
                              const QString &name) override
    {
        // Direction and name are joined into one text, for example "cmr IN Delta Terminal", so
        // that a single contains() checks both.
        steps << (direction == GateDirection::in ? u"cmr IN "_s : u"cmr OUT "_s) + name;
    }
    void refinePlaceAfterCrossing(const GateCrossingUiEvent &) override { steps << u"refine"_s; }
    void advanceRouteAfterDeparture() override { }
    // The undo steps finish at once, and those with a result report success, so a correction is
    // never held up or refused by the screen here.
    Guarded<> undoRouteOfFalseCrossing() override { co_return; }
    Guarded<bool> undoFalseAutoIn() override { co_return true; }
    Guarded<bool> restoreStillInsideCorrection(bool) override { co_return true; }
    Guarded<> fadePinRelevance(PinRelevanceFade) override { co_return; }
    bool isSendingLog() const override { return sendingLog; }
    void setSendingLog(bool sending) override { sendingLog = sending; }
    QString destinationName() const override { return destination; }
    QString containerText() const override { return u"MSCU1234565"_s; }
    DriverLogStamp logStamp() const override
    {
        // Uses the test bed's own company and driver, so that rows written from the screen's stamp
        // belong to the same pair as the rest of the bed.
        return {.companyId = GeofenceTestBed::companyId.toString(),
                .driverId = GeofenceTestBed::driverId.toString()};
    }
    void refreshDayCounters(bool) override { steps << u"day counters"_s; }
};

// The manual gate actions over the engine, gate state and trip of a geofence test bed, with the
// place's entry pin loaded, a recording screen and scripted dialogs.
struct ManualFixture
{
    // Declared first because the members below are built from it and keep using it. Members are
    // constructed from top to bottom and destroyed in reverse, so each one must stay below
    // whatever its initializer names.
    GeofenceTestBed bed;
    // Shares the bed's clock, so an answer queued with a delay arrives when a test advances that
    // clock, not after real waiting.
    ScriptedPositionSource positions{bed.clock};
    QNetworkAccessManager network;
    GeocodingService geocoding{network, QUrl()};
    std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
    GateActionsController gates{{*engine, bed.clock, bed.places}};
    TripController trip{{bed.backend, positions, bed.preferences, bed.clock}};
    // The shift is given as open here whatever host.shiftOpen says, so a test that closes the
    // shift on the screen does not change the pusher's inputs.
    LiveStatusPusher pusher{{trip, bed.backend, geocoding, positions, bed.clock, bed.places},
                            [] { return LiveStatusInputs{.shiftOpen = true}; }};
    DriverEventLog eventLog{bed.backend, [] { return DriverLogStamp{}; }};
    TerminalSuggestionsService suggestions{bed.preferences};
    // One object plays all the screen's interfaces, which is why it is passed several times to the
    // constructors below and why their calls end up in one common list of steps.
    RecordingManualHost host;
    // Stands above the classes that receive its address in the constructor body, so it outlives
    // them.
    ScriptedDriverPrompts prompts;
    // The list of firms is empty, so a place's name can come from the gate state, the GPS, the
    // destination or the scripted dialog, but not from a firm.
    ManualGateActions actions{{*engine, gates, trip, pusher, eventLog, bed.backend, positions,
                               geocoding, suggestions, bed.places, bed.clock},
                              {host, host, host, host},
                              {.firms = [] { return QList<LocationFirm>(); }, .refresh = [] {}}};
    // What the hub's corrections and pin actions go to.
    AutoCrossingHandler autoCrossings{{*engine, gates, trip, pusher, eventLog, bed.backend,
                                       positions, geocoding, suggestions, bed.places, bed.clock},
                                      {host, host, host, host},
                                      QString()};
    CmrTerminalTimesStore cmrTimes{bed.preferences, bed.clock};
    // Works on the same gate state, backend and rejected pins as the actions, so a pin placed from
    // a menu shows up in the same createdPoints() list as one placed by a crossing.
    GatePinModeration pins{{*engine, gates, bed.backend, positions, bed.rejectedPins, bed.places,
                            LocationRefinementFlow::Services{
                                .backend = &bed.backend,
                                .counters = LocationRefinementService(bed.preferences, bed.clock),
                                .places = &bed.places,
                                .rejectedPins = &bed.rejectedPins,
                            }},
                           {host, host},
                           [] { return QStringList{QStringLiteral("driver")}; }};
    // Takes the handlers above by reference instead of making its own, so a correction and a
    // manual tap act on one gate state.
    CrossingCorrections corrections{{{*engine, gates, trip, pusher, eventLog, bed.backend,
                                      positions, geocoding, suggestions, bed.places, bed.clock},
                                     autoCrossings,
                                     actions,
                                     pins,
                                     cmrTimes},
                                    {host, host, host, host}};
    RecordingFleetReportSink fleetSink;
    FleetReportSender fleetReports{fleetSink, bed.clock, [] { return FleetReportContext{}; }};
    // Built on the manual actions as well as the fleet sender, so it has to come after both.
    QueueArrival queue{{{*engine, gates, trip, pusher, eventLog, bed.backend, positions, geocoding,
                         suggestions, bed.places, bed.clock},
                        fleetReports,
                        actions},
                       {host, host, host, host},
                       {.firms = [] { return QList<LocationFirm>(); }, .refresh = [] {}}};
    // Hands the menus' choices to the queue report and the pin actions, hence its place at the
    // end.
    GateExtrasMenus extras{{host, host}, queue, pins};

    // With the pin known, a position at the gate is enough to name the place. Without it the GPS
    // names nothing, and a manual entry has to ask through the dialog, so tests pass false to get
    // the dialog at the gate itself.
    explicit ManualFixture(bool entryPinKnown = true)
    {
        if (entryPinKnown) {
            // The location id comes from the same slug as in picked(), so a place found by its pin
            // and one named in the dialog count as the same place.
            bed.backend.setGates({GateDefinition{.gateId = u"delta-terminal_entry"_s,
                                                 .name = deltaName + u" — В'їзд"_s,
                                                 .lat = gateEntry.lat,
                                                 .lng = gateEntry.lng,
                                                 .locationId = GateLoader::slug(deltaName)}});
            // Waits until the engine has loaded the pin. A tap made earlier would still find no
            // place at the gate and would ask for a name.
            QCoro::waitFor(engine->reloadGates());
        }
        // The objects that show dialogs all get the same script, so their questions are counted in
        // one place and draw on the same answers.
        actions.setPrompts(&prompts);
        extras.setPrompts(&prompts);
        queue.setPrompts(&prompts);
        corrections.setPrompts(&prompts);
        pins.setPrompts(&prompts);
    }

    // Adds one answer to the queue, stamped with the clock's present time. An action that asks for
    // the position twice needs two of them.
    void answerPosition(GeoPoint at)
    {
        positions.enqueueAnswer({PositionFix{at.lat, at.lng, 5, 0, bed.clock.now()}});
    }
    // Queues the position and then blocks until the tap has been handled. A test that wants to
    // look at the state halfway, or that holds a dialog open, has to call actions.record() itself,
    // since this would not return before the end.
    void record(GateDirection direction, GeoPoint at, bool correction = false)
    {
        answerPosition(at);
        QCoro::waitFor(actions.record(direction, correction));
    }
    // Types of the rows in the journal, in the order they were logged. Rows merely held since the
    // tap are in heldEvents() and are not counted here.
    [[nodiscard]] QStringList loggedTypes() const
    {
        QStringList types;
        for (const TerminalEvent &event : bed.backend.loggedEvents())
            types << event.eventType;
        return types;
    }
    // Roles of the points sent to the backend during the test. The pin seeded by the constructor
    // is not among them, so an empty list means that the action placed nothing.
    [[nodiscard]] QStringList placedPinRoles() const
    {
        QStringList roles;
        for (const PlacesBackend::NewTerminalPoint &point : bed.backend.createdPoints())
            roles << point.gateRole;
        return roles;
    }
};

// An answer for the place dialog, with the id derived from the name just as for the seeded gate.
LocationPickResult picked(const QString &name)
{
    return {.name = name, .locationId = GateLoader::slug(name)};
}

} // namespace

// The driver's manual entries and exits: the guards, the name of the place, the question of an
// entry far from the entry point, and what is applied and finalized.
class TestManualGateActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The full path of an entry without a known pin: the dialog names the place, the gate state
    // and the screen take the entry, and then the journal row, the entry pin, the report and the
    // remembered name follow.
    void anEntryNamedInTheDialogIsAppliedAndLogged()
    {
        ManualFixture fixture(false);
        fixture.prompts.places = {picked(deltaName)};
        fixture.record(GateDirection::in, gateEntry);

        QCOMPARE(fixture.prompts.placeQuestions.size(), 1);
        QCOMPARE(fixture.prompts.placeQuestions.first().mode, ManualGateDialogModel::Mode::in);
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.gates.lastGateLocation(), deltaName);
        QCOMPARE(fixture.host.current.inside, std::optional(gateEntry));
        QVERIFY(!fixture.host.sendingLog);
        QCOMPARE(fixture.host.records.size(), 1);
        // The row can be written after record() has returned, so this polls. The plain comparisons
        // below it depend on the row being there, as first() on an empty list would be invalid.
        QTRY_COMPARE(fixture.loggedTypes(), QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s});
        const TerminalEvent logged = fixture.bed.backend.loggedEvents().first();
        QCOMPARE(logged.terminalName, deltaName);
        QCOMPARE(logged.locationId, GateLoader::slug(deltaName));
        QCOMPARE(logged.containerNo, u"MSCU1234565"_s);
        // No entry pin was known: one is placed where the driver stands.
        QCOMPARE(fixture.placedPinRoles(), QStringList{u"entry"_s});
        QCOMPARE(fixture.bed.backend.createdPoints().first().coordinates, gateEntry.toText());
        QTRY_COMPARE(fixture.host.reports.size(), 1);
        QCOMPARE(fixture.host.reports.first().titleUk, u"🚧 РУЧНИЙ В'ЇЗД"_s);
        // A name chosen in the dialog is remembered, so it can be suggested the next time.
        QCOMPARE(fixture.suggestions.memoryNames(), QStringList{deltaName});
    }

    void aCancelledDialogRecordsNothing()
    {
        ManualFixture fixture;
        // An empty optional stands for a dismissed dialog. The tap is made 3000 metres from the
        // pin, because at the pin the GPS would name the place and there would be no dialog to
        // cancel.
        fixture.prompts.places = {std::nullopt};
        fixture.record(GateDirection::in, northOfDelta(3000));

        QCOMPARE(fixture.prompts.placeQuestions.size(), 1);
        QVERIFY(!fixture.gates.lastDirection());
        QVERIFY(!fixture.host.sendingLog);
        QVERIFY(fixture.bed.backend.createdPoints().isEmpty());
        QVERIFY(fixture.host.records.isEmpty());
    }

    // Without any position the tap records nothing, and the driver is told why.
    void aTapWithoutAPositionSaysWhyNothingWasRecorded()
    {
        ManualFixture fixture;
        // No position answer is queued either, so the tap has nothing to fall back on.
        fixture.positions.setAvailable(false);
        QCoro::waitFor(fixture.actions.record(GateDirection::in, false));

        QCOMPARE(fixture.prompts.positionlessCrossings, QList<bool>{true});
        QVERIFY(!fixture.gates.lastDirection());
        QVERIFY(fixture.bed.backend.loggedEvents().isEmpty());
        QVERIFY(!fixture.host.sendingLog);
    }

    // The tap is in the journal from the tap on, with the tap's time, while its position and
    // its place's name are still awaited, so that a program killed meanwhile keeps it: the
    // crossing's row completes that one row; a tap that records nothing takes it back.
    void aTapsRowIsHeldFromTheTap_data()
    {
        QTest::addColumn<GateDirection>("direction");
        QTest::addColumn<bool>("positioned");
        QTest::addColumn<bool>("named");
        // The name already in the row at the moment of the tap. An exit knows it from the gate
        // state; an entry does not know it until the GPS or the driver has named the place, so it
        // is empty there.
        QTest::addColumn<QString>("heldName");
        // The type of the finished row, or empty where the held row has to be taken back without a
        // trace.
        QTest::addColumn<QString>("logged");
        QTest::newRow("an exit from the place")
            << GateDirection::out << true << true << deltaName << u"📤 РУЧНИЙ ВИЇЗД"_s;
        QTest::newRow("an entry named in the dialog")
            << GateDirection::in << true << true << QString() << u"📥 РУЧНИЙ В'ЇЗД"_s;
        QTest::newRow("an entry whose dialog was cancelled")
            << GateDirection::in << true << false << QString() << QString();
        // The name would be available in this case, so the missing position alone is what makes
        // the tap record nothing.
        QTest::newRow("an entry without a position")
            << GateDirection::in << false << true << QString() << QString();
    }
    void aTapsRowIsHeldFromTheTap()
    {
        QFETCH(GateDirection, direction);
        QFETCH(bool, positioned);
        QFETCH(bool, named);
        QFETCH(QString, heldName);
        QFETCH(QString, logged);
        ManualFixture fixture;
        // An exit is accepted only from inside, so an entry comes first, and the clock then passes
        // the pause that follows a gate action.
        if (direction == GateDirection::out) {
            fixture.record(GateDirection::in, gateEntry);
            // Waits for the entry's row so that it is counted in "before": 1 for the exit's case
            // and 0 for the entries. Otherwise it could be taken for the row of the tap under
            // test.
            QTRY_COMPARE(fixture.loggedTypes().size(), 1);
            fixture.bed.clock.advance(GateActionsController::uiCooldown);
        }
        const qsizetype before = fixture.bed.backend.loggedEvents().size();
        fixture.prompts.places = {named ? std::optional(picked(u"Euromax"_s)) : std::nullopt};
        // Kept before the clock moves. The position arrives two seconds later and carries that
        // later time, so a row stamped with the position's time would differ from the tap's.
        const QDateTime tappedAt = fixture.bed.clock.now();
        const GeoPoint at = northOfDelta(3000);
        if (positioned)
            fixture.positions.enqueueAnswer(
                {PositionFix{at.lat, at.lng, 5, 0, tappedAt.addSecs(2)}, 2s});
        else
            // Neither the position nor its second, longer try comes.
            for (int tries = 0; tries < 2; ++tries)
                fixture.positions.enqueueAnswer({std::nullopt, 2s});
        // Not waited for: the task runs up to its first wait for the position and control comes
        // back here, which lets the checks below see the state in between.
        const QCoro::Task<> recording = plainTask(fixture.actions.record(direction, false));

        // The screen shows the tap at once.
        QCOMPARE(fixture.gates.pendingTap(),
                 std::optional(PendingGateTap{
                     .direction = direction,
                     .at = tappedAt,
                 }));
        const QList<TerminalEvent> held = fixture.bed.backend.heldEvents();
        // Exactly one row is held, even for the exit, whose earlier entry has already been
        // completed.
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first().eventType,
                 direction == GateDirection::in ? u"📥 РУЧНИЙ В'ЇЗД"_s : u"📤 РУЧНИЙ ВИЇЗД"_s);
        QCOMPARE(held.first().eventTime, tappedAt);
        QCOMPARE(held.first().terminalName, heldName);
        // The position is still on its way, so the held row has no coordinates yet.
        QCOMPARE(held.first().coordinates, QString());

        // Passes the time second by second. A position needs 2 seconds and the two failed tries
        // need 2 + 2 = 4, so ten steps are enough; the limit turns a recording that never ends
        // into a failed check instead of an endless loop.
        for (int second = 0; second < 10 && !recording.isReady(); ++second)
            fixture.bed.clock.advance(1s);
        QVERIFY(recording.isReady());
        QVERIFY(!fixture.gates.pendingTap());
        // Holds for both outcomes: a finished row has left the held list for the journal, and a
        // tap that recorded nothing has withdrawn its row.
        QVERIFY(fixture.bed.backend.heldEvents().isEmpty());
        if (logged.isEmpty()) {
            QCOMPARE(fixture.bed.backend.loggedEvents().size(), before);
            return;
        }
        QTRY_COMPARE(fixture.bed.backend.loggedEvents().size(), before + 1);
        const TerminalEvent written = fixture.bed.backend.loggedEvents().constLast();
        QCOMPARE(written.eventType, logged);
        // The same client id shows that the held row was completed and that no second row was
        // written beside it.
        QCOMPARE(written.clientEventId, held.first().clientEventId);
        QCOMPARE(written.eventTime, tappedAt);
        QCOMPARE(written.coordinates, at.toText());
        // An exit's road starts at the tap, not when its position came.
        if (direction == GateDirection::out) {
            // The exit is the last crossing of this test, so its road is the last effect; the
            // entry made beforehand may have added one of its own.
            const std::optional<OpenTransitSegment> road = fixture.host.transits.constLast().opened;
            QVERIFY(road);
            QCOMPARE(road->startedAt, tappedAt);
        }
    }

    // An entry while inside, or an exit while outside, is ignored unless it is a correction.
    void theGuardsRefuseWhatTheStateDoesNotAllow()
    {
        ManualFixture fixture;
        fixture.record(GateDirection::out, gateEntry);
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
        fixture.host.sendingLog = true;
        fixture.record(GateDirection::in, gateEntry);
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
        // Cleared again so that the next refusal can come only from the closed shift.
        fixture.host.sendingLog = false;
        fixture.host.shiftOpen = false;
        fixture.record(GateDirection::in, gateEntry);
        QCOMPARE(fixture.positions.currentPositionRequestCount(), 0);
    }

    // At the entry pin the GPS names the place: no dialog. The exit is from that place.
    void anEntryAtThePinAndTheExitNeedNoDialog()
    {
        ManualFixture fixture;
        fixture.record(GateDirection::in, gateEntry);
        QVERIFY(fixture.prompts.placeQuestions.isEmpty());
        QCOMPARE(fixture.gates.lastGateLocation(), deltaName);
        QVERIFY(fixture.prompts.farFromEntryQuestions.isEmpty());

        fixture.bed.clock.advance(GateActionsController::uiCooldown);
        // At 500 metres from the pin the exit still asks nothing, because its place comes from the
        // gate state and not from the position.
        fixture.record(GateDirection::out, northOfDelta(500));
        QVERIFY(fixture.prompts.placeQuestions.isEmpty());
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::out));
        QCOMPARE(fixture.gates.lastGateLocation(), deltaName);
        // The exit clears the point that the entry had stored as the place where the truck is
        // inside.
        QVERIFY(!fixture.host.current.inside);
        QTRY_COMPARE(fixture.loggedTypes(),
                     (QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s, u"📤 РУЧНИЙ ВИЇЗД"_s}));
        // The known entry pin stays; every exit places an exit pin.
        QCOMPARE(fixture.placedPinRoles(), (QStringList{u"entry"_s, u"exit"_s}));
    }

    // A manual exit places its pin only within an exit's reach of the place's known pins:
    // farther off it would be a pin of the place somewhere else. The exit itself counts alike.
    void anExitFarFromThePlacePlacesNoPin_data()
    {
        // Whether the engine knows the entry pin before the entry. If not, the point where the
        // entry was made is what the exit's distance is measured from.
        QTest::addColumn<bool>("pinsKnown");
        QTest::addColumn<double>("metres");
        QTest::addColumn<QStringList>("pins");
        QTest::newRow("beside the place") << true << 150.0 << QStringList{u"entry"_s, u"exit"_s};
        QTest::newRow("at the edge of the reach")
            << true << 590.0 << QStringList{u"entry"_s, u"exit"_s};
        // Together with the row before, this brackets the limit: 590 metres still gives an exit
        // pin and 700 no longer does.
        QTest::newRow("beyond the reach") << true << 700.0 << QStringList{u"entry"_s};
        QTest::newRow("1.5 km off") << true << 1500.0 << QStringList{u"entry"_s};
        // Where the engine knows no pin of the place, the entry's point counts as one.
        QTest::newRow("beside a place without pins")
            << false << 150.0 << QStringList{u"entry"_s, u"exit"_s};
        QTest::newRow("1.5 km off a place without pins")
            << false << 1500.0 << QStringList{u"entry"_s};
    }
    void anExitFarFromThePlacePlacesNoPin()
    {
        QFETCH(bool, pinsKnown);
        QFETCH(double, metres);
        QFETCH(QStringList, pins);
        ManualFixture fixture(pinsKnown);
        // Used only where the pin is unknown. With the pin loaded, the GPS names the place at the
        // gate and the answer stays unused.
        fixture.prompts.places = {picked(deltaName)};
        fixture.record(GateDirection::in, gateEntry);
        fixture.bed.clock.advance(GateActionsController::uiCooldown);
        fixture.record(GateDirection::out, northOfDelta(metres));

        // Direction, place and journal rows are the same for each distance; only the list of pins
        // below depends on it.
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::out));
        QCOMPARE(fixture.gates.lastGateLocation(), deltaName);
        QTRY_COMPARE(fixture.loggedTypes(),
                     (QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s, u"📤 РУЧНИЙ ВИЇЗД"_s}));
        QCOMPARE(fixture.placedPinRoles(), pins);
    }

    // A crossing at a known place saves its profile with the place's own kind, not the kind the
    // screen's place or the destination carried (terminal by default).
    void aKnownPlaceKeepsItsKind()
    {
        ManualFixture fixture;
        // Has to be set before the entry, since the crossing reads the kind when it saves the
        // profile. The recording screen gives "terminal" as the destination's type, so a wrong
        // source would show.
        fixture.bed.places.setLocationProfileTypes(
            {{GateLoader::slug(deltaName), u"other:customs scan"_s}});
        fixture.record(GateDirection::in, gateEntry);
        // The profile is written as name, id and kind separated by bars. The kind keeps its full
        // text there, while the screen's place gets just the general type "other".
        QTRY_COMPARE(
            fixture.bed.backend.profileWrites(),
            QStringList{deltaName + u'|' + GateLoader::slug(deltaName) + u"|other:customs scan"_s});
        QCOMPARE(fixture.host.current.currentType, LocationType::other);
    }

    // Where the entry stands against the place's entry point decides the pin, asking the
    // driver when it is far off and outside the yard.
    void theEntryPointDistanceDecidesThePin_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<std::optional<FarFromEntryPinChoice>>("answer");
        QTest::addColumn<std::optional<FarFromEntryPinQuestion>>("asked");
        QTest::addColumn<QStringList>("pins");

        // The question expected at a given distance; place and the inside flag are the same in all
        // rows that ask.
        const auto question = [](double metres) {
            return std::optional(FarFromEntryPinQuestion{
                .locationName = deltaName, .probablyInside = true, .metres = metres});
        };
        // The empty values need their full type: a table cell must match the type of its column,
        // and a bare std::nullopt has a type of its own.
        const std::optional<FarFromEntryPinQuestion> none;
        const std::optional<FarFromEntryPinChoice> noAnswer;
        QTest::newRow("near the entry point")
            << 50.0 << false << noAnswer << none << QStringList{u"entry"_s};
        // At 600 metres the truck is too far off for an entry pin but still counts as in the yard,
        // so neither a pin nor a question follows. The 50 metre row gets its pin and the 3000
        // metre rows get the question.
        QTest::newRow("far, inside the yard")
            << 600.0 << false << noAnswer << none << QStringList{};
        QTest::newRow("outside the yard: the entry point is here")
            << 3000.0 << false << std::optional(FarFromEntryPinChoice::correctEntry)
            << question(3000) << QStringList{u"entry"_s};
        QTest::newRow("outside the yard: a parking place")
            << 3000.0 << false << std::optional(FarFromEntryPinChoice::markParking)
            << question(3000) << QStringList{u"parking"_s};
        QTest::newRow("outside the yard: the status alone")
            << 3000.0 << false << std::optional(FarFromEntryPinChoice::skip) << question(3000)
            << QStringList{};
        // Dismissing the question has the same result as choosing the status alone: the entry is
        // counted and no pin is placed.
        QTest::newRow("outside the yard: dismissed")
            << 3000.0 << false << noAnswer << question(3000) << QStringList{};
        // A correction is asked the same question as an ordinary entry.
        QTest::newRow("a correction outside the yard")
            << 3000.0 << true << std::optional(FarFromEntryPinChoice::correctEntry)
            << question(3000) << QStringList{u"entry"_s};
    }
    void theEntryPointDistanceDecidesThePin()
    {
        QFETCH(double, metres);
        QFETCH(bool, correction);
        QFETCH(std::optional<FarFromEntryPinChoice>, answer);
        QFETCH(std::optional<FarFromEntryPinQuestion>, asked);
        QFETCH(QStringList, pins);

        ManualFixture fixture;
        // Far from the pin the GPS names no place: the driver does.
        fixture.prompts.places = {picked(deltaName)};
        // Queued in each row, also where no question is expected; the count of questions below
        // tells whether it was needed.
        fixture.prompts.farFromEntryAnswers = {answer};
        fixture.record(GateDirection::in, northOfDelta(metres), correction);

        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.prompts.farFromEntryQuestions.size(), asked ? 1 : 0);
        if (asked) {
            const FarFromEntryPinQuestion shown = fixture.prompts.farFromEntryQuestions.first();
            QCOMPARE(shown.locationName, asked->locationName);
            QCOMPARE(shown.probablyInside, asked->probablyInside);
            // The distance is calculated back from coordinates, so 3000 metres may return with a
            // small fraction; whole metres are compared.
            QCOMPARE(qRound(shown.metres), qRound(asked->metres));
        }
        // The pin follows the journal row, so the row is awaited first. An empty list of pins
        // checked earlier could pass simply because the follow-ups had not started.
        QTRY_VERIFY(!fixture.loggedTypes().isEmpty());
        QCOMPARE(fixture.placedPinRoles(), pins);
    }

    // Tapping entry for the place just left, still in its yard, puts the truck back inside
    // without a dialog, an undo record, a pin or a report; the journal has the entry, so the
    // exit before it does not stand alone.
    void reEnteringThePlaceJustLeftIsQuietButLogged()
    {
        ManualFixture fixture;
        // Sets the state directly, without a tap, so the exit leaves no journal row and the only
        // row expected below is that of the entry.
        fixture.gates.applyCrossing(GateDirection::out, deltaName, true, u"delta-terminal_exit"_s);
        const QDateTime tapped = fixture.bed.clock.now();
        fixture.record(GateDirection::in, northOfDelta(300));

        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.gates.lastGateLocation(), deltaName);
        QVERIFY(fixture.prompts.placeQuestions.isEmpty());
        // No undo record, in contrast to an ordinary entry, which adds one.
        QVERIFY(fixture.host.records.isEmpty());
        QVERIFY(!fixture.host.sendingLog);
        QTRY_COMPARE(fixture.loggedTypes(), QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s});
        const TerminalEvent logged = fixture.bed.backend.loggedEvents().first();
        QCOMPARE(logged.terminalName, deltaName);
        QCOMPARE(logged.locationId, GateLoader::slug(deltaName));
        QCOMPARE(logged.eventTime, tapped);
        QVERIFY(fixture.host.reports.isEmpty());
        QVERIFY(fixture.bed.backend.createdPoints().isEmpty());
        // An arrival on the CMR, as in the shift report, which has the entry buffered.
        QVERIFY(fixture.host.steps.contains(u"cmr IN "_s + deltaName));
    }

    // The driver may take a while to name the place: the shift report's crossing keeps the
    // time he tapped, as the journal's row does.
    void aNamedCrossingKeepsTheTapTimeForTheShiftReport()
    {
        ManualFixture fixture(false);
        // The crossing goes to the engine's buffer for the shift report, so tracking has to run
        // before the tap for savedBuffer() to have it.
        QCoro::waitFor(fixture.engine->startTracking(fixture.bed.trackingStart()));
        // Keeps the dialog open until released() is emitted, which gives the test time to move the
        // clock while the question is unanswered.
        fixture.prompts.holdPlaceQuestions = true;
        fixture.prompts.places = {picked(deltaName)};
        const QDateTime tapped = fixture.bed.clock.now();
        const QDateTime leftTheYard = tapped.addSecs(-3600);
        // Opens a road an hour before the tap, so that the entry has one to close and its end time
        // can be checked.
        fixture.gates.openOnRoad(u"Yard"_s, leftTheYard);
        fixture.answerPosition(gateEntry);
        // The fixture's own record() would block here for good, as the dialog is not answered
        // until the signal below.
        auto recording = fixture.actions.record(GateDirection::in);
        QTRY_COMPARE(fixture.prompts.placeQuestions.size(), 1);
        // From here the clock reads tapped + 15 seconds. A timestamp taken when the name arrives
        // would be 15 seconds late in the journal, the buffer or the road's end.
        fixture.bed.clock.advance(15s);
        Q_EMIT fixture.prompts.released();
        // A QCoro task can be moved but not copied, so it is handed over to the wait.
        QCoro::waitFor(std::move(recording));

        QTRY_COMPARE(fixture.loggedTypes(), QStringList{u"📥 РУЧНИЙ В'ЇЗД"_s});
        QCOMPARE(fixture.bed.backend.loggedEvents().first().eventTime, tapped);
        const QList<GateCrossingEvent> buffer = fixture.bed.savedBuffer();
        QCOMPARE(buffer.size(), 1);
        QCOMPARE(buffer.first().type, GateEventType::entry);
        // The buffered crossing agrees with the journal row, so both give the same arrival time.
        QCOMPARE(buffer.first().timestamp, tapped);
        // The road ended at the tap, not when the driver had named the place.
        QCOMPARE(fixture.host.transits.size(), 1);
        const std::optional<ClosedTransitSegment> road = fixture.host.transits.first().closed;
        QVERIFY(road);
        QCOMPARE(road->startedAt, leftTheYard);
        QCOMPARE(road->endedAt, tapped);
    }

    // The entry's row stored at once or kept in the offline queue: the pin and the fleet
    // report follow, and the row says when the driver tapped. Neither: the driver is told and
    // the entry stays in the undo stack to be taken back and recorded again.
    void theFollowUpsGoOnOnceTheRowIsKept_data()
    {
        QTest::addColumn<WriteResult>("write");
        // True where the row is certain to be kept, whether in the backend or in the offline
        // queue; a write that failed but was queued counts as kept.
        QTest::addColumn<bool>("followedUp");
        QTest::newRow("stored") << WriteResult{true, 201} << true;
        QTest::newRow("queued offline") << WriteResult{false, 0, true} << true;
        QTest::newRow("refused and not queued") << WriteResult{false, 0} << false;
    }
    void theFollowUpsGoOnOnceTheRowIsKept()
    {
        QFETCH(WriteResult, write);
        QFETCH(bool, followedUp);
        ManualFixture fixture(false);
        fixture.prompts.places = {picked(deltaName)};
        // Queued before the tap so that the write of the entry's row meets it.
        fixture.bed.backend.enqueueWriteResult(write);
        fixture.record(GateDirection::in, gateEntry);

        // State and undo record are checked in all three cases: the entry is applied whatever
        // becomes of its row.
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.host.records.size(), 1);
        if (followedUp) {
            QTRY_COMPARE(fixture.host.reports.size(), 1);
            QCOMPARE(fixture.placedPinRoles(), QStringList{u"entry"_s});
            QVERIFY(fixture.prompts.unloggedCrossings.isEmpty());
        } else {
            // The driver sees the type of the crossing and the place, "📥 РУЧНИЙ В'ЇЗД Delta
            // Terminal", so he knows which one is not in the journal.
            QTRY_COMPARE(fixture.prompts.unloggedCrossings,
                         QStringList{u"📥 РУЧНИЙ В'ЇЗД "_s + deltaName});
            QVERIFY(fixture.host.reports.isEmpty());
            QVERIFY(fixture.bed.backend.createdPoints().isEmpty());
        }
    }

    // A correction always asks for the name and is logged as a correction.
    void aCorrectionAsksAndIsLoggedAsOne()
    {
        ManualFixture fixture;
        fixture.prompts.places = {picked(deltaName)};
        // Made right at the known pin, where an ordinary entry would take the name from the GPS
        // without asking.
        fixture.record(GateDirection::in, gateEntry, true);

        QCOMPARE(fixture.prompts.placeQuestions.size(), 1);
        QTRY_COMPARE(fixture.loggedTypes(), QStringList{u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s});
        QTRY_COMPARE(fixture.host.reports.size(), 1);
        QCOMPARE(fixture.host.reports.first().titleEn, u"🛠 ENTRY CORRECTION"_s);
    }

    // The hub's manual entry and exit are recorded, and during the pause after a manual gate
    // action the gate-changing ones drop, the long presses' menus among them; the instructions
    // go to the screen at once.
    void theDispatcherHandsActionsOn()
    {
        ManualFixture fixture;
        LocationHubDispatcher dispatcher(fixture.gates, fixture.actions, fixture.corrections,
                                         fixture.pins, fixture.extras);
        // Collects the actions that the dispatcher passes on to the screen instead of handling
        // itself.
        QSignalSpy routed(&dispatcher, &LocationHubDispatcher::routeActionChosen);

        fixture.answerPosition(gateEntry);
        dispatcher.handle(LocationHubAction::gateIn);
        // handle() starts the entry and does not wait for it, so the gate state is polled.
        QTRY_COMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        // The clock has not moved since the entry, so the pause is still on and this shows that
        // the instructions are not subject to it.
        dispatcher.handle(LocationHubAction::openInstructions);
        QCOMPARE(routed.size(), 1);
        QCOMPARE(routed.takeFirst().first().value<LocationHubAction>(),
                 LocationHubAction::openInstructions);

        // Capturing starts only now, so lines logged during the entry above are not counted.
        const LogCapture log;
        dispatcher.handle(LocationHubAction::arrivalMenu);
        // The truck is inside, so the state would allow this exit; the pause is what drops it.
        dispatcher.handle(LocationHubAction::gateOut);
        // One line for the arrival menu and one for the exit.
        QCOMPARE(log.linesStartingWith(u"[GateActions] skip gate UI"_s).size(), 2);
        QCOMPARE(fixture.prompts.arrivalExtrasShown, 0);
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        fixture.bed.clock.advance(GateActionsController::uiCooldown);
        // The same action that was dropped above goes through once the pause is over.
        dispatcher.handle(LocationHubAction::arrivalMenu);
        QTRY_COMPARE(fixture.prompts.arrivalExtrasShown, 1);
    }
    // A queue report: inside a place it only repeats the signal; elsewhere it names the place
    // (destination, GPS pin, or the driver) and counts the truck inside, without an entry pin.
    void aQueueReport_data()
    {
        QTest::addColumn<bool>("inside");
        // The place left last, on the road since; none before any crossing.
        QTest::addColumn<QString>("leftFrom");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<double>("metresFromGate");
        QTest::addColumn<QString>("answered");
        // The place expected in the journal and the fleet report; empty where the report comes to
        // nothing.
        QTest::addColumn<QString>("queuedAt");
        QTest::addColumn<int>("dialogs");
        // True where the report itself counts the truck inside and so adds an undo record; false
        // for the repeated signal and for reports that come to nothing.
        QTest::addColumn<bool>("arrived");

        const QString plaza = u"Maasvlakte Plaza"_s;
        QTest::newRow("inside: the signal repeated")
            << true << QString() << QString() << 0.0 << QString() << deltaName << 0 << false;
        // The truck stands at Delta's gate with 0 metres to the pin, yet the destination wins, so
        // the order is destination, GPS, place left last, driver.
        QTest::newRow("to a destination, the GPS at another place")
            << false << plaza << u"Euromax"_s << 0.0 << QString() << u"Euromax"_s << 0 << true;
        QTest::newRow("at a GPS place")
            << false << plaza << QString() << 0.0 << QString() << deltaName << 0 << true;
        // At 5000 metres from the gate the GPS names nothing, and the place left last is used
        // before the driver is asked.
        QTest::newRow("no GPS place: the place left last")
            << false << plaza << QString() << 5000.0 << QString() << plaza << 0 << true;
        QTest::newRow("nowhere known: the driver names it")
            << false << QString() << QString() << 5000.0 << u"Waalhaven"_s << u"Waalhaven"_s << 1
            << true;
        // The driver is asked and answers, but a generic name does not say where the queue is, so
        // it ends like a dismissed dialog: one question and no report.
        QTest::newRow("a generic depot named: nothing")
            << false << QString() << QString() << 5000.0 << u"База"_s << QString() << 1 << false;
        QTest::newRow("the name dialog dismissed: nothing")
            << false << QString() << QString() << 5000.0 << QString() << QString() << 1 << false;
    }
    void aQueueReport()
    {
        QFETCH(bool, inside);
        QFETCH(QString, leftFrom);
        QFETCH(QString, destination);
        QFETCH(double, metresFromGate);
        QFETCH(QString, answered);
        QFETCH(QString, queuedAt);
        QFETCH(int, dialogs);
        QFETCH(bool, arrived);

        ManualFixture fixture;
        fixture.host.destination = destination;
        // The starting state is applied directly and writes no journal row, so the queue's row is
        // the only one expected later.
        if (inside)
            fixture.gates.applyCrossing(GateDirection::in, deltaName, true,
                                        u"delta-terminal_entry"_s);
        else if (!leftFrom.isEmpty())
            fixture.gates.applyCrossing(GateDirection::out, leftFrom, true);
        // Kept for the cases that come to nothing, in which the direction has to stay as it was:
        // "out" or, before any crossing, empty.
        const std::optional<GateDirection> gateActionBefore = fixture.gates.lastDirection();
        // With no answer queued, the scripted dialog behaves as dismissed.
        if (!answered.isEmpty())
            fixture.prompts.places = {picked(answered)};
        fixture.answerPosition(northOfDelta(metresFromGate));

        QCoro::waitFor(fixture.queue.report());

        QCOMPARE(fixture.prompts.placeQuestions.size(), dialogs);
        QVERIFY(!fixture.host.sendingLog);
        QVERIFY(!fixture.gates.isBusy());
        // A report without a usable place leaves neither a journal row nor a fleet report, and the
        // gate state is unchanged.
        if (queuedAt.isEmpty()) {
            QVERIFY(fixture.bed.backend.loggedEvents().isEmpty());
            QCOMPARE(fixture.gates.lastDirection(), gateActionBefore);
            QVERIFY(fixture.fleetSink.reports.isEmpty());
            return;
        }
        QTRY_COMPARE(fixture.loggedTypes(), QStringList{u"📍 СТАВ У ЧЕРГУ"_s});
        const TerminalEvent logged = fixture.bed.backend.loggedEvents().first();
        QCOMPARE(logged.terminalName, queuedAt);
        QCOMPARE(logged.locationId, GateLoader::slug(queuedAt));
        // A repeated signal names no address: the journal's default stands.
        QCOMPARE(logged.addressGps, arrived ? queuedAt : TerminalEvent::defaultAddressGps());
        QTRY_COMPARE(fixture.fleetSink.reports.size(), 1);
        QCOMPARE(fixture.fleetSink.reports.first().event, ReportEventId::queue);
        QVERIFY(fixture.fleetSink.reports.first().text.contains(queuedAt));

        // True for both kinds: the repeated signal was inside already and the arrival has just
        // become so.
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.gates.lastGateLocation(), queuedAt);
        // The queue is not the gate: no pin is placed or confirmed.
        QVERIFY(fixture.bed.backend.createdPoints().isEmpty());
        QVERIFY(fixture.bed.backend.pointConfirmations().isEmpty());
        QCOMPARE(fixture.host.records.size(), arrived ? 1 : 0);
        if (arrived) {
            // The road ends at the queue without a journalled end, and its undo record carries
            // no road to put back.
            QVERIFY(!fixture.gates.onRoadStartedAt());
            QVERIFY(!fixture.host.steps.contains(u"transit"_s));
            QVERIFY(!fixture.host.records.first().onRoadStartedAt);
            QCOMPARE(fixture.host.records.first().locationName, queuedAt);
            QCOMPARE(fixture.host.current.insideName, queuedAt);
            // The time in the terminal runs from the queue on, not from a later gate.
            QVERIFY(fixture.gates.terminalStartedAt());
            QVERIFY(fixture.host.steps.contains(u"sound"_s));
        }
    }

    // Each extra of the long presses' sheets runs its own step: the queue, the pin question or
    // the exit pin where the truck stands, or the route's dialogs of the screen; a sheet closed
    // without a choice does nothing.
    void theLongPressExtrasEachRunTheirStep_data()
    {
        QTest::addColumn<bool>("arrival");
        // A plain int, because the two sheets have different enums and share one column; "arrival"
        // tells which enum it is converted back to.
        QTest::addColumn<std::optional<int>>("choice");
        // The one step expected, or empty where the sheet was closed without a choice.
        QTest::addColumn<QString>("ran");
        QTest::newRow("queue") << true << std::optional<int>(int(ArrivalMenuAction::queue))
                               << u"queue logged"_s;
        QTest::newRow("adjust gate")
            << true << std::optional<int>(int(ArrivalMenuAction::adjustGate))
            << u"gate point question"_s;
        QTest::newRow("new location")
            << true << std::optional<int>(int(ArrivalMenuAction::newLocation))
            << u"screen manageRoute"_s;
        QTest::newRow("arrival closed") << true << std::optional<int>() << QString();
        QTest::newRow("adjust exit")
            << false << std::optional<int>(int(DepartureMenuAction::adjustExit)) << u"exit pin"_s;
        QTest::newRow("add planned stop")
            << false << std::optional<int>(int(DepartureMenuAction::addPlannedStop))
            << u"screen addRouteStop"_s;
        QTest::newRow("departure closed") << false << std::optional<int>() << QString();
    }
    void theLongPressExtrasEachRunTheirStep()
    {
        QFETCH(bool, arrival);
        QFETCH(std::optional<int>, choice);
        QFETCH(QString, ran);
        ManualFixture fixture;
        // Starts inside the place, so the queue choice repeats the signal without a dialog, and
        // the exit pin has a place to belong to.
        fixture.gates.applyCrossing(GateDirection::in, deltaName, true, u"delta-terminal_entry"_s);
        QStringList seen;
        connect(&fixture.extras, &GateExtrasMenus::routeActionChosen, this,
                [&seen](LocationHubAction routed) {
                    seen << u"screen "_s + QVariant::fromValue(routed).toString();
                });
        if (arrival)
            fixture.prompts.arrivalExtras
                = {choice ? std::optional(ArrivalMenuAction(*choice)) : std::nullopt};
        else
            fixture.prompts.departureExtras
                = {choice ? std::optional(DepartureMenuAction(*choice)) : std::nullopt};
        fixture.answerPosition(gateEntry);

        QCoro::waitFor(arrival ? fixture.extras.arrivalMenu() : fixture.extras.departureMenu());

        if (fixture.loggedTypes().contains(u"📍 СТАВ У ЧЕРГУ"_s))
            seen << u"queue logged"_s;
        if (!fixture.prompts.gatePointQuestions.isEmpty())
            seen << u"gate point question"_s;
        // Compares the whole list, so an entry pin placed along with the exit pin would not pass
        // as this step.
        if (fixture.placedPinRoles() == QStringList{u"exit"_s})
            seen << u"exit pin"_s;
        // The comparison is exact in both directions: the chosen step ran, and none of the other
        // observed ones ran with it.
        QCOMPARE(seen, ran.isEmpty() ? QStringList() : QStringList{ran});
        QVERIFY(!fixture.host.sendingLog);
    }

    // Every action of the hub reaches its own handler, told apart by what each one does first:
    // the screen's dialogs, the corrections' menu, a crossing, a long press's sheet, or the
    // question about the nearest pin.
    void everyHubActionReachesItsHandler_data()
    {
        QTest::addColumn<LocationHubAction>("action");
        // The state in which the action makes sense: an entry is accepted only from outside, and
        // an exit or the undoing of an entry needs the truck inside.
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QString>("handled");

        QTest::newRow("manage route")
            << LocationHubAction::manageRoute << false << u"screen manageRoute"_s;
        QTest::newRow("add route stop")
            << LocationHubAction::addRouteStop << false << u"screen addRouteStop"_s;
        QTest::newRow("slot without action")
            << LocationHubAction::routeSlot << false << u"screen routeSlot"_s;
        QTest::newRow("correct status")
            << LocationHubAction::correctStatus << true << u"status menu"_s;
        // Undoing the entry is visible as the direction turning from "in" to "out", the same trace
        // as that of the exit below.
        QTest::newRow("undo false entry")
            << LocationHubAction::undoFalseIn << true << u"gate OUT"_s;
        QTest::newRow("instructions")
            << LocationHubAction::openInstructions << true << u"screen openInstructions"_s;
        QTest::newRow("navigate") << LocationHubAction::navigate << false << u"screen navigate"_s;
        QTest::newRow("gate in") << LocationHubAction::gateIn << false << u"gate IN"_s;
        QTest::newRow("gate out") << LocationHubAction::gateOut << true << u"gate OUT"_s;
        QTest::newRow("arrival menu")
            << LocationHubAction::arrivalMenu << false << u"arrival extras"_s;
        QTest::newRow("departure menu")
            << LocationHubAction::departureMenu << true << u"departure extras"_s;
        QTest::newRow("nothing here")
            << LocationHubAction::nothingHere << true << u"nothing here question"_s;
        QTest::newRow("confirm pin")
            << LocationHubAction::confirmPin << true << u"gate point question"_s;
    }
    void everyHubActionReachesItsHandler()
    {
        QFETCH(LocationHubAction, action);
        QFETCH(bool, inside);
        QFETCH(QString, handled);

        ManualFixture fixture;
        if (inside)
            fixture.gates.applyCrossing(GateDirection::in, deltaName, true,
                                        u"delta-terminal_entry"_s);
        // Empty for the cases that start outside, so a first entry counts as a change, and the
        // direction set up above does not.
        const std::optional<GateDirection> before = fixture.gates.lastDirection();
        LocationHubDispatcher dispatcher(fixture.gates, fixture.actions, fixture.corrections,
                                         fixture.pins, fixture.extras);
        QStringList seen;
        connect(&dispatcher, &LocationHubDispatcher::routeActionChosen, this,
                [&seen](LocationHubAction routed) {
                    seen << u"screen "_s + QVariant::fromValue(routed).toString();
                });
        // Two answers, so that a handler asking for the position a second time gets one too;
        // handlers that ask less leave them unused.
        fixture.answerPosition(gateEntry);
        fixture.answerPosition(gateEntry);

        dispatcher.handle(action);
        // Reads the fixture anew at each call, so it can be polled until something shows and then
        // called again for the final comparison.
        const auto observe = [&] {
            QStringList found = seen;
            if (!fixture.prompts.statusMenus.isEmpty())
                found << u"status menu"_s;
            // Reported only if the direction differs from the one at the start; otherwise each
            // case that starts inside would show a crossing.
            if (const std::optional<GateDirection> now = fixture.gates.lastDirection();
                now && now != before)
                found << u"gate "_s + GateDirections::toWire(*now);
            if (fixture.prompts.arrivalExtrasShown > 0)
                found << u"arrival extras"_s;
            if (fixture.prompts.departureExtrasShown > 0)
                found << u"departure extras"_s;
            if (!fixture.prompts.nothingHereQuestions.isEmpty())
                found << u"nothing here question"_s;
            if (!fixture.prompts.gatePointQuestions.isEmpty())
                found << u"gate point question"_s;
            return found;
        };
        QTRY_VERIFY(!observe().isEmpty());
        // After the first trace, a further second and the pending events give any other handler
        // the chance to show itself before the exact comparison.
        fixture.bed.clock.advance(1s);
        QCoreApplication::processEvents();
        QCOMPARE(observe(), QStringList{handled});
    }

    // The route's actions and navigation go to the screen's dialogs.
    void theRouteActionsGoToTheScreen()
    {
        ManualFixture fixture;
        LocationHubDispatcher dispatcher(fixture.gates, fixture.actions, fixture.corrections,
                                         fixture.pins, fixture.extras);
        QSignalSpy routed(&dispatcher, &LocationHubDispatcher::routeActionChosen);
        // The order matters: the signals are compared with this list one by one below.
        const QList<LocationHubAction> route{
            LocationHubAction::manageRoute, LocationHubAction::routeSlot,
            LocationHubAction::addRouteStop, LocationHubAction::navigate};
        for (const LocationHubAction action : route)
            dispatcher.handle(action);
        QTRY_COMPARE(routed.size(), int(route.size()));
        for (qsizetype i = 0; i < route.size(); ++i)
            QCOMPARE(routed.at(i).at(0).value<LocationHubAction>(), route.at(i));
    }
};

// These tests need an event loop but no windows, so the main function without a GUI is enough. The
// moc file is included below it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestManualGateActions)
#include "tst_manual_gate_actions.moc"
