/*
 * Checks the traffic between a planned route and a note in both directions. CmrRouteBridge writes
 * the open stops into the note's places and itinerary and reads place names back out of it;
 * CmrRoutePlaces compares those names with a route, adds the ones not yet on it and finds the gate
 * of a place. The pure rules run on a backend that is never given answers, while the pushing tests
 * use one that serves a chosen route and records the stops added.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_route_bridge.h"
#include "core/cmr/cmr_route_places.h"
#include "core/places/gate_loader.h"
#include "services/backend/data_sender.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::note;
using Stops = QList<PlannedStop>;

namespace {

// The date written for a first stop that has no scheduled time.
const QDate routeDay(2026, 5, 12);

// Builds a stop from its name, which also serves as its id. The location id stays empty, so places
// in these tests can be matched by name only.
PlannedStop stop(const QString &name, int sortOrder,
                 const std::optional<QDateTime> &scheduledAt = {},
                 const QString &status = u"pending"_s)
{
    return {.id = name,
            .locationName = name,
            .locationId = {},
            .driverPhone = u"31612345678"_s,
            .locationType = LocationType::terminal,
            .sortOrder = sortOrder,
            .status = status,
            .scheduledAt = scheduledAt};
}

// Answers nothing: the rules of CmrRoutePlaces are tested without a backend.
class NoBackend final : public NeutralDataSender
{
};

// A driver's route as a test sets it, or one that cannot be read; records the stops added.
class RouteBackend final : public NeutralDataSender
{
public:
    // An empty optional makes the read fail. An empty list is a route that was read and has no
    // stops, and the two must lead to different results.
    std::optional<Stops> stops;
    QStringList added;
    // Runs in step with the names in added: the same index means the same stop.
    QList<int> addedOrders;

    // The arguments come by value, so the coroutine keeps copies of its own in its frame.
    QCoro::Task<ReadResult<Stops>> fetchPlannedStops(QString, QString) override
    {
        if (!stops)
            co_return ReadError{ReadFailure::noAnswer};
        co_return *stops;
    }
    // Records and accepts the stop but does not put it on the route, so a later read would still
    // give the stops that the test set.
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override
    {
        added.append(stop.locationName);
        addedOrders.append(stop.sortOrder);
        co_return true;
    }
};

} // namespace

// The planned route into a note and the note's places back to the route.
class TestCmrRouteBridge : public QObject
{
    Q_OBJECT

    GateLoader m_places;
    NoBackend m_backend;
    // Declared last because its constructor takes the backend and the places, which must be built
    // before it.
    CmrRoutePlaces m_routePlaces{m_backend, m_places};

private Q_SLOTS:
    // Stops that are done or arrived are not open. With no open stop the note comes back
    // unchanged, even when overwriting is asked for, so a finished route does not wipe its places.
    void closedStopsLeaveTheNote()
    {
        const Stops stops{stop(u"ECT Delta"_s, 1, {}, u"done"_s),
                          stop(u"Euromax"_s, 2, {}, u"arrived"_s)};
        QCOMPARE(CmrRouteBridge::applyRouteToDocument(note(), stops, routeDay), note());
        QCOMPARE(CmrRouteBridge::applyRouteToDocument(note(), {}, routeDay, true), note());
    }

    void oneOpenStop()
    {
        const CmrDocument routed
            = CmrRouteBridge::applyRouteToDocument(note(), {stop(u"ECT Delta"_s, 3)}, routeDay);
        QCOMPARE(routed.placeAndDateTakingOver, u"ECT Delta\n12.05.2026"_s);
        QCOMPARE(routed.placeOfDelivery, u"ECT Delta"_s);
        QCOMPARE(routed.specialAgreements, u"Route / Маршрут:\n1. ECT Delta"_s);
    }

    void routeInSortOrder()
    {
        const Stops stops{stop(u"Euromax"_s, 5, at(5, 13, 14, 0)),
                          stop(u"ECT Delta"_s, 2, at(5, 13, 9, 30)),
                          stop(u"Uniport"_s, 3, {}, u"done"_s)};
        const CmrDocument routed = CmrRouteBridge::applyRouteToDocument(note(), stops, routeDay);
        QCOMPARE(routed.placeAndDateTakingOver, u"ECT Delta\n13.05.2026"_s);
        QCOMPARE(routed.placeOfDelivery, u"Euromax"_s);
        QCOMPARE(routed.specialAgreements,
                 u"Route / Маршрут:\n1. ECT Delta · 09:30\n2. Euromax · 14:00"_s);
    }

    // Without overwriting, filled places stay and the itinerary is put behind the existing
    // agreements after a blank line.
    void handWrittenPlacesStayUnlessOverwritten()
    {
        CmrDocument written = note();
        written.placeAndDateTakingOver = u"Uniport"_s;
        written.placeOfDelivery = u"Botlek"_s;
        written.specialAgreements = u"Leeg retour: CTT"_s;
        const Stops stops{stop(u"ECT Delta"_s, 1), stop(u"Euromax"_s, 2)};

        const CmrDocument once = CmrRouteBridge::applyRouteToDocument(written, stops, routeDay);
        QCOMPARE(once.placeAndDateTakingOver, u"Uniport"_s);
        QCOMPARE(once.placeOfDelivery, u"Botlek"_s);
        QCOMPARE(once.specialAgreements,
                 u"Leeg retour: CTT\n\nRoute / Маршрут:\n1. ECT Delta\n2. Euromax"_s);
        // Applying the route again changes nothing: the itinerary already there is recognised and
        // not added twice.
        QCOMPARE(CmrRouteBridge::applyRouteToDocument(once, stops, routeDay), once);

        // Overwriting replaces the agreements as a whole, so the handwritten line about the empty
        // return goes too.
        const CmrDocument overwritten
            = CmrRouteBridge::applyRouteToDocument(once, stops, routeDay, true);
        QCOMPARE(overwritten.placeAndDateTakingOver, u"ECT Delta\n12.05.2026"_s);
        QCOMPARE(overwritten.placeOfDelivery, u"Euromax"_s);
        QCOMPARE(overwritten.specialAgreements, u"Route / Маршрут:\n1. ECT Delta\n2. Euromax"_s);
    }

    // Names come from the taking over, then the itinerary, then the delivery. Blank lines, date
    // lines and line numbers are stripped, even "3." without a space. The delivery's "Euromax" is
    // dropped because "euromax" was already found, while "ECT Delta · 09:30" still counts as
    // another name here.
    void placeNamesOfANote()
    {
        CmrDocument routed = note();
        routed.placeAndDateTakingOver = u"\n ECT Delta \n12.05.2026"_s;
        routed.specialAgreements = u"Leeg retour: CTT\nRoute / Маршрут:\n1. ECT Delta · 09:30\n"
                                   "2. euromax\n3.Uniport"_s;
        routed.placeOfDelivery = u"12.05.26\nEuromax"_s;
        QCOMPARE(CmrRouteBridge::locationNamesFromDocument(routed),
                 (QStringList{u"ECT Delta"_s, u"ECT Delta · 09:30"_s, u"euromax"_s, u"Uniport"_s}));
        QVERIFY(CmrRouteBridge::locationNamesFromDocument(note()).isEmpty());
    }

    // This is where names are compared as places: the result keeps the note's spelling and order
    // and leaves out what the route already has.
    void missingPlaces_data()
    {
        QTest::addColumn<QStringList>("notePlaces");
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("empty route") << QStringList{u"ECT Delta"_s, u"Euromax"_s} << Stops{}
                                     << QStringList{u"ECT Delta"_s, u"Euromax"_s};
        // The time after the dot is cut off before comparing, so "ECT Delta · 09:30" matches the
        // stop "ECT Delta".
        QTest::newRow("itinerary time is not part of the place")
            << QStringList{u"ECT Delta · 09:30"_s, u"Euromax · 14:00"_s}
            << Stops{stop(u"ECT Delta"_s, 1), stop(u"Euromax"_s, 2)} << QStringList{};
        // Neither letter case nor the additional word "TERMINAL" makes it a different place.
        QTest::newRow("the same place spelled otherwise")
            << QStringList{u"ECT DELTA TERMINAL"_s, u"Uniport"_s} << Stops{stop(u"ECT Delta"_s, 1)}
            << QStringList{u"Uniport"_s};
        // Duplicates within the note are merged as well, and the first spelling is the one
        // returned.
        QTest::newRow("box 4 and its itinerary line name one place")
            << QStringList{u"ECT Delta"_s, u"ECT Delta · 09:30"_s, u"Euromax"_s} << Stops{}
            << QStringList{u"ECT Delta"_s, u"Euromax"_s};
    }
    void missingPlaces()
    {
        QFETCH(QStringList, notePlaces);
        QFETCH(Stops, stops);
        QFETCH(QStringList, missing);
        QCOMPARE(m_routePlaces.missingPlaces(notePlaces, stops), missing);
    }

    // Against a route that cannot be read every place would look missing: none is added, so
    // none is there twice once the route can be read again.
    void aRouteThatCannotBeReadGetsNoPlaces_data()
    {
        QTest::addColumn<std::optional<Stops>>("route");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("cannot be read") << std::optional<Stops>() << QStringList();
        QTest::newRow("empty") << std::optional(Stops{}) << QStringList{u"ECT Delta"_s};
        QTest::newRow("holding the place")
            << std::optional(Stops{stop(u"ECT Delta"_s, 1)}) << QStringList();
    }
    void aRouteThatCannotBeReadGetsNoPlaces()
    {
        QFETCH(std::optional<Stops>, route);
        QFETCH(QStringList, added);
        RouteBackend backend;
        backend.stops = route;
        CmrRoutePlaces routePlaces(backend, m_places);
        // The place ends up in three fields of the note, the itinerary among them, and still has
        // to count as one.
        const CmrDocument routed
            = CmrRouteBridge::applyRouteToDocument(note(), {stop(u"ECT Delta"_s, 3)}, routeDay);
        const CmrRoutePlaces::Route driversRoute{u"brenmoor"_s, u"31600000001"_s, u"31612345678"_s};
        // The note and the route are named variables that live until the wait is over, so the
        // running task can refer to them.
        auto pushing = routePlaces.pushToRoute(routed, driversRoute);
        const CmrRoutePlaces::Outcome outcome = QCoro::waitFor(pushing);
        // The count of places in the note does not depend on the route: it is 1 even when the
        // route cannot be read and nothing is added.
        QCOMPARE(outcome.placeCount, 1);
        QCOMPARE(backend.added, added);
        QCOMPARE(outcome.addedCount, int(added.size()));
    }

    // Each place goes to the end of the route in the note's order, one above the stop before.
    void addedPlacesFollowTheRoute()
    {
        RouteBackend backend;
        // The highest order stands first in the list, so counting on from the last element would
        // give 4. The new stops must follow 7 and take 8 and 9.
        backend.stops = Stops{stop(u"Euromax"_s, 7), stop(u"Botlek"_s, 3)};
        CmrRoutePlaces routePlaces(backend, m_places);
        const CmrDocument routed = CmrRouteBridge::applyRouteToDocument(
            note(), {stop(u"ECT Delta"_s, 1), stop(u"Uniport"_s, 2)}, routeDay);
        const CmrRoutePlaces::Route driversRoute{u"brenmoor"_s, u"31600000001"_s, u"31612345678"_s};
        auto pushing = routePlaces.pushToRoute(routed, driversRoute);
        const CmrRoutePlaces::Outcome outcome = QCoro::waitFor(pushing);
        QCOMPARE(outcome.addedCount, 2);
        QCOMPARE(backend.added, (QStringList{u"ECT Delta"_s, u"Uniport"_s}));
        QCOMPARE(backend.addedOrders, (QList<int>{8, 9}));
    }

    // A gate is found by its name, although that name carries more words than the place, such as
    // "Terminal" or "entry". An unknown place has no gate, and neither has a blank one, which must
    // not match the first gate by being contained in every name.
    void gateOfAPlace()
    {
        const QList<GateDefinition> gates{
            {.gateId = u"1"_s, .name = u"Euromax Terminal — entry"_s, .locationId = u"emx"_s},
            {.gateId = u"2"_s, .name = u"ECT Delta — entry"_s, .locationId = u"ect-delta"_s},
        };
        QCOMPARE(m_routePlaces.gateFor(u"ECT Delta"_s, gates)->gateId, u"2"_s);
        QCOMPARE(m_routePlaces.gateFor(u"Euromax"_s, gates)->gateId, u"1"_s);
        QCOMPARE(m_routePlaces.gateFor(u"Uniport"_s, gates), std::nullopt);
        QCOMPARE(m_routePlaces.gateFor(u" "_s, gates), std::nullopt);
    }
};

// Runs on a QCoreApplication, whose event loop support is enough for waiting on the tasks.
QTEST_GUILESS_MAIN(TestCmrRouteBridge)
#include "tst_cmr_route_bridge.moc"
