/*
 * Exercises the path from gate entries and exits to the text of a freight note. The first tests
 * drive a CmrTerminalTimesStore over in-memory preferences and a virtual clock, and check how
 * arrivals and departures are merged, closed, reopened, dropped and read back. The later ones pass
 * lists of visits straight to the functions of CmrVisitSections, with no store between, and
 * compare the texts they put into the note's boxes. init() empties the preferences and builds a
 * new store before each test, but the clock is shared by the whole run and is not set back.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/cmr/cmr_visit_sections.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::driverPhone;
using CmrTestNotes::note;
using Visits = QList<CmrTerminalVisit>;

namespace {

// Builds a visit with an empty locationId. Comparing it with a visit from the store therefore also
// requires that the store kept no id, which is why expectations with an id spell out the whole
// struct.
CmrTerminalVisit visit(const QString &name, const QDateTime &arrived,
                       const std::optional<QDateTime> &departed = std::nullopt,
                       CmrStopRole role = CmrStopRole::unknown)
{
    return {.locationName = name,
            .arrivedAt = arrived,
            .departedAt = departed,
            .locationId = QString(),
            .role = role};
}

// A trip of the note (captured 12 May 08:00): loaded at ECT Delta for 75 minutes, unloaded at
// Euromax.
const Visits trip{
    visit(u"ECT Delta"_s, at(5, 12, 8, 10), at(5, 12, 9, 25), CmrStopRole::loading),
    visit(u"Euromax"_s, at(5, 12, 11, 0), at(5, 12, 11, 40), CmrStopRole::unload),
};

} // namespace

// The driver's terminal visits: how gate entries and exits become visits, and how the visits of
// a note's trip are written into boxes 13, 18, 4, 3 and 24.
class TestCmrTerminalTimes : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_prefs;
    // Departures take their time from this clock, while arrivals bring their own. It keeps its
    // position from one test to the next: departures() counts on finding it at 08:00, so a test
    // that advances it must not be placed before that one.
    VirtualClock m_clock{at(5, 12, 8, 0)};
    // Declared after the preferences and the clock it is built on, so it is destroyed before them.
    std::unique_ptr<CmrTerminalTimesStore> m_store;

private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one.
    void init()
    {
        // The preference store outlives the single test, so a list left by one test would be
        // loaded by the next, which uses the same phone number.
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
        // A new store also drops the visits and the loaded phone that the previous one held in
        // memory.
        m_store = std::make_unique<CmrTerminalTimesStore>(m_prefs, m_clock);
    }

    // A name of nothing but spaces counts as no name. The call still returns true, so the result
    // alone does not tell that a visit was recorded; the list and the preferences have to be
    // looked at, and both stay empty.
    void arrivalWithoutNameRecordsNothing()
    {
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), {}, u"  "_s, driverPhone,
                                       CmrStopRole::loading));
        QVERIFY(m_store->visits().isEmpty());
        QVERIFY(m_prefs.keys().isEmpty());
    }

    // Repeated arrivals at the place of the open visit are merged into it. The first one sets
    // time, name and id (08:10, trimmed "ECT Delta", "ect-delta"). Later ones may only fill in
    // what is missing: the second turns the unknown role into loading, and the third cannot turn
    // loading into unload.
    void arrivalsAtOnePlaceMakeOneVisit()
    {
        // The spy has to be connected before the first arrival, because that call also loads the
        // list for the phone and the signal of that load is part of the count below.
        QSignalSpy changed(m_store.get(), &CmrTerminalTimesStore::visitsChanged);
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), u"ect-delta"_s, u" ECT Delta "_s,
                                       driverPhone, CmrStopRole::unknown));
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 20), {}, u"ECT DELTA TERMINAL"_s, driverPhone,
                                       CmrStopRole::loading));
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 25), {}, u"ECT Delta"_s, driverPhone,
                                       CmrStopRole::unload));
        QCOMPARE(m_store->visits(),
                 (Visits{{.locationName = u"ECT Delta"_s,
                          .arrivedAt = at(5, 12, 8, 10),
                          .departedAt = std::nullopt,
                          .locationId = u"ect-delta"_s,
                          .role = CmrStopRole::loading}}));
        // Loading the phone, the arrival and the role it lacked; the third arrival changed
        // nothing.
        QCOMPARE(changed.size(), 3);

        // An arrival at another place closes the visit still open, using the new arrival's time as
        // its departure: ECT Delta ends at 11:00, when Euromax begins. At most the newest visit is
        // then open.
        QVERIFY(m_store->recordArrival(at(5, 12, 11, 0), {}, u"Euromax"_s, driverPhone,
                                       CmrStopRole::unload));
        const Visits visits = m_store->visits();
        QCOMPARE(visits.size(), 2);
        QCOMPARE(visits[0].departedAt, at(5, 12, 11, 0));
        QVERIFY(visits[1].isOpen());
    }

    void departures()
    {
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), u"ect-delta"_s, u"ECT Delta"_s,
                                       driverPhone, CmrStopRole::unknown));
        // recordDeparture() has no time parameter, so the clock decides: 08:00 plus 80 minutes
        // gives the 09:20 expected below.
        m_clock.advance(std::chrono::minutes(80));
        // Named otherwise by the exit gate, the visit is found by its id.
        QVERIFY(m_store->recordDeparture(u"ect-delta"_s, u"Maasvlakte Noord"_s, driverPhone,
                                         CmrStopRole::loading));
        // The departure keeps the name given on arrival, not "Maasvlakte Noord", and fills in the
        // role that was still unknown.
        QCOMPARE(m_store->visits(),
                 (Visits{{.locationName = u"ECT Delta"_s,
                          .arrivedAt = at(5, 12, 8, 10),
                          .departedAt = at(5, 12, 9, 20),
                          .locationId = u"ect-delta"_s,
                          .role = CmrStopRole::loading}}));
        // A false automatic exit is taken back, only at its place.
        QVERIFY(m_store->reopenLastVisit(u"Euromax"_s, driverPhone));
        // Reopening at the wrong place returned true as well, so only the state of the visit shows
        // that nothing was taken back.
        QVERIFY(!m_store->visits().last().isOpen());
        QVERIFY(m_store->reopenLastVisit(u"ECT DELTA"_s, driverPhone));
        QVERIFY(m_store->visits().last().isOpen());
        // Without a name the newest open visit is closed.
        QVERIFY(m_store->recordDeparture({}, {}, driverPhone, CmrStopRole::unknown));
        QCOMPARE(m_store->visits().size(), 1);
        QVERIFY(!m_store->visits().last().isOpen());
        // Nothing open: a visit that arrives and departs now, "?" without a name.
        QVERIFY(m_store->recordDeparture({}, {}, driverPhone, CmrStopRole::unknown));
        // The clock has not moved since 09:20, so arrival and departure are equal. The visit
        // closed just before is left as it was and a second one is added.
        QCOMPARE(m_store->visits().last(),
                 visit(u"?"_s, at(5, 12, 9, 20), at(5, 12, 9, 20), CmrStopRole::unknown));
    }

    // An undone entry is no arrival: the kept entry after it is the visit's arrival. Only the
    // open visit of the place is taken back.
    void anUndoneEntryLeavesNoArrival()
    {
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), {}, u"ECT Delta"_s, driverPhone,
                                       CmrStopRole::loading));
        QVERIFY(m_store->recordDeparture({}, u"ECT Delta"_s, driverPhone, CmrStopRole::loading));
        QVERIFY(m_store->recordArrival(at(5, 12, 11, 0), {}, u"Euromax"_s, driverPhone,
                                       CmrStopRole::unload));
        // ECT Delta has already departed and the open visit is Euromax, so the call succeeds
        // without removing anything.
        QVERIFY(m_store->forgetOpenVisit(u"ECT Delta"_s, driverPhone));
        QCOMPARE(m_store->visits().size(), 2);

        // The place is compared without regard to case. The visit is removed as a whole, not
        // closed, which brings the list back to ECT Delta alone.
        QVERIFY(m_store->forgetOpenVisit(u"EUROMAX"_s, driverPhone));
        QCOMPARE(m_store->visits().size(), 1);
        // Had the 11:00 visit stayed open, this arrival would have been merged into it and 11:00
        // would have remained the arrival time.
        QVERIFY(m_store->recordArrival(at(5, 12, 11, 5), {}, u"Euromax"_s, driverPhone,
                                       CmrStopRole::unload));
        QCOMPARE(m_store->visits().last().arrivedAt, at(5, 12, 11, 5));

        // The last visit closed: nothing is open to take back.
        QVERIFY(m_store->recordDeparture({}, {}, driverPhone, CmrStopRole::unknown));
        QVERIFY(m_store->forgetOpenVisit({}, driverPhone));
        QCOMPARE(m_store->visits().size(), 2);
        // Kept for the phone, not only in this window.
        CmrTerminalTimesStore reread(m_prefs, m_clock);
        // A second store over the same preferences has nothing in memory, so what it shows can
        // only come from the saved list.
        reread.ensureLoaded(driverPhone);
        QCOMPARE(reread.visits(), m_store->visits());
    }

    // Differs from the last step of departures(), where an earlier visit existed and a nameless
    // exit added a "?" visit. With an empty list the same call records nothing, yet still returns
    // true.
    void departureWithoutAnyVisitOrNameDoesNothing()
    {
        QVERIFY(m_store->recordDeparture({}, {}, driverPhone, CmrStopRole::unknown));
        QVERIFY(m_store->visits().isEmpty());
    }

    // Both stores load the empty list first, then each records one arrival. The second must build
    // on the list as saved, not on its own empty copy, or writing Euromax would erase ECT Delta.
    void windowsSharingTheStoreKeepEachOthersVisits()
    {
        CmrTerminalTimesStore otherWindow(m_prefs, m_clock);
        otherWindow.ensureLoaded(driverPhone);
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), {}, u"ECT Delta"_s, driverPhone,
                                       CmrStopRole::loading));
        QVERIFY(otherWindow.recordArrival(at(5, 12, 11, 0), {}, u"Euromax"_s, driverPhone,
                                          CmrStopRole::unload));
        QCOMPARE(otherWindow.visits().size(), 2);
        // Switching to another phone and back makes the first store read the saved list again,
        // which is how it gets the Euromax visit recorded by the other one.
        m_store->ensureLoaded(u"31600000000"_s);
        m_store->ensureLoaded(driverPhone);
        QCOMPARE(m_store->visits(), otherWindow.visits());
    }

    // Saves five visits more than the limit, an hour apart and each at a new place. The oldest
    // five, K0X to K4X, must fall out, so the list starts at K5X and ends with the last one
    // recorded.
    void storedListKeepsTheNewestVisits()
    {
        const int recorded = CmrTerminalTimesStore::maxStoredVisits + 5;
        for (int i = 0; i < recorded; ++i) {
            // The closing X keeps any name from being contained in another: K1 is part of K10, but
            // K1X is not part of K10X. Names that contain each other can count as one place, and
            // two arrivals would then become one visit.
            QVERIFY(m_store->recordArrival(at(5, 1, 6, 0).addSecs(3600LL * i), {}, u"K%1X"_s.arg(i),
                                           driverPhone, CmrStopRole::unknown));
        }
        const Visits visits = m_store->visits();
        QCOMPARE(visits.size(), CmrTerminalTimesStore::maxStoredVisits);
        QCOMPARE(visits.first().locationName, u"K5X"_s);
        QCOMPARE(visits.last().locationName, u"K%1X"_s.arg(recorded - 1));
    }

    // A saved list that cannot be parsed must neither block new visits nor be lost. The JSON here
    // breaks off after the first key; loading it logs one line and gives an empty list.
    void unreadableListIsKeptAside()
    {
        m_prefs.setString(CmrTerminalTimesStore::storageKey(driverPhone), u"[{\"locationName\""_s);
        // Has to exist before ensureLoaded(), which is the call that writes the log line.
        LogCapture log;
        m_store->ensureLoaded(driverPhone);
        QCOMPARE(log.linesStartingWith(u"[CmrTerminalTimes] load failed: "_s).size(), 1);
        QVERIFY(m_store->visits().isEmpty());
        QVERIFY(m_store->recordArrival(at(5, 12, 8, 10), {}, u"ECT Delta"_s, driverPhone,
                                       CmrStopRole::loading));
        QCOMPARE(m_store->visits().size(), 1);
        // By now the new visit has been recorded, and the broken text is still there under a key
        // of its own with the unreadable_v1 prefix.
        QCOMPARE(m_prefs.keys(u"unreadable_v1:cmr_terminal_times_v1_"_s).size(), 1);
    }

    // Reads a list with faulty entries and expects each to be judged by itself. The first keeps
    // its place although "later" is no time: the departure is dropped and the visit counts as
    // open. The second has no name and the third no usable arrival, so both are left out. Names,
    // ids and roles are trimmed, and the role "Delivery" is read as unload.
    void visitsReadBackFromStore()
    {
        m_prefs.setString(CmrTerminalTimesStore::storageKey(driverPhone),
                          uR"([{"locationName": " ECT Delta ", "arrivedAt": "2026-05-12T08:10:00",
                 "departedAt": "later", "role": " Delivery "},
                {"locationName": "", "arrivedAt": "2026-05-12T09:00:00"},
                {"locationName": "Euromax", "arrivedAt": "soon"},
                {"locationName": "Euromax", "arrivedAt": "2026-05-12T11:00:00",
                 "locationId": " euromax ", "role": "loading"}])"_s);
        m_store->ensureLoaded(driverPhone);
        QCOMPARE(m_store->visits(),
                 (Visits{visit(u"ECT Delta"_s, at(5, 12, 8, 10), std::nullopt, CmrStopRole::unload),
                         {.locationName = u"Euromax"_s,
                          .arrivedAt = at(5, 12, 11, 0),
                          .departedAt = std::nullopt,
                          .locationId = u"euromax"_s,
                          .role = CmrStopRole::loading}}));
    }

    void placeMatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // Case and punctuation are ignored, so a hyphen equals a space.
        QTest::newRow("same letters") << u"ECT-Delta"_s << u"ect delta"_s << true;
        QTest::newRow("contained") << u"ECT Delta"_s << u"ECT DELTA TERMINAL"_s << true;
        // One whole word of the name found in the text is enough: "Terminal" is missing there, but
        // "Euromax" is present.
        QTest::newRow("a word of the name")
            << u"Euromax Terminal"_s << u"Lossen bij EUROMAX\nMaasvlakte"_s << true;
        // The shared "DP" is too short to identify a place, and "World" does not occur in the
        // text.
        QTest::newRow("short words do not count") << u"DP World"_s << u"DP Logistics"_s << false;
        QTest::newRow("Cyrillic") << u"Термінал Південний"_s << u"ПІВДЕННИЙ"_s << true;
        // Nothing is left of "--" once punctuation is ignored. This needs a case of its own,
        // because an empty string is contained in any text and would match every place.
        QTest::newRow("nothing to compare") << u"--"_s << u"ECT"_s << false;
    }
    void placeMatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(CmrVisitSections::placeMatches(name, text), matches);
    }

    // Follows one complete trip through all five boxes. ECT Delta lasted from 08:10 to 09:25, 75
    // minutes, so both its times carry the dwell mark and box 18 ends with the warning line.
    // Euromax took 40 minutes and gets no mark.
    void sectionsOfATrip()
    {
        CmrDocument loaded = note();
        loaded.rig.chassis.plate = u"OA-12-BC"_s;
        loaded.rig.truck.plate = u"AB-12-CD"_s;
        loaded.rig.truck.internal = u"512"_s;
        const CmrDocument applied = CmrVisitSections::applyToDocument(loaded, trip);
        // Only the part between the markers is the section. The chassis lines ahead of it are
        // separate text in the box and stay in place.
        QCOMPARE(applied.senderInstructions,
                 u"Chassis no: OA-12-BC\nAankomst:\nVertrek:\n\n"
                 "--- Brenmoor 13 ---\nChassis no: OA-12-BC\n"
                 "Aankomst: 12/05 08:10 (ECT Delta) ⚠ >60 хв (75 хв)\n"
                 "Vertrek: 12/05 09:25 (ECT Delta) ⚠ >60 хв (75 хв)\n"
                 "Aankomst Euromax: 12/05 11:00 / Vertrek: 12/05 11:40\n--- /13 ---"_s);
        // The unloading visit has a single arrival time, so 11:00 serves both as arrival at the
        // unloading place and as start of unloading.
        QCOMPARE(applied.carrierReservations,
                 u"--- Brenmoor 18 ---\nBesteld:\n"
                 "Aanvang belading: 12/05 08:10 (ECT Delta) ⚠ >60 хв (75 хв)\n"
                 "Einde belading: 12/05 09:25 (ECT Delta) ⚠ >60 хв (75 хв)\n"
                 "Aankomst losplaats: 12/05 11:00 (Euromax)\n"
                 "Aanvang lossing: 12/05 11:00 (Euromax)\n"
                 "Einde lossing: 12/05 11:40 (Euromax)\n"
                 "Truck: AB-12-CD / 512\n"
                 "⚠ Dwell >60 хв — перевірити / червона рамка\n--- /18 ---"_s);
        QCOMPARE(applied.placeAndDateTakingOver, u"ECT Delta\nAankomst 12/05 08:10"_s);
        QCOMPARE(applied.placeOfDelivery, u"Euromax\nAankomst 12/05 11:00"_s);
        QCOMPARE(applied.goodsReceived, u"Aankomst Euromax 12/05 11:00 / Vertrek 12/05 11:40"_s);
    }

    // Each row is a different state of a trip: finished, still open at the first place, and with
    // roles that have to be worked out from the order.
    void applyingAgainChangesNothing_data()
    {
        QTest::addColumn<Visits>("visits");
        QTest::newRow("trip") << trip;
        QTest::newRow("still at the loading place")
            << Visits{visit(u"ECT Delta"_s, at(5, 12, 8, 10))};
        QTest::newRow("unknown roles")
            << Visits{visit(u"Uniport"_s, at(5, 12, 8, 10), at(5, 12, 9, 0)),
                      visit(u"Waalhaven"_s, at(5, 12, 10, 0))};
    }
    // Applying the same visits to a note that already has them must give an equal note. Sections
    // and stamps therefore have to be found and replaced; appending would make every box grow with
    // each run.
    void applyingAgainChangesNothing()
    {
        QFETCH(Visits, visits);
        CmrDocument handwritten = note();
        handwritten.senderInstructions = u"Bel vooraf"_s;
        handwritten.carrierReservations = u"Schade deur links"_s;
        handwritten.placeAndDateTakingOver = u"ECT Delta, Maasvlakte"_s;
        handwritten.goodsReceived = u"Ontvangen in goede orde"_s;
        const CmrDocument once = CmrVisitSections::applyToDocument(handwritten, visits);
        // Hand-written text stays ahead of the section, separated by one blank line.
        QVERIFY(once.senderInstructions.startsWith(u"Bel vooraf\n\n--- Brenmoor 13 ---"_s));
        QVERIFY(once.carrierReservations.startsWith(u"Schade deur links\n\n--- Brenmoor 18"_s));
        const CmrDocument twice = CmrVisitSections::applyToDocument(once, visits);
        QCOMPARE(twice, once);
    }

    // With no roles and no help from the boxes, order decides: the first place is loading and the
    // second unloading. A third place has no line in box 18 and appears only in box 13.
    void unknownPlacesAreLoadingThenUnloading()
    {
        const Visits visits{visit(u"Uniport"_s, at(5, 12, 8, 10), at(5, 12, 8, 50)),
                            visit(u"Waalhaven"_s, at(5, 12, 10, 0), at(5, 12, 10, 30)),
                            visit(u"Botlek"_s, at(5, 12, 12, 0))};
        const CmrDocument applied = CmrVisitSections::applyToDocument(note(), visits);
        QVERIFY(applied.carrierReservations.contains(u"Aanvang belading: 12/05 08:10 (Uniport)"));
        QVERIFY(applied.carrierReservations.contains(u"Einde lossing: 12/05 10:30 (Waalhaven)"));
        QVERIFY(!applied.carrierReservations.contains(u"Botlek"));
        // The line break directly after the time shows that an open visit gets no "/ Vertrek:"
        // part.
        QVERIFY(applied.senderInstructions.contains(u"Aankomst Botlek: 12/05 12:00\n"));
    }

    // Names found in the boxes outrank the order of the visits. By order Euromax, visited at
    // 08:10, would be the loading place; by name it is the delivery, and ECT Delta at 10:00 is the
    // loading place.
    void placesNamedInTheBoxesDecideTheRoles()
    {
        CmrDocument named = note();
        named.placeAndDateTakingOver = u"ECT Delta"_s;
        named.consignee = u"Euromax Terminal Rotterdam"_s;
        // The unloading place comes first: its name is in box 2, the loading place's in box 4.
        const Visits visits{visit(u"Euromax"_s, at(5, 12, 8, 10), at(5, 12, 8, 40)),
                            visit(u"ECT Delta"_s, at(5, 12, 10, 0))};
        const CmrDocument applied = CmrVisitSections::applyToDocument(named, visits);
        // ECT Delta has not been left yet, so the end of loading stays blank and is not guessed
        // from other visits.
        QVERIFY(applied.carrierReservations.contains(
            u"Aanvang belading: 12/05 10:00 (ECT Delta)\nEinde belading: \n"));
        QVERIFY(applied.carrierReservations.contains(u"Aankomst losplaats: 12/05 08:10 (Euromax)"));
        QCOMPARE(applied.placeAndDateTakingOver, u"ECT Delta\nAankomst 12/05 10:00"_s);
        QCOMPARE(applied.placeOfDelivery, u"Euromax\nAankomst 12/05 08:10"_s);
        // The visits keep their stored roles.
        QCOMPARE(visits[0].role, CmrStopRole::unknown);
    }

    // The driver screen stamps a visit as loading when its place heads the route, and the head
    // moves on as stops are done: the note still has one loading place, its first, in every box,
    // and a stop on the way is no delivery.
    void aNoteIsLoadedAtItsFirstLoadingPlace()
    {
        CmrDocument planned = note();
        planned.placeOfDelivery = u"Waalhaven Container Depot"_s;
        const Visits visits{
            visit(u"Delta Terminal"_s, at(5, 12, 8, 10), at(5, 12, 8, 40), CmrStopRole::loading),
            visit(u"Delta Terminal"_s, at(5, 12, 8, 45), at(5, 12, 8, 50), CmrStopRole::loading),
            visit(u"Customs Scan"_s, at(5, 12, 9, 5), at(5, 12, 9, 20), CmrStopRole::loading)};
        const CmrDocument applied = CmrVisitSections::applyToDocument(planned, visits);
        // Of two visits to the loading place, box 18 takes the later one, 08:45 to 08:50, while
        // boxes 13 and 4 below show the first arrival, 08:10. The unloading lines stay blank,
        // since no visit counts as a delivery.
        QVERIFY2(
            applied.carrierReservations.contains(u"Aanvang belading: 12/05 08:45 (Delta Terminal)\n"
                                                 u"Einde belading: 12/05 08:50 (Delta Terminal)\n"
                                                 u"Aankomst losplaats: \n"_s),
            qPrintable(applied.carrierReservations));
        QVERIFY(applied.senderInstructions.contains(u"Aankomst: 12/05 08:10 (Delta Terminal)"));
        // Customs Scan was stored as loading but is not the first loading place, so it is listed
        // like any other stop.
        QVERIFY(applied.senderInstructions.contains(
            u"Aankomst Customs Scan: 12/05 09:05 / Vertrek: 12/05 09:20"));
        QCOMPARE(applied.placeAndDateTakingOver, u"Delta Terminal\nAankomst 12/05 08:10"_s);
        QCOMPARE(applied.placeOfDelivery, planned.placeOfDelivery);
        QCOMPARE(applied.goodsReceived, planned.goodsReceived);
    }

    // Uniport is named in box 3, but its stored role is loading, and that role wins over the name.
    // Without a delivery, boxes 3 and 24 keep their text, even a mere dash.
    void boxes3And24StayWithoutADelivery()
    {
        CmrDocument named = note();
        named.placeOfDelivery = u"Uniport"_s;
        named.goodsReceived = u"—"_s;
        // Only loading stops: the one named in box 3 is a loading stop.
        const Visits visits{
            visit(u"Uniport"_s, at(5, 12, 8, 10), at(5, 12, 9, 0), CmrStopRole::loading)};
        const CmrDocument applied = CmrVisitSections::applyToDocument(named, visits);
        QCOMPARE(applied.placeOfDelivery, named.placeOfDelivery);
        QCOMPARE(applied.goodsReceived, named.goodsReceived);
    }

    // A stamp line from an earlier run is replaced, not joined by a second one. The Ukrainian
    // wording is recognised too and gives way to "Aankomst", while the place name above it is
    // kept.
    void earlierStampsAreReplaced()
    {
        CmrDocument stamped = note();
        stamped.placeAndDateTakingOver = u"Aankomst 11/05 07:00"_s;
        stamped.placeOfDelivery = u"Euromax\nфакт. прибуття 11/05 12:00"_s;
        const CmrDocument applied = CmrVisitSections::applyToDocument(stamped, trip);
        // Box 4 held a stamp and no place, so the place part stays empty and the new stamp follows
        // its line break.
        QCOMPARE(applied.placeAndDateTakingOver, u"\nAankomst 12/05 08:10"_s);
        QCOMPARE(applied.placeOfDelivery, u"Euromax\nAankomst 12/05 11:00"_s);
    }

    // The trip starts at the pickup time if the note has one, otherwise at the capture. A visit
    // counts if it was still going on then: ECT Delta, 07:50 to 09:00, spans 08:00, while Uniport,
    // 06:50 to 07:30, spans only the pickup at 07:00.
    void onlyTheNotesTripIsWritten_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("tookContainer");
        QTest::addColumn<QStringList>("places");
        // The note is captured on 12 May at 08:00.
        QTest::newRow("trip from the capture")
            << std::optional<QDateTime>() << QStringList{u"ECT Delta"_s, u"Euromax"_s};
        QTest::newRow("trip from the pickup")
            << std::optional<QDateTime>(at(5, 12, 7, 0))
            << QStringList{u"Uniport"_s, u"ECT Delta"_s, u"Euromax"_s};
    }
    void onlyTheNotesTripIsWritten()
    {
        QFETCH(std::optional<QDateTime>, tookContainer);
        QFETCH(QStringList, places);
        // Waalhaven has no departure, so by its times alone it would reach into every later trip.
        // It has to be left out even so.
        const Visits history{
            // The day before, and a visit whose exit was never recorded.
            visit(u"Botlek"_s, at(5, 11, 9, 0), at(5, 11, 10, 0), CmrStopRole::loading),
            visit(u"Waalhaven"_s, at(5, 11, 14, 0)),
            // Earlier this morning, before the pickup.
            visit(u"Maasvlakte Plaza"_s, at(5, 12, 5, 30), at(5, 12, 6, 40)),
            visit(u"Uniport"_s, at(5, 12, 6, 50), at(5, 12, 7, 30)),
            visit(u"ECT Delta"_s, at(5, 12, 7, 50), at(5, 12, 9, 0), CmrStopRole::loading),
            visit(u"Euromax"_s, at(5, 12, 11, 0), at(5, 12, 11, 40), CmrStopRole::unload),
        };
        CmrDocument tripNote = note();
        tripNote.legTimes.tookContainer = tookContainer;

        QStringList visited;
        for (const CmrTerminalVisit &v : CmrVisitSections::tripVisits(tripNote, history))
            visited << v.locationName;
        QCOMPARE(visited, places);
        const QString box13
            = CmrVisitSections::applyToDocument(tripNote, history).senderInstructions;
        // These three ended or began too early for either row, so none of them may show up in the
        // written text, not just in the selected list.
        for (const QString &earlier : {u"Botlek"_s, u"Waalhaven"_s, u"Maasvlakte Plaza"_s})
            QVERIFY2(!box13.contains(earlier), qPrintable(box13));
    }

    // Visits of another day give no times, yet the known chassis still yields a section with blank
    // arrival and departure. The block with the older Ukrainian markers is removed, the
    // hand-written line after it is kept, and box 18 stays empty.
    void noVisitsOfTheTripLeaveTheTemplate()
    {
        CmrDocument chassis = note();
        chassis.rig.chassis.plate = u"OA-12-BC"_s;
        chassis.senderInstructions
            = u"--- Час на терміналі ---\nECT 07:00\n--- /термінал ---\nBel vooraf"_s;
        const Visits yesterday{visit(u"Botlek"_s, at(5, 11, 9, 0), at(5, 11, 10, 0))};
        const CmrDocument applied = CmrVisitSections::applyToDocument(chassis, yesterday);
        QCOMPARE(applied.senderInstructions,
                 u"Bel vooraf\n\n--- Brenmoor 13 ---\nChassis no: OA-12-BC\nAankomst:\nVertrek:\n"
                 "--- /13 ---"_s);
        QCOMPARE(applied.carrierReservations, QString());

        CmrDocument handwritten = note();
        handwritten.senderInstructions = u"Bel vooraf"_s;
        // With no visits and only a hand-written line set here, the note comes back equal, without
        // an empty section.
        QCOMPARE(CmrVisitSections::applyToDocument(handwritten, {}), handwritten);
    }

    // The limit is exclusive: 60 minutes carry no mark, 61 do, and the mark is put on both lines.
    // An open visit has no length yet, so it is never marked, however early it began.
    void dwellMarks_data()
    {
        QTest::addColumn<CmrTerminalVisit>("visit");
        QTest::addColumn<QString>("main");
        QTest::newRow("61 minutes")
            << visit(u"ECT"_s, at(5, 12, 8, 0), at(5, 12, 9, 1))
            << u"Aankomst: 12/05 08:00 (ECT) ⚠ >60 хв (61 хв)\nVertrek: 12/05 09:01 (ECT) ⚠ >60 хв (61 хв)"_s;
        QTest::newRow("60 minutes") << visit(u"ECT"_s, at(5, 12, 8, 0), at(5, 12, 9, 0))
                                    << u"Aankomst: 12/05 08:00 (ECT)\nVertrek: 12/05 09:00 (ECT)"_s;
        QTest::newRow("open") << visit(u"ECT"_s, at(5, 12, 1, 0))
                              << u"Aankomst: 12/05 01:00 (ECT)\nVertrek:"_s;
    }
    void dwellMarks()
    {
        // The fetched variable hides the helper function visit() inside this slot.
        QFETCH(CmrTerminalVisit, visit);
        QFETCH(QString, main);
        QCOMPARE(CmrVisitSections::formatBox13({}, {visit}),
                 u"--- Brenmoor 13 ---\nChassis no:\n"_s + main + u"\n--- /13 ---"_s);
    }

    // The section is replaced where it stands, and the texts around it are trimmed and set off by
    // blank lines. If there is no section it is appended. A closing marker ahead of the opening
    // one encloses nothing, so that text is kept whole and the section goes after it.
    void upsertSection_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << u"  "_s << u"S"_s;
        QTest::newRow("no section") << u" Bel vooraf "_s << u"Bel vooraf\n\nS"_s;
        QTest::newRow("between hand-written texts")
            << u"voor\n--- A ---\nold\n--- /A ---\n  na"_s << u"voor\n\nS\n\nna"_s;
        QTest::newRow("markers reversed")
            << u"--- /A ---\n--- A ---"_s << u"--- /A ---\n--- A ---\n\nS"_s;
    }
    void upsertSection()
    {
        QFETCH(QString, existing);
        QFETCH(QString, result);
        // The closing marker is passed before the opening one. Both are plain strings, so swapping
        // them would compile and only show in the result.
        QCOMPARE(CmrVisitSections::upsertSection(existing, u"S"_s, u"--- /A ---", u"--- A ---"),
                 result);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCmrTerminalTimes)
#include "tst_cmr_terminal_times.moc"
