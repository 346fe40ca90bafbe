/*
 * Tests the rules for the stops of a planned route: whether a stop is at a place, which stops are
 * repeated, which ones count as passed or completed, and how their times are written. Most tests
 * build a short route with route(), whose ids show place and position, so an expected result can
 * be read without looking the stops up. All tests share one GateLoader and one PlannedStopUtils
 * built on it, and cleanup() takes the alias hook off again after each test.
 */
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Stops = QList<PlannedStop>;
using OptionalId = std::optional<QString>;

namespace {

// By default a stop has no location id, so it can be matched only by its name.
PlannedStop stop(const QString &id, const QString &name, const QString &locationId = {},
                 int sortOrder = 0)
{
    return {.id = id, .locationName = name, .locationId = locationId, .sortOrder = sortOrder};
}

// A route of stops named by their ids: "a" at Terminal A and so on.
Stops route(const QStringList &places)
{
    Stops stops;
    // The id is the place in lower case plus the position, read before the stop is added. A, A, B
    // gives "a1", "a2", "b3", so stops at the same place still have different ids.
    for (const QString &place : places)
        stops.append(
            stop(u"%1%2"_s.arg(place.toLower()).arg(stops.size() + 1), u"Terminal "_s + place));
    return stops;
}

} // namespace

class TestPlannedStopUtils : public QObject
{
    Q_OBJECT

    GateLoader m_places;
    // Has to stay below m_places: members are built in the order of their declaration, and this
    // one is built from the loader.
    const PlannedStopUtils m_utils{m_places};

private Q_SLOTS:
    // The loader lives as long as the test object. Without this a hook set in one test would go on
    // joining places in the tests after it.
    void cleanup() { m_places.setSamePlaceHook({}); }

    void stopAtPlace_data()
    {
        QTest::addColumn<PlannedStop>("stop");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("atPlace");
        QTest::newRow("gate name of the place")
            << stop(u"1"_s, u"DP World — В'їзд"_s) << u"DP World"_s << true;
        // The place is reduced as well, not only the stop's name: "gate 4" is dropped before the
        // two are compared.
        QTest::newRow("place given as a gate name")
            << stop(u"1"_s, u"DP World"_s) << u"DP World gate 4"_s << true;
        // The name has nothing in common with the place, so the match can come only from the
        // location id.
        QTest::newRow("by location id")
            << stop(u"1"_s, u"Somewhere"_s, u"euromax"_s) << u"Euromax"_s << true;
        QTest::newRow("other place") << stop(u"1"_s, u"ECT Delta"_s) << u"Euromax"_s << false;
        // Without a hook "База" doesn't match. The alias test below uses the same pair and expects
        // the opposite.
        QTest::newRow("weak name, other place") << stop(u"1"_s, u"База"_s) << u"Euromax"_s << false;
        QTest::newRow("blank place") << stop(u"1"_s, u"Euromax"_s) << u"  "_s << false;
    }
    void stopAtPlace()
    {
        QFETCH(PlannedStop, stop);
        QFETCH(QString, place);
        QFETCH(bool, atPlace);
        QCOMPARE(m_utils.samePlace(stop, place), atPlace);
    }

    void aliasHookJoinsWeakNames()
    {
        // The answer is the same in both orders, so it doesn't matter whether the stop or the
        // place is passed first.
        m_places.setSamePlaceHook([](QStringView a, QStringView b) {
            return (a == u"База" && b == u"Euromax") || (a == u"Euromax" && b == u"База");
        });
        QVERIFY(m_utils.samePlace(stop(u"1"_s, u"База"_s), u"Euromax"));
        // The hook joins only the pair it names; it doesn't make the weak name match other places.
        QVERIFY(!m_utils.samePlace(stop(u"1"_s, u"База"_s), u"ECT Delta"));
    }

