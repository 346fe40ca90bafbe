/*
 * Runs the jam reporter and the company switch poll against a recording backend, scripted
 * positions and prompts. A flow test builds a fixture, changes its inputs, alerts or rows, waits
 * for the coroutine to finish and compares what the backend and the prompts recorded. Both objects
 * read their inputs through a lambda, so a value changed after construction counts from the next
 * call. A position has to be queued before a report or a question run asks for one. The two static
 * rules, whether an alert lies here and which company a row switches to, are checked from tables
 * without a fixture.
 */
#include "claims_token.h"
#include "core/driver/live_status_pusher.h"
#include "core/driver/owner_switch_poll.h"
#include "core/driver/traffic_jam_reporter.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "geofence_test_bed.h"
#include "log_capture.h"
#include "scripted_driver_prompts.h"
#include "scripted_position_source.h"
#include "services/rest/supabase_endpoint.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry the alert in a QVariant, which needs the type declared to the
// meta-type system. The macro specialises a Qt template, so it stands at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(TrafficJamAlert)

namespace {

// The backend of the jams and of the live board: the alerts and rows a test sets, and what the
// screen reported, confirmed and pushed.
class FleetBoardBackend final : public NeutralDataSender
{
public:
    // The recording below fills this by position, so the order of the fields has to stay id,
    // phone, answer.
    struct Confirmation
    {
        QString id;
        QString driverPhone;
        bool stillThere = false;
    };

    // The company is ignored and the list goes out unfiltered, inactive and unexpired alerts
    // included, so leaving those out is up to the reporter under test.
    QCoro::Task<ReadResult<QList<TrafficJamAlert>>> fetchTrafficJams(QString) override
    {
        // A copy: GCC 12 moves a member named in co_return.
        co_return QList<TrafficJamAlert>(alerts);
    }
    // Report and lifetime are appended in the same call, so equal indexes in the two lists belong
    // together.
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                          std::chrono::minutes ttl) override
    {
        reported.append(report);
        ttls.append(ttl);
        co_return u"jam-1"_s;
    }
    // Only records the answer: the alert in the list keeps its expiry and its active flag, so a
    // later fetch returns it unchanged.
    QCoro::Task<bool> confirmTrafficJam(QString id, QString phone, bool confirm) override
    {
        confirmations.append({id, phone, confirm});
        co_return true;
    }
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override
    {
        pushed.append(status);
        co_return WriteResult{};
    }
    // The rows come back whatever the query asks for; what the query held is kept apart, for a
    // test to compare.
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override
    {
        queries.append(query);
        co_return QList<LiveDriverStatus>(rows);
    }

    QList<TrafficJamAlert> alerts;
    QList<LiveDriverStatus> rows;
    QList<TrafficJamReport> reported;
    QList<std::chrono::minutes> ttls;
    QList<Confirmation> confirmations;
    QList<LiveDriverStatus> pushed;
    QList<LiveStatusQuery> queries;
};

const GeoPoint euromaxGate{51.9790, 4.0470};

// The point the distance north of a point.
GeoPoint northOf(GeoPoint from, double meters)
{
    // Divides by the metres in one degree of latitude, so 240 m adds about 0.00216 degrees. The
    // longitude stays as it is, which keeps the distance independent of the latitude.
    return {from.lat + meters / 111194.93, from.lng};
}

// Members are built in the order they are declared, and later ones take references to earlier
// ones: positions needs the bed's clock, the trip needs backend and positions, the pusher needs
// the trip, and the reporter needs the pusher. Keep that order. The lambdas capture this, so a
// fixture must stay where it was built.
struct JamFixture
{
    GeofenceTestBed bed;
    FleetBoardBackend backend;
    ScriptedPositionSource positions{bed.clock};
    QNetworkAccessManager network;
    GeocodingService geocoding{network, QUrl()};
    TripController trip{{backend, positions, bed.preferences, bed.clock}};
    TrafficJamReporter::Inputs inputs{
        .shiftOpen = true, .companyId = u"brenmoor"_s, .driverId = u"31611100006"_s};
    // The pusher is given shift, company and driver only. The last gate and the destination a test
    // sets go to the reporter alone.
    LiveStatusPusher pusher{{trip, backend, geocoding, positions, bed.clock, bed.places}, [this] {
                                return LiveStatusInputs{.shiftOpen = inputs.shiftOpen,
                                                        .companyId = inputs.companyId,
                                                        .driverId = inputs.driverId};
                            }};
    TrafficJamReporter jams{{backend, backend, positions, bed.clock, bed.places, trip, pusher},
                            [this] { return inputs; }};
    ScriptedDriverPrompts prompts;

