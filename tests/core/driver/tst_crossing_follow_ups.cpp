#include "core/app/driver_controller_services.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/driver/crossing_follow_ups.h"
#include "core/driver/driver_event_log.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/places/location_alias_registry.h"
#include "core/places/terminal_suggestions_service.h"
#include "driver_shift_fixture.h"
#include "scripted_driver_prompts.h"
#include "scripted_shift.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(CmrStopRole)

namespace {

const QDateTime leftAt(QDate(2026, 1, 5), QTime(6, 30));
const QDateTime arrivedAt(QDate(2026, 1, 5), QTime(7, 45));

PlannedStop stopAt(const QString &name)
{
    return {.id = name, .locationName = name};
}

// Two firms that share one yard, the busier one first.
const QList<LocationFirm> kadeNoordFirms{
    {.firmId = u"f-1"_s,
     .locationId = u"kade-noord"_s,
     .firmName = u"Kramer Group"_s,
     .popularity = 9},
    {.firmId = u"f-2"_s,
     .locationId = u"kade-noord"_s,
     .firmName = u"Vos Logistics"_s,
     .popularity = 4},
};

// Where a shift is opened: no place is known there.
const GeoPoint openRoad{51.80, 4.40};

// The follow-ups of a crossing over the services the driver screen is built over, with its own
// engine and event journal, in the situation the test sets: an open shift of the driver.
struct FollowUpsBed
{
    explicit FollowUpsBed(AppRoot &root)
        : services(ControllerServices::driverScreen(root))
        , engine(services.engine)
        , eventLog(services.engine.sender,
                   [] {
                       return DriverLogStamp{.companyId = u"acme"_s,
                                             .driverId
                                             = DriverShiftFixture::driverPhone.toString()};
                   })
        , followUps({eventLog, services.engine.sender, engine, services.suggestions,
                     services.aliases, services.cmrTimes, services.cmrDrafts,
                     services.engine.places, services.engine.clock},
                    [this] { return situation; })
    {
    }

    DriverScreenServices services;
    CorvaneGeofenceService engine;
    DriverEventLog eventLog;
    CrossingFollowUps::Situation situation{
        .shiftOpen = true,
        .companyId = u"acme"_s,
        .driverPhone = DriverShiftFixture::driverPhone.toString(),
    };
    CrossingFollowUps followUps;
};

} // namespace

