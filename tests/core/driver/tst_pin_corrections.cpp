#include "core/app/app_root.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/pin_correction_questions.h"
#include "core/places/rejected_pins_store.h"
#include "driver_shift_fixture.h"
#include "scripted_driver_prompts.h"
#include "scripted_shift.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using PinCorrectionQuestions::FalseExitCleanup;
using PinCorrectionQuestions::StatusCorrection;

namespace {

const QString correctedTerminal = u"Delta Terminal"_s;
const GeoPoint entryGate = DriverShiftFixture::deltaGate;
const GeoPoint exitGate = offsetBy(entryGate, 0, 300);

} // namespace

Q_DECLARE_METATYPE(std::optional<FalseExitCleanup>)
Q_DECLARE_METATYPE(QList<StatusCorrection>)

// The driver's work on the gate pins and the corrections of wrong crossings, over the screen's
// controller with a scripted backend, location service and dialogs: which pin is asked about
// and from how far, what a false entry or exit undoes, and what the backend and the local
// rejections are told.
class TestPinCorrections : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverShiftFixture> m_fixture;
    ScriptedDriverPrompts *m_prompts = nullptr;
    const GateDefinition m_entryPin = placePin(correctedTerminal, GateRole::entry, entryGate);
    const GateDefinition m_exitPin = placePin(correctedTerminal, GateRole::exit, exitGate);

    // The screen with an open shift inside the terminal, its pins loaded.
    DriverScreenController &openInside()
    {
        m_fixture->storeOpenShiftInside(correctedTerminal);
        return openStored();
    }
    // The screen over the shift stored before, with the dialogs, its pins read again.
    DriverScreenController &openStored()
    {
        DriverScreenController &screen = m_fixture->open();
        m_prompts = new ScriptedDriverPrompts;
        m_prompts->setParent(&screen);
        screen.setPrompts(m_prompts, nullptr, nullptr);
        const QSignalSpy reloaded(&screen, &DriverScreenController::reloaded);
        screen.softReload();
        for (int second = 0; second < 20 && reloaded.isEmpty(); ++second)
            m_fixture->settle();
        return screen;
    }
    void standAt(GeoPoint at) { m_fixture->answerPosition(at); }
    // The hub's action, and the work it starts.
    void choose(DriverScreenController &screen, LocationHubAction action)
    {
        screen.chooseHubAction(action);
        m_fixture->settle();
    }
    [[nodiscard]] QList<CmrTerminalVisit> cmrVisits() const
    {
        return m_fixture->root->cmrTerminalTimes().visits();
    }

    [[nodiscard]] bool rejectedHere(const QString &gateId) const
    {
        RejectedPinsStore stored(*m_fixture->setup.preferences);
        return stored.snapshot().gateIds.contains(gateId);
    }
    [[nodiscard]] QList<PlacesBackend::PointConfirmation> confirmationsOf(const QString &action)
    {
        QList<PlacesBackend::PointConfirmation> found;
        for (const PlacesBackend::PointConfirmation &each :
             m_fixture->backend->pointConfirmations())
            if (each.action == action)
                found.append(each);
        return found;
    }
    [[nodiscard]] std::optional<TerminalEvent> loggedEvent(const QString &type) const
    {
        for (const TerminalEvent &event : m_fixture->backend->loggedEvents())
            if (event.eventType == type)
                return event;
        return std::nullopt;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DriverShiftFixture>();
        m_fixture->backend->setGates({m_entryPin, m_exitPin});
    }
    void cleanup()
    {
        m_prompts = nullptr;
        m_fixture.reset();
    }

    // Moderation looks for a pin within 120 m and only inside a place; "nothing here" within
    // 80 m anywhere during a shift. Out of range or out of turn nothing is asked.
    void eachPinQuestionReachesOnlyItsRadius_data()
    {
        QTest::addColumn<bool>("moderation");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<double>("metres");
        QTest::addColumn<bool>("asked");
        QTest::newRow("moderation at 100 m") << true << true << 100.0 << true;
        QTest::newRow("moderation at 118 m") << true << true << 118.0 << true;
        QTest::newRow("moderation at 125 m") << true << true << 125.0 << false;
        QTest::newRow("moderation outside a place") << true << false << 10.0 << false;
        QTest::newRow("nothing here at 78 m") << false << true << 78.0 << true;
        QTest::newRow("nothing here at 85 m") << false << true << 85.0 << false;
        QTest::newRow("nothing here at 100 m") << false << true << 100.0 << false;
        QTest::newRow("nothing here outside a place") << false << false << 10.0 << true;
    }
    void eachPinQuestionReachesOnlyItsRadius()
    {
        QFETCH(bool, moderation);
        QFETCH(bool, inside);
        QFETCH(double, metres);
        QFETCH(bool, asked);
        m_fixture->storeOpenShiftAfter(inside ? GateDirection::in : GateDirection::out,
                                       correctedTerminal);
        DriverScreenController &screen = openStored();
        // West of the entry pin, so the exit pin 300 m east is farther still.
        standAt(offsetBy(entryGate, 0, -metres));
        if (moderation) {
            choose(screen, LocationHubAction::confirmPin);
            QCOMPARE(m_prompts->gatePointQuestions.size(), asked ? 1 : 0);
            if (asked) {
                const GatePointQuestion question = m_prompts->gatePointQuestions.first();
                QCOMPARE(question.trigger, RefinementTrigger::communityAsk);
                QCOMPARE(question.currentRole, u"entry"_s);
            }
        } else {
            choose(screen, LocationHubAction::nothingHere);
            QCOMPARE(m_prompts->nothingHereQuestions.size(), asked ? 1 : 0);
        }
        QVERIFY(confirmationsOf(u"nothing_here"_s).isEmpty());
    }

    // A pin the driver marks as nothing here is ignored on this device at once and counted as a
    // rejection by the backend; a "no" leaves it. Asked again at the same spot, the driver is
    // asked about a pin that is left, and about none once it is rejected.
    void nothingHereRejectsThePinOnlyOnYes_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("yes") << std::optional<bool>(true) << true;
        QTest::newRow("no") << std::optional<bool>(false) << false;
        QTest::newRow("dismissed") << std::optional<bool>() << false;
    }
    void nothingHereRejectsThePinOnlyOnYes()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, rejected);
        DriverScreenController &screen = openInside();
        standAt(offsetBy(entryGate, 20, 0));
        m_prompts->nothingHereAnswers = {answer};
        choose(screen, LocationHubAction::nothingHere);
        QCOMPARE(rejectedHere(m_entryPin.gateId), rejected);
        const QList<PlacesBackend::PointConfirmation> sent = confirmationsOf(u"nothing_here"_s);
        QCOMPARE(sent.size(), rejected ? 1 : 0);
        if (rejected) {
            QCOMPARE(sent.first().gateId, m_entryPin.gateId);
            QCOMPARE(sent.first().triggerType, u"manual"_s);
        }

        standAt(offsetBy(entryGate, 20, 0));
        m_prompts->nothingHereAnswers = {true};
        choose(screen, LocationHubAction::nothingHere);
        QCOMPARE(m_prompts->nothingHereQuestions.size(), rejected ? 1 : 2);
        QCOMPARE(confirmationsOf(u"nothing_here"_s).size(), 1);
        QVERIFY(rejectedHere(m_entryPin.gateId));
    }

    // "Помилка" on an automatic entry: the cancellation is logged, the truck is on the road
    // again, the entry is no arrival on the CMR, and the entry pin is rejected here and
    // reported as a false trigger.
    void aFalseEntryIsUndoneAndItsPinRejected()
    {
        m_fixture->storeOpenShiftAfter(GateDirection::out, u"Kade Noord"_s);
        standAt(offsetBy(entryGate, 0, -500));
        DriverScreenController &screen = openStored();
        const std::optional<CrossingNotice> entry = m_fixture->stopAt(entryGate);
        QVERIFY(entry);
        QCOMPARE(entry->event.direction, GateDirection::in);
        QCOMPARE(entry->event.gateId, m_entryPin.gateId);
        QTRY_VERIFY(!cmrVisits().isEmpty());
        QVERIFY(cmrVisits().last().isOpen());
        standAt(entryGate);
        screen.reportCrossingMistake(*entry);
        m_fixture->settle();
        QVERIFY(cmrVisits().isEmpty());

        const std::optional<TerminalEvent> cancelled
            = loggedEvent(u"🛠 СКАСОВАНО В'ЇЗД"_s);
        QVERIFY(cancelled);
        QCOMPARE(cancelled->terminalName, correctedTerminal);
        QCOMPARE(cancelled->coordinates, entryGate.toText());
        const LocationHubGateState gate = screen.gateModel().state(true);
        QCOMPARE(gate.gateAction, std::optional(GateDirection::out));
        QCOMPARE(gate.locationName, correctedTerminal);
        const DriverRouteDisplay route = screen.routeDisplay();
        QVERIFY(!route.terminalStartedAt);
        QVERIFY(route.onRoadStartedAt);
        QVERIFY(!route.insidePoint);
        QVERIFY(!screen.busy());
        QCOMPARE(m_fixture->storedGate().gateAction, std::optional(GateDirection::out));
        QVERIFY(rejectedHere(m_entryPin.gateId));
        const QList<PlacesBackend::PointConfirmation> sent = confirmationsOf(u"false_trigger"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().gateId, m_entryPin.gateId);
        QCOMPARE(sent.first().triggerType, u"false_auto_in"_s);
    }

    // Undoing an entry of a place without a name logs "невідомо" and leaves the driver on the
    // "дорога"; without a fix the cancellation is logged without coordinates.
    void anUnnamedEntryIsUndoneToTheRoad()
    {
        m_fixture->storeOpenShiftInside(QString());
        DriverScreenController &screen = openStored();
        QVERIFY(screen.gateModel().state(true).locationName.isEmpty());
        m_fixture->positions->enqueueAnswer({std::nullopt});
        choose(screen, LocationHubAction::undoFalseIn);
        const std::optional<TerminalEvent> cancelled
            = loggedEvent(u"🛠 СКАСОВАНО В'ЇЗД"_s);
        QVERIFY(cancelled);
        QCOMPARE(cancelled->terminalName, u"невідомо"_s);
        QVERIFY(cancelled->coordinates.isEmpty());
        QCOMPARE(screen.gateModel().state(true).locationName, u"дорога"_s);
        QVERIFY(screen.routeDisplay().onRoadStartedAt);
        QCOMPARE(m_fixture->storedGate().onRoadFromLocation, u"дорога"_s);
    }

    // The undo stack restores the on-road segment the entry closed, with its first start; a
    // correction from the hub starts a new one now.
    void anUndoFromTheStackRestoresTheClosedSegment_data()
    {
        QTest::addColumn<bool>("fromStack");
        QTest::newRow("from the stack") << true;
        QTest::newRow("from the hub") << false;
    }
    void anUndoFromTheStackRestoresTheClosedSegment()
    {
        QFETCH(bool, fromStack);
        const QDateTime firstStart = m_fixture->clock->now().addSecs(-5400);
        m_fixture->storeOpenShift({.gateAction = GateDirection::out,
                                   .location = u"Kade Noord"_s,
                                   .onRoadStartedAt = firstStart,
                                   .onRoadFromLocation = u"Kade Noord"_s});
        standAt(offsetBy(entryGate, 0, -500));
        DriverScreenController &screen = openStored();
        QVERIFY(m_fixture->stopAt(entryGate));
        QVERIFY(!screen.routeDisplay().onRoadStartedAt);
        // Past the pause after the entry, where the hub takes the correction.
        m_fixture->settle(13s);
        standAt(entryGate);
        if (fromStack) {
            screen.undoLastAction();
            m_fixture->settle();
        } else {
            choose(screen, LocationHubAction::undoFalseIn);
        }
        const QDateTime correctedAt = m_fixture->clock->now();
        QCOMPARE(screen.gateModel().state(true).gateAction, std::optional(GateDirection::out));
        const GatePersistedState stored = m_fixture->storedGate();
        QCOMPARE(stored.onRoadFromLocation, fromStack ? u"Kade Noord"_s : correctedTerminal);
        QCOMPARE(screen.routeDisplay().onRoadStartedAt, stored.onRoadStartedAt);
        if (fromStack)
            QCOMPARE(stored.onRoadStartedAt, std::optional(firstStart));
        else
            QVERIFY(stored.onRoadStartedAt >= correctedAt.addSecs(-1));
    }

    // A false exit is taken back: the truck is inside again with the clock it had, the exit pin
    // loses trust when the driver says so, and the CMR visit is open again.
    void aFalseExitPutsTheDriverBackInside_data()
    {
        QTest::addColumn<std::optional<FalseExitCleanup>>("answer");
        QTest::addColumn<bool>("rejected");
        QTest::addColumn<bool>("parking");
        QTest::newRow("reject the exit pin")
            << std::optional(FalseExitCleanup::rejectPin) << true << false;
        QTest::newRow("add a parking point")
            << std::optional(FalseExitCleanup::addParking) << false << true;
        QTest::newRow("later") << std::optional(FalseExitCleanup::later) << false << false;
        QTest::newRow("dismissed") << std::optional<FalseExitCleanup>() << false << false;
    }
    void aFalseExitPutsTheDriverBackInside()
    {
        QFETCH(std::optional<FalseExitCleanup>, answer);
        QFETCH(bool, rejected);
        QFETCH(bool, parking);
        // Stored after the automatic exit at the exit pin, the visit's clock put aside.
        const QDateTime clockStart = m_fixture->clock->now().addSecs(-1800);
        m_fixture->storeOpenShift({.gateAction = GateDirection::out,
                                   .location = correctedTerminal,
                                   .preservedClockStartedAt = clockStart,
                                   .lastAutoOutGateId = m_exitPin.gateId,
                                   .onRoadStartedAt = m_fixture->clock->now().addSecs(-300),
                                   .onRoadFromLocation = correctedTerminal});
        standAt(exitGate);
        DriverScreenController &screen = openStored();
        QCOMPARE(screen.gateModel().state(true).gateAction, std::optional(GateDirection::out));
        CmrTerminalTimesStore &cmrTimes = m_fixture->root->cmrTerminalTimes();
        const QString phone = DriverShiftFixture::driverPhone.toString();
        cmrTimes.recordArrival(clockStart, m_exitPin.locationId, correctedTerminal, phone,
                               CmrStopRole::unknown);
        cmrTimes.recordDeparture(m_exitPin.locationId, correctedTerminal, phone,
                                 CmrStopRole::unknown);
        QVERIFY(!cmrVisits().last().isOpen());

        m_prompts->statusAnswers = {StatusCorrection::stillInside};
        m_prompts->falseExitAnswers = {answer};
        standAt(exitGate);
        choose(screen, LocationHubAction::correctStatus);
        QVERIFY(loggedEvent(u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s));
        const LocationHubGateState gate = screen.gateModel().state(true);
        QCOMPARE(gate.gateAction, std::optional(GateDirection::in));
        QCOMPARE(gate.locationName, correctedTerminal);
        QCOMPARE(screen.routeDisplay().terminalStartedAt, std::optional(clockStart));
        QVERIFY(!screen.routeDisplay().onRoadStartedAt);
        QCOMPARE(m_prompts->falseExitQuestions.size(), 1);
        QVERIFY(
            m_prompts->falseExitQuestions.first().values().contains(FalseExitCleanup::rejectPin));
        QCOMPARE(rejectedHere(m_exitPin.gateId), rejected);
        if (rejected)
            QCOMPARE(confirmationsOf(u"false_trigger"_s).first().triggerType,
                     u"false_out_correction"_s);
        QCOMPARE(m_fixture->backend->createdPoints().size(), parking ? 1 : 0);
        if (parking)
            QCOMPARE(m_fixture->backend->createdPoints().first().gateRole, u"parking"_s);
        const QList<CmrTerminalVisit> visits = cmrVisits();
        QVERIFY(!visits.isEmpty());
        QVERIFY(!visits.last().departedAt);
    }

    // With no place to go back into, the correction is a manual entry with the place dialog.
    void stillInsideWithoutAPlaceAsksForTheEntry()
    {
        m_fixture->storeOpenShiftAfter(GateDirection::out, QString());
        standAt(entryGate);
        DriverScreenController &screen = openStored();
        QVERIFY(screen.gateModel().state(true).locationName.isEmpty());
        standAt(entryGate);
        // The undo of the exit puts the driver back inside the place the exit left.
        screen.undoLastAction();
        m_fixture->settle();
        QCOMPARE(m_prompts->placeQuestions.size(), 1);
        QVERIFY(!loggedEvent(u"🛠 КОРЕКЦІЯ В'ЇЗДУ"_s));
    }

    // The menu offers "still at" only outside after an exit from a named place.
    void theMenuOffersStillInsideOnlyAfterANamedExit_data()
    {
        QTest::addColumn<GateDirection>("direction");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QList<StatusCorrection>>("entries");
        const QList<StatusCorrection> withStillInside{
            StatusCorrection::falseTrigger, StatusCorrection::stillInside, StatusCorrection::entry,
            StatusCorrection::exit};
        const QList<StatusCorrection> without{StatusCorrection::falseTrigger,
                                              StatusCorrection::entry, StatusCorrection::exit};
        QTest::newRow("after an exit")
            << GateDirection::out << correctedTerminal << withStillInside;
        QTest::newRow("after an unnamed exit") << GateDirection::out << QString() << without;
        QTest::newRow("inside") << GateDirection::in << correctedTerminal << without;
    }
    void theMenuOffersStillInsideOnlyAfterANamedExit()
    {
        QFETCH(GateDirection, direction);
        QFETCH(QString, known);
        QFETCH(QList<StatusCorrection>, entries);
        const DriverChoices<StatusCorrection> menu
            = PinCorrectionQuestions::statusCorrection(known, direction);
        QCOMPARE(menu.values(), entries);
        if (entries.contains(StatusCorrection::stillInside))
            QCOMPARE(menu.choices.at(1).title, u"📍 Все ще на «Delta Terminal»"_s);
    }

    // The menu's false trigger after an automatic entry that remembered no pin takes the pin
    // nearest to where the truck entered, within 120 m.
    void theMenusFalseTriggerFindsTheNearestPin()
    {
        // Restored inside from the stored state, which keeps no pin of the entry.
        DriverScreenController &screen = openInside();
        m_prompts->statusAnswers = {StatusCorrection::falseTrigger};
        standAt(entryGate);
        choose(screen, LocationHubAction::correctStatus);
        QCOMPARE(m_prompts->statusMenus.size(), 1);
        QVERIFY(loggedEvent(u"🛠 СКАСОВАНО В'ЇЗД"_s));
        const QList<PlacesBackend::PointConfirmation> sent = confirmationsOf(u"false_trigger"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().gateId, m_entryPin.gateId);
    }

    // The menu opens only during a shift and while no other driver action is sent.
    void theMenuWaitsForABusyAction()
    {
        DriverScreenController &screen = openInside();
        // A manual exit waits for its position meanwhile.
        m_fixture->positions->enqueueAnswer(
            {PositionFix{exitGate.lat, exitGate.lng, 5, 0, m_fixture->clock->now()}, 2s});
        screen.chooseHubAction(LocationHubAction::gateOut);
        m_fixture->settle(500ms);
        QVERIFY(screen.busy());
        choose(screen, LocationHubAction::correctStatus);
        QVERIFY(m_prompts->statusMenus.isEmpty());
        m_fixture->settle(2s);
        QVERIFY(!screen.busy());
        QCOMPARE(screen.gateModel().state(true).gateAction, std::optional(GateDirection::out));
        // Past the pause after the exit.
        m_fixture->settle(13s);
        choose(screen, LocationHubAction::correctStatus);
        QCOMPARE(m_prompts->statusMenus.size(), 1);
    }

    // A pin set from the departure menu is a new barrier, confirmed only when the backend took
    // it at once; a pin set by the question always passes "entry" as the current role.
    void anAdjustedPinIsConfirmedOnlyWhenStored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("queued") << false;
    }
    void anAdjustedPinIsConfirmedOnlyWhenStored()
    {
        QFETCH(bool, stored);
        DriverScreenController &screen = openInside();
        standAt(exitGate);
        m_fixture->backend->enqueueWriteResult({.stored = stored, .status = stored ? 201 : 0});
        m_prompts->departureExtras = {DepartureMenuAction::adjustExit};
        choose(screen, LocationHubAction::departureMenu);
        QCOMPARE(m_fixture->backend->createdPoints().size(), 1);
        const PlacesBackend::NewTerminalPoint point = m_fixture->backend->createdPoints().first();
        QVERIFY(point.forceNewBarrier);
        QCOMPARE(point.gateRole, u"exit"_s);
        QCOMPARE(point.terminalName, correctedTerminal);
        QCOMPARE(confirmationsOf(u"pin"_s).size(), stored ? 1 : 0);
        QVERIFY(!screen.busy());
    }

    // A change the backend refuses as another company's pin is told to the driver.
    void aRefusedPinChangeIsTold()
    {
        DriverScreenController &screen = openInside();
        standAt(exitGate);
        m_fixture->backend->enqueueWriteResult(
            {.stored = false, .status = PlacesBackend::pinChangeRefusedStatus});
        m_prompts->departureExtras = {DepartureMenuAction::adjustExit};
        choose(screen, LocationHubAction::departureMenu);
        QCOMPARE(m_prompts->refusedPinChanges, QStringList{correctedTerminal});
        QVERIFY(confirmationsOf(u"pin"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPinCorrections)
#include "tst_pin_corrections.moc"
