/*
 * Checks the scores that say how likely two place names mean one place. The name score compares
 * normalized keys and then shared words. The map score starts from it and raises or lowers it by
 * the distance between two points. Certain pairs are refused before any of that, such as numbered
 * units of one yard or names with different functions, while a shared location id outranks even
 * the refusal. The last tests cover what feeds the map score: the centroid and location id found
 * for a name among the pins, and the distance between two points.
 */
#include "core/places/location_map_similarity.h"
#include "core/places/location_name_similarity.h"

#include <QGeoCoordinate>
#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
using OptionalPoint = std::optional<GeoPoint>;

namespace {

// The reference place; north() measures its distances from here.
const GeoPoint rwg{51.95, 4.05};

// A point the given metres north of the place, on the same sphere as the scorer.
GeoPoint north(double meters)
{
    const QGeoCoordinate moved = QGeoCoordinate(rwg.lat, rwg.lng).atDistanceAndAzimuth(meters, 0);
    return {moved.latitude(), moved.longitude()};
}

// The gate id is built from the location id alone, so several pins of one place share it in the
// lists below. They must still be counted one by one.
GateDefinition namedPin(const QString &name, const QString &locationId, double lat, double lng)
{
    return {.gateId = locationId + u"_entry"_s,
            .name = name,
            .lat = lat,
            .lng = lng,
            .locationId = locationId};
}

} // namespace

