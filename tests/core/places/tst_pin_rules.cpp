/*
 * Checks the rules that decide where a crowd-built pin goes, what is deleted with it and how
 * driver feedback grades it, using plain values in place of any storage. A new point passes
 * through three PinPlacement stages: checkTombstoneArea needs only the deleted pins, planTarget
 * picks an id from the live pins, and planWrite weighs that choice against the row stored under
 * the id. PinTwins first settles what is known of a pin to delete and then gathers its duplicates,
 * while PinTrust maps an action word to feedback and applies it to the counters. Most tests are
 * tables whose distances are metres from one shared origin, with rows set just either side of a
 * limit.
 */
#include "core/places/geo_point.h"
#include "core/places/pin_placement.h"
#include "core/places/pin_trust.h"
#include "core/places/pin_twins.h"

#include <QGeoCoordinate>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// At this latitude a degree of longitude covers much less ground than a degree of latitude, so
// distances have to be worked out on the globe and not from raw degree differences.
const QGeoCoordinate pinOrigin(51.95, 4.05);
// This is also the id that the name "ECT Delta" turns into when no id is given, as placeOfAPoint
// checks, so the two can be used together throughout.
const QString place = u"ect-delta"_s;

// A point the given metres from the origin, northwards by default.
GeoPoint pointAway(double meters, double azimuth = 0)
{
    // QGeoCoordinate does the conversion from metres to degrees, so the rows can be written in
    // metres. Rows near a limit stay 0.1 m away from it, which leaves room for rounding in the
    // conversion.
    const QGeoCoordinate at = pinOrigin.atDistanceAndAzimuth(meters, azimuth);
    return {at.latitude(), at.longitude()};
}

GateDefinition gatePin(const QString &gateId, GateRole role, GeoPoint at,
                       const QString &locationId = place)
{
    return {.gateId = gateId, .lat = at.lat, .lng = at.lng, .locationId = locationId, .role = role};
}

// Builds a point whose text and numeric position agree. Label, forced barrier and revival keep
// their defaults, and a test that needs them sets them afterwards.
NewPin newPin(const QString &roleText, GeoPoint at)
{
    return {.place = {u"ECT Delta"_s, place},
            .roleText = roleText,
            .at = at,
            .coordinates = at.toText()};
}

DeletedPinsSnapshot tombstones(const QStringList &ids, const QList<DeletedPinCoord> &coords = {})
{
    DeletedPinsSnapshot snapshot{.ids = {ids.cbegin(), ids.cend()}, .coords = coords};
    // A tombstone with a position must be found by its id too, so each coordinate's id joins the
    // set. A caller can therefore pass only coordinates and still have the id count as deleted.
    for (const DeletedPinCoord &coord : coords)
        snapshot.ids.insert(coord.gateId);
    return snapshot;
}

DeletedPinCoord tombstoneAt(const QString &gateId, GeoPoint at)
{
    return {gateId, at.lat, at.lng};
}

// An empty position stands for a stored text that could not be read. The popularity is left at its
// default, so a test that depends on it has to set it on the result.
StoredPin stored(const QString &gateId, const QString &role, std::optional<GeoPoint> at,
                 bool deleted = false)
{
    return {.gateId = gateId, .locationId = place, .role = role, .at = at, .deleted = deleted};
}

using PlaceOrRefusal = std::variant<PinPlace, PinPlaceRefusal>;

// NaN compares false with every bound, so a range check written as "lat > 90" alone would let it
// through. The rows using it make sure that it is refused explicitly.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