    JamFixture() { jams.setPrompts(&prompts); }

    // Queues one fix, stamped with the test clock at the time of the call. A test that advances
    // the clock first therefore gets a fix of the new time.
    void answerPosition(GeoPoint at)
    {
        positions.enqueueAnswer({PositionFix{at.lat, at.lng, 5, 0, bed.clock.now()}});
    }
    // An alert of the place that runs out after the time given.
    TrafficJamAlert alertAt(const QString &id, const QString &name, GeoPoint at,
                            std::chrono::minutes runsOutIn) const
    {
        // The key is derived from the name, so an alert made here matches its place both ways. A
        // negative time gives an alert that has already run out: -5min puts the expiry 300 seconds
        // before the clock. The active flag keeps its default.
        return {.id = id,
                .locationId = GateLoader::slug(name),
                .locationName = name,
                .lat = at.lat,
                .lng = at.lng,
                .expiresAt = bed.clock.now().addSecs(
                    std::chrono::duration_cast<std::chrono::seconds>(runsOutIn).count())};
    }
    // The driver stands at the Euromax gate in each run, even when a test names another last gate.
    // That lets an alert match by distance while its name does not.
    void ask()
    {
        answerPosition(euromaxGate);
        QCoro::waitFor(jams.askAboutExpired());
    }
};

// The active company is written with spaces and a capital and the row with a capital, while the
// token has plain lower case, so a switch works only if the names are normalised first. The token
// names brenmoor and rotterlog but not the linked delfvaart, which the refusal test relies on.
struct SwitchFixture
{
    FleetBoardBackend backend;
    OwnerSwitchPoll::Inputs inputs{.shiftOpen = true,
                                   .activeCompanyId = u" Brenmoor "_s,
                                   .linkedGroups = {u"rotterlog"_s, u"delfvaart"_s},
                                   .driverId = u"31611100006"_s};
    SupabaseEndpoint endpoint{u"http://127.0.0.1:9"_s, u"anon"_s};
    OwnerSwitchPoll poll{backend, LogisticsCompanies(endpoint), [this] { return inputs; }};
    ScriptedDriverPrompts prompts;

    SwitchFixture()
    {
        endpoint.setSessionToken(tokenFor({u"brenmoor"_s, u"rotterlog"_s}));
        poll.setPrompts(&prompts);
        backend.rows = {driverRow(u"31611100006"_s, u"Rotterlog"_s)};
    }

    // Static, so that the data table can take it as a plain function and build rows without a
    // fixture.
    static LiveDriverStatus driverRow(const QString &driverId, const QString &companyId)
    {
        LiveDriverStatus row;
        row.driverId = driverId;
        row.companyId = companyId;
        return row;
    }
};

} // namespace

