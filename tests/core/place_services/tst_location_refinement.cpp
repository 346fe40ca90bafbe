/*
 * Runs LocationRefinementFlow on in-memory parts to see which question a gate crossing raises and
 * which writes follow. cross() takes the whole path: the sample is written, the counters choose a
 * trigger, the asker returns a scripted answer, and that answer becomes writes. apply() enters at
 * the last step with a ready answer. Counters and rejected pins share one preference store, and
 * the backend keeps its calls as text, so tests can compare writes and stored counts directly.
 */
#include "core/place_services/location_refinement_flow.h"
#include "core/places/gate_loader.h"
#include "core/places/rejected_pins_store.h"
#include "memory_preference_store.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <deque>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Records the place writes of the flow, one line each, and stores them all.
class RecordingPlacesBackend final : public NeutralDataSender
{
public:
    // Kept in call order, so comparing the whole list also checks the order of the steps and that
    // nothing extra was written.
    QStringList calls;

    // Reports success, as the other writes here do, so the tests follow the path of writes that
    // went through.
    QCoro::Task<bool> recordTerminalSample(TerminalSample sample) override
    {
        // All values go into one arg() call, which replaces in a single pass, so a percent sign
        // inside a value is not taken for a placeholder.
        calls.append(u"sample %1 %2 %3 %4 %5"_s.arg(
            sample.locationId, GateDirections::toWire(sample.direction), sample.gateId,
            sample.gateRole, QString::number(sample.speedMps)));
        co_return true;
    }
    QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) override
    {
        calls.append(u"confirmation %1 %2 %3 %4 %5"_s.arg(
            confirmation.action, confirmation.gateId, confirmation.gateRole,
            confirmation.locationId, confirmation.triggerType));
        co_return true;
    }
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override
    {
        // The name stands in quotes because it can hold blanks. An empty label leaves nothing
        // after the equals sign, so the expected lines read "label= force=no".
        calls.append(u"terminal %1 %2 '%3' %4 %5 label=%6 force=%7"_s.arg(
            point.gateRole, point.locationId, point.terminalName, point.coordinates,
            point.locationType, point.pointLabel, point.forceNewBarrier ? u"yes"_s : u"no"_s));
        co_return WriteResult{true, 201};
    }
    QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion) override
    {
        calls.append(u"delete %1 %2"_s.arg(deletion.gateId, deletion.locationId));
        co_return true;
    }
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override
    {
        calls.append(u"profile '%1' %2 %3"_s.arg(displayName, locationId, locationType));
        co_return true;
    }
};

// Answers the gate-point questions with scripted answers (put off when none is left).
class ScriptedAsker final : public PlaceGatePointAsker
{
public:
    std::deque<std::optional<PlaceGatePointResult>> answers;
    QList<GatePointQuestion> questions;

    // The question is kept before an answer is looked for, so the list also holds those that were
    // put off.
    Guarded<std::optional<PlaceGatePointResult>> askGatePoint(GatePointQuestion question) override
    {
        questions.append(question);
        std::optional<PlaceGatePointResult> answer;
        // Calling front() on an empty deque is undefined, so an empty script leaves the optional
        // unset instead.
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};

// The place id is in mixed case: sample lines show it as ECT-Delta, while the counters file it
// under ect-delta. The role stays entry whatever gate id is passed, which is why the exit test
// expects an exit gate beside an entry role.
GateCrossingUiEvent crossing(GateDirection direction, const QString &gateId = u"ect-delta_entry"_s)
{
    return {.direction = direction,
            .label = u"ECT Delta"_s,
            .lat = 51.95,
            .lng = 4.05,
            .locationId = u"ECT-Delta"_s,
            .gateId = gateId,
            .gateRole = u"entry"_s,
            .speedMps = 2.5};
}

} // namespace