// The rules of placing, deleting and grading crowd-built pins, and the reader of the positions
// they are stored with.
class TestPinRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the function ending in _data first and then calls its partner once per row. The
    // streamed values must match the columns in order and in exact type, which is why the rows
    // spell out std::optional.
    void positionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<GeoPoint>>("expected");
        // The column holds std::optional<GeoPoint>, and a bare std::nullopt has a type of its own
        // that the row would not accept.
        const std::optional<GeoPoint> none;
        QTest::newRow("stored form") << u"51.95, 4.05"_s << std::optional(GeoPoint{51.95, 4.05});
        QTest::newRow("blanks around the parts")
            << u"  51.95 ,4.05  "_s << std::optional(GeoPoint{51.95, 4.05});
        QTest::newRow("third number ignored")
            << u"51.95, 4.05, 12"_s << std::optional(GeoPoint{51.95, 4.05});
        // A single zero is a valid coordinate; only the pair of zeros is refused. Testing each
        // number for zero separately would lose points on the equator and the prime meridian.
        QTest::newRow("on the equator") << u"0, 4.05"_s << std::optional(GeoPoint{0, 4.05});
        QTest::newRow("on the prime meridian")
            << u"51.95, 0"_s << std::optional(GeoPoint{51.95, 0});
        // The limits themselves are inside the range, so -90 and -180 must be accepted, while 90.5
        // and -180.5 further down are not.
        QTest::newRow("corners of the range")
            << u"-90, -180"_s << std::optional(GeoPoint{-90, -180});
        QTest::newRow("0, 0") << u"0, 0"_s << none;
        // The pair is judged by its numbers and not by its spelling, and negative zero counts as
        // zero.
        QTest::newRow("0, 0 written otherwise") << u"0.0, -0"_s << none;
        QTest::newRow("NaN") << u"nan, 4.05"_s << none;
        QTest::newRow("infinite") << u"51.95, inf"_s << none;
        // 1e400 is beyond what a double can hold, so it must not come through as infinity or as
        // some clamped latitude.
        QTest::newRow("too large to read") << u"1e400, 4.05"_s << none;
        QTest::newRow("latitude beyond 90") << u"90.5, 4.05"_s << none;
        QTest::newRow("longitude beyond 180") << u"51.95, -180.5"_s << none;
        QTest::newRow("not a number") << u"north, 4.05"_s << none;
        QTest::newRow("one number") << u"51.95"_s << none;
        QTest::newRow("semicolon") << u"51.95; 4.05"_s << none;
        QTest::newRow("second part empty") << u"51.95,"_s << none;
        QTest::newRow("empty") << QString() << none;
    }
    void positionTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<GeoPoint>, expected);
        QCOMPARE(GeoPoint::fromText(text), expected);
    }

    // The same rules for numbers that never were text: finite, within range and not both zero.
    // Only acceptance is checked here, not the values of the resulting point.
    void positionValues_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<bool>("isPosition");
        QTest::newRow("a position") << 51.95 << 4.05 << true;
        // Each zero is within its range, so a range check alone would accept this pair.
        QTest::newRow("0, 0") << 0.0 << 0.0 << false;
        QTest::newRow("NaN latitude") << notANumber << 4.05 << false;
        QTest::newRow("NaN longitude") << 51.95 << notANumber << false;
        QTest::newRow("infinite latitude") << -infinity << 4.05 << false;
        QTest::newRow("latitude 91") << 91.0 << 4.05 << false;
        QTest::newRow("longitude 181") << 51.95 << 181.0 << false;
    }
    void positionValues()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(bool, isPosition);
        QCOMPARE(GeoPoint::fromDegrees(lat, lng).has_value(), isPosition);
    }

    void positionTextReadsBackTheSame()
    {
        // These values carry digits far past the sixth decimal, so a text form with a fixed small
        // number of decimals would fail to give the same point back.
        const GeoPoint point{51.950000123456789, -4.0500000987654321};
        // The inner parentheses are needed because the preprocessor does not treat braces as
        // grouping, and the comma in the GeoPoint would otherwise split the macro's argument.
        QCOMPARE((GeoPoint{51.95, 4.05}.toText()), u"51.95, 4.05"_s);
        QCOMPARE(GeoPoint::fromText(point.toText()), std::optional(point));
    }

    // The result is either a place or a refusal with a reason, and both fit in one column as a
    // variant. A junk refusal carries the offending text, trimmed, while a missing name carries
    // nothing.
    void placeOfAPoint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<PlaceOrRefusal>("expected");
        using Reason = PinPlaceRefusal::Reason;
        // Blanks around both the name and the id are dropped, so the same place typed carelessly
        // does not become a second one.
        QTest::newRow("id given") << u" ECT Delta "_s << u" ect-delta "_s
                                  << PlaceOrRefusal(PinPlace{u"ECT Delta"_s, place});
        QTest::newRow("id from the name")
            << u"ECT Delta"_s << QString() << PlaceOrRefusal(PinPlace{u"ECT Delta"_s, place});
        // A usable id does not make up for a blank name: the point is refused all the same.
        QTest::newRow("no name") << u"   "_s << place
                                 << PlaceOrRefusal(PinPlaceRefusal{Reason::noName, {}});
        QTest::newRow("plate as name")
            << u"AA 1234 BC"_s << QString()
            << PlaceOrRefusal(PinPlaceRefusal{Reason::junkName, u"AA 1234 BC"_s});
        QTest::newRow("number as id")
            << u"ECT Delta"_s << u" 12345 "_s
            << PlaceOrRefusal(PinPlaceRefusal{Reason::junkLocationId, u"12345"_s});
    }
    void placeOfAPoint()
    {
        QFETCH(QString, name);
        QFETCH(QString, locationId);
        QFETCH(PlaceOrRefusal, expected);
        QCOMPARE(PinPlacement::place(name, locationId), expected);
    }

    // One entry pin of the place at the origin, a queue pin 5 m from it and an entry pin of
    // another place 100 m away; the point is placed the given metres north of the origin.
    void targetOfAPoint_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<QString>("roleText");
        QTest::addColumn<bool>("merged"); // moved halfway to the point
        // The entry pin is 20 m away and takes the point in, so the stored position moves to about
        // 10 m north of the origin. The queue pin is nearer, at 15 m, but has another role and is
        // passed over.
        QTest::newRow("20 m merges") << u"entry"_s << 20.0 << false << QString()
                                     << u"ect-delta_entry"_s << u"entry"_s << true;
        QTest::newRow("34.9 m merges") << u"entry"_s << 34.9 << false << QString()
                                       << u"ect-delta_entry"_s << u"entry"_s << true;
        // Just past the merging distance the point becomes a barrier of its own. The place already
        // has one entry, so the new id gets number 2; the other place's entry is not counted.
        QTest::newRow("35.1 m is a second barrier")
            << u"entry"_s << 35.1 << false << QString() << u"ect-delta_entry_2"_s << u"entry"_s
            << false;
        QTest::newRow("50 m is a second barrier") << u"entry"_s << 50.0 << false << QString()
                                                  << u"ect-delta_entry_2"_s << u"entry"_s << false;
        // Forcing a new barrier switches merging off even at a distance where the point would
        // otherwise be absorbed into the entry pin.
        QTest::newRow("20 m forced") << u"entry"_s << 20.0 << true << QString()
                                     << u"ect-delta_entry_2"_s << u"entry"_s << false;
        // A label also prevents merging at 20 m, and its lower-case, hyphenated form replaces the
        // number in the id.
        QTest::newRow("labelled, keyed by the label")
            << u"entry"_s << 20.0 << false << u"Gate 3"_s << u"ect-delta_entry_gate-3"_s
            << u"entry"_s << false;
        // The first pin of a role has no number, and being 3 m from an entry pin makes no
        // difference since the roles differ.
        QTest::newRow("first of its role") << u"custom"_s << 3.0 << false << QString()
                                           << u"ect-delta_custom"_s << u"custom"_s << false;
        // An exit this close to the place's entry is taken for parking, and both the id and the
        // role text change with it. The rows at 179 m and 181 m fix where that stops.
        QTest::newRow("exit at 150 m is parking")
            << u"exit"_s << 150.0 << false << QString() << u"ect-delta_parking"_s << u"parking"_s
            << false;
        QTest::newRow("виїзд at 179 m is parking")
            << u"виїзд"_s << 179.0 << false << QString() << u"ect-delta_parking"_s << u"parking"_s
            << false;
        QTest::newRow("exit at 181 m stays an exit") << u"exit"_s << 181.0 << false << QString()
                                                     << u"ect-delta_exit"_s << u"exit"_s << false;
        // Matched against the pins by the English role names only, it counts among the entries.
        QTest::newRow("виїзд far away") << u"виїзд"_s << 300.0 << false << QString()
                                        << u"ect-delta_виїзд_2"_s << u"виїзд"_s << false;
    }
    void targetOfAPoint()
    {
        QFETCH(QString, role);
        QFETCH(double, meters);
        QFETCH(bool, force);
        QFETCH(QString, label);
        QFETCH(QString, gateId);
        QFETCH(QString, roleText);
        QFETCH(bool, merged);
        const QList<GateDefinition> pins{
            gatePin(u"ect-delta_entry"_s, GateRole::entry, pointAway(0)),
            gatePin(u"ect-delta_queue"_s, GateRole::queue, pointAway(5)),
            gatePin(u"euromax_entry"_s, GateRole::entry, pointAway(100), u"euromax"_s),
        };
        // The point starts with its own coordinates text, which the plan must return unchanged
        // unless the point is merged.
        NewPin point = newPin(role, pointAway(meters));
        point.forceNewBarrier = force;
        point.label = label;
        const PinPlan plan = PinPlacement::planTarget(point, pins, {});
        QCOMPARE(plan.gateId, gateId);
        QCOMPARE(plan.roleText, roleText);
        QCOMPARE(plan.label, label);
        // With no tombstones passed in, the plan must carry no note, no absorption and no
        // tombstone changes.
        QCOMPARE(plan.step, PlacementStep{});
        // The midpoint is the plain average of the degrees, with old pin and new point weighing
        // the same. It is compared as text, so the averages have to agree to the last printed
        // digit.
        const GeoPoint midpoint{(pointAway(0).lat + point.at.lat) / 2,
                                (pointAway(0).lng + point.at.lng) / 2};
        QCOMPARE(plan.coordinates, merged ? midpoint.toText() : point.coordinates);
    }

    void pointMergesIntoTheNearestPinOfItsRole()
    {
        // Both pins are in reach of a point at 20 m, being 20 m and 10 m away, so the second must
        // win although it comes later in the list.
        const QList<GateDefinition> pins{
            gatePin(u"ect-delta_entry"_s, GateRole::entry, pointAway(0)),
            gatePin(u"ect-delta_entry_2"_s, GateRole::entry, pointAway(30))};
        QCOMPARE(PinPlacement::planTarget(newPin(u"entry"_s, pointAway(20)), pins, {}).gateId,
                 u"ect-delta_entry_2"_s);
        // Here the first pin is 40 m off and out of reach, and the second is 10 m away.
        QCOMPARE(PinPlacement::planTarget(newPin(u"entry"_s, pointAway(40)), pins, {}).gateId,
                 u"ect-delta_entry_2"_s);
        // The nearest entry is now 40 m away, so nothing merges, and with two entries present the
        // new one gets number 3.
        QCOMPARE(PinPlacement::planTarget(newPin(u"entry"_s, pointAway(70)), pins, {}).gateId,
                 u"ect-delta_entry_3"_s);
    }

    void tombstoneArea_data()
    {
        QTest::addColumn<double>("meters"); // from the point to the tombstone
        QTest::addColumn<bool>("revive");
        QTest::addColumn<bool>("absorbed");
        QTest::addColumn<bool>("areaCleared");
        QTest::newRow("20 m") << 20.0 << false << true << false;
        QTest::newRow("34.9 m") << 34.9 << false << true << false;
        QTest::newRow("35.1 m") << 35.1 << false << false << false;
        // Reviving lets the point through and asks for the tombstones around it to be cleared.
        QTest::newRow("20 m, revived") << 20.0 << true << false << true;
        // The permission alone clears nothing; there must be a tombstone within reach.
        QTest::newRow("35.1 m, revive asked") << 35.1 << true << false << false;
    }
    void tombstoneArea()
    {
        QFETCH(double, meters);
        QFETCH(bool, revive);
        QFETCH(bool, absorbed);
        QFETCH(bool, areaCleared);
        NewPin point = newPin(u"entry"_s, pointAway(0));
        point.allowReviveTombstone = revive;
        // The id "gone" has no position, so it must neither absorb the point nor get in the way of
        // the one that does.
        const DeletedPinsSnapshot deleted
            = tombstones({u"gone"_s}, {tombstoneAt(u"ect-delta_entry"_s, pointAway(meters))});
        const PlacementStep step = PinPlacement::checkTombstoneArea(point, deleted);
        QCOMPARE(step.absorbed, absorbed);
        QCOMPARE(step.note, absorbed ? PlacementNote::nearTombstone : PlacementNote::none);
        // The area to clear is centred on the new point, not on the tombstone that was found.
        QCOMPARE(step.tombstones.clearAround, areaCleared ? std::optional(point.at) : std::nullopt);
        // No target id has been chosen at this stage, so ids are left alone; planTarget is the one
        // that lists them.
        QVERIFY(step.tombstones.clearIds.isEmpty());
    }

    void tombstoneWithoutPositionCoversNoArea()
    {
        const PlacementStep step = PinPlacement::checkTombstoneArea(
            newPin(u"entry"_s, pointAway(0)), tombstones({u"ect-delta_entry"_s}));
        QCOMPARE(step, PlacementStep{});
    }

    // The place has one live entry pin 100 m from the point; the tombstones are read after the
    // pins, so a tombstone near the point is one made while they were read.
    void targetMeetsTheTombstones_data()
    {
        QTest::addColumn<DeletedPinsSnapshot>("deleted");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("revive");
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<PlacementNote>("note");
        QTest::addColumn<QStringList>("cleared");
        const QStringList none;
        // With one live entry the point would be number 2. That id and number 3 are tombstoned, so
        // the search goes on to 4.
        QTest::newRow("id tombstoned: the next free number")
            << tombstones({u"ect-delta_entry_2"_s, u"ect-delta_entry_3"_s}) << QString() << false
            << u"ect-delta_entry_4"_s << PlacementNote::tombstonedId << none;
        // The fallback starts one past the number an unlabelled point would get: one entry would
        // give 2, so the replacement is 3 even though 2 is not tombstoned.
        QTest::newRow("labelled id tombstoned: a number, no label")
            << tombstones({u"ect-delta_entry_gate-1"_s}) << u"Gate 1"_s << false
            << u"ect-delta_entry_3"_s << PlacementNote::tombstonedId << none;
        QTest::newRow("id tombstoned, revived")
            << tombstones({u"ect-delta_entry_2"_s}) << QString() << true << u"ect-delta_entry_2"_s
            << PlacementNote::none << QStringList{u"ect-delta_entry_2"_s};
        // This tombstone is 10 m from the point and belongs to a queue pin, yet it absorbs an
        // entry: the role of the deleted pin does not matter.
        QTest::newRow("new tombstone at the point")
            << tombstones({}, {tombstoneAt(u"ect-delta_queue"_s, pointAway(10))}) << QString()
            << false << u"ect-delta_entry_2"_s << PlacementNote::nearNewTombstone << none;
        // The id to clear is that of the new target, although the tombstone itself stands under
        // the queue pin's id. The area around the point is cleared as well.
        QTest::newRow("new tombstone at the point, revived")
            << tombstones({}, {tombstoneAt(u"ect-delta_queue"_s, pointAway(10))}) << QString()
            << true << u"ect-delta_entry_2"_s << PlacementNote::none
            << QStringList{u"ect-delta_entry_2"_s};
        QTest::newRow("other ids tombstoned")
            << tombstones({u"ect-delta_exit"_s}) << QString() << false << u"ect-delta_entry_2"_s
            << PlacementNote::none << none;
    }
    void targetMeetsTheTombstones()
    {
        QFETCH(DeletedPinsSnapshot, deleted);
        QFETCH(QString, label);
        QFETCH(bool, revive);
        QFETCH(QString, gateId);
        QFETCH(PlacementNote, note);
        QFETCH(QStringList, cleared);
        NewPin point = newPin(u"entry"_s, pointAway(0));
        point.label = label;
        point.allowReviveTombstone = revive;
        const QList<GateDefinition> pins{
            gatePin(u"ect-delta_entry"_s, GateRole::entry, pointAway(100))};
        const PinPlan plan = PinPlacement::planTarget(point, pins, deleted);
        // Only a tombstone near the point absorbs it. A tombstoned id merely sends the point to
        // another id.
        QCOMPARE(plan.step.absorbed, note == PlacementNote::nearNewTombstone);
        // Nothing will be written for an absorbed point, so its id and the remaining fields are
        // not compared.
        if (plan.step.absorbed)
            return;
        QCOMPARE(plan.gateId, gateId);
        QCOMPARE(plan.step.note, note);
        // The label belonged to the id that was given up, so it must not follow the point to the
        // numbered one.
        QCOMPARE(plan.label, note == PlacementNote::tombstonedId ? QString() : label);
        QCOMPARE(plan.step.tombstones.clearIds, cleared);
        const bool areaCleared = revive && !deleted.coords.isEmpty();
        QCOMPARE(plan.step.tombstones.clearAround,
                 areaCleared ? std::optional(point.at) : std::nullopt);
        // The noted id is the tombstoned one that was avoided, not the one finally chosen.
        if (note == PlacementNote::tombstonedId)
            QVERIFY(plan.step.notedGateId != plan.gateId);
    }

    // The target is the place's second entry barrier; the pin stored under its id (if any) is
    // the given distance from the point.
    void writeMeetsTheStoredPin_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("revive");
        QTest::addColumn<QString>("outcome"); // absorbed, insert or update
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<int>("popularity");
        // The popularity expected is 1 for a new pin and 5 for an update, one more than the stored
        // 4. In the absorbed row it is not compared.
        QTest::newRow("nothing stored")
            << false << false << 0.0 << false << u"insert"_s << u"ect-delta_entry_2"_s << 1;
        QTest::newRow("live pin") << true << false << 10.0 << false << u"update"_s
                                  << u"ect-delta_entry_2"_s << 5;
        QTest::newRow("deleted at the same spot")
            << true << true << 10.0 << false << u"absorbed"_s << u"ect-delta_entry_2"_s << 0;
        // A pin deleted far away says nothing against this spot, but its id stays deleted, so the
        // point is inserted under another. With one entry counted the search starts at 3, which is
        // taken, and ends at 4.
        QTest::newRow("deleted 100 m away: a fresh id")
            << true << true << 100.0 << false << u"insert"_s << u"ect-delta_entry_4"_s << 1;
        // A negative distance is this table's mark for a stored position that cannot be read.
        // Without a position there is no proof of the same spot, so the case goes the way of a
        // distant one.
        QTest::newRow("deleted where its position does not read")
            << true << true << -1.0 << false << u"insert"_s << u"ect-delta_entry_4"_s << 1;
        // Revival reuses the deleted row whatever the distance, keeping its id and its popularity
        // history.
        QTest::newRow("deleted, revived")
            << true << true << 100.0 << true << u"update"_s << u"ect-delta_entry_2"_s << 5;
    }
    void writeMeetsTheStoredPin()
    {
        QFETCH(bool, exists);
        QFETCH(bool, deleted);
        QFETCH(double, meters);
        QFETCH(bool, revive);
        QFETCH(QString, outcome);
        QFETCH(QString, gateId);
        QFETCH(int, popularity);
        NewPin point = newPin(u"entry"_s, pointAway(0));
        point.label = u"Gate 2"_s;
        point.allowReviveTombstone = revive;
        // "_3" is taken by a pin read, so a fresh id skips it.
        const QList<GateDefinition> pins{
            gatePin(u"ect-delta_entry"_s, GateRole::entry, pointAway(100)),
            gatePin(u"ect-delta_entry_3"_s, GateRole::entry, pointAway(100), u"elsewhere"_s)};
        // Stands in for what planTarget returns. The count of pins with the same role is what a
        // fresh number is derived from, so it has to match the single entry of this place.
        const PinPlan target{.gateId = u"ect-delta_entry_2"_s,
                             .roleText = u"entry"_s,
                             .coordinates = point.coordinates,
                             .label = point.label,
                             .sameRoleCount = 1};
        std::optional<StoredPin> row;
        if (exists) {
            row = stored(target.gateId, u"entry"_s,
                         meters < 0 ? std::nullopt : std::optional(pointAway(meters)), deleted);
            row->popularity = 4;
        }
        const PinPlan plan = PinPlacement::planWrite(point, target, row, pins, {});
        QCOMPARE(plan.step.absorbed, outcome == u"absorbed"_s);
        const TombstoneChanges &changes = plan.step.tombstones;
        if (plan.step.absorbed) {
            QCOMPARE(plan.step.note, PlacementNote::deletedAtSameSpot);
            // The stored row was deleted but the tombstone list passed in is empty, so the plan
            // asks for the missing tombstone. It is placed at the new point, not at the stored
            // position 10 m away.
            QCOMPARE(changes.markIds, QStringList{target.gateId});
            QCOMPARE(changes.markPositions,
                     QList<DeletedPinCoord>{tombstoneAt(target.gateId, point.at)});
            return;
        }
        QCOMPARE(plan.updateStored, outcome == u"update"_s);
        QCOMPARE(plan.gateId, gateId);
        QCOMPARE(plan.popularity, popularity);
        QCOMPARE(plan.revive, deleted && revive);
        const bool freshId = gateId != target.gateId;
        QCOMPARE(plan.label, freshId ? QString() : point.label);
        QCOMPARE(plan.step.note, freshId ? PlacementNote::deletedElsewhere : PlacementNote::none);
        if (freshId) {
            QCOMPARE(plan.step.notedGateId, target.gateId);
            // Only the id is marked. A position here would make the area around the new pin count
            // as deleted, although the old one was removed somewhere else.
            QCOMPARE(changes, TombstoneChanges{.markIds = {target.gateId}});
        } else if (plan.revive) {
            // A revived pin needs both its id and its surroundings cleared, or the next point
            // nearby would run into the leftover tombstones.
            QCOMPARE(changes,
                     (TombstoneChanges{.clearIds = {target.gateId}, .clearAround = point.at}));
        } else {
            QCOMPARE(changes, TombstoneChanges{});
        }
    }

    // Settles which place, role and position a deletion works with, from what the caller gives and
    // the stored row if there is one. The row decides the place, while a given coordinate goes
    // before the stored one.
    void pinToDelete_data()
    {
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<std::optional<double>>("lat");
        QTest::addColumn<std::optional<double>>("lng");
        QTest::addColumn<bool>("rowFound");
        QTest::addColumn<QString>("place");
        QTest::addColumn<std::optional<GeoPoint>>("at");
        const std::optional<double> none;
        const GeoPoint storedAt = pointAway(0);
        QTest::newRow("nothing known")
            << u" ect-delta "_s << none << none << false << place << std::optional<GeoPoint>();
        QTest::newRow("position given") << QString() << std::optional(51.9) << std::optional(4.1)
                                        << false << QString() << std::optional(GeoPoint{51.9, 4.1});
        QTest::newRow("all from the row")
            << u"other"_s << none << none << true << place << std::optional(storedAt);
        // Latitude and longitude are filled in separately, so a position can combine a given
        // latitude with the stored longitude.
        QTest::newRow("given latitude wins")
            << QString() << std::optional(51.9) << none << true << place
            << std::optional(GeoPoint{51.9, storedAt.lng});
        // Given values count as given even when they are useless: the pair is refused and the
        // stored position does not step in.
        QTest::newRow("0, 0 is no position")
            << QString() << std::optional(0.0) << std::optional(0.0) << true << place
            << std::optional<GeoPoint>();
        QTest::newRow("NaN is no position") << QString() << std::optional(notANumber) << none
                                            << true << place << std::optional<GeoPoint>();
    }
    void pinToDelete()
    {
        QFETCH(QString, locationId);
        QFETCH(std::optional<double>, lat);
        QFETCH(std::optional<double>, lng);
        QFETCH(bool, rowFound);
        // This local hides the file-wide constant of the same name, but stored() still uses the
        // constant, so rows with a stored pin expect that id.
        QFETCH(QString, place);
        QFETCH(std::optional<GeoPoint>, at);
        const std::optional<StoredPin> row = rowFound
            ? std::optional(stored(u"ect-delta_entry"_s, u"entry"_s, pointAway(0)))
            : std::nullopt;
        const PinToDelete pin
            = PinTwins::pinToDelete(u"ect-delta_entry"_s, locationId, lat, lng, row);
        QCOMPARE(pin.locationId, place);
        QCOMPARE(pin.role, rowFound ? u"entry"_s : QString());
        QCOMPARE(pin.at, at);
        // Twins are looked for within one place and by distance, so both the place and the
        // position must be known.
        QCOMPARE(pin.mayHaveTwins(), !place.isEmpty() && at.has_value());
    }

    // The place's stored pins around an entry pin at the origin; each row says whether it is
    // a twin deleted with it.
    void twins_data()
    {
        QTest::addColumn<StoredPin>("row");
        QTest::addColumn<QString>("pinRole");
        QTest::addColumn<bool>("twin");
        const StoredPin itself = stored(u"ect-delta_entry"_s, u"entry"_s, pointAway(0));
        // The pin matches itself in role and distance, so it has to be excluded by id or it would
        // be listed twice.
        QTest::newRow("the pin itself") << itself << u"entry"_s << false;
        QTest::newRow("same role, 15 m")
            << stored(u"e2"_s, u"entry"_s, pointAway(15)) << u"entry"_s << true;
        // This one lies to the east, so a distance that ignored how longitude shrinks with
        // latitude would come out too long and miss the twin.
        QTest::newRow("same role, 34.9 m")
            << stored(u"e2"_s, u"entry"_s, pointAway(34.9, 90)) << u"entry"_s << true;
        QTest::newRow("same role, 35.1 m")
            << stored(u"e2"_s, u"entry"_s, pointAway(35.1)) << u"entry"_s << false;
        // A missing role on either side matches any role, as this row and the one with the pin's
        // role unknown show together.
        QTest::newRow("no role, 20 m")
            << stored(u"e2"_s, QString(), pointAway(20)) << u"entry"_s << true;
        QTest::newRow("other role, 5 m")
            << stored(u"q"_s, u"queue"_s, pointAway(5)) << u"entry"_s << false;
        QTest::newRow("other role, pin's role unknown")
            << stored(u"q"_s, u"queue"_s, pointAway(5)) << QString() << true;
        QTest::newRow("already deleted")
            << stored(u"e2"_s, u"entry"_s, pointAway(5), true) << u"entry"_s << false;
        QTest::newRow("position unreadable")
            << stored(u"e2"_s, u"entry"_s, std::nullopt) << u"entry"_s << false;
        QTest::newRow("no id") << stored(QString(), u"entry"_s, pointAway(5)) << u"entry"_s
                               << false;
    }
    void twins()
    {
        QFETCH(StoredPin, row);
        QFETCH(QString, pinRole);
        QFETCH(bool, twin);
        const PinToDelete pin{u"ect-delta_entry"_s, place, pinRole, pointAway(0)};
        const PinDeletionPlan plan = PinTwins::plan(pin, {row});
        PinDeletionPlan expected{.gateIds = {pin.gateId},
                                 .positions = {tombstoneAt(pin.gateId, pointAway(0))}};
        if (twin) {
            expected.gateIds.append(row.gateId);
            // A twin is tombstoned at its own position, not at the pin's. The dereference relies
            // on each row marked as a twin having a position.
            expected.positions.append(tombstoneAt(row.gateId, *row.at));
        }
        QCOMPARE(plan, expected);
    }

    void twinsGoInTheOrderOfTheRows()
    {
        // The pin itself comes first and its twins follow in row order, not by distance: e3 is 20
        // m away and still precedes e2 at 15 m. The queue pin between them is skipped.
        const PinToDelete pin{u"ect-delta_entry"_s, place, u"entry"_s, pointAway(0)};
        const PinDeletionPlan plan = PinTwins::plan(pin,
                                                    {stored(u"e3"_s, u"entry"_s, pointAway(-20)),
                                                     stored(u"q"_s, u"queue"_s, pointAway(5)),
                                                     stored(u"e2"_s, u"entry"_s, pointAway(15))});
        QCOMPARE(plan.gateIds, (QStringList{u"ect-delta_entry"_s, u"e3"_s, u"e2"_s}));
        QCOMPARE(plan.positions.size(), 3);
    }

    void pinWithoutPositionGoesAlone()
    {
        // The row has a readable position in the same place, but with no position for the pin
        // there is no distance to measure. The pin is deleted alone and no tombstone position is
        // recorded.
        const PinToDelete pin{.gateId = u"ect-delta_entry"_s, .locationId = place};
        const PinDeletionPlan plan
            = PinTwins::plan(pin, {stored(u"e2"_s, u"entry"_s, pointAway(0))});
        QCOMPARE(plan, PinDeletionPlan{.gateIds = {u"ect-delta_entry"_s}});
    }

    void feedbackWords_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<PinFeedback>("feedback");
        for (const QString &word : {u"nothing_here"_s, u"reject"_s, u"false_trigger"_s})
            QTest::newRow(qPrintable(word)) << word << PinFeedback::rejecting;
        for (const QString &word : {u"confirm"_s, u"rename"_s, u"reclassify"_s, u"hit"_s,
                                    u"auto_in"_s, u"auto_out"_s, u"manual_in"_s, u"manual_out"_s})
            QTest::newRow(qPrintable(word)) << word << PinFeedback::confirming;
        QTest::newRow("pin") << u"pin"_s << PinFeedback::none;
        // Words are matched exactly, including case, and anything not listed counts as no feedback
        // instead of an error.
        QTest::newRow("not lower case") << u"Confirm"_s << PinFeedback::none;
        QTest::newRow("empty") << QString() << PinFeedback::none;
    }
    void feedbackWords()
    {
        QFETCH(QString, action);
        QFETCH(PinFeedback, feedback);
        QCOMPARE(PinTrust::feedbackOf(action), feedback);
    }

    // A confirmation adds one to confirms, drivers and popularity; a rejection adds one to rejects
    // and takes one from popularity. The rows fit a soft delete once a rejection brings the
    // rejects to at least two and above the confirms.
    void trustBumps_data()
    {
        QTest::addColumn<PinFeedback>("feedback");
        QTest::addColumn<PinCounters>("before"); // confirms, rejects, drivers, popularity
        QTest::addColumn<PinCounters>("after");
        QTest::addColumn<bool>("softDelete");
        QTest::newRow("confirmation") << PinFeedback::confirming << PinCounters{0, 0, 0, 1}
                                      << PinCounters{1, 0, 1, 2} << false;
        QTest::newRow("confirmation of a pin at popularity 0")
            << PinFeedback::confirming << PinCounters{2, 1, 2, 0} << PinCounters{3, 1, 3, 1}
            << false;
        // A popularity below zero is left as it is, so confirmations cannot raise such a pin back
        // step by step, though they are still counted.
        QTest::newRow("confirmation keeps a negative popularity")
            << PinFeedback::confirming << PinCounters{0, 0, 0, -2} << PinCounters{1, 0, 1, -2}
            << false;
        QTest::newRow("first rejection") << PinFeedback::rejecting << PinCounters{0, 0, 0, 1}
                                         << PinCounters{0, 1, 0, 0} << false;
        // Popularity stops at zero instead of going negative. Two rejections against no
        // confirmations are enough to delete.
        QTest::newRow("second rejection of an unconfirmed pin")
            << PinFeedback::rejecting << PinCounters{0, 1, 0, 0} << PinCounters{0, 2, 0, 0} << true;
        // Two rejections only equal the two confirmations, so the pin stays; the third in the next
        // row outnumbers them.
        QTest::newRow("second rejection of a twice confirmed pin")
            << PinFeedback::rejecting << PinCounters{2, 1, 2, 3} << PinCounters{2, 2, 2, 2}
            << false;
        QTest::newRow("third rejection of a twice confirmed pin")
            << PinFeedback::rejecting << PinCounters{2, 2, 2, 2} << PinCounters{2, 3, 2, 1} << true;
        QTest::newRow("third rejection of a thrice confirmed pin")
            << PinFeedback::rejecting << PinCounters{3, 2, 3, 4} << PinCounters{3, 3, 3, 3}
            << false;
        // Five rejections against no confirmations would be enough, but without a rejection in
        // this call nothing is deleted and no counter moves.
        QTest::newRow("no feedback")
            << PinFeedback::none << PinCounters{0, 5, 0, 1} << PinCounters{0, 5, 0, 1} << false;
    }
    void trustBumps()
    {
        QFETCH(PinFeedback, feedback);
        QFETCH(PinCounters, before);
        QFETCH(PinCounters, after);
        QFETCH(bool, softDelete);
        const PinTrustBump bump = PinTrust::bump(before, feedback);
        QCOMPARE(bump.counters, after);
        QCOMPARE(bump.softDelete, softDelete);
    }
};

// The tests need no window system, so a core application is enough. The moc file included next is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPinRules)
#include "tst_pin_rules.moc"
