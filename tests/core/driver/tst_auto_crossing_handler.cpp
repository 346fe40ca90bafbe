/*
 * Drives the handler of automatic gate crossings and compares what it did with exact expectations.
 * HandlerFixture joins the handler to an engine, gate state, trip and status pusher on one test
 * bed, and to a host that writes the calls it gets into one list of steps. A test hands in a
 * crossing, an answer or a mistake report, then reads that list, the gate state, the signals and
 * what reached the backend. Later work, such as the confirmation of a pin, falls due as the test
 * advances the bed's clock. Where no Translation is installed, the expected texts are Ukrainian.
 */
#include "core/driver/auto_crossing_handler.h"
#include "core/driver/crossing_steps_host.h"
#include "core/driver/crossing_undo_host.h"
#include "core/driver/driver_busy_state.h"
#include "core/driver/driver_event_log.h"
#include "core/driver/driver_scene_host.h"
#include "core/driver/live_status_pusher.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/translation.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "memory_preference_store.h"
#include "scripted_position_source.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// QVariant carries these types through the signal spies and the data columns. The macro has to
// stand outside any namespace, and the optional needs a declaration apart from the type it holds.
Q_DECLARE_METATYPE(GateCrossingUiEvent)
Q_DECLARE_METATYPE(PinRelevanceFade)
Q_DECLARE_METATYPE(std::optional<PinRelevanceFade>)
Q_DECLARE_METATYPE(CrossingNotice)
Q_DECLARE_METATYPE(GateRoleQuestion)