// When a crossing asks about its gate point, and what the driver's answer writes.
class TestLocationRefinement : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;
    // Starts in January 2026, as the stored month key 2026-01 shows; tests move it on to reach a
    // new month.
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<RecordingPlacesBackend> m_backend;
    std::unique_ptr<GateLoader> m_places;
    std::unique_ptr<RejectedPinsStore> m_rejected;
    // A test may reset it, and cross() then hands the flow a null asker.
    std::unique_ptr<ScriptedAsker> m_asker;

    // Gives a new service each time, yet the counts carry over, because they live in m_prefs and
    // not in the object. A visit marked through one instance is seen by the flow through another.
    [[nodiscard]] LocationRefinementService counters() const
    {
        return LocationRefinementService(*m_prefs, *m_clock);
    }
    // The flow gets bare pointers to objects the fixture owns. cross() and apply() wait for the
    // flow to end, so the pointers stay good for as long as it uses them.
    [[nodiscard]] LocationRefinementFlow::Services services() const
    {
        return {.backend = m_backend.get(),
                .counters = counters(),
                .places = m_places.get(),
                .rejectedPins = m_rejected.get()};
    }
    // Waits for the whole chain, question and writes included, so the calls and counters are final
    // when it returns.
    void cross(const GateCrossingUiEvent &event) const
    {
        const LocationRefinementFlow::Crossing seen{.companyId = u"brenmoor"_s,
                                                    .driverPhone = u"31612345678"_s,
                                                    .event = event,
                                                    .locationTypeCode = u"terminal"_s};
        QCoro::waitFor(LocationRefinementFlow::afterCrossing(services(), seen, m_asker.get()));
    }
    [[nodiscard]] QList<RefinementTrigger> triggersAsked() const
    {
        QList<RefinementTrigger> triggers;
        // m_asker is a pointer, so its list is not const even in this const method; as_const keeps
        // the loop from detaching it.
        for (const GatePointQuestion &question : std::as_const(m_asker->questions))
            triggers.append(question.trigger);
        return triggers;
    }
    // Starts from the answer, so no sample line appears and no counter is asked. The current role
    // is fixed at entry and the trigger at communityAsk, so confirmations written this way end in
    // community_ask.
    [[nodiscard]] QString apply(const PlaceGatePointResult &result, const QString &gateId,
                                const QString &locationName = u"ECT Delta"_s,
                                const QString &locationId = u"ect-delta"_s) const
    {
        const LocationRefinementFlow::ModerationPick pick{
            .companyId = u"brenmoor"_s,
            .locationName = locationName,
            .driverPhone = u"31612345678"_s,
            .currentGateRole = u"entry"_s,
            .locationId = locationId,
            .locationTypeCode = u"terminal"_s,
            .lat = 51.95,
            .lng = 4.05,
            .result = result,
            .trigger = RefinementTrigger::communityAsk,
            .gateId = gateId,
        };
        return QCoro::waitFor(LocationRefinementFlow::applyModerationPick(services(), pick));
    }