    void slugs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        QTest::newRow("gate name") << u"DP World — В'їзд"_s << u"dp-world"_s;
        // Such a name still gets a slug: trimmed and in lower case, with its Cyrillic letters
        // kept.
        QTest::newRow("weak name kept") << u" База "_s << u"база"_s;
        QTest::newRow("blank") << u"  "_s << QString();
    }
    void slugs()
    {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(m_utils.slugFor(name), slug);
    }

    void nextSortOrder_data()
    {
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<int>("next");
        QTest::newRow("empty") << Stops{} << 1;
        // The result follows the highest number, not the last one or the count: 3, 7 and 5 give 8,
        // where the last stop would give 6 and the count 4.
        QTest::newRow("one above the highest")
            << Stops{stop(u"a"_s, u"A"_s, {}, 3), stop(u"b"_s, u"B"_s, {}, 7),
                     stop(u"c"_s, u"C"_s, {}, 5)}
            << 8;
        // The highest number is 0, so the next is 1. The negative number doesn't pull it below
        // that.
        QTest::newRow("at least 1")
            << Stops{stop(u"a"_s, u"A"_s, {}, 0), stop(u"b"_s, u"B"_s, {}, -2)} << 1;
    }
    void nextSortOrder()
    {
        QFETCH(Stops, stops);
        QFETCH(int, next);
        QCOMPARE(PlannedStopUtils::nextSortOrder(stops), next);
    }

    void duplicates_data()
    {
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<QString>("place");
        QTest::addColumn<OptionalId>("editedId");
        QTest::addColumn<bool>("duplicate");
        // The ids are "euromax1", "ect2" and "euromax3", so the route ends at the place that the
        // first row appends.
        const Stops euromaxLast = route({u"Euromax"_s, u"ECT"_s, u"Euromax"_s});
        QTest::newRow("appended after itself")
            << euromaxLast << u"Terminal Euromax"_s << OptionalId() << true;
        // Without an edited id the place is compared with the last stop only. Euromax is on the
        // route, but ECT stands between.
        QTest::newRow("appended after another place")
            << route({u"Euromax"_s, u"ECT"_s}) << u"Terminal Euromax"_s << OptionalId() << false;
        // The edited stop is in the middle, so both "euromax1" and "ect3" are its neighbours. This
        // row tests the one after it, the next row the one before it.
        QTest::newRow("edited into its next neighbour")
            << route({u"Euromax"_s, u"Waalhaven"_s, u"ECT"_s}) << u"Terminal ECT — В'їзд"_s
            << OptionalId(u"waalhaven2"_s) << true;
        QTest::newRow("edited into its previous neighbour")
            << route({u"Euromax"_s, u"Waalhaven"_s, u"ECT"_s}) << u"Terminal Euromax"_s
            << OptionalId(u"waalhaven2"_s) << true;
        // Saving a stop without changing its place must not count as a repetition of itself.
        QTest::newRow("edited stop itself not compared")
            << route({u"Euromax"_s, u"Waalhaven"_s, u"ECT"_s}) << u"Terminal Waalhaven"_s
            << OptionalId(u"waalhaven2"_s) << false;
        // The route and the place are those of the first row, which is a duplicate. An unknown id
        // is therefore not treated as appending to the end.
        QTest::newRow("edited id unknown")
            << euromaxLast << u"Terminal Euromax"_s << OptionalId(u"nope"_s) << false;
        QTest::newRow("empty route") << Stops{} << u"Terminal Euromax"_s << OptionalId() << false;
        QTest::newRow("blank place") << euromaxLast << u" "_s << OptionalId() << false;
    }
    void duplicates()
    {
        QFETCH(Stops, stops);
        QFETCH(QString, place);
        QFETCH(OptionalId, editedId);
        QFETCH(bool, duplicate);
        QCOMPARE(m_utils.isDuplicate(stops, place, editedId), duplicate);
    }

    void neighbouringDuplicates()
    {
        // A place may come twice as long as another stop lies between; only direct neighbours
        // count.
        QVERIFY(!m_utils.hasConsecutiveDuplicates(route({u"A"_s, u"B"_s, u"A"_s})));
        QVERIFY(m_utils.hasConsecutiveDuplicates(route({u"A"_s, u"B"_s, u"B"_s})));
        QVERIFY(!m_utils.hasConsecutiveDuplicates({}));
    }

    void passedBeforeArrival_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("passed");
        // The stops before the arrival are returned in route order, without the stop arrived at,
        // "c3".
        QTest::newRow("arriving at the last stop")
            << u"Terminal C"_s << QStringList{u"a1"_s, u"b2"_s};
        QTest::newRow("arriving at the first stop") << u"Terminal A"_s << QStringList();
        QTest::newRow("place not on the route") << u"Terminal Z"_s << QStringList();
        // No place name is left of "Gate 3", so no stop is taken as passed.
        QTest::newRow("no display name") << u"Gate 3"_s << QStringList();
    }
    void passedBeforeArrival()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, passed);
        QCOMPARE(m_utils.idsPassedBeforeArrival(place, route({u"A"_s, u"B"_s, u"C"_s})), passed);
    }

    void completedOnDeparture_data()
    {
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("visitedId");
        QTest::addColumn<QSet<QString>>("done");
        // The ids are "a1", "a2", "b3", "a4": two stops at A in a row and a later return to A.
        const Stops aaba = route({u"A"_s, u"A"_s, u"B"_s, u"A"_s});
        // Both stops of the first run are completed together. "a4" stays open because "b3" ends
        // the run.
        QTest::newRow("run of stops at the place")
            << aaba << u"Terminal A"_s << QString() << QSet<QString>{u"a1"_s, u"a2"_s};
        // The visited id is trimmed and decides alone: only "b2" is completed, although the place
        // names A.
        QTest::newRow("visited stop wins over the place")
            << route({u"A"_s, u"B"_s}) << u"Terminal A"_s << u" b2 "_s << QSet<QString>{u"b2"_s};
        // No stop has the id "zz", so the place is used. It finds "b3" even though other stops
        // come before it.
        QTest::newRow("unknown visited id falls back to the place")
            << aaba << u"Terminal B"_s << u"zz"_s << QSet<QString>{u"b3"_s};
        QTest::newRow("place not on the route")
            << aaba << u"Terminal Z"_s << QString() << QSet<QString>();
        QTest::newRow("empty route") << Stops{} << u"Terminal A"_s << u"a1"_s << QSet<QString>();
    }
    void completedOnDeparture()
    {
        QFETCH(Stops, stops);
        QFETCH(QString, place);
        QFETCH(QString, visitedId);
        QFETCH(QSet<QString>, done);
        QCOMPARE(m_utils.idsToCompleteOnDeparture(place, stops, visitedId), done);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("brief");
        // The clock of the test stands at 08:00 on this day. 07:40 is already past but is still
        // written as today, so the calendar day counts and not the time left.
        QTest::newRow("today") << QDateTime(QDate(2026, 1, 5), QTime(7, 40)) << u"05.01 07:40"_s
                               << u"сьогодні 07:40"_s;
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 1, 6), QTime(23, 5)) << u"06.01 23:05"_s
                                  << u"завтра 23:05"_s;
        // There is no word for a past day; the short text is then the same as the full one.
        QTest::newRow("yesterday")
            << QDateTime(QDate(2026, 1, 4), QTime(9, 0)) << u"04.01 09:00"_s << u"04.01 09:00"_s;
        // The day of the month equals that of the clock, so comparing the day alone would wrongly
        // give today. The text also shows that the day comes before the month.
        QTest::newRow("in March") << QDateTime(QDate(2026, 3, 5), QTime(7, 40)) << u"05.03 07:40"_s
                                  << u"05.03 07:40"_s;
        // The value is made from local noon and must be shown as local noon again. Converting it
        // here, instead of writing a UTC time, keeps the row independent of the machine's time
        // zone.
        QTest::newRow("given in UTC") << QDateTime(QDate(2026, 1, 5), QTime(12, 0)).toUTC()
                                      << u"05.01 12:00"_s << u"сьогодні 12:00"_s;
    }
    void timeTexts()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, full);
        QFETCH(QString, brief);
        // The fixed clock keeps today and tomorrow in step with the dates of the rows. The full
        // text takes no clock because it doesn't depend on the current day.
        const VirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        QCOMPARE(PlannedStopUtils::formatTime(time), full);
        QCOMPARE(PlannedStopUtils::formatTimeShort(time, clock), brief);
    }
};

QTEST_GUILESS_MAIN(TestPlannedStopUtils)
#include "tst_planned_stop_utils.moc"
