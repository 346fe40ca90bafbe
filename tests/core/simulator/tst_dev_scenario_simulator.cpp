/*
 * Runs the built-in scenarios of the simulator on fixed preset places and compares the id,
 * summary, details and verdict they report. A test gets a simulator from the helper, takes
 * scenarios from its full list or by a typed description, and hands them to the static run or
 * runAll. Presets are copied for each simulator, so a test can change them to force a failure,
 * while the network manager, clock and stores belong to the fixture and live through all the
 * tests. That lets one test look at them afterwards for traces of a run.
 */
#include "core/places/deleted_pins_store.h"
#include "core/places/rejected_pins_store.h"
#include "core/platform/build_settings.h"
#include "core/simulator/dev_scenario_simulator.h"
#include "memory_preference_store.h"
#include "scripted_http_server.h"
#include "virtual_clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// A change of the preset inputs that makes a rule answer otherwise than a scenario expects.
using PresetChange = std::function<void(DevScenarioPresets &)>;

namespace {

// Keeps order and duplicates, so comparing the ids also checks the order of the scenarios.
QStringList idsOf(const QList<DevScenario> &scenarios)
{
    QStringList ids;
    for (const DevScenario &scenario : scenarios)
        ids.append(scenario.id);
    return ids;
}

// The order matters: the full list is compared with it as a whole, and one test below picks its
// scenario by position. A query that is blank or matches nothing must return this same list.
const QStringList allIds{u"auto_soft_head"_s,         u"auto_midroad_block"_s,
                         u"auto_stale_pin_lose"_s,    u"auto_later_stop_tight"_s,
                         u"auto_quarantine_radius"_s, u"route_append_end"_s,
                         u"route_missed_heads"_s,     u"names_map_near"_s};

// Depot X as a foreign terminal, under a name that is no generic base.
void renameDepotX(DevScenarioPresets &presets)
{
    // The index relies on Depot X being the third of the four gates. Name and location id change
    // together, so that no trace of the old place is left to match by.
    GateDefinition &depot = presets.setOfFour[2];
    depot.name = u"Terminal X"_s;
    depot.locationId = u"terminal-x"_s;
}

} // namespace

// The developer's built-in scenarios against the real engine and place rules: what each one
// reports, that it fails when the rule answers otherwise, that a run touches nothing outside
// it, and how a typed description picks scenarios.
class TestDevScenarioSimulator : public QObject
{
    Q_OBJECT

    // The spreadsheet service the simulator's sender would talk to: it must hear nothing.
    ScriptedHttpServer m_sheets;
    QNetworkAccessManager m_network;
    BuildSettings m_settings;
    VirtualClock m_clock;
    // Has to stay above the two pin stores: members are built in the order of their declaration,
    // and both receive this store when they are built.
    MemoryPreferenceStore m_preferences;
    RejectedPinsStore m_rejectedPins{m_preferences};
    DeletedPinsStore m_deletedPins{m_preferences};

    // Makes a new simulator on each call, with its own presets but always on the fixture's
    // services. The network manager can't be copied, so the one examined after a run is the one
    // the simulator was given.
    [[nodiscard]] std::unique_ptr<DevScenarioSimulator> simulator(DevScenarioPresets presets
                                                                  = DevScenarioPresets::builtIn())
    {
        return std::make_unique<DevScenarioSimulator>(
            DevScenarioSimulator::Services{m_network, m_settings, m_clock, m_preferences,
                                           m_rejectedPins, m_deletedPins},
            std::move(presets));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The address leads to the scripted server, so a request sent by mistake would be recorded
        // there and not go out to the real service.
        m_settings.sheetUrl = m_sheets.baseUrl().toString();
        m_settings.sheetId = u"dev-sheet"_s;
    }