// How likely two place names denote one place, by name and by where their pins lie.
class TestPlaceSimilarity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keys ignore case, blanks and dashes. If one key begins the other, the score is the ratio of
    // their lengths, held between 0.75 and 0.98: 13 letters of 15 give 0.867, and 60 of 61, about
    // 0.984, are cut to 0.98. A key found further inside gives 0.85 if it is long enough.
    // Otherwise the shared words decide: one of three distinct words gives 0.6 · 1/3 = 0.2.
    void nameScore_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("score");
        QTest::newRow("equal keys") << u"Delta-1"_s << u"delta 1"_s << 1.0;
        QTest::newRow("one unit twice") << u"ECT 1"_s << u"ECT 1"_s << 1.0;
        // The keys differ in a single character, so comparing letters alone would rate them
        // highly. Numbered units of one yard are different places, and the score is set to 0.
        QTest::newRow("numbered units") << u"ECT 1"_s << u"ECT 2"_s << 0.0;
        QTest::newRow("conflicting functions") << u"Delta Gate"_s << u"Delta Parking"_s << 0.0;
        QTest::newRow("short prefix raised to the floor") << u"RWG"_s << u"RWG Terminal"_s << 0.75;
        QTest::newRow("very short prefix") << u"EC"_s << u"ECT Delta"_s << 0.75;
        QTest::newRow("long prefix capped")
            << QString(60, u'a') << QString(60, u'a') + u'b' << 0.98;
        QTest::newRow("prefix as its ratio")
            << u"Maasvlakte Noo"_s << u"Maasvlakte Noord"_s << 13.0 / 15.0;
        QTest::newRow("containment") << u"Delta"_s << u"ECT Delta"_s << 0.85;
        // "ect" lies inside "deltaect" but is too short to count as contained. The words decide
        // instead: one of two is shared, 0.6 · 1/2 = 0.3.
        QTest::newRow("short key not contained") << u"ECT"_s << u"Delta ECT"_s << 0.3;
        // "Terminal" is a stop word and is left out, so both names have the same two words. Their
        // order does not matter: 0.7 + 0.25 · 1 = 0.95.
        QTest::newRow("same words after a stop word")
            << u"North Quay Terminal"_s << u"Quay North"_s << 0.95;
        QTest::newRow("one word of three") << u"North Quay"_s << u"South Quay"_s << 0.6 / 3;
        // A dash alone gives an empty key. It must score 0 and not pass for the beginning of every
        // other name.
        QTest::newRow("no key") << u"—"_s << u"RWG"_s << 0.0;
        QTest::newRow("only stop words") << u"The Terminal"_s << u"Port Depot"_s << 0.0;
    }
    void nameScore()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, score);
        // An absolute tolerance is used because QCOMPARE compares doubles relative to their size,
        // which is of little use for an expected 0.
        QVERIFY2(qAbs(LocationNameSimilarity::score(a, b) - score) < 1e-9,
                 qPrintable(QString::number(LocationNameSimilarity::score(a, b))));
        // The score must not depend on the order of the names.
        QVERIFY(qAbs(LocationNameSimilarity::score(b, a) - score) < 1e-9);
    }

    // Words in either language lead to one fixed English tag, which is what makes them comparable.
    // They must stand as whole words, but a dash, slash, dot or underscore separates as well as a
    // blank, and a number may follow directly, as in "dock4". "Docklands" therefore has no tag.
    void functionTags_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptionalText>("tag");
        QTest::newRow("gate") << u"Delta Gate"_s << OptionalText(u"entry"_s);
        // "gate" alone means entry, so the longer "gate out" has to take precedence over it.
        QTest::newRow("gate out") << u"Delta Gate Out"_s << OptionalText(u"exit"_s);
        QTest::newRow("gate  in, spaced") << u"Delta gate  in"_s << OptionalText(u"entry"_s);
        QTest::newRow("exit") << u"Delta Exit"_s << OptionalText(u"exit"_s);
        QTest::newRow("в'їзд") << u"Дельта в'їзд"_s << OptionalText(u"entry"_s);
        QTest::newRow("вʼїзд after a dash") << u"Дельта-вʼїзд"_s << OptionalText(u"entry"_s);
        QTest::newRow("виїзд") << u"Дельта виїзд"_s << OptionalText(u"exit"_s);
        QTest::newRow("parking in capitals") << u"DELTA PARKING"_s << OptionalText(u"parking"_s);
        QTest::newRow("паркінг") << u"Паркінг Дельта"_s << OptionalText(u"parking"_s);
        QTest::newRow("dock with a number") << u"Delta dock4"_s << OptionalText(u"dock"_s);
        QTest::newRow("офіс") << u"Дельта / офіс"_s << OptionalText(u"office"_s);
        QTest::newRow("черга") << u"Дельта · черга"_s << OptionalText(u"queue"_s);
        QTest::newRow("inspection") << u"Delta_inspection"_s << OptionalText(u"inspection"_s);
        QTest::newRow("склад") << u"Склад Північ"_s << OptionalText(u"warehouse"_s);
        QTest::newRow("word inside a word") << u"Docklands"_s << OptionalText();
        QTest::newRow("no function") << u"Euromax"_s << OptionalText();
    }
    void functionTags()
    {
        QFETCH(QString, name);
        QFETCH(OptionalText, tag);
        QCOMPARE(LocationNameSimilarity::functionTag(name), tag);
    }

    // Units conflict only when the yard is the same and the number differs; tags conflict only
    // when both names have one and the two differ. Missing information never refuses a merge: "ECT
    // 1" and "ECT" pass, and so do "Delta Gate" and "Delta".
    void mergeGuards_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("units");
        QTest::addColumn<bool>("tags");
        QTest::newRow("two units of a yard") << u"ECT 1"_s << u"ect-2"_s << true << false;
        QTest::newRow("units of two yards") << u"ECT 1"_s << u"APM 2"_s << false << false;
        QTest::newRow("one unit and the yard") << u"ECT 1"_s << u"ECT"_s << false << false;
        // The numbers are compared as texts, so 1 and 01 count as two units.
        QTest::newRow("numbers as texts") << u"ECT 1"_s << u"ECT 01"_s << true << false;
        QTest::newRow("entry and parking")
            << u"Delta Gate"_s << u"Delta Parking"_s << false << true;
        QTest::newRow("two ways of saying exit")
            << u"Delta Gate Out"_s << u"Delta Exit"_s << false << false;
        QTest::newRow("one tag missing") << u"Delta Gate"_s << u"Delta"_s << false << false;
    }
    void mergeGuards()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, units);
        QFETCH(bool, tags);
        QCOMPARE(LocationNameSimilarity::distinctNumberedYardUnits(a, b), units);
        QCOMPARE(LocationNameSimilarity::hasConflictingFunctionTags(a, b), tags);
        // Either reason is enough to refuse a merge.
        QCOMPARE(LocationNameSimilarity::refuseMerge(a, b), units || tags);
    }

    // A unit id is the yard word joined to the number after it. A number in front of the word does
    // not make one, so "2 ECT" is not treated as a unit.
    void yardUnitIds()
    {
        QCOMPARE(LocationNameSimilarity::yardUnitIds(u"ECT 2"), QSet<QString>{u"ect2"_s});
        QVERIFY(LocationNameSimilarity::yardUnitIds(u"ECT Delta").isEmpty());
        QVERIFY(LocationNameSimilarity::yardUnitIds(u"2 ECT").isEmpty());
    }

    // Here r is the name score. Close by, at 100 m, a score is raised to at least 0.78. At 400 m
    // an r of 0.5 is raised to 0.74, but 0.3 is too weak and stays. At 1000 m 0.5 is left alone,
    // while a strong r gains 0.08: 0.867 becomes 0.947. At 3000 m the distance counts against the
    // names, and 1.0 comes down to 0.5 and 0.5 to 0.
    void mapScoreByDistance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("meters");
        QTest::addColumn<double>("score");
        // "North Quay" and "Quay Delta North" share two long words of three: r = 0.7 + 0.25 · 2/3.
        const double strong = 0.7 + 0.25 * 2.0 / 3.0;
        // Five short words of six in common, neither key beginning or holding the other:
        // r = 0.6 · 5/6 = 0.5.
        const QString five = u"ab cd ef gh ij"_s;
        const QString six = u"ij gh ef cd ab kl"_s;
        QTest::newRow("weak names next door") << u"Quay"_s << u"Quay Noord"_s << 100.0 << 0.78;
        QTest::newRow("r 0.5 at 100 m") << five << six << 100.0 << 0.78;
        QTest::newRow("r 0.5 at 400 m") << five << six << 400.0 << 0.74;
        QTest::newRow("r 0.5 at 1000 m") << five << six << 1000.0 << 0.5;
        QTest::newRow("r 0.5 at 3000 m") << five << six << 3000.0 << 0.0;
        QTest::newRow("strong names at 1000 m")
            << u"North Quay"_s << u"Quay Delta North"_s << 1000.0 << strong + 0.08;
        QTest::newRow("equal names at 3000 m") << u"Euromax"_s << u"EUROMAX"_s << 3000.0 << 0.5;
        QTest::newRow("r below 0.4 at 400 m") << u"ECT"_s << u"Delta ECT"_s << 400.0 << 0.3;
        // The refusal comes before the distance: even 10 m apart, two units of a yard do not get
        // the 0.78 of close neighbours.
        QTest::newRow("units next door") << u"ECT 1"_s << u"ECT 2"_s << 10.0 << 0.0;
    }
    void mapScoreByDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, meters);
        QFETCH(double, score);
        // The arguments are not grouped in pairs: the two points stand between the two names.
        const double scored = LocationMapSimilarity::score(a, rwg, north(meters), b);
        QVERIFY2(qAbs(scored - score) < 1e-6, qPrintable(QString::number(scored)));
    }

    // With a point missing there is no distance to judge by, so the name score is returned as it
    // is, including the 0 of a refused pair.
    void mapScoreWithoutCentreIsTheNameScore()
    {
        QCOMPARE(LocationMapSimilarity::score(u"RWG", std::nullopt, rwg, u"RWG Terminal"), 0.75);
        QCOMPARE(LocationMapSimilarity::score(u"ECT 1", std::nullopt, std::nullopt, u"ECT 2"), 0.0);
    }

    void oneLocationIdSettlesIt()
    {
        // By name these are two units of one yard, and they lie 5 km apart, so both rules speak
        // against them. The ids agree once case, blanks and the dash are ignored, and that alone
        // gives 1.0.
        const double score = LocationMapSimilarity::score(u"ECT 1", rwg, north(5000), u"ECT 2",
                                                          u"rwg-terminal", u" RWG Terminal ");
        QCOMPARE(score, 1.0);
        // Neither id has a usable key. Two empty keys must not count as one id, so the pair gets
        // only the 0.78 of two unlike names at the same point.
        QCOMPARE(LocationMapSimilarity::score(u"Alpha", rwg, rwg, u"Beta", u"!!", u"??"), 0.78);
    }

    void centroidAndLocationIdOfAName()
    {
        // A pin belongs to the name if either its display name or its location id matches. That
        // brings in "unset" and "broken" through their id, and the fifth pin through its name
        // although its id is rwg-old.
        const QList<GateDefinition> gates{
            namedPin(u"RWG — В'їзд"_s, u"rwg"_s, 51.9, 4.0),
            namedPin(u"RWG — Виїзд"_s, u"RWG"_s, 52.1, 4.2),
            namedPin(u"unset"_s, u"rwg"_s, 0, 0),
            namedPin(u"broken"_s, u"rwg"_s, 95, 4.0),
            namedPin(u"rwg"_s, u"rwg-old"_s, 51.9, 4.0),
            namedPin(u"Euromax"_s, u"euromax"_s, 10, 10),
        };
        const OptionalPoint centroid = LocationMapSimilarity::centroidForName(u"RWG", gates);
        QVERIFY(centroid);
        // Only three pins carry a usable position. The one at 0, 0 and the one with latitude 95,
        // which is beyond the pole, are left out; otherwise they would pull the mean far away.
        QVERIFY(qAbs(centroid->lat - (51.9 + 52.1 + 51.9) / 3) < 1e-9);
        QVERIFY(qAbs(centroid->lng - (4.0 + 4.2 + 4.0) / 3) < 1e-9);
        // "rwg" three times (the unset and broken pins count for the id), "RWG" and "rwg-old" once.
        QCOMPARE(LocationMapSimilarity::locationIdForName(u"RWG", gates), OptionalText(u"rwg"_s));
        QCOMPARE(LocationMapSimilarity::centroidForName(u"Nowhere", gates), OptionalPoint());
        QCOMPARE(LocationMapSimilarity::locationIdForName(u"Nowhere", gates), OptionalText());
        // A name without a key matches no pin, not even those whose own key might be empty.
        QCOMPARE(LocationMapSimilarity::centroidForName(u"—", gates), OptionalPoint());
    }

    // Each id occurs once. The order of the pins settles the tie, so the same list always gives
    // the same id.
    void dominantIdTieGoesToTheFirstMet()
    {
        const QList<GateDefinition> named{
            {.name = u"Alpha"_s, .lat = 1, .lng = 1, .locationId = u"first"_s},
            {.name = u"Alpha"_s, .lat = 1, .lng = 1, .locationId = u"second"_s},
        };
        QCOMPARE(LocationMapSimilarity::locationIdForName(u"alpha", named),
                 OptionalText(u"first"_s));
    }

    // Only the pair 0, 0 stands for a position that was never set. A single zero is a real
    // coordinate, so the pin on the equator is used.
    void pinAtZeroZeroNeverMovesACentroid()
    {
        const QList<GateDefinition> gates{namedPin(u"x"_s, u"alpha"_s, 0, 0)};
        QCOMPARE(LocationMapSimilarity::centroidForName(u"alpha", gates), OptionalPoint());
        const QList<GateDefinition> withEquator{namedPin(u"x"_s, u"alpha"_s, 0, 4.0)};
        QCOMPARE(LocationMapSimilarity::centroidForName(u"alpha", withEquator),
                 OptionalPoint(GeoPoint{0, 4.0}));
    }

    void haversineOnTheSixThousandKilometreSphere()
    {
        // A degree of latitude: π · 6371 km / 180.
        QVERIFY(qAbs(LocationMapSimilarity::haversineMeters(0, 0, 1, 0) - 111194.93) < 0.01);
        QCOMPARE(LocationMapSimilarity::haversineMeters(51.9, 4.1, 51.9, 4.1), 0.0);
        // A missing point gives no distance. A 0 would mean that the two places coincide.
        QCOMPARE(LocationMapSimilarity::distanceMeters(rwg, std::nullopt), std::optional<double>());
    }

    // The limit lies between 1900 m and 2100 m. A missing centre counts as likely the same,
    // because without a distance nothing speaks against the pair; the 9000 m in the last row
    // therefore play no part.
    void likelySame_data()
    {
        QTest::addColumn<OptionalPoint>("a");
        QTest::addColumn<OptionalPoint>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("next door") << OptionalPoint(rwg) << OptionalPoint(north(100)) << true;
        QTest::newRow("400 m") << OptionalPoint(rwg) << OptionalPoint(north(400)) << true;
        QTest::newRow("1900 m") << OptionalPoint(rwg) << OptionalPoint(north(1900)) << true;
        QTest::newRow("2100 m") << OptionalPoint(rwg) << OptionalPoint(north(2100)) << false;
        QTest::newRow("no centre") << OptionalPoint() << OptionalPoint(north(9000)) << true;
    }
    void likelySame()
    {
        QFETCH(OptionalPoint, a);
        QFETCH(OptionalPoint, b);
        QFETCH(bool, same);
        QCOMPARE(LocationMapSimilarity::likelySame(a, b), same);
    }
};

QTEST_GUILESS_MAIN(TestPlaceSimilarity)
#include "tst_place_similarity.moc"