namespace {

const QString crossingDriverPhone = u"31611100006"_s;
// The full label of the crossing. The handler shows and stores the place without the part from the
// dash on, which is terminalName; tests that expect one or the other show which of the two a step
// uses.
const QString terminalLabel = u"Delta Terminal — poort 3"_s;
const QString terminalName = u"Delta Terminal"_s;

// The screen around the handler: what it was told, in order, and the state it holds.
class RecordingCrossingHost final : public QObject,
                                    public DriverSceneHost,
                                    public CrossingStepsHost,
                                    public CrossingUndoHost
{
public:
    // The host gives these values back when the handler asks. A test sets them before the call
    // they are meant for.
    bool shiftOpen = true;
    bool applyingStackAction = false;
    LocationType destination = LocationType::warehouse;
    DriverPlace current;
    // One list for all three interfaces, so the order of a save, a sound and a report can be
    // compared even though they arrive through different ones.
    QStringList steps;
    QList<AutoCrossingRecord> records;
    QList<AutoCrossingReport> reports;
    QList<PinRelevanceFade> fades;
    // The corrections refuse to take a crossing back.
    bool refuseUndo = false;

    bool isShiftOpen() const override { return shiftOpen; }
    bool isApplyingStackAction() const override { return applyingStackAction; }
    LocationType destinationType() const override { return destination; }
    DriverPlace place() const override { return current; }
    // Keeps the place as well as noting the step, so place() gives the handler at the next
    // crossing what it set at the last one.
    void setPlace(const DriverPlace &place) override
    {
        current = place;
        steps << u"place"_s;
    }
    QString destinationName() const override { return {}; }
    QString containerText() const override { return {}; }
    void persistGateState() override { steps << u"save gate"_s; }
    void persistLocalState() override { steps << u"save driver"_s; }
    void refreshScreen() override { steps << u"refresh"_s; }
    // The step holds the number of the sound; soundStep() builds the same text for the expected
    // lists, and the two must stay alike.
    void playSound(DriverSound sound) override
    {
        steps << u"sound "_s + QString::number(int(sound));
    }
    void clearDestinationForArrival() override { steps << u"clear destination"_s; }
    void resetBreakTracker() override { steps << u"reset break"_s; }
    void markRouteHeadVisited(const QString &placeName) override
    {
        steps << u"route head "_s + placeName;
    }
    void promptAliasMerge(const QString &placeName) override { steps << u"alias "_s + placeName; }
    // The record is kept whole next to its step, since the step alone would not show what was
    // recorded.
    void recordUndoableCrossing(const AutoCrossingRecord &record) override
    {
        records << record;
        steps << u"record"_s;
    }
    void logTransitEffect(const TransitGateEffect &, const QString &coordinates) override
    {
        steps << u"transit "_s + coordinates;
    }
    void sendFleetReport(const AutoCrossingReport &report) override
    {
        reports << report;
        steps << u"report"_s;
    }
    // An empty id leaves two blanks in a row in the step, as in "cmr OUT  Delta Terminal".
    void stampCmrTerminalTime(GateDirection direction, const QString &locationId,
                              const QString &placeName) override
    {
        steps << u"cmr %1 %2 %3"_s.arg(GateDirections::toWire(direction), locationId, placeName);
    }
    void refinePlaceAfterCrossing(const GateCrossingUiEvent &) override { steps << u"refine"_s; }
    void advanceRouteAfterDeparture() override { steps << u"advance route"_s; }
    void refreshDayCounters(bool) override { steps << u"day counters"_s; }
    // The body waits for nothing. aMistakeIsUndone() relies on that, as it compares the steps
    // right after the call without running an event loop.
    Guarded<> undoRouteOfFalseCrossing() override
    {
        steps << u"undo route"_s;
        co_return;
    }
    // The result tells the handler whether the crossing was taken back. On false it must leave out
    // the undo of the route, while the attempt still shows as a step.
    Guarded<bool> undoFalseAutoIn() override
    {
        steps << u"undo entry"_s;
        co_return !refuseUndo;
    }
    // The flag goes into the step, so a test sees that the handler asked for the correction
    // without the cleanup dialog: true gives "still inside without pin cleanup".
    Guarded<bool> restoreStillInsideCorrection(bool skipPinCleanupDialog) override
    {
        steps << u"still inside "_s + (skipPinCleanupDialog ? u"without"_s : u"with"_s)
                + u" pin cleanup"_s;
        co_return !refuseUndo;
    }
    Guarded<> fadePinRelevance(PinRelevanceFade fade) override
    {
        fades << fade;
        steps << u"fade"_s;
        co_return;
    }
};

QString soundStep(DriverSound sound)
{
    return u"sound "_s + QString::number(int(sound));
}

// Makes a crossing at a fixed position whose role agrees with its direction: in gives "entry", out
// gives "exit". A test overrides the ids to try blank or padded ones, and sets askRole itself when
// it wants the question.
GateCrossingUiEvent crossing(GateDirection direction, const QString &gateId = u"g-17"_s,
                             const QString &locationId = u"delta"_s)
{
    return {.direction = direction,
            .label = terminalLabel,
            .lat = 51.95,
            .lng = 4.05,
            .locationId = locationId,
            .gateId = gateId,
            .gateRole = direction == GateDirection::in ? u"entry"_s : u"exit"_s,
            .speedMps = 3.5};
}

// The handler over the engine, gate state, trip and live status of a geofence test bed, and a
// recording screen; the notices it showed and the questions it asked are kept too.
struct HandlerFixture
{
    // Members are built from top to bottom and destroyed in reverse, and the later ones hold on to
    // the earlier ones. The bed therefore stays first, and the handler comes after all that it is
    // given.
    GeofenceTestBed bed;
    ScriptedPositionSource positions{bed.clock};
    QNetworkAccessManager network;
    GeocodingService geocoding{network, QUrl()};
    std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(positions);
    GateActionsController gates{{*engine, bed.clock, bed.places}};
    TripController trip{{bed.backend, positions, bed.preferences, bed.clock}};
    // The shift is always open for the pusher. Setting host.shiftOpen to false closes it for the
    // handler and leaves these inputs as they are.
    LiveStatusPusher pusher{{trip, bed.backend, geocoding, positions, bed.clock, bed.places},
                            [] { return LiveStatusInputs{.shiftOpen = true}; }};
    DriverEventLog eventLog{bed.backend, [] { return DriverLogStamp{}; }};
    TerminalSuggestionsService suggestions{bed.preferences};
    RecordingCrossingHost host;
    DriverBusyState busy{bed.clock, [] { return DriverLogStamp{}; }};
    // The host is passed three times, once for each interface it implements; the second argument
    // of that group is the busy state.
    AutoCrossingHandler handler{{*engine, gates, trip, pusher, eventLog, bed.backend, positions,
                                 geocoding, suggestions, bed.places, bed.clock},
                                {host, busy, host, host},
                                crossingDriverPhone};
    // The spies come after the handler because they connect to it, and for the same reason they
    // are destroyed before it.
    QSignalSpy notices{&handler, &AutoCrossingHandler::crossingNoticeShown};
    QSignalSpy questions{&handler, &AutoCrossingHandler::gateRoleAsked};