    void everyScenarioPassesWithItsAnswer_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("details");
        // Terminal B is the head of the route, so a position about 50 m away is enough to enter.
        QTest::newRow("soft radius of the route head")
            << u"auto_soft_head"_s << u"AUTO IN → Terminal B (soft head OK)"_s
            << QStringList{u"Позиція: ~50 м схід від B"_s, u"Кандидат: b_entry / Terminal B"_s,
                           u"offFilter=false yardArrival=false"_s};
        // Here a pass means that nothing was found: the position is only about 7 m from Depot X,
        // and still no candidate may come out.
        QTest::newRow("foreign place mid-road")
            << u"auto_midroad_block"_s << u"Немає AUTO (чужий mid-road заблоковано)"_s
            << QStringList{u"Маршрут: B → C (head=B)"_s, u"GPS: біля Depot X (~7 м)"_s,
                           u"Кандидат: null"_s};
        // Nearness wins over trust: the real gate is within the tight distance, while the older
        // roadside pin has high trust but only a soft match.
        QTest::newRow("real gate beats the roadside pin")
            << u"auto_stale_pin_lose"_s << u"AUTO → реальні ворота b_entry"_s
            << QStringList{u"Конкуренти: b_entry (tight) vs b_old_road (high trust soft)"_s,
                           u"Кандидат: b_entry / trust pop=5"_s};
        // The same 50 m that suffice for the head of the route are refused for a later stop, which
        // needs the tight distance of about 7 m.
        QTest::newRow("later stop only tight")
            << u"auto_later_stop_tight"_s << u"Soft C=ні; tight C=так → Terminal C"_s
            << QStringList{u"Soft ~50 м від C: null"_s, u"Tight ~7 м від C: c_entry"_s};
        // The pin's radius shrinks to 18 m even at the head of the route, so 50 m falls outside
        // and 5 m inside.
        QTest::newRow("quarantine pin only tight")
            << u"auto_quarantine_radius"_s << u"Quarantine: soft ні, tight так (r≈18 м)"_s
            << QStringList{u"PinTrust: PinTrustLevel.quarantine"_s,
                           u"autoInRadius (head): 18.0 м"_s, u"Soft ~50 м: null"_s,
                           u"Tight ~5 м: q_entry"_s};
        // The highest sort order is 2, so the next is 3. Terminal C already stands last, and
        // adding it again directly behind itself counts as a duplicate.
        QTest::newRow("new stop at the end")
            << u"route_append_end"_s << u"nextSortOrder=3; дубль C в кінці блокується"_s
            << QStringList{u"Поточні: B(1), C(2)"_s, u"nextSortOrder → 3"_s,
                           u"isDuplicate(C) → true (не додавати A→A підряд)"_s};
        // Only the stops before the one reached are listed: arriving at C passes a and b, and c
        // itself is not among them.
        QTest::newRow("arrival passes the missed heads")
            << u"route_missed_heads"_s << u"Пройдені head: A,B → soft-complete перед C"_s
            << QStringList{u"Маршрут: A → B → C"_s, u"Прибув на: Terminal C"_s,
                           u"idsPassedBeforeArrival → [a, b]"_s};
        // One name at two distances, about 250 m and 80 km, shows that an equal name alone isn't
        // enough. ELC1 and ELC3 lie close together but differ in their number, and score 0.
        QTest::newRow("similar names near on the map")
            << u"names_map_near"_s << u"Близькі RWG=так; далекі=ні; ELC1≠ELC3"_s
            << QStringList{u"likelySame RWG≈250 м: true"_s, u"likelySame RWG ~80 км: false"_s,
                           u"score ELC1 vs ELC3 (близько): 0.0"_s};
    }
    void everyScenarioPassesWithItsAnswer()
    {
        QFETCH(QString, id);
        QFETCH(QString, summary);
        QFETCH(QStringList, details);
        const auto sim = simulator();
        const QList<DevScenario> found = sim->matchDescription(id);
        // A query that matches nothing returns the full list, so a wrong id would still give a
        // first scenario; comparing it here stops the test before the wrong one is run.
        QCOMPARE(idsOf(found).first(), id);
        const DevScenarioResult result = DevScenarioSimulator::run(found.first());
        QCOMPARE(result.id, id);
        QCOMPARE(result.summary, summary);
        QCOMPARE(result.details, details);
        // Comes last on purpose: had the rule answered otherwise, the summary and details compared
        // above would already have shown what it said.
        QVERIFY(result.passed);
    }

    void runAllKeepsTheOrderAndPassesAll()
    {
        const auto sim = simulator();
        QCOMPARE(idsOf(sim->scenarios()), allIds);
        const QList<DevScenarioResult> results = DevScenarioSimulator::runAll(sim->scenarios());
        QStringList resultIds;
        for (const DevScenarioResult &result : results) {
            resultIds.append(result.id);
            // Checked inside the loop, so the message names the scenario and its answer and not
            // just a count.
            QVERIFY2(result.passed, qPrintable(result.id + u": "_s + result.summary));
        }
        QCOMPARE(resultIds, allIds);
        // In reverse order the answers are the same: no scenario leaves anything behind.
        QList<DevScenario> reversed = sim->scenarios();
        std::reverse(reversed.begin(), reversed.end());
        QList<DevScenarioResult> again = DevScenarioSimulator::runAll(reversed);
        // Turned back into the original order, because the two lists are compared position by
        // position.
        std::reverse(again.begin(), again.end());
        QCOMPARE(again, results);
    }

    // A rule that answers otherwise makes its scenario fail and say what it got.
    void aScenarioFailsWhenItsRuleAnswersOtherwise_data()
    {
        QTest::addColumn<PresetChange>("change");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("summary");
        QTest::newRow("quarantine pin trusted like a busy gate")
            << PresetChange([](DevScenarioPresets &presets) {
                   // With these counts the pin is found at the soft distance too. The level still
                   // reads quarantine, so the scenario has to fail on soft=q_entry and not on the
                   // level.
                   presets.quarantinePin.popularity = 5;
                   presets.quarantinePin.confirmCount = 3;
               })
            << u"auto_quarantine_radius"_s
            << u"FAIL level=PinTrustLevel.quarantine soft=q_entry tight=q_entry"_s;
        // "Depot …" also reads as the fleet's own base, which never enters automatically; a
        // foreign terminal shows the route at work.
        QTest::newRow("foreign terminal put on the route")
            << PresetChange([](DevScenarioPresets &presets) {
                   renameDepotX(presets);
                   // The place is added to the names and to the keys of the route. It then counts
                   // as a planned stop, and the block that the scenario expects doesn't happen.
                   presets.routeHeadB.names.append(u"Terminal X"_s);
                   presets.routeHeadB.keys.append(u"terminal-x"_s);
               })
            << u"auto_midroad_block"_s << u"FAIL: спрацював Terminal X"_s;
        // The next order follows the highest one, 5 + 1 = 6, where the scenario expects 3. The
        // place itself is unchanged, so the duplicate is still recognised.
        QTest::newRow("C planned later than the next sort order")
            << PresetChange(
                   [](DevScenarioPresets &presets) { presets.appendStops[1].sortOrder = 5; })
            << u"route_append_end"_s << u"FAIL next=6 dup=true"_s;
        // The third stop becomes Terminal D, while the arrival is still at C. With no such stop on
        // the route nothing counts as passed, and the list is empty instead of a and b.
        QTest::newRow("arrival at a place not planned")
            << PresetChange([](DevScenarioPresets &presets) {
                   presets.missedHeadStops[2].locationName = u"Terminal D"_s;
                   presets.missedHeadStops[2].locationId = u"terminal-d"_s;
               })
            << u"route_missed_heads"_s << u"FAIL passed=[]"_s;
    }
    void aScenarioFailsWhenItsRuleAnswersOtherwise()
    {
        QFETCH(PresetChange, change);
        QFETCH(QString, id);
        QFETCH(QString, summary);
        // A fresh copy for each row, so one row's change can't reach the next.
        DevScenarioPresets presets = DevScenarioPresets::builtIn();
        change(presets);
        const auto sim = simulator(presets);
        const QList<DevScenarioResult> results = DevScenarioSimulator::runAll(sim->scenarios());
        const auto failed = std::ranges::find(results, id, &DevScenarioResult::id);
        // Must come before the lines that read through the iterator, which would be invalid if the
        // id were not in the results.
        QVERIFY(failed != results.end());
        QVERIFY(!failed->passed);
        QCOMPARE(failed->summary, summary);
    }

    void aForeignTerminalOffTheRouteIsBlockedByTheRoute()
    {
        DevScenarioPresets presets = DevScenarioPresets::builtIn();
        renameDepotX(presets);
        const auto sim = simulator(presets);
        // Position 1 is the second scenario of allIds; the id is compared next, so a new order
        // shows up as a wrong id and not as a puzzling verdict.
        const DevScenarioResult result = DevScenarioSimulator::run(sim->scenarios()[1]);
        QCOMPARE(result.id, u"auto_midroad_block"_s);
        // Under its new name the place no longer reads as an own base, so the route is what keeps
        // it out. Compare the row above, where the same terminal is put on the route and does
        // enter.
        QVERIFY2(result.passed, qPrintable(result.summary));
    }

    // No tracking, no backend, no stored state: the run leaves the spreadsheet service unasked
    // and the preference store as it was.
    void aRunTouchesNothingOutsideIt()
    {
        const auto sim = simulator();
        const QList<DevScenarioResult> results = DevScenarioSimulator::runAll(sim->scenarios());
        QCOMPARE(results.size(), 8);
        // Moves the virtual clock on, so that a timer started by a run gets the chance to act
        // before the checks look for traces.
        m_clock.advance(std::chrono::seconds(30));
        // A request sent would still be on its way, or heard by the server.
        QVERIFY(m_network.findChildren<QNetworkReply *>().isEmpty());
        // Server and store are shared with the other tests, so a trace left by an earlier one
        // would fail here too.
        QVERIFY(m_sheets.requests().isEmpty());
        QVERIFY(m_preferences.keys().isEmpty());
        // Also catches a repeating timer, which would still be active after the 30 seconds.
        QCOMPARE(m_clock.activeTimerCount(), 0);
    }

    void matchDescriptionPicksByWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty") << QString() << allIds;
        QTest::newRow("blank") << u"  \t "_s << allIds;
        QTest::newRow("nothing matches") << u"zzz qqq"_s << allIds;
        // A rule's number in the texts is searched like any other word, and a small r finds it.
        QTest::newRow("rule number")
            << u"r141"_s << QStringList{u"auto_soft_head"_s, u"auto_quarantine_radius"_s};
        // "50м" is in no text; "soft" and "head" pick the rest.
        QTest::newRow("three words")
            << u"soft 50м head"_s
            << QStringList{u"auto_soft_head"_s, u"auto_stale_pin_lose"_s,
                           u"auto_later_stop_tight"_s, u"auto_quarantine_radius"_s,
                           u"route_missed_heads"_s};
        // One letter is no word: the whole query is looked for (the Latin c only).
        QTest::newRow("one letter")
            << u"c"_s
            << QStringList{u"auto_soft_head"_s, u"auto_midroad_block"_s, u"auto_later_stop_tight"_s,
                           u"route_missed_heads"_s, u"names_map_near"_s};
        // Capitals in the query don't matter, and a word in the description is enough even if the
        // id lacks it.
        QTest::newRow("word of a description, any case")
            << u"DEPOT"_s << QStringList{u"auto_midroad_block"_s};
        // Leading blanks and the trailing semicolon and comma are separators and don't become part
        // of the word.
        QTest::newRow("Ukrainian word and separators")
            << u"  Пропущені;,"_s << QStringList{u"route_missed_heads"_s};
        QTest::newRow("word of a title")
            << u"centroids. likely"_s << QStringList{u"names_map_near"_s};
    }
    void matchDescriptionPicksByWords()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(simulator()->matchDescription(query)), ids);
    }
};

// Starts the tests without a GUI application. The moc file is included after the class because a
// Q_OBJECT class declared in a .cpp needs its meta-object code in the same unit.
QTEST_GUILESS_MAIN(TestDevScenarioSimulator)
#include "tst_dev_scenario_simulator.moc"