private Q_SLOTS:
    void init()
    {
        m_prefs = std::make_unique<MemoryPreferenceStore>();
        m_clock = std::make_unique<VirtualClock>();
        m_backend = std::make_unique<RecordingPlacesBackend>();
        m_places = std::make_unique<GateLoader>();
        m_rejected = std::make_unique<RejectedPinsStore>(*m_prefs);
        m_asker = std::make_unique<ScriptedAsker>();
    }

    // Place ids are trimmed and lower-cased before they are counted, so ECT-Delta and ect-delta,
    // marked once each, share one entry with the count 2.
    void countersOfAPlace()
    {
        LocationRefinementService service = counters();
        QVERIFY(service.isFirstVisit(u" ECT-Delta "));
        service.markVisited(u"ECT-Delta");
        service.markVisited(u"ect-delta");
        QVERIFY(!service.isFirstVisit(u"ect-delta"));
        QCOMPARE(m_prefs->string(LocationRefinementService::visitsKey.toString()),
                 std::optional<QString>(u"{\"ect-delta\":2}"_s));
        QVERIFY(service.shouldMonthlyConfirm(u"ect-delta"));
        service.markMonthlyConfirmed(u"ect-delta");
        QVERIFY(!service.shouldMonthlyConfirm(u"ECT-DELTA"));
        // The month is part of the key, so nothing has to be reset: a new month finds no entry of
        // its own and the question is due again.
        QCOMPARE(m_prefs->string(LocationRefinementService::monthlyKey.toString()),
                 std::optional<QString>(u"{\"ect-delta|2026-01\":1}"_s));
        // No month is longer than 31 days, so this step leaves the current one whatever its day.
        m_clock->advance(std::chrono::days(31));
        QVERIFY(service.shouldMonthlyConfirm(u"ect-delta"));
    }

    // A blank id must not become a key, or crossings of unknown places would be counted together.
    // The last check looks at the whole store, so a write under an unexpected key would show too.
    void emptyPlaceCountsAndAsksNothing()
    {
        LocationRefinementService service = counters();
        QVERIFY(!service.isFirstVisit(u"  "));
        QVERIFY(!service.shouldMonthlyConfirm(u""));
        QVERIFY(!service.recordCrossingAndCheck100(u" ", u"gate"));
        service.markVisited(u"");
        service.markMonthlyConfirmed(u"");
        QVERIFY(m_prefs->keys().isEmpty());
    }

    void everyHundredthCrossingOfAGate()
    {
        // The second entry holds text where a count belongs; it must not disturb the count of g1
        // beside it.
        m_prefs->setString(LocationRefinementService::crossingsKey.toString(),
                           u"{\"ect-delta|g1\":99.7,\"ect-delta\":\"x\"}"_s);
        LocationRefinementService service = counters();
        // 99.7 reads back as 99: the next crossing is the hundredth.
        QVERIFY(service.recordCrossingAndCheck100(u"ect-delta", u" g1 "));
        // The count now stands at 101: the answer is true for the hundredth crossing itself, not
        // from the hundredth on.
        QVERIFY(!service.recordCrossingAndCheck100(u"ect-delta", u"g1"));
        QVERIFY(!service.recordCrossingAndCheck100(u"ect-delta", u""));
        // A record that does not parse has to end in a plain false, not in a failed crossing.
        m_prefs->setString(LocationRefinementService::crossingsKey.toString(), u"not json"_s);
        QVERIFY(!service.recordCrossingAndCheck100(u"ect-delta", u"g1"));
    }

    // A crossing asks one question at most. The first one takes the first-visit question and
    // leaves the month open, the second takes the monthly one, and the third finds both done.
    // After 31 days only the month is open again.
    void firstVisitThenMonthlyThenNothingUntilANewMonth()
    {
        cross(crossing(GateDirection::in));
        cross(crossing(GateDirection::in));
        cross(crossing(GateDirection::in));
        QCOMPARE(
            triggersAsked(),
            (QList<RefinementTrigger>{RefinementTrigger::firstVisit, RefinementTrigger::monthly}));
        m_clock->advance(std::chrono::days(31));
        cross(crossing(GateDirection::in));
        QCOMPARE(triggersAsked().size(), 3);
        QCOMPARE(triggersAsked().last(), RefinementTrigger::monthly);
        const GatePointQuestion &question = m_asker->questions.first();
        QCOMPARE(question.locationName, u"ECT Delta"_s);
        QCOMPARE(question.currentRole, u"entry"_s);
        // The label of the event is the name of the place, so the question has no label to show
        // for the gate point itself.
        QCOMPARE(question.currentLabel, QString());
        QCOMPARE(question.lat, 51.95);
    }

    // Samples and crossing counts are kept for exits too, but an exit does not mark the visit. The
    // first-visit question therefore still waits for the next entry.
    void exitRecordsItsSampleButNeverAsks()
    {
        cross(crossing(GateDirection::out, u"ect-delta_exit"_s));
        QVERIFY(m_asker->questions.isEmpty());
        QCOMPARE(m_backend->calls, QStringList{u"sample ECT-Delta OUT ect-delta_exit entry 2.5"_s});
        QCOMPARE(m_prefs->string(LocationRefinementService::crossingsKey.toString()),
                 std::optional<QString>(u"{\"ect-delta|ect-delta_exit\":1}"_s));
        QVERIFY(counters().isFirstVisit(u"ect-delta"));
    }

    void hundredthCrossingAsksUnlessItIsTheFirstVisit_data()
    {
        QTest::addColumn<GateDirection>("direction");
        QTest::addColumn<bool>("visitedBefore");
        QTest::addColumn<QList<RefinementTrigger>>("asked");
        QTest::newRow("entry") << GateDirection::in << true
                               << QList<RefinementTrigger>{RefinementTrigger::crossing100};
        // Two questions are due at once here, and the first visit goes before the hundredth
        // crossing.
        QTest::newRow("entry of a first visit")
            << GateDirection::in << false
            << QList<RefinementTrigger>{RefinementTrigger::firstVisit};
        QTest::newRow("exit") << GateDirection::out << true << QList<RefinementTrigger>();
    }
    void hundredthCrossingAsksUnlessItIsTheFirstVisit()
    {
        QFETCH(GateDirection, direction);
        QFETCH(bool, visitedBefore);
        QFETCH(QList<RefinementTrigger>, asked);
        // Seeded with 199, the crossing under test is number 200, so the question is due at a
        // later multiple of a hundred as well as at the first.
        m_prefs->setString(LocationRefinementService::crossingsKey.toString(),
                           u"{\"ect-delta|ect-delta_entry\":199}"_s);
        if (visitedBefore) {
            counters().markVisited(u"ect-delta");
            // Left open, the month would be due as well, and the row could not show the hundredth
            // crossing on its own.
            counters().markMonthlyConfirmed(u"ect-delta");
        }
        cross(crossing(direction));
        QCOMPARE(triggersAsked(), asked);
    }

    // The mark goes with the asking and not with the answer, so a driver who puts the monthly
    // question off does not get it again at the next crossing.
    void monthIsMarkedAlsoWhenTheQuestionIsPutOff()
    {
        counters().markVisited(u"ect-delta");
        cross(crossing(GateDirection::in));
        QCOMPARE(triggersAsked(), QList<RefinementTrigger>{RefinementTrigger::monthly});
        QVERIFY(!counters().shouldMonthlyConfirm(u"ect-delta"));
        QCOMPARE(m_backend->calls.size(), 1); // the sample only: nothing was answered
    }

    // The trigger of the question travels with the answer, so a first entry puts first_visit into
    // the confirmation. The place id keeps the event's spelling in all three writes; only the
    // counters fold its case.
    void answerOfTheQuestionIsApplied()
    {
        m_asker->answers.push_back(PlaceGatePointResult{.roleCode = u"confirm_ok"_s});
        cross(crossing(GateDirection::in));
        QCOMPARE(m_backend->calls,
                 (QStringList{u"sample ECT-Delta IN ect-delta_entry entry 2.5"_s,
                              u"confirmation confirm ect-delta_entry entry ECT-Delta first_visit"_s,
                              u"terminal entry ECT-Delta 'ECT Delta' 51.95, 4.05 terminal label= "
                              "force=no"_s}));
    }

    // With nobody to ask, the visit stays unmarked and the first-visit question is kept for a
    // later crossing. The one call is the sample, which does not depend on the screen.
    void noQuestionOnceTheScreenIsGone()
    {
        m_asker.reset();
        cross(crossing(GateDirection::in));
        QCOMPARE(m_backend->calls.size(), 1);
        QVERIFY(counters().isFirstVisit(u"ect-delta"));
    }

    void placeOfACrossingWithoutIdIsItsNamesKey()
    {
        GateCrossingUiEvent event = crossing(GateDirection::out);
        event.locationId.clear();
        cross(event);
        QCOMPARE(m_backend->calls,
                 QStringList{u"sample ect-delta OUT ect-delta_entry entry 2.5"_s});
        // A lone dash yields no key, so this crossing has no place and not even a sample is
        // written: the count stays at the one from before.
        event.label = u"—"_s;
        cross(event);
        QCOMPARE(m_backend->calls.size(), 1);
    }

    // A new point's gate id is put together from place id and role, so ect-delta and exit give
    // ect-delta_exit. The last column tells whether the entry pin is ignored on this device
    // afterwards.
    void driversAnswerBecomesWrites_data()
    {
        QTest::addColumn<PlaceGatePointResult>("result");
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("rejected");
        // Another role for an existing pin replaces it: the old pin is deleted, the new point is
        // written with force=yes, and the confirmation names the new gate. The blanks around the
        // gate id are trimmed on the way.
        QTest::newRow("reclassified")
            << PlaceGatePointResult{.roleCode = u"exit"_s} << u" ect-delta_entry "_s
            << u"reclassified"_s
            << QStringList{u"delete ect-delta_entry ect-delta"_s,
                           u"terminal exit ect-delta 'ECT Delta' 51.95, 4.05 terminal label= "
                           "force=yes"_s,
                           u"confirmation reclassify ect-delta_exit exit ect-delta community_ask"_s}
            << true;
        // The same answer without a gate id has no pin to delete or reject, so the point is only
        // added.
        QTest::newRow("added without a pin")
            << PlaceGatePointResult{.roleCode = u"exit"_s} << QString() << u"added"_s
            << QStringList{u"terminal exit ect-delta 'ECT Delta' 51.95, 4.05 terminal label= "
                           "force=yes"_s,
                           u"confirmation add ect-delta_exit exit ect-delta community_ask"_s}
            << false;
        // Roles are compared without regard to case, so Entry is the current role and the existing
        // pin stays. The role is still written as given, hence ect-delta_Entry.
        QTest::newRow("added, same role")
            << PlaceGatePointResult{.roleCode = u"Entry"_s, .label = u"North gate"_s}
            << u"ect-delta_entry"_s << u"added"_s
            << QStringList{u"terminal Entry ect-delta 'ECT Delta' 51.95, 4.05 terminal "
                           "label=North gate force=yes"_s,
                           u"confirmation add ect-delta_Entry Entry ect-delta community_ask"_s}
            << false;
        // With no gate id the pin is named after the place and its current role, ect-delta_entry,
        // and is rejected under that name. No delete is sent, and the rename is written first.
        QTest::newRow("nothing here after a rename")
            << PlaceGatePointResult{.roleCode = u"nothing_here"_s, .renameTo = u"ECT Delta Noord"_s}
            << QString() << u"faded"_s
            << QStringList{u"profile 'ECT Delta Noord' ect-delta terminal"_s,
                           u"confirmation nothing_here ect-delta_entry entry ect-delta "
                           "community_ask"_s}
            << true;
        // The new name equals the present one, so it is no rename: no profile is written and the
        // outcome stays confirmed.
        QTest::newRow("confirmed")
            << PlaceGatePointResult{.roleCode = u"confirm_ok"_s, .renameTo = u"ECT Delta"_s}
            << u"ect-delta_entry"_s << u"confirmed"_s
            << QStringList{u"confirmation confirm ect-delta_entry entry ect-delta community_ask"_s,
                           u"terminal entry ect-delta 'ECT Delta' 51.95, 4.05 terminal label= "
                           "force=no"_s}
            << false;
        // The rename goes first, and the terminal written after it already carries the new name.
        QTest::newRow("confirmed and renamed")
            << PlaceGatePointResult{.roleCode = u"confirm_ok"_s, .renameTo = u"Delta Noord"_s}
            << u"ect-delta_entry"_s << u"confirmed_renamed"_s
            << QStringList{u"profile 'Delta Noord' ect-delta terminal"_s,
                           u"confirmation confirm ect-delta_entry entry ect-delta community_ask"_s,
                           u"terminal entry ect-delta 'Delta Noord' 51.95, 4.05 terminal label= "
                           "force=no"_s}
            << false;
        // Without a role code there is nothing to apply, and the empty outcome tells the caller
        // so.
        QTest::newRow("no role") << PlaceGatePointResult{} << u"ect-delta_entry"_s << QString()
                                 << QStringList() << false;
    }
    void driversAnswerBecomesWrites()
    {
        QFETCH(PlaceGatePointResult, result);
        QFETCH(QString, gateId);
        QFETCH(QString, outcome);
        QFETCH(QStringList, calls);
        QFETCH(bool, rejected);
        QCOMPARE(apply(result, gateId), outcome);
        QCOMPARE(m_backend->calls, calls);
        QCOMPARE(m_rejected->snapshot().isGateIgnored(u"ect-delta_entry", {}), rejected);
    }

    // The new name must reach m_places in the same call that writes the profile. This test loads
    // no gate data, so the rename is where the name comes from.
    void renameIsKnownHereAtOnce()
    {
        QCOMPARE(apply({.roleCode = u"confirm_ok"_s, .renameTo = u"Delta Noord"_s}, u"g"_s,
                       u"12345"_s, u"12345"_s),
                 u"confirmed_renamed"_s);
        QCOMPARE(m_places->displayLocationName(u"12345"), u"Delta Noord"_s);
    }

    // The answer is a valid one; it is the place that is missing. The id is blank and the name
    // only a dash, so the flow stops before its first write.
    void noPlaceNoWrites()
    {
        QCOMPARE(apply({.roleCode = u"confirm_ok"_s}, u"g"_s, u" — "_s, u"  "_s), QString());
        QVERIFY(m_backend->calls.isEmpty());
    }
};

// The asker answers in code, so the tests need an event loop but no GUI application.
QTEST_GUILESS_MAIN(TestLocationRefinement)
#include "tst_location_refinement.moc"