// What follows a crossing on the driver screen, with a scripted backend and dialogs: the
// on-road events, the CMR visit times and their stop roles, the question whether a name is a
// known place, and the place names offered afterwards; each step on its own, and the order of
// the questions and the names the dialogs offer over the screen's controller.
class TestCrossingFollowUps : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverShiftFixture> m_fixture;
    std::unique_ptr<FollowUpsBed> m_bed;
    ScriptedDriverPrompts *m_prompts = nullptr;

    // The follow-ups on their own, with the dialogs.
    CrossingFollowUps &followUps()
    {
        m_fixture->root = m_fixture->setup.build();
        m_bed = std::make_unique<FollowUpsBed>(*m_fixture->root);
        m_prompts = new ScriptedDriverPrompts;
        m_prompts->setParent(&m_bed->followUps);
        m_bed->followUps.setPrompts(m_prompts);
        return m_bed->followUps;
    }
    // The screen with a shift opened on the road.
    DriverScreenController &start() { return withPrompts(m_fixture->startAt(openRoad)); }
    DriverScreenController &withPrompts(DriverScreenController &screen)
    {
        m_prompts = new ScriptedDriverPrompts;
        m_prompts->setParent(&screen);
        screen.setPrompts(m_prompts, nullptr, nullptr);
        return screen;
    }
    [[nodiscard]] QStringList loggedTypes() const
    {
        QStringList types;
        for (const TerminalEvent &event : m_fixture->backend->loggedEvents())
            types.append(event.eventType);
        return types;
    }
    // The screen's refinement step after a crossing, with nothing to ask.
    Guarded<> refinement() { co_return; }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<DriverShiftFixture>(); }
    void cleanup()
    {
        m_prompts = nullptr;
        m_bed.reset();
        m_fixture.reset();
    }

    // An entry that closes a segment logs its end, an exit that opens one its start, both
    // start before end, and an empty effect nothing. Each row carries the time of its crossing,
    // not the time it is written.
    void theOnRoadSegmentIsLogged_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("an exit opens one") << true << false << QStringList{u"🛣 ON_ROAD_START"_s};
        QTest::newRow("an entry closes one") << false << true << QStringList{u"🛣 ON_ROAD_END"_s};
        QTest::newRow("both, in order")
            << true << true << QStringList{u"🛣 ON_ROAD_START"_s, u"🛣 ON_ROAD_END"_s};
        QTest::newRow("nothing") << false << false << QStringList{};
    }
    void theOnRoadSegmentIsLogged()
    {
        QFETCH(bool, opened);
        QFETCH(bool, closed);
        QFETCH(QStringList, types);
        CrossingFollowUps &followUps = this->followUps();
        TransitGateEffect effect;
        if (opened)
            effect.opened = OpenTransitSegment{u"Kade Noord"_s, leftAt};
        if (closed)
            effect.closed
                = ClosedTransitSegment{u"Kade Noord"_s, u"Delta Terminal"_s, leftAt, arrivedAt};
        QCoro::waitFor(followUps.logTransitEffect(effect, u"51.9, 4.0"_s));
        QCOMPARE(loggedTypes(), types);
        for (const TerminalEvent &event : m_fixture->backend->loggedEvents()) {
            QCOMPARE(event.driverId, DriverShiftFixture::driverPhone.toString());
            QCOMPARE(event.coordinates, u"51.9, 4.0"_s);
            if (event.eventType == u"🛣 ON_ROAD_START") {
                QCOMPARE(event.terminalName, u"Kade Noord"_s);
                QCOMPARE(event.addressGps,
                         u"transit_start; from=Kade Noord; started=2026-01-05T06:30:00.000"_s);
                QCOMPARE(event.eventTime, leftAt);
            } else {
                QCOMPARE(event.terminalName, u"Kade Noord → Delta Terminal"_s);
                QCOMPARE(event.eventTime, arrivedAt);
                QCOMPARE(event.locationId, u"delta-terminal"_s);
                QCOMPARE(event.addressGps, effect.closed->logMeta());
            }
        }
    }

    // The first planned stop is where the load is taken, a later one where it is delivered.
    void theStopRoleFollowsThePlannedRoute_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<PlannedStop>>("stops");
        QTest::addColumn<CmrStopRole>("role");
        const QList<PlannedStop> route{stopAt(u"Delta Terminal"_s), stopAt(u"Kade Noord"_s),
                                       stopAt(u"RWG"_s)};
        QTest::newRow("the first stop") << u"Delta Terminal"_s << route << CmrStopRole::loading;
        QTest::newRow("a later stop") << u"Kade Noord"_s << route << CmrStopRole::unload;
        QTest::newRow("a name containing a stop")
            << u"RWG Terminal Maasvlakte"_s << route << CmrStopRole::unload;
        QTest::newRow("the same key") << u"kade-noord"_s << route << CmrStopRole::unload;
        QTest::newRow("elsewhere") << u"Shell Botlek"_s << route << CmrStopRole::unknown;
        QTest::newRow("a blank name") << u"  "_s << route << CmrStopRole::unknown;
        QTest::newRow("no route") << u"Delta Terminal"_s << QList<PlannedStop>()
                                  << CmrStopRole::unknown;
    }
    void theStopRoleFollowsThePlannedRoute()
    {
        QFETCH(QString, name);
        QFETCH(QList<PlannedStop>, stops);
        QFETCH(CmrStopRole, role);
        QCOMPARE(CrossingFollowUps::inferCmrStopRole(name, stops), role);
    }

    // An entry opens a CMR visit at the terminal clock's start, the exit closes it now.
    void aVisitIsStoredForTheCmr()
    {
        const QDateTime clockStart = m_fixture->clock->now().addSecs(-1800);
        CrossingFollowUps &followUps = this->followUps();
        m_bed->situation.lastGateLocation = u"Delta Terminal"_s;
        m_bed->situation.terminalStartedAt = clockStart;
        QCoro::waitFor(followUps.recordCmrTerminalTime(GateDirection::in, u"delta_terminal"_s,
                                                       u"Delta Terminal"_s));
        m_fixture->settle(20min);
        QCoro::waitFor(followUps.recordCmrTerminalTime(GateDirection::out, u"delta_terminal"_s,
                                                       u"Delta Terminal"_s));
        CmrTerminalTimesStore stored(*m_fixture->setup.preferences, *m_fixture->clock);
        stored.ensureLoaded(DriverShiftFixture::driverPhone.toString());
        const QList<CmrTerminalVisit> visits = stored.visits();
        QCOMPARE(visits.size(), 1);
        QCOMPARE(visits.first().locationName, u"Delta Terminal"_s);
        QCOMPARE(visits.first().arrivedAt, clockStart);
        QCOMPARE(visits.first().departedAt, m_fixture->clock->now());
    }

    // A name of fewer than three characters is never asked about; a place is asked about once a
    // shift, however the question ended, and again in the next shift.
    void aPlaceIsAskedAboutOncePerShift()
    {
        CrossingFollowUps &followUps = this->followUps();
        for (const QString &name :
             {u"RWG"_s, u"Kade Noord"_s, u"Shell Botlek"_s, u"Moerdijk Parking"_s})
            m_fixture->root->placeSuggestions().remember(name);

        QCoro::waitFor(followUps.promptLocationAliasMerge(u"RW"_s));
        QVERIFY(m_prompts->aliasQuestions.isEmpty());

        QCoro::waitFor(followUps.promptLocationAliasMerge(u"RWG Terminal"_s));
        QCOMPARE(m_prompts->aliasQuestions.size(), 1);
        QCOMPARE(m_prompts->aliasQuestions.first().first, u"RWG Terminal"_s);
        QCOMPARE(m_prompts->aliasQuestions.first().second, QStringList{u"RWG"_s});
        QVERIFY(!followUps.questionOpen());

        QCoro::waitFor(followUps.promptLocationAliasMerge(u"RWG Terminal"_s));
        QCOMPARE(m_prompts->aliasQuestions.size(), 1);
        followUps.forgetPromptedPlaces();
        QCoro::waitFor(followUps.promptLocationAliasMerge(u"RWG Terminal"_s));
        QCOMPARE(m_prompts->aliasQuestions.size(), 2);
    }

    // "Different places" is remembered, so the pair is not proposed again.
    void differentPlacesAreRemembered()
    {
        CrossingFollowUps &followUps = this->followUps();
        for (const QString &name :
             {u"RWG"_s, u"Kade Noord"_s, u"Shell Botlek"_s, u"Moerdijk Parking"_s})
            m_fixture->root->placeSuggestions().remember(name);
        m_prompts->aliasAnswers = {false};
        QCoro::waitFor(followUps.promptLocationAliasMerge(u"RWG Terminal"_s));
        QCOMPARE(m_prompts->aliasQuestions.size(), 1);
        LocationAliasRegistry &aliases = m_fixture->root->locationAliases();
        QVERIFY(aliases.suggestDuplicates({u"RWG"_s}, {}, u"RWG Terminal"_s).isEmpty());
    }

    // While another question is open the merge question gives way.
    void theMergeQuestionGivesWayToAnOpenQuestion()
    {
        CrossingFollowUps &followUps = this->followUps();
        for (const QString &name :
             {u"RWG"_s, u"Kade Noord"_s, u"Shell Botlek"_s, u"Moerdijk Parking"_s})
            m_fixture->root->placeSuggestions().remember(name);
        m_prompts->holdAliasQuestions = true;
        const Guarded<> first = followUps.promptLocationAliasMerge(u"RWG Terminal"_s);
        QVERIFY(followUps.questionOpen());
        bool refined = false;
        QCoro::waitFor(followUps.refineAfterCrossing([this, &refined] {
            refined = true;
            return refinement();
        }));
        QVERIFY(!refined);
        Q_EMIT m_prompts->released();
        QTRY_VERIFY(!followUps.questionOpen());
    }

    // The refinement step of an entry goes before the merge question: while its question is
    // open, the merge question of the same crossing gives way and is not kept for later.
    void theRefinementQuestionComesFirst()
    {
        // A terminal with an entry and an exit pin, half a kilometre along the road.
        const GeoPoint rwgGate = offsetBy(openRoad, 0, 500);
        m_fixture->backend->setGates(
            {placePin(u"RWG Terminal"_s, GateRole::entry, rwgGate),
             placePin(u"RWG Terminal"_s, GateRole::exit, offsetBy(rwgGate, 0, 300))});
        m_fixture->storeOpenShiftAfter(GateDirection::out, u"Kade Noord"_s);
        m_fixture->answerPosition(openRoad);
        DriverScreenController &screen = withPrompts(m_fixture->open());
        for (const QString &name :
             {u"RWG"_s, u"Kade Noord"_s, u"Shell Botlek"_s, u"Moerdijk Parking"_s})
            m_fixture->root->placeSuggestions().remember(name);
        m_prompts->holdGatePointQuestions = true;
        m_prompts->holdAliasQuestions = true;

        const std::optional<CrossingNotice> entry = m_fixture->stopAt(rwgGate);
        QVERIFY(entry);
        QCOMPARE(entry->event.locationId, u"rwg-terminal"_s);
        m_fixture->settle();

        QCOMPARE(m_prompts->gatePointQuestions.size(), 1);
        QVERIFY(m_prompts->aliasQuestions.isEmpty());
        QVERIFY(screen.crossingQuestionOpen());
        Q_EMIT m_prompts->released();
        m_fixture->settle();
        QVERIFY(!screen.crossingQuestionOpen());
        QVERIFY(m_prompts->aliasQuestions.isEmpty());
    }

    // The firms read with the place names at the shift's start reach the dialogs that ask for a
    // place: the manual entry's and the queue's. A later read that fails keeps them.
    void theFirmsReachTheNameDialogs_data()
    {
        QTest::addColumn<LocationHubAction>("action");
        QTest::addColumn<bool>("laterReadFails");
        QTest::newRow("manual entry") << LocationHubAction::gateIn << false;
        QTest::newRow("queue") << LocationHubAction::arrivalMenu << false;
        QTest::newRow("manual entry, the next read failing") << LocationHubAction::gateIn << true;
    }
    void theFirmsReachTheNameDialogs()
    {
        QFETCH(LocationHubAction, action);
        QFETCH(bool, laterReadFails);
        m_fixture->backend->setLocationFirms(kadeNoordFirms);
        DriverScreenController &screen = start();
        QVERIFY(screen.shiftActive());
        QCOMPARE(screen.placeFirms(), kadeNoordFirms);
        if (laterReadFails)
            m_fixture->backend->failReads(ReadError{ReadFailure::noAnswer});
        m_prompts->arrivalExtras = {ArrivalMenuAction::queue};
        m_fixture->answerPosition(offsetBy(openRoad, 4000, 0));

        screen.chooseHubAction(action);
        m_fixture->settle();

        QCOMPARE(m_prompts->placeQuestions.size(), 1);
        QCOMPARE(m_prompts->placeQuestions.first().firms, kadeNoordFirms);
    }

    // Without saved place names in the backend the suggestions take the names of the pins.
    void theSuggestionsFallBackToThePinNames()
    {
        GateDefinition delta = placePin(u"Delta Terminal"_s, GateRole::entry, {51.9575, 4.0302});
        delta.name = u"Delta Terminal"_s;
        GateDefinition kade = placePin(u"Kade Noord"_s, GateRole::entry, {51.95, 4.1});
        kade.name = u"Kade Noord"_s;
        m_fixture->backend->setGates({delta, kade});
        CrossingFollowUps &followUps = this->followUps();
        QCoro::waitFor(m_bed->engine.reloadGates());
        const QStringList merged = QCoro::waitFor(followUps.refreshLocationSuggestions());
        const QStringList known = m_fixture->root->placeSuggestions().knownDbNames();
        QVERIFY2(known.contains(u"Delta Terminal"_s) && known.contains(u"Kade Noord"_s),
                 qPrintable(known.join(u", ")));
        QVERIFY(merged.contains(u"Delta Terminal"_s));
    }
};

QTEST_GUILESS_MAIN(TestCrossingFollowUps)
#include "tst_crossing_follow_ups.moc"