// The driver's traffic jams (the report from the jam tile and the question about a jam that ran
// out) and the owner's switch of his company during a shift.
class TestDriverFleetPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aJamIsPlacedByTheGateOrByItsPosition_data()
    {
        QTest::addColumn<QString>("lastGate");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<QString>("locationName");
        QTest::addColumn<QString>("label");

        // Without a gate or a destination the position makes both key and name: 51.912341,
        // 4.456789 is rounded to four decimals for the key and to five for the name. The label on
        // the live board is not that text but the one the trip's status already had.
        QTest::newRow("on the open road") << u""_s << u""_s << u"gps_51.9123_4.4568"_s
                                          << u"GPS 51.91234, 4.45679"_s << u"Waalhaven"_s;
        // The last gate wins over the destination, and the gate's own part is cut off: "Euromax —
        // gate 2" becomes "Euromax" before the key is made.
        QTest::newRow("at the last gate's place")
            << u"Euromax — gate 2"_s << u"Delta"_s << GateLoader::slug(u"Euromax"_s) << u"Euromax"_s
            << u"Euromax"_s;
        QTest::newRow("on the way to the destination")
            << u""_s << u"Delta"_s << GateLoader::slug(u"Delta"_s) << u"Delta"_s << u"Delta"_s;
    }

    // The alert goes for 30 minutes under the place's key and name, and the live board shows
    // the driver in the jam there.
    void aJamIsPlacedByTheGateOrByItsPosition()
    {
        QFETCH(QString, lastGate);
        QFETCH(QString, destination);
        QFETCH(QString, locationId);
        QFETCH(QString, locationName);
        QFETCH(QString, label);

        JamFixture fixture;
        LiveDriverStatus shell;
        shell.driverId = fixture.inputs.driverId;
        shell.locationLabel = u"Waalhaven"_s;
        // Set before the report, since this status supplies the label expected in the open-road
        // row.
        fixture.trip.setStatus(shell);
        fixture.inputs.lastGateLocation = lastGate;
        fixture.inputs.destinationName = destination;
        fixture.answerPosition({51.912341, 4.456789});
        QCoro::waitFor(fixture.jams.report());
        // Gives work still queued in the event loop a turn before the pushes are counted.
        QCoreApplication::processEvents();

        QCOMPARE(fixture.backend.reported.size(), 1);
        const RoutesBackend::TrafficJamReport &jam = fixture.backend.reported.first();
        QCOMPARE(jam.companyId, u"brenmoor"_s);
        QCOMPARE(jam.driverPhone, u"31611100006"_s);
        QCOMPARE(jam.locationId, locationId);
        QCOMPARE(jam.locationName, locationName);
        QCOMPARE(jam.lat, 51.912341);
        QCOMPARE(fixture.backend.ttls, QList<std::chrono::minutes>{30min});
        QCOMPARE(fixture.backend.pushed.size(), 1);
        const LiveDriverStatus &pushed = fixture.backend.pushed.first();
        QCOMPARE(pushed.lastAction, TripAction::trafficJam);
        QCOMPARE(pushed.locationLabel, label);
        QCOMPARE(pushed.coordinates, (GeoPoint{51.912341, 4.456789}).toText());
        // The trip has to end up with the very status that was pushed, so the driver's own state
        // and the live board agree.
        QCOMPARE(fixture.trip.status(), std::optional<LiveDriverStatus>(pushed));
    }

    // Two different stops. Without a fix the reporter has already begun, so two change signals are
    // expected although nothing is sent. Without a shift it stops earlier: a fix is queued, yet
    // the position is not even requested.
    void noJamWithoutAPositionOrAShift()
    {
        JamFixture noFix;
        noFix.positions.enqueueAnswer({std::nullopt});
        QSignalSpy repaints(&noFix.jams, &TrafficJamReporter::changed);
        QCoro::waitFor(noFix.jams.report());
        QVERIFY(noFix.backend.reported.isEmpty());
        QVERIFY(noFix.backend.pushed.isEmpty());
        QCOMPARE(repaints.count(), 2);

        JamFixture noShift;
        noShift.inputs.shiftOpen = false;
        noShift.answerPosition(euromaxGate);
        QCoro::waitFor(noShift.jams.report());
        QVERIFY(noShift.backend.reported.isEmpty());
        QCOMPARE(noShift.positions.currentPositionRequestCount(), 0);
    }

    void anAlertLiesHereByNameKeyOrDistance_data()
    {
        QTest::addColumn<TrafficJamAlert>("alert");
        QTest::addColumn<QString>("here");
        QTest::addColumn<std::optional<GeoPoint>>("position");
        QTest::addColumn<bool>("expected");

        const GeoPoint delta{51.95, 4.02};
        // The foreign key and the upper-case name leave the name, compared without regard to case,
        // as the sole textual match with Euromax. The next alert turns this round, with a
        // different name and the matching key.
        const TrafficJamAlert atEuromax{.id = u"a"_s,
                                        .locationId = u"someone-elses-key"_s,
                                        .locationName = u"EUROMAX"_s,
                                        .lat = euromaxGate.lat,
                                        .lng = euromaxGate.lng};
        QTest::newRow("the place's name in another case")
            << atEuromax << u"Euromax"_s << std::optional<GeoPoint>() << true;
        TrafficJamAlert byKey = atEuromax;
        byKey.locationName = u"Maasvlakte terminal"_s;
        byKey.locationId = GateLoader::slug(u"Euromax"_s);
        QTest::newRow("the place's key")
            << byKey << u"Euromax"_s << std::optional<GeoPoint>() << true;
        QTest::newRow("another place, no position")
            << atEuromax << u"Delta"_s << std::optional<GeoPoint>() << false;
        // Distance is enough by itself, even when the driver's place has another name. This row
        // and the next enclose the limit: 240 m counts as here, 260 m does not.
        QTest::newRow("240 m away in another place")
            << atEuromax << u"Delta"_s << std::optional(northOf(euromaxGate, 240)) << true;
        QTest::newRow("260 m away in another place")
            << atEuromax << u"Delta"_s << std::optional(northOf(euromaxGate, 260)) << false;
        QTest::newRow("240 m away on the road")
            << atEuromax << u""_s << std::optional(northOf(euromaxGate, 240)) << true;
        TrafficJamAlert unplaced = atEuromax;
        // The driver is put at latitude 0 on the same longitude, so the computed distance would be
        // zero. The expected false shows that a latitude of 0 is taken as no position, not as a
        // point on the equator.
        unplaced.lat = 0;
        QTest::newRow("an alert without a position is not near")
            << unplaced << u""_s << std::optional(GeoPoint{0, euromaxGate.lng}) << false;
        // The two points are roughly 3.7 km apart, and the empty place name leaves distance as the
        // only way to match.
        QTest::newRow("far away") << atEuromax << u""_s << std::optional(delta) << false;
    }

    void anAlertLiesHereByNameKeyOrDistance()
    {
        QFETCH(TrafficJamAlert, alert);
        QFETCH(QString, here);
        QFETCH(std::optional<GeoPoint>, position);
        QFETCH(bool, expected);

        const GateLoader places;
        QCOMPARE(TrafficJamReporter::liesHere(alert, here, position, places), expected);
    }

    // An alert reported 20 minutes ago has 10 to run; 31 minutes after its report it is put to
    // the driver, once.
    void aJamIsAskedAboutOnceItHasRunOut()
    {
        JamFixture fixture;
        fixture.inputs.lastGateLocation = u"Euromax"_s;
        fixture.backend.alerts = {fixture.alertAt(u"jam-7"_s, u"Euromax"_s, euromaxGate, 10min)};
        fixture.prompts.answers = {true};

        fixture.ask();
        QVERIFY(fixture.prompts.questions.isEmpty());

        fixture.bed.clock.advance(11min);
        // Created after the first run, so the single signal expected below belongs to the run that
        // asked.
        QSignalSpy repaints(&fixture.jams, &TrafficJamReporter::changed);
        fixture.ask();
        QCOMPARE(fixture.prompts.questions.size(), 1);
        const TrafficJamQuestion &question = fixture.prompts.questions.first();
        QCOMPARE(question.alertId, u"jam-7"_s);
        QCOMPARE(TrafficJamQuestion::title(), u"🚦 Затор ще є?"_s);
        QCOMPARE(question.text(),
                 u"На «Euromax» затор відмічали 30+ хв тому.\n"
                 u"Ще стоїть, чи зняти попередження для всіх?"_s);
        QCOMPARE(TrafficJamQuestion::goneButton(), u"Вже можна — зняти"_s);
        QCOMPARE(TrafficJamQuestion::stillThereButton(), u"Ще затор (+30 хв)"_s);
        QCOMPARE(fixture.backend.confirmations.size(), 1);
        QCOMPARE(fixture.backend.confirmations.first().id, u"jam-7"_s);
        QCOMPARE(fixture.backend.confirmations.first().driverPhone, u"31611100006"_s);
        QVERIFY(fixture.backend.confirmations.first().stillThere);
        QCOMPARE(repaints.count(), 1);

        // The backend still returns the same expired alert, because its confirmation changes
        // nothing in the list. The silence here therefore comes from the reporter remembering
        // which alerts it has asked about.
        fixture.bed.clock.advance(1h);
        fixture.ask();
        QCOMPARE(fixture.prompts.questions.size(), 1);
    }

    // A dismissed question goes on with the next alert here; one answer ends the run.
    void aDismissedQuestionGoesOnWithTheNextAlert()
    {
        JamFixture fixture;
        fixture.inputs.lastGateLocation = u"Delta"_s;
        // Each alert tests one rule. "near" has another name but lies 100 m away, "elsewhere"
        // matches in neither way, and the two Delta alerts match by name without a position.
        fixture.backend.alerts = {
            fixture.alertAt(u"near"_s, u"Euromax"_s, northOf(euromaxGate, 100), -1min),
            fixture.alertAt(u"elsewhere"_s, u"Botlek"_s, GeoPoint{51.88, 4.29}, -1min),
            fixture.alertAt(u"here"_s, u"Delta"_s, GeoPoint{}, -5min),
            fixture.alertAt(u"also-here"_s, u"Delta"_s, GeoPoint{}, -5min),
        };
        TrafficJamAlert inactive = fixture.alertAt(u"cleared"_s, u"Delta"_s, GeoPoint{}, -5min);
        inactive.active = false;
        // Put first, so that an inactive alert would be asked about before the others if the flag
        // were ignored.
        fixture.backend.alerts.prepend(inactive);
        // The empty answer dismisses "near": nothing is confirmed and the run moves on. The false
        // answers "here" as gone, which is confirmed and ends the run, leaving "also-here"
        // unasked.
        fixture.prompts.answers = {std::nullopt, false};

        fixture.ask();
        QCOMPARE(fixture.prompts.questions.size(), 2);
        QCOMPARE(fixture.prompts.questions.at(0).alertId, u"near"_s);
        QCOMPARE(fixture.prompts.questions.at(1).alertId, u"here"_s);
        QCOMPARE(fixture.backend.confirmations.size(), 1);
        QCOMPARE(fixture.backend.confirmations.first().id, u"here"_s);
        QVERIFY(!fixture.backend.confirmations.first().stillThere);

        // The second run skips "near" as well as "here": a dismissed question counts as asked,
        // just like an answered one. Only "also-here" is left.
        fixture.ask();
        QCOMPARE(fixture.prompts.questions.size(), 3);
        QCOMPARE(fixture.prompts.questions.at(2).alertId, u"also-here"_s);
    }

    void theSwitchTarget_data()
    {
        QTest::addColumn<QList<LiveDriverStatus>>("rows");
        QTest::addColumn<QString>("expected"); // empty: none

        const auto row = SwitchFixture::driverRow;
        // The target comes back trimmed and in lower case, ready to be compared with other company
        // keys.
        QTest::newRow("his row in another company")
            << QList{row(u"31611100006"_s, u" Rotterlog "_s)} << u"rotterlog"_s;
        // Driver numbers are compared without the plus and the spaces, so "+31 611 100 006" equals
        // 31611100006.
        QTest::newRow("his row written with a plus")
            << QList{row(u"+31 611 100 006"_s, u"rotterlog"_s)} << u"rotterlog"_s;
        QTest::newRow("his row in the active company")
            << QList{row(u"31611100006"_s, u"BRENMOOR"_s)} << u""_s;
        // Reducing ids to their digits must not go too far: "pc:31611100006" holds his digits but
        // is not his row. The stub in the next row is likewise told by its prefix, despite the
        // leading space and the capitals.
        QTest::newRow("a parked chassis under his digits")
            << QList{row(u"pc:31611100006"_s, u"rotterlog"_s)} << u""_s;
        QTest::newRow("an unavailable stub")
            << QList{row(u" OFF:rotterlog:31611100006"_s, u"rotterlog"_s)} << u""_s;
        QTest::newRow("another driver") << QList{row(u"31611100007"_s, u"rotterlog"_s)} << u""_s;
        QTest::newRow("a row without a company") << QList{row(u"31611100006"_s, u" "_s)} << u""_s;
        // The stub is passed over, then his brenmoor row settles the matter: it equals the active
        // company, so there is no switch. The rotterlog row behind it is not considered.
        QTest::newRow("the first of his rows counts")
            << QList{row(u"off:delfvaart:31611100006"_s, u"delfvaart"_s),
                     row(u"31611100006"_s, u"brenmoor"_s), row(u"31611100006"_s, u"rotterlog"_s)}
            << u""_s;
    }

    void theSwitchTarget()
    {
        QFETCH(QList<LiveDriverStatus>, rows);
        QFETCH(QString, expected);

        const std::optional<QString> to
            = OwnerSwitchPoll::switchTarget(rows, u"31611100006"_s, u" Brenmoor"_s);
        QCOMPARE(to.value_or(QString()), expected);
    }

    // The driver reads the notice, then the shift goes on in the new company; a later poll that
    // finds his row there does nothing.
    void theDriverIsToldThenSwitched()
    {
        SwitchFixture fixture;
        QSignalSpy switched(&fixture.poll, &OwnerSwitchPoll::switched);
        QCoro::waitFor(fixture.poll.poll());

        QCOMPARE(fixture.backend.queries.size(), 1);
        const LiveStatusQuery &query = fixture.backend.queries.first();
        // The query carries the active company as the inputs wrote it, spaces included. Trimming
        // and case folding show up only in the notice and in the signal.
        QCOMPARE(query.companyId, u" Brenmoor "_s);
        QCOMPARE(query.additionalCompanyIds, (QStringList{u"rotterlog"_s, u"delfvaart"_s}));
        QVERIFY(query.includeAllCompanies);
        QCOMPARE(fixture.prompts.notices.size(), 1);
        const LogisticsSwitchNotice &notice = fixture.prompts.notices.first();
        QCOMPARE(LogisticsSwitchNotice::title(), u"Логістику змінено"_s);
        QCOMPARE(notice.text(),
                 u"Власник перемкнув логістику:\nBRENMOOR → ROTTERLOG\n\n"
                 u"Звіт для попередньої логістики — кінець зміни.\n"
                 u"Твоя зміна триває. Чат/завдання — лише нова логістика."_s);
        QCOMPARE(LogisticsSwitchNotice::closeButton(), u"Зрозуміло"_s);
        QCOMPARE(switched.count(), 1);
        QCOMPARE(switched.first().first().toString(), u"rotterlog"_s);

        // The test plays the listener here: the poll announces the new company, and the owner of
        // the inputs has to store it. The backend's row still says Rotterlog, which now equals the
        // active company, so the second poll stays quiet.
        fixture.inputs.activeCompanyId = u"rotterlog"_s;
        QCoro::waitFor(fixture.poll.poll());
        QCOMPARE(fixture.prompts.notices.size(), 1);
        QCOMPARE(switched.count(), 1);
    }

    // A row naming a company the session's token does not name moves nothing: no notice, no
    // switch, and so nothing is written for it.
    void aSwitchToACompanyTheTokenDoesNotNameIsRefused()
    {
        SwitchFixture fixture;
        // Delfvaart is among the linked groups, so the query covers it, but the fixture's token
        // does not name it. Being linked is not enough for a switch.
        fixture.backend.rows = {SwitchFixture::driverRow(u"31611100006"_s, u"Delfvaart"_s)};
        QSignalSpy switched(&fixture.poll, &OwnerSwitchPoll::switched);
        // Has to exist before the poll runs, or the refusal line would be missed.
        LogCapture log;
        QCoro::waitFor(fixture.poll.poll());
        QVERIFY(fixture.prompts.notices.isEmpty());
        QCOMPARE(switched.count(), 0);
        QVERIFY(!fixture.poll.noticeOpen());
        QCOMPARE(log.linesStartingWith(u"[Driver] company switch to delfvaart refused"_s).size(),
                 1);
    }

    // While the notice is open no poll asks again; without a shift none asks at all.
    void noticesDoNotStack()
    {
        SwitchFixture fixture;
        fixture.prompts.holdNotices = true;
        QSignalSpy switched(&fixture.poll, &OwnerSwitchPoll::switched);
        // The task is kept rather than awaited, because it stays suspended at the held notice.
        // Waiting for it here would not return.
        auto first = fixture.poll.poll();
        QCoreApplication::processEvents();
        QVERIFY(fixture.poll.noticeOpen());
        // This second poll has to finish while the first is still suspended, without adding a
        // notice or announcing the switch.
        QCoro::waitFor(fixture.poll.poll());
        QCOMPARE(fixture.prompts.notices.size(), 1);
        QCOMPARE(switched.count(), 0);

        // Releasing the notice lets the first poll resume, so it must come before the wait. The
        // switch is announced only after the notice has closed.
        Q_EMIT fixture.prompts.released();
        QCoro::waitFor(first);
        QVERIFY(!fixture.poll.noticeOpen());
        QCOMPARE(switched.count(), 1);

        // A closed shift stops the poll before the backend is queried, although the fixture's row
        // would call for a switch.
        SwitchFixture noShift;
        noShift.inputs.shiftOpen = false;
        QCoro::waitFor(noShift.poll.poll());
        QVERIFY(noShift.backend.queries.isEmpty());
    }
};

// Builds a QCoreApplication without a GUI, which supplies the event loop that the waits need. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestDriverFleetPrompts)
#include "tst_driver_fleet_prompts.moc"
