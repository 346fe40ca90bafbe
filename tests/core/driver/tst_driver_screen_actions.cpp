#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/location_hub_view.h"
#include "core/driver/planned_route_sheet_model.h"
#include "core/driver/shift_scene.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "driver_shift_fixture.h"
#include "scripted_driver_prompts.h"
#include "scripted_http_server.h"
#include "scripted_shift.h"
#include "services/queued/queued_data_sender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString deltaTerminal = u"Delta Terminal"_s;
const GeoPoint deltaEntry = DriverShiftFixture::deltaGate;

} // namespace

// The driver screen's own actions over its controller, with a scripted backend, location
// service and dialogs: the stage of a terminal visit, the queue reached by a long press on the
// hub, the address of a manual entry, and the soft reload.
class TestDriverScreenActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverShiftFixture> m_fixture;
    ScriptedDriverPrompts *m_prompts = nullptr;
    std::unique_ptr<PlannedRouteSheetModel> m_sheet;

    DriverScreenController &open(bool inside)
    {
        if (inside)
            m_fixture->storeOpenShiftInside(deltaTerminal);
        return withPrompts(m_fixture->open());
    }
    DriverScreenController &withPrompts(DriverScreenController &screen)
    {
        m_prompts = new ScriptedDriverPrompts;
        m_prompts->setParent(&screen);
        screen.setPrompts(m_prompts, nullptr, nullptr);
        return screen;
    }
    // The route sheet's stage button, as the driver taps it.
    Guarded<> markStage(const DriverScreenController &screen, TerminalPhase phase)
    {
        AppRoot &root = *m_fixture->root;
        m_sheet = std::make_unique<PlannedRouteSheetModel>(
            PlannedRouteSheetModel::Services{root.dataSender(), root.places(), *m_fixture->clock,
                                             root.driverSounds(), root.placeSuggestions()},
            screen.routeModel().sheetArguments());
        return m_sheet->markStage(phase);
    }
    [[nodiscard]] static LocationHubGateState gateOf(const DriverScreenController &screen)
    {
        return screen.gateModel().state(true);
    }
    [[nodiscard]] QList<TerminalEvent> eventsOf(const QString &type) const
    {
        QList<TerminalEvent> found;
        for (const TerminalEvent &event : m_fixture->backend->loggedEvents())
            if (event.eventType == type)
                found << event;
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DriverShiftFixture>();
        m_fixture->backend->setGates({placePin(deltaTerminal, GateRole::entry, deltaEntry)});
    }
    void cleanup()
    {
        m_prompts = nullptr;
        m_sheet.reset();
        m_fixture.reset();
    }

    // A stage is marked only inside a place; it stays marked whether or not the position comes
    // within 12 s, and only with a position is it journalled and pushed live.
    void markingAStage_data()
    {
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("positionComes");
        QTest::addColumn<TerminalPhase>("shown");
        QTest::addColumn<bool>("logged");
        QTest::newRow("inside, with a position") << true << true << TerminalPhase::parking << true;
        QTest::newRow("inside, no position within 12 s")
            << true << false << TerminalPhase::parking << false;
        QTest::newRow("before any arrival") << false << true << TerminalPhase::general << false;
    }
    void markingAStage()
    {
        QFETCH(bool, inside);
        QFETCH(bool, positionComes);
        QFETCH(TerminalPhase, shown);
        QFETCH(bool, logged);
        DriverScreenController &screen = open(inside);
        if (positionComes)
            m_fixture->answerPosition(deltaEntry);
        else
            m_fixture->positions->enqueueAnswer({std::nullopt, 13s});
        const qsizetype pushedBefore = m_fixture->backend->pushedStatuses().size();

        auto marking = markStage(screen, TerminalPhase::parking);
        QCOMPARE(m_sheet->offersTerminalStage(), inside);
        m_fixture->settle(14s);
        QCoro::waitFor(std::move(marking));

        QCOMPARE(screen.locationHubInput().phase, shown);
        const QList<TerminalEvent> stages
            = eventsOf(u"📍 Етап на терміналі: 🅿️ Паркінг"_s);
        QCOMPARE(stages.size(), logged ? 1 : 0);
        if (logged) {
            QCOMPARE(stages.first().terminalName, deltaTerminal);
            QCOMPARE(stages.first().locationId, GateLoader::slug(deltaTerminal));
            QCOMPARE(stages.first().coordinates, deltaEntry.toText());
            QCOMPARE(stages.first().addressGps, TerminalEvent::defaultAddressGps());
            QTRY_VERIFY(m_fixture->backend->pushedStatuses().size() > pushedBefore);
            QCOMPARE(m_fixture->backend->pushedStatuses().last().coordinates, deltaEntry.toText());
        }
    }

    // A manual exit puts the stage back to the general one.
    void aManualExitForgetsTheStage()
    {
        DriverScreenController &screen = open(true);
        m_fixture->answerPosition(deltaEntry);
        QCoro::waitFor(markStage(screen, TerminalPhase::office));
        QCOMPARE(screen.locationHubInput().phase, TerminalPhase::office);

        m_fixture->answerPosition(offsetBy(deltaEntry, 0, 400));
        screen.chooseHubAction(LocationHubAction::gateOut);
        QTRY_COMPARE(gateOf(screen).gateAction, std::optional(GateDirection::out));
        QCOMPARE(screen.locationHubInput().phase, TerminalPhase::general);
    }

    // A shift opened on the road, a visit the driver taps in and out of: the trip is counted
    // at the exit as soon as its row is in the journal, with a backend that takes a while to
    // store each row. Offline the count keeps what it had.
    void theTripsCounterFollowsAVisitTappedInAndOut()
    {
        m_fixture->backend->delayWrites(*m_fixture->clock, 700ms);
        DriverScreenController &screen
            = withPrompts(m_fixture->startAt(offsetBy(deltaEntry, 3000, 0)));
        m_fixture->settle(2s);
        QVERIFY(screen.shiftActive());
        QCOMPARE(screen.statusBarInput().tripsCount, std::optional(0));

        // Each tap waits out the guard that follows the one before.
        const auto waitedOut = GateActionsController::uiCooldown + 1s;
        m_fixture->answerPosition(deltaEntry);
        screen.chooseHubAction(LocationHubAction::gateIn);
        m_fixture->settle(waitedOut);
        QCOMPARE(gateOf(screen).gateAction, std::optional(GateDirection::in));
        m_fixture->answerPosition(offsetBy(deltaEntry, 0, 400));
        screen.chooseHubAction(LocationHubAction::gateOut);
        m_fixture->settle(3s);

        QCOMPARE(eventsOf(u"📤 РУЧНИЙ ВИЇЗД"_s).size(), 1);
        QCOMPARE(screen.statusBarInput().tripsCount, std::optional(1));

        m_fixture->backend->setOffline(true);
        m_fixture->backend->failReads(ReadError{ReadFailure::noAnswer, 0, u"offline"_s});
        m_fixture->settle(waitedOut);
        m_fixture->answerPosition(deltaEntry);
        screen.chooseHubAction(LocationHubAction::gateIn);
        m_fixture->settle(waitedOut);
        QCOMPARE(gateOf(screen).gateAction, std::optional(GateDirection::in));
        m_fixture->answerPosition(offsetBy(deltaEntry, 0, 400));
        screen.chooseHubAction(LocationHubAction::gateOut);
        m_fixture->settle(3s);
        QCOMPARE(gateOf(screen).gateAction, std::optional(GateDirection::out));
        QCOMPARE(screen.statusBarInput().tripsCount, std::optional(1));
    }

    // A long press on the hub's big button offers the arrival's extras; the queue puts the truck
    // inside the place the GPS finds and journals it.
    void aLongPressPutsTheTruckInTheQueue()
    {
        DriverScreenController &screen
            = withPrompts(m_fixture->startAt(offsetBy(deltaEntry, 3000, 0)));
        QVERIFY(screen.shiftActive());
        QCOMPARE(gateOf(screen).gateAction, std::optional(GateDirection::out));
        m_prompts->arrivalExtras = {ArrivalMenuAction::queue};
        m_fixture->answerPosition(deltaEntry);

        screen.chooseHubAction(LocationHubAction::arrivalMenu);

        QTRY_COMPARE(eventsOf(u"📍 СТАВ У ЧЕРГУ"_s).size(), 1);
        QCOMPARE(m_prompts->arrivalExtrasShown, 1);
        QCOMPARE(gateOf(screen).gateAction, std::optional(GateDirection::in));
        QCOMPARE(gateOf(screen).locationName, deltaTerminal);
        QCOMPARE(m_fixture->storedGate().gateAction, std::optional(GateDirection::in));
        QVERIFY(m_fixture->backend->createdPoints().isEmpty());
        QVERIFY(screen.chromeState().canUndo);
        QVERIFY(!screen.busy());
    }

    // The street address of a manual entry that the driver names in the dialog is kept when it
    // comes only after the short wait before the dialog, while the driver chooses.
    void aManualEntryKeepsTheAddressThatCameDuringTheDialog()
    {
        const GeoPoint at = offsetBy(deltaEntry, 5000, 0);
        const QString latitude = GeoPoint::degreesText(at.lat);
        const auto lookedUpAt = [&latitude](const QUrl &url) {
            return QUrlQuery(url).queryItemValue(u"lat"_s) == latitude;
        };
        // The address of the entry's position comes only when the test lets it.
        ScriptedHttpServer geocoder;
        geocoder.setHandler([&lookedUpAt](const RecordedRequest &request) {
            ScriptedReply reply = ScriptedReply::json(200, R"({"display_name":"Maasvlakte"})");
            reply.held = lookedUpAt(request.url);
            return reply;
        });
        m_fixture->setup.geocoder = geocoder.baseUrl();
        DriverScreenController &screen
            = withPrompts(m_fixture->startAt(offsetBy(deltaEntry, 3000, 0)));
        // The start names its place through the geocoder, over the network.
        QVERIFY(QTest::qWaitFor([&] {
            m_fixture->settle(100ms);
            return screen.shiftActive();
        }));
        bool answered = false;
        connect(&m_fixture->root->network(), &QNetworkAccessManager::finished, &screen,
                [&](QNetworkReply *reply) { answered = answered || lookedUpAt(reply->url()); });
        m_prompts->holdPlaceQuestions = true;
        m_prompts->places
            = {LocationPickResult{.name = u"Kade Noord"_s, .locationId = u"kade-noord"_s}};
        m_fixture->answerPosition(at);

        screen.chooseHubAction(LocationHubAction::gateIn);
        m_fixture->settle();
        QCOMPARE(m_prompts->placeQuestions.size(), 1);
        QVERIFY(m_prompts->placeQuestions.first().gpsAddress.isEmpty());
        QTRY_VERIFY(
            std::any_of(geocoder.requests().cbegin(), geocoder.requests().cend(),
                        [&](const RecordedRequest &request) { return lookedUpAt(request.url); }));
        geocoder.releaseHeld();
        QTRY_VERIFY(answered);
        Q_EMIT m_prompts->released();
        m_fixture->settle();

        QCOMPARE(gateOf(screen).locationName, u"Kade Noord"_s);
        const QList<TerminalEvent> entries = eventsOf(u"📥 РУЧНИЙ В'ЇЗД"_s);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().addressGps, u"Maasvlakte"_s);
        QCOMPARE(screen.scene().insideName, u"Maasvlakte"_s);
    }

    // A soft reload reads the pins again and keeps the shift as it was; while the shift is
    // closed it pushes no live status. A pin read that fails is told.
    void aSoftReloadKeepsTheShift_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<bool>("pinsFail");
        QTest::newRow("shift open") << true << false;
        QTest::newRow("shift closed") << false << false;
        QTest::newRow("pins not read") << true << true;
    }
    void aSoftReloadKeepsTheShift()
    {
        QFETCH(bool, shiftOpen);
        QFETCH(bool, pinsFail);
        DriverScreenController &screen = open(shiftOpen);
        QCOMPARE(screen.shiftActive(), shiftOpen);
        const std::optional<QDateTime> startedAt = screen.scene().shiftStartedAt;
        const QString place = gateOf(screen).locationName;
        m_fixture->settle();
        const qsizetype pushedBefore = m_fixture->backend->pushedStatuses().size();
        if (pinsFail)
            m_fixture->backend->failReads(ReadError{ReadFailure::noAnswer});
        QSignalSpy done(&screen, &DriverScreenController::reloaded);
        QSignalSpy failed(&screen, &DriverScreenController::reloadFailed);
        m_fixture->answerPosition(deltaEntry);

        screen.softReload();

        QTRY_COMPARE(done.size() + failed.size(), 1);
        QCOMPARE(failed.size(), pinsFail ? 1 : 0);
        QCOMPARE(screen.shiftActive(), shiftOpen);
        QCOMPARE(screen.scene().shiftStartedAt, startedAt);
        QCOMPARE(gateOf(screen).locationName, place);
        QCOMPARE(m_fixture->storedShift().has_value() && m_fixture->storedShift()->shiftActive,
                 shiftOpen);
        m_fixture->settle(2s);
        if (shiftOpen)
            QVERIFY(m_fixture->backend->pushedStatuses().size() > pushedBefore);
        else
            QCOMPARE(m_fixture->backend->pushedStatuses().size(), pushedBefore);
    }
};

QTEST_GUILESS_MAIN(TestDriverScreenActions)
#include "tst_driver_screen_actions.moc"