    [[nodiscard]] QList<PlacesBackend::PointConfirmation> confirmations() const
    {
        return bed.backend.pointConfirmations();
    }
    // Needs at least one notice, as last() may not be called on an empty list. Tests that use it
    // either count the notices first or have just handed in a crossing.
    [[nodiscard]] CrossingNotice lastNotice() const
    {
        return notices.last().first().value<CrossingNotice>();
    }
};

} // namespace

// The driver screen's handling of the engine's crossings: the state change and the steps after
// it, the question at a gate for both ways, the pin confirmation 45 s later and the undo of a
// crossing the driver reports as a mistake.
class TestAutoCrossingHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEntryRunsItsStepsInOrder()
    {
        HandlerFixture fixture;
        fixture.bed.clock.advance(1s);
        // The exit puts the driver on the road, so the entry under test is a change of direction.
        // Its steps are cleared, but its notice stays in the spy.
        fixture.handler.onGateCrossing(crossing(GateDirection::out));
        fixture.host.steps.clear();

        fixture.handler.onGateCrossing(crossing(GateDirection::in));

        // The place is set first, and the record is made before the two saves. The report, the CMR
        // time and the sound follow the saves. The route head, the alias and the CMR step take the
        // short name, not the full label.
        QCOMPARE(fixture.host.steps,
                 QStringList({u"place"_s, u"clear destination"_s, u"reset break"_s,
                              u"route head Delta Terminal"_s, u"record"_s, u"save gate"_s,
                              u"save driver"_s, u"transit 51.95, 4.05"_s, u"report"_s,
                              u"cmr IN delta Delta Terminal"_s, soundStep(DriverSound::gateIn),
                              u"refine"_s, u"alias Delta Terminal"_s}));
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        QCOMPARE(fixture.host.reports.last(),
                 (AutoCrossingReport{.entry = true,
                                     .titleUk = u"🚧 АВТО В'ЇЗД"_s,
                                     .titleEn = u"🚧 AUTO GATE IN"_s,
                                     .locationName = terminalName}));
        // One notice is from the exit that set the scene, the other from the entry.
        QCOMPARE(fixture.notices.count(), 2);
        QCOMPARE(fixture.lastNotice().text(), u"📥 В'їзд зафіксовано: Delta Terminal"_s);
        QVERIFY(fixture.lastNotice().isEntry());
    }

    void anExitRunsItsStepsInOrder()
    {
        HandlerFixture fixture;
        // Without a gate and a location id the exit still runs all its steps; neither id is a
        // condition for applying a crossing.
        fixture.handler.onGateCrossing(crossing(GateDirection::out, QString(), QString()));

        // An exit has no step for the destination, the break, the route head or the alias. It ends
        // by advancing the route, and the empty location id shows as the double blank in the CMR
        // step.
        QCOMPARE(fixture.host.steps,
                 QStringList({u"place"_s, u"record"_s, u"save gate"_s, u"save driver"_s,
                              u"transit 51.95, 4.05"_s, u"report"_s, u"cmr OUT  Delta Terminal"_s,
                              soundStep(DriverSound::gateOut), u"refine"_s, u"advance route"_s}));
        QCOMPARE(fixture.host.reports.last(),
                 (AutoCrossingReport{.entry = false,
                                     .titleUk = u"🚧 АВТО ВИЇЗД"_s,
                                     .titleEn = u"🚧 AUTO GATE OUT"_s,
                                     .locationName = terminalName}));
        QCOMPARE(fixture.lastNotice().text(), u"📤 Виїзд зафіксовано: Delta Terminal"_s);
        QVERIFY(!fixture.lastNotice().isEntry());
    }

    // An entry takes the destination's kind, whatever place it was; an exit forgets the place
    // and keeps its kind.
    void anEntrySetsThePlaceAndAnExitClearsIt()
    {
        HandlerFixture fixture;
        // Differs from the warehouse the host gives as the destination's type, so the result tells
        // which of the two the entry took.
        fixture.host.current.currentType = LocationType::parking;

        fixture.handler.onGateCrossing(crossing(GateDirection::in));
        QCOMPARE(fixture.host.current,
                 (DriverPlace{.inside = GeoPoint{51.95, 4.05},
                              .insideName = terminalName,
                              .currentType = LocationType::warehouse}));

        fixture.handler.onGateCrossing(crossing(GateDirection::out));
        // All fields but the kind must be back at their defaults: the position and the name of the
        // place are both forgotten.
        QCOMPARE(fixture.host.current, (DriverPlace{.currentType = LocationType::warehouse}));
    }

    // During an undo or redo the crossing is applied and saved but not recorded again; else
    // the record carries the road segment the entry closed.
    void anUndoOrRedoIsNotRecordedAgain_data()
    {
        QTest::addColumn<bool>("applyingStackAction");
        QTest::newRow("a crossing") << false;
        QTest::newRow("an undo or redo") << true;
    }
    void anUndoOrRedoIsNotRecordedAgain()
    {
        QFETCH(bool, applyingStackAction);
        HandlerFixture fixture;
        fixture.handler.onGateCrossing(crossing(GateDirection::out));
        // The clock has not moved since the exit was handled, so this is the time at which the
        // road segment began.
        const QDateTime leftAt = fixture.bed.clock.now();
        fixture.bed.clock.advance(20min);
        // The first exit was recorded and saved as well. Without clearing both lists, the counts
        // of one below would include it.
        fixture.host.records.clear();
        fixture.host.steps.clear();
        fixture.host.applyingStackAction = applyingStackAction;

        // Another place than the exit's, so the record can be checked for both ends of the
        // segment: the place reached, Waalhaven, and the place left, Delta Terminal.
        GateCrossingUiEvent entry = crossing(GateDirection::in, u"g-40"_s, u"waal"_s);
        entry.label = u"Waalhaven"_s;
        fixture.handler.onGateCrossing(entry);

        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
        // Checked in both rows: an undo or redo leaves out the record, not the saves, and neither
        // save may run twice.
        QCOMPARE(fixture.host.steps.count(u"save gate"_s), 1);
        QCOMPARE(fixture.host.steps.count(u"save driver"_s), 1);
        if (applyingStackAction) {
            QVERIFY(fixture.host.records.isEmpty());
            return;
        }
        QCOMPARE(fixture.host.records,
                 QList<AutoCrossingRecord>({{.entry = true,
                                             .locationName = u"Waalhaven"_s,
                                             .gateId = u"g-40"_s,
                                             .gateRole = u"entry"_s,
                                             .lat = 51.95,
                                             .lng = 4.05,
                                             .onRoadStartedAt = leftAt,
                                             .onRoadFrom = terminalName}}));
    }

    // The trip's status follows the crossing, and the live board gets the crossing's position.
    void theTripAndTheLiveBoardFollow()
    {
        HandlerFixture fixture;
        fixture.pusher.ensureShell();

        fixture.handler.onGateCrossing(crossing(GateDirection::in));
        // Gives the pusher up to 20 s of virtual time, one second a round, and stops early once
        // two statuses have arrived. That way the test does not depend on the exact delay between
        // them.
        for (int step = 0; step < 20 && fixture.bed.backend.pushedStatuses().count() < 2; ++step) {
            fixture.bed.clock.advance(1s);
            // Advancing the clock does not deliver queued events, and no event loop runs inside a
            // test, so they are handled here by hand.
            QCoreApplication::processEvents();
        }

        const QList<LiveDriverStatus> pushed = fixture.bed.backend.pushedStatuses();
        // The loop also ends when its 20 rounds are used up, so the count has to be checked before
        // the first and last status are read.
        QCOMPARE(pushed.count(), 2);
        QCOMPARE(pushed.first().lastAction, TripAction::gateIn);
        QCOMPARE(pushed.first().locationLabel, terminalName);
        QCOMPARE(pushed.last().coordinates, u"51.95, 4.05"_s);
    }

    // The question names the place within its text in the driver's language.
    void theQuestionNamesThePlaceInTheDriversLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("body");
        QTest::newRow("uk")
            << u"uk"_s << u"Точка «Delta Terminal»: яка дія? (в'їзд і виїзд на одній брамці)"_s;
        QTest::newRow("en") << u"en"_s
                            << u"Point «Delta Terminal»: which action? (entry and exit at the same "
                               "gate)"_s;
        QTest::newRow("pl") << u"pl"_s
                            << u"Punkt «Delta Terminal»: jaka akcja? (wjazd i wyjazd przez tę samą "
                               "bramę)"_s;
    }
    void theQuestionNamesThePlaceInTheDriversLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, body);
        MemoryPreferenceStore store;
        Translation translation(store, {}, language);
        // The question takes its text at the moment about() builds it, so the language has to be
        // loaded and installed before that call.
        translation.packs().ensureLoaded(language);
        // Has to have a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the question is built.
        const Translation::Installation installed(translation);
        QCOMPARE(GateRoleQuestion::about(u"Delta Terminal"_s, GateDirection::in).body, body);
    }

    // The tick marks the direction the engine suggests. It moves between the labels while the
    // order of the choices stays the same.
    void theQuestionSuggestsTheEnginesDirection_data()
    {
        QTest::addColumn<GateDirection>("direction");
        QTest::addColumn<QStringList>("labels");
        const QString cancel = u"Скасувати"_s;
        QTest::newRow("entry") << GateDirection::in
                               << QStringList{u"📥 В'їзд ✓"_s, u"📤 Виїзд"_s, cancel};
        QTest::newRow("exit") << GateDirection::out
                              << QStringList{u"📥 В'їзд"_s, u"📤 Виїзд ✓"_s, cancel};
        // Takes the direction from a default event rather than writing it out, so the row also
        // fixes what that default leads to: entry is suggested.
        QTest::newRow("a notice made without a direction")
            << GateCrossingUiEvent{}.direction << QStringList{u"📥 В'їзд ✓"_s, u"📤 Виїзд"_s, cancel};
    }
    void theQuestionSuggestsTheEnginesDirection()
    {
        QFETCH(GateDirection, direction);
        QFETCH(QStringList, labels);
        HandlerFixture fixture;
        GateCrossingUiEvent asked = crossing(direction);
        asked.askRole = true;

        fixture.handler.onGateCrossing(asked);

        QCOMPARE(fixture.questions.count(), 1);
        const auto question = fixture.questions.first().first().value<GateRoleQuestion>();
        QCOMPARE(question.title, u"В'їзд чи виїзд?"_s);
        QCOMPARE(question.body,
                 u"Точка «Delta Terminal»: яка дія? (в'їзд і виїзд на одній брамці)"_s);
        QStringList shown;
        QList<std::optional<GateDirection>> answers;
        for (const GateRoleQuestion::Choice &choice : question.choices) {
            shown << choice.label;
            answers << choice.answer;
        }
        QCOMPARE(shown, labels);
        // The same answers are expected for all rows, since the tick changes a label and not what
        // the choice returns. Cancel returns no direction.
        QCOMPARE(answers,
                 (QList<std::optional<GateDirection>>{GateDirection::in, GateDirection::out,
                                                      std::nullopt}));
    }

    // Nothing is applied, saved or logged until the driver answers; the answer goes to the
    // engine, which hands the crossing back with the role of the answer. A cancel lowers the
    // pin's trust only when the question was about a pin.
    void aQuestionChangesNothingUntilAnswered_data()
    {
        // An empty recordedRole stands for no record, and an empty gateAction for a gate state
        // that was left as it was, without a last direction.
        QTest::addColumn<std::optional<GateDirection>>("answer");
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<QString>("recordedRole");
        QTest::addColumn<std::optional<PinRelevanceFade>>("fade");

        // What a cancel hands to the fade comes from the crossing that was asked about: its pin,
        // place and position, and the role "exit" because it was asked as an exit.
        const PinRelevanceFade cancelled{.gateId = u"g-17"_s,
                                         .gateRole = u"exit"_s,
                                         .locationId = u"delta"_s,
                                         .trigger = u"role_ask_cancel"_s,
                                         .lat = 51.95,
                                         .lng = 4.05,
                                         .defaultAction = u"false_trigger"_s};
        const std::optional<PinRelevanceFade> none;
        // A column takes values of exactly its own type. A bare std::nullopt is of another type,
        // hence the named empty optionals.
        const std::optional<GateDirection> cancel;
        QTest::newRow("entry") << std::optional(GateDirection::in) << u"g-17"_s
                               << std::optional(GateDirection::in) << u"entry"_s << none;
        QTest::newRow("exit") << std::optional(GateDirection::out) << u"g-17"_s
                              << std::optional(GateDirection::out) << u"exit"_s << none;
        QTest::newRow("cancel at a pin") << cancel << u"g-17"_s << cancel << QString()
                                         << std::optional<PinRelevanceFade>(cancelled);
        // A gate id of blanks counts as no pin, so there is nothing whose trust could be lowered.
        QTest::newRow("cancel without a pin") << cancel << u" "_s << cancel << QString() << none;
        // The dialog closed without a choice answers as a cancel does.
        QTest::newRow("closed without an answer")
            << GateRoleQuestion::Choice{}.answer << u"g-17"_s << cancel << QString()
            << std::optional<PinRelevanceFade>(cancelled);
    }
    void aQuestionChangesNothingUntilAnswered()
    {
        QFETCH(std::optional<GateDirection>, answer);
        QFETCH(QString, gateId);
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(QString, recordedRole);
        QFETCH(std::optional<PinRelevanceFade>, fade);
        HandlerFixture fixture;
        // Asked as an exit in all rows. In the "entry" row the direction and the role must
        // therefore come from the answer, against what the event said.
        GateCrossingUiEvent asked = crossing(GateDirection::out, gateId);
        asked.askRole = true;

        fixture.handler.onGateCrossing(asked);
        // The sound is the one step a question makes. A place, record or save among the steps
        // would mean that the crossing was applied before the answer.
        QCOMPARE(fixture.host.steps, QStringList{soundStep(DriverSound::roleAsk)});
        QCOMPARE(fixture.gates.lastDirection(), std::nullopt);
        QCOMPARE(fixture.notices.count(), 0);

        fixture.handler.answerGateRole(answer);

        QCOMPARE(fixture.gates.lastDirection(), gateAction);
        QCOMPARE(fixture.host.records.isEmpty(), recordedRole.isEmpty());
        if (!recordedRole.isEmpty())
            QCOMPARE(fixture.host.records.first().gateRole, recordedRole);
        // Both sides are true when no fade is expected; this also guards the first() below against
        // an empty list.
        QCOMPARE(fixture.host.fades.isEmpty(), !fade);
        if (fade)
            QCOMPARE(fixture.host.fades.first(), *fade);
        // Holds after a cancel too: the engine must let go of the question whatever the answer
        // was.
        QVERIFY(!fixture.engine->awaitingRoleChoice());

        // The question was answered once: a second answer changes nothing.
        const QStringList steps = fixture.host.steps;
        // Answers with a direction and not a cancel, since a direction would add steps if the
        // question were still open.
        fixture.handler.answerGateRole(GateDirection::in);
        QCOMPARE(fixture.host.steps, steps);
    }

    // The pin of a crossing is confirmed 45 s later while the driver is still where the
    // crossing put him and the shift is open.
    void thePinIsConfirmedWhileTheStateAgrees_data()
    {
        // directionSince is the gate state at the time the confirmation falls due. An empty
        // confirmedAction means that nothing may be sent.
        QTest::addColumn<GateDirection>("direction");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<GateDirection>("directionSince");
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<QString>("confirmedAction");
        QTest::addColumn<QString>("confirmedLocation");

        const GateDirection in = GateDirection::in;
        const GateDirection out = GateDirection::out;
        // The location id is padded here, and the gate id in the test itself; both must reach the
        // backend trimmed.
        QTest::newRow("entry") << in << u" delta "_s << in << true << u"auto_in"_s << u"delta"_s;
        // With no location id one is formed from the full label: "Delta Terminal — poort 3"
        // becomes "delta-terminal-poort-3", in lower case with single hyphens for the blanks and
        // the dash.
        QTest::newRow("exit of a place without id")
            << out << QString() << out << true << u"auto_out"_s << u"delta-terminal-poort-3"_s;
        QTest::newRow("left since the entry")
            << in << u"delta"_s << out << true << QString() << QString();
        QTest::newRow("back in since the exit")
            << out << u"delta"_s << in << true << QString() << QString();
        QTest::newRow("shift closed") << in << u"delta"_s << in << false << QString() << QString();
    }
    void thePinIsConfirmedWhileTheStateAgrees()
    {
        QFETCH(GateDirection, direction);
        QFETCH(QString, locationId);
        QFETCH(GateDirection, directionSince);
        QFETCH(bool, shiftOpen);
        QFETCH(QString, confirmedAction);
        QFETCH(QString, confirmedLocation);
        HandlerFixture fixture;

        fixture.handler.onGateCrossing(crossing(direction, u" g-17 "_s, locationId));
        // Sets the gate state directly. A second crossing would also change the direction, but it
        // would replace the pending confirmation, and the check of the state would not be reached.
        fixture.gates.setLastDirection(directionSince);
        fixture.host.shiftOpen = shiftOpen;
        // 44 s and then 1 s more fix the delay from both sides: nothing is sent before 45 s, and
        // the confirmation is there once they are reached.
        fixture.bed.clock.advance(44s);
        QVERIFY(fixture.confirmations().isEmpty());
        fixture.bed.clock.advance(1s);

        if (confirmedAction.isEmpty()) {
            QVERIFY(fixture.confirmations().isEmpty());
            return;
        }
        QCOMPARE(fixture.confirmations(),
                 QList<PlacesBackend::PointConfirmation>(
                     {{.action = confirmedAction,
                       .driverPhone = crossingDriverPhone,
                       .gateId = u"g-17"_s,
                       .gateRole = direction == GateDirection::in ? u"entry"_s : u"exit"_s,
                       .locationId = confirmedLocation,
                       .lat = 51.95,
                       .lng = 4.05,
                       .triggerType = u"sticky_auto"_s}}));
        // A confirmation that was sent is no longer pending, so the same crossing cannot be
        // confirmed a second time.
        QVERIFY(!fixture.handler.stickyConfirmationPending());
    }

    // Each crossing replaces the pending confirmation; one without a pin leaves none.
    void aCrossingReplacesThePendingConfirmation()
    {
        HandlerFixture fixture;
        fixture.handler.onGateCrossing(crossing(GateDirection::in, u"g-1"_s));
        fixture.bed.clock.advance(30s);
        fixture.handler.onGateCrossing(crossing(GateDirection::in, u"g-2"_s));
        fixture.bed.clock.advance(30s);
        // 60 s after the first crossing. The confirmation of g-1 would have been due at 45 s, so
        // its absence shows that the second crossing replaced it.
        QVERIFY(fixture.confirmations().isEmpty());
        // Now 75 s have passed in all, which is 45 s after the second crossing at 30 s: the delay
        // counts from the crossing that replaced the first.
        fixture.bed.clock.advance(15s);
        QCOMPARE(fixture.confirmations().count(), 1);
        QCOMPARE(fixture.confirmations().first().gateId, u"g-2"_s);

        fixture.handler.onGateCrossing(crossing(GateDirection::out, u"g-3"_s));
        fixture.bed.clock.advance(10s);
        // Blanks are no pin. The crossing starts no confirmation of its own but still drops the
        // one for g-3, which had 35 s to go.
        fixture.handler.onGateCrossing(crossing(GateDirection::out, u"  "_s));
        QVERIFY(!fixture.handler.stickyConfirmationPending());
        fixture.bed.clock.advance(2min);
        // Still the one confirmation of g-2, although two more minutes have passed since g-3 was
        // dropped.
        QCOMPARE(fixture.confirmations().count(), 1);
    }

    // A crossing reported as a mistake is undone, then the route it changed is put back, and its
    // pin (for an exit without one, the last automatic exit's) loses trust; a crossing the
    // correction refuses to take back keeps its route. Nothing of it while the shift is closed.
    void aMistakeIsUndone_data()
    {
        // The steps column holds the whole expected list, so a row also proves what was left out,
        // such as the undo of the route after a refusal.
        QTest::addColumn<GateCrossingUiEvent>("event");
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<std::optional<PinRelevanceFade>>("fade");

        // The crossing has no location id, so one is formed here from the short name and gives
        // "delta-terminal". The confirmation of a pin uses the full label instead, so the two ids
        // differ for the same crossing.
        const PinRelevanceFade entryFade{.gateId = u"g-17"_s,
                                         .gateRole = u"entry"_s,
                                         .locationId = u"delta-terminal"_s,
                                         .trigger = u"false_auto_in"_s,
                                         .lat = 51.95,
                                         .lng = 4.05,
                                         .defaultAction = u"false_trigger"_s};
        QTest::newRow("entry through a pin")
            << crossing(GateDirection::in, u" g-17 "_s, QString()) << true << false
            << QStringList{u"undo entry"_s, u"undo route"_s, u"fade"_s, u"refresh"_s}
            << std::optional<PinRelevanceFade>(entryFade);
        QTest::newRow("entry without a pin")
            << crossing(GateDirection::in, QString()) << true << false
            << QStringList{u"undo entry"_s, u"undo route"_s, u"refresh"_s}
            << std::optional<PinRelevanceFade>();
        // A refusal takes away just the undo of the route. The pin still loses trust and the
        // screen is still refreshed.
        QTest::newRow("entry the correction refuses")
            << crossing(GateDirection::in, u" g-17 "_s, QString()) << true << true
            << QStringList{u"undo entry"_s, u"fade"_s, u"refresh"_s}
            << std::optional<PinRelevanceFade>(entryFade);
        // The exit rows name no pin, so the fade falls back on the gate id the test stores, g-9.
        // The location id is the crossing's own, "delta".
        PinRelevanceFade exitFade = entryFade;
        exitFade.gateId = u"g-9"_s;
        exitFade.gateRole = u"exit"_s;
        exitFade.locationId = u"delta"_s;
        exitFade.trigger = u"false_auto_out"_s;
        QTest::newRow("exit without a pin: the last automatic exit's")
            << crossing(GateDirection::out, QString()) << true << false
            << QStringList{u"still inside without pin cleanup"_s, u"undo route"_s, u"fade"_s,
                           u"refresh"_s}
            << std::optional<PinRelevanceFade>(exitFade);
        QTest::newRow("exit the correction refuses")
            << crossing(GateDirection::out, QString()) << true << true
            << QStringList{u"still inside without pin cleanup"_s, u"fade"_s, u"refresh"_s}
            << std::optional<PinRelevanceFade>(exitFade);
        // With the shift closed the report is dropped at the start: no correction, no fade and not
        // even a refresh.
        QTest::newRow("shift closed") << crossing(GateDirection::in) << false << false
                                      << QStringList() << std::optional<PinRelevanceFade>();
    }
    void aMistakeIsUndone()
    {
        QFETCH(GateCrossingUiEvent, event);
        QFETCH(bool, shiftOpen);
        QFETCH(bool, refused);
        QFETCH(QStringList, steps);
        QFETCH(std::optional<PinRelevanceFade>, fade);
        HandlerFixture fixture;
        // This crossing leaves a confirmation pending, which gives the mistake report something to
        // cancel.
        fixture.handler.onGateCrossing(crossing(GateDirection::out, u"g-1"_s));
        // Stored after the crossing and different from its g-1, so a fade for g-9 can only have
        // taken this value. The blanks around it must be trimmed.
        fixture.gates.setLastAutoOutGateId(u" g-9 "_s);
        fixture.host.steps.clear();
        fixture.host.shiftOpen = shiftOpen;
        fixture.host.refuseUndo = refused;

        fixture.handler.markFalseAutoTrigger(event);

        // The fade comes after the corrections and the refresh is last, so the screen is drawn
        // from the corrected state.
        QCOMPARE(fixture.host.steps, steps);
        QCOMPARE(fixture.host.fades.isEmpty(), !fade);
        if (fade)
            QCOMPARE(fixture.host.fades.first(), *fade);
        // An accepted report cancels the pending confirmation, even when the correction is
        // refused. With the shift closed the report does nothing, so the confirmation stays
        // pending.
        QCOMPARE(fixture.handler.stickyConfirmationPending(), !shiftOpen);
        fixture.bed.clock.advance(1min);
        // Holds for all rows by two ways: the confirmation was cancelled by the report, or it came
        // due and found the shift closed.
        QVERIFY(fixture.confirmations().isEmpty());
    }

    // Each crossing's notice names its own crossing, the one a mistake report undoes.
    void eachCrossingHasItsOwnNotice()
    {
        HandlerFixture fixture;
        const GateCrossingUiEvent exit = crossing(GateDirection::out, u"g-1"_s);
        // Differs from the exit in direction, pin and place, so a notice that held the wrong
        // crossing would not compare equal.
        GateCrossingUiEvent entry = crossing(GateDirection::in, u"g-2"_s, u"waal"_s);
        entry.label = u"Waalhaven"_s;

        fixture.handler.onGateCrossing(exit);
        fixture.handler.onGateCrossing(entry);

        QCOMPARE(fixture.notices.count(), 2);
        // Read after the second crossing was handled: the first notice must still hold the exit.
        // Its event keeps the full label, while placeName is the short name.
        QCOMPARE(fixture.notices.first().first().value<CrossingNotice>(),
                 (CrossingNotice{.event = exit, .placeName = terminalName}));
        // "Waalhaven" has no part after a dash, so the name of the place equals the label.
        QCOMPARE(fixture.lastNotice(),
                 (CrossingNotice{.event = entry, .placeName = u"Waalhaven"_s}));
    }

    // The handler is the engine's: the engine's crossings reach it until it is gone.
    void theEngineHandsItsCrossingsToTheHandler()
    {
        HandlerFixture fixture;
        // The crossing goes to the engine and the handler is not called. The fixture connects the
        // two nowhere itself, so the notice shows that the handler did so when it was built from
        // the engine.
        fixture.engine->commitAskedGateRole({.direction = GateDirection::in,
                                             .locationName = terminalLabel,
                                             .lat = 51.95,
                                             .lng = 4.05});
        QCOMPARE(fixture.notices.count(), 1);
        QCOMPARE(fixture.gates.lastDirection(), std::optional(GateDirection::in));
    }
};

// The recording host takes the place of the screen, so a core application without a GUI is enough
// to run these tests.
QTEST_GUILESS_MAIN(TestAutoCrossingHandler)
#include "tst_auto_crossing_handler.moc"
