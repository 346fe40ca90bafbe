/*
 * Checks how backend rows and stored words are read into place records: boundaries, firms, planned
 * stops, traffic jams and terminal instructions. The fromRow readers return an optional, which is
 * empty when a number column holds a value that cannot be read as a number, while a missing or
 * null value mostly gets a default. A boundary also needs its ids and three usable corners.
 * Readers that need a current time get the fixed "now" as an argument, so results do not depend on
 * the clock. Around each test row, init and cleanup install and remove the source language, on
 * which the expected Ukrainian labels rest.
 */
#include "core/models/places/location_boundary.h"
#include "core/models/places/location_firm.h"
#include "core/models/places/location_pick_result.h"
#include "core/models/places/location_type.h"
#include "core/models/places/planned_stop.h"
#include "core/models/places/terminal_instruction.h"
#include "core/models/places/traffic_jam_alert.h"
#include "core/models/trips/terminal_phase.h"
#include "record_test_support.h"

#include <QJsonArray>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Builds the smallest row that is read as a boundary, to which tests add or from which they remove
// one thing at a time. The ring is a QJsonValue so that a test can also pass something that is no
// list. The location id is padded on purpose, since the reader must trim it.
QJsonObject boundaryRow(const QJsonValue &ring)
{
    return QJsonObject{
        {u"boundary_id"_s, u"b1"_s}, {u"location_id"_s, u" euromax "_s}, {u"ring_latlng"_s, ring}};
}

// Three corners are the fewest that make a ring, so spoiling any one of them is enough to have the
// row refused. Tests change their own copies; each pair holds latitude, then longitude.
const QJsonArray triangle{QJsonArray{51.95, 4.05}, QJsonArray{51.96, 4.06},
                          QJsonArray{51.97, 4.04}};

// The time the tests read rows at: what a reader takes for a missing time.
const QDateTime now(QDate(2026, 3, 1), QTime(9, 15));

} // namespace

class TestPlaceRecords : public QObject
{
    Q_OBJECT

private:
    // An optional, so that the language can be installed and removed for each test row while the
    // test object lives on. Its emplace builds the value in place, without a copy or move.
    std::optional<SourceLanguage> m_sourceLanguage;

private Q_SLOTS:
    void init() { m_sourceLanguage.emplace(); }
    void cleanup() { m_sourceLanguage.reset(); }

    void locationTypeEncoding_data()
    {
        QTest::addColumn<LocationType>("type");
        QTest::addColumn<QString>("customText");
        QTest::addColumn<QString>("code");
        // Blank text adds no colon: the code is plain "other", not "other:" with nothing behind
        // it.
        QTest::newRow("other, blank text") << LocationType::other << u"   "_s << u"other"_s;
        QTest::newRow("other, padded text")
            << LocationType::other << u"  Ferry dock "_s << u"other:Ferry dock"_s;
        // Only the type "other" carries its text into the code; for the rest the text is dropped.
        QTest::newRow("car wash ignores text")
            << LocationType::carWash << u"Ferry"_s << u"car_wash"_s;
        QTest::newRow("terminal") << LocationType::terminal << QString() << u"terminal"_s;
    }
    void locationTypeEncoding()
    {
        QFETCH(LocationType, type);
        QFETCH(QString, customText);
        QFETCH(QString, code);
        QCOMPARE(LocationTypes::encode(type, customText), code);
        // The way back gives only the type: "other:Ferry dock" is read as "other", and fromCode
        // does not return the text.
        QCOMPARE(LocationTypes::fromCode(code), type);
        // The pick result must give the same code as encode for the same type and text, or one
        // choice would be stored in two ways.
        const LocationPickResult picked{u"Place"_s, type, customText, u"place"_s};
        QCOMPARE(picked.typeCode(), code);
    }

    // Codes are read without regard to case or padding, and several words may lead to one type.
    // The reverse does not hold: encode writes "car_wash", while "carwash" and "wash" are only
    // accepted on reading.
    void locationTypeFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<LocationType>("type");
        QTest::newRow("car wash in capitals") << u"CAR_WASH"_s << LocationType::carWash;
        QTest::newRow("carwash") << u"carwash"_s << LocationType::carWash;
        QTest::newRow("wash") << u"wash"_s << LocationType::carWash;
        QTest::newRow("other with text, mixed case") << u"Other:Ferry"_s << LocationType::other;
        QTest::newRow("ukrainian other") << u" Інше "_s << LocationType::other;
        QTest::newRow("own kind") << u"свій"_s << LocationType::other;
        QTest::newRow("gas station, mixed case") << u"Gas_Station"_s << LocationType::fuel;
        QTest::newRow("gas") << u"gas"_s << LocationType::fuel;
        QTest::newRow("ukrainian fuel") << u"Заправка"_s << LocationType::fuel;
        QTest::newRow("padded code") << u" Parking "_s << LocationType::parking;
        QTest::newRow("warehouse") << u"warehouse"_s << LocationType::warehouse;
        QTest::newRow("rest") << u"rest"_s << LocationType::rest;
        // Text that names no known type is not refused but read as a terminal, and so is an empty
        // code. A misspelt code therefore gives no sign of itself.
        QTest::newRow("empty") << QString() << LocationType::terminal;
        QTest::newRow("unknown word") << u"harbour"_s << LocationType::terminal;
    }
    void locationTypeFromCode()
    {
        QFETCH(QString, code);
        QFETCH(LocationType, type);
        QCOMPARE(LocationTypes::fromCode(code), type);
    }

    void locationTypeDisplay()
    {
        QCOMPARE(LocationTypes::display(LocationType::parking), u"🅿️ Паркінг"_s);
        // The detail is used only for "other", so "Noord" leaves the parking label as it is.
        QCOMPARE(LocationTypes::displayWithDetail(LocationType::parking, u"Noord"_s),
                 LocationTypes::display(LocationType::parking));
        // The trimmed detail replaces the general word behind the pin; a blank one, as on the next
        // line, brings that word back.
        QCOMPARE(LocationTypes::displayWithDetail(LocationType::other, u" Ferry "_s), u"📍 Ferry"_s);
        QCOMPARE(LocationTypes::displayWithDetail(LocationType::other, u"  "_s), u"📍 Інше"_s);
        QCOMPARE(LocationTypes::display(LocationType::carWash), u"🧼 Мийка"_s);
    }

    void terminalPhases()
    {
        QCOMPARE(TerminalPhases::code(TerminalPhase::general), u"general"_s);
        QCOMPARE(TerminalPhases::code(TerminalPhase::inspection), u"inspection"_s);
        QCOMPARE(TerminalPhases::localizedLabel(TerminalPhase::dock), u"📦 Док / блок"_s);
        QCOMPARE(TerminalPhases::label(TerminalPhase::gate), u"🚧 Ворота"_s);
    }

    void boundaryFromRow()
    {
        QJsonObject full = boundaryRow(triangle);
        full.insert(u"status"_s, u"Confirmed"_s);
        full.insert(u"zone_kind"_s, u"Паркінг"_s);
        full.insert(u"deleted_at"_s, u"2026-02-01T10:00:00Z"_s);
        full.insert(u"confidence"_s, 0.8);
        // A null count is allowed and keeps the row, whereas a text such as "many" in the same
        // column refuses it.
        full.insert(u"confirm_count"_s, QJsonValue::Null);
        full.insert(u"source"_s, u"osm"_s);

        const std::optional<LocationBoundary> boundary = LocationBoundary::fromRow(full);
        QVERIFY(boundary);
        QCOMPARE(boundary->locationId, u"euromax"_s);
        QCOMPARE(boundary->ring,
                 QList<BoundaryPoint>({{51.95, 4.05}, {51.96, 4.06}, {51.97, 4.04}}));
        QCOMPARE(boundary->status, LocationBoundaryStatus::confirmed);
        QCOMPARE(boundary->zoneKind, LocationBoundaryZoneKind::parking);
        // QDateTime compares moments, so this holds whichever time zone the reader keeps the value
        // in.
        QCOMPARE(boundary->deletedAt, QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::UTC));
    }

    // Each row lacks something a boundary cannot do without, but none holds a value of the wrong
    // type in a number column. That difference decides what fromRows does: these rows are dropped
    // one by one.
    void boundaryRowsThatGiveNothing_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QJsonArray twoAndANumber = triangle;
        // The third corner becomes a bare number, which is no pair, so only two corners are left.
        twoAndANumber.replace(2, 51.9);
        QTest::newRow("two points and a single number") << boundaryRow(twoAndANumber);
        QJsonObject noId = boundaryRow(triangle);
        // An id of blanks counts as missing, because ids are trimmed before they are checked.
        noId.insert(u"boundary_id"_s, u"  "_s);
        QTest::newRow("blank boundary id") << noId;
        QJsonObject noLocation = boundaryRow(triangle);
        noLocation.remove(u"location_id"_s);
        QTest::newRow("no location id") << noLocation;
        // Coordinates written as one text are not taken apart; the ring has to be a JSON list.
        QTest::newRow("ring not a list") << boundaryRow(u"51.9,4.0"_s);
        QJsonArray nullCorner = triangle;
        // The corner with a null is skipped, not treated as an error. The row fails only because
        // two corners remain.
        nullCorner.replace(1, QJsonArray{51.9, QJsonValue::Null});
        QTest::newRow("null coordinate leaves two") << boundaryRow(nullCorner);
    }
    void boundaryRowsThatGiveNothing()
    {
        QFETCH(QJsonObject, row);
        QVERIFY(!LocationBoundary::fromRow(row));
        // A refused row is only left out; the other rows still count.
        QCOMPARE(LocationBoundary::fromRows({row, boundaryRow(triangle)}).size(), 1);
    }

    void boundaryLiveAndCornersSkipped()
    {
        QJsonArray corners = triangle;
        // Three unusable corners follow the good ones: one with a null, one with a single number
        // and one that is text. Each is skipped alone, so the ring keeps its three good corners
        // and the row is accepted.
        corners.append(QJsonArray{QJsonValue::Null, 4.0});
        corners.append(QJsonArray{52.0});
        corners.append(u"corner"_s);
        QJsonObject live = boundaryRow(corners);
        // An empty deletion time means that the boundary is not deleted, the same as a missing
        // one.
        live.insert(u"deleted_at"_s, u""_s);
        const std::optional<LocationBoundary> boundary = LocationBoundary::fromRow(live);
        QVERIFY(boundary);
        QCOMPARE(boundary->ring.size(), 3);
        QCOMPARE(boundary->deletedAt, std::nullopt);
        // The row has neither a status nor a zone kind, so both take their defaults.
        QCOMPARE(boundary->status, LocationBoundaryStatus::candidate);
        QCOMPARE(boundary->zoneKind, LocationBoundaryZoneKind::yard);
    }

    void boundaryTypeErrorSpoilsTheWholeAnswer_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QJsonArray textCorner = triangle;
        // Text in a coordinate is a type error, unlike a null, which only costs its corner. The
        // three-corner minimum plays no part here.
        textCorner.replace(0, QJsonArray{u"north"_s, 4.05});
        QTest::newRow("text coordinate") << boundaryRow(textCorner);
        QJsonArray boolCorner = triangle;
        // A boolean is not read as 0 or 1.
        boolCorner.replace(0, QJsonArray{true, 4.05});
        QTest::newRow("boolean coordinate") << boundaryRow(boolCorner);
        QJsonObject count = boundaryRow(triangle);
        count.insert(u"confirm_count"_s, u"many"_s);
        QTest::newRow("confirm count") << count;
        QJsonObject confidence = boundaryRow(triangle);
        confidence.insert(u"confidence"_s, QJsonObject{});
        QTest::newRow("confidence") << confidence;
        QJsonObject rejects = boundaryRow(triangle);
        rejects.insert(u"reject_count"_s, false);
        QTest::newRow("reject count") << rejects;
    }
    void boundaryTypeErrorSpoilsTheWholeAnswer()
    {
        QFETCH(QJsonObject, row);
        QVERIFY(!LocationBoundary::fromRow(row));
        // The good row comes first and is still lost: one type error empties the whole list. A
        // caller cannot tell this from an answer without rows by the list alone.
        QVERIFY(LocationBoundary::fromRows({boundaryRow(triangle), row}).isEmpty());
    }

    void boundaryRowsInOrder()
    {
        QJsonObject second = boundaryRow(triangle);
        second.insert(u"location_id"_s, u"dp-world"_s);
        // The empty object in the middle has no ids, so it is left out without an error, and its
        // neighbours close up in their old order.
        const QList<LocationBoundary> boundaries
            = LocationBoundary::fromRows({boundaryRow(triangle), QJsonObject{}, second});
        QCOMPARE(boundaries.size(), 2);
        QCOMPARE(boundaries[0].locationId, u"euromax"_s);
        QCOMPARE(boundaries[1].locationId, u"dp-world"_s);
    }

    // Words in several languages lead to the same kind, whatever their case and padding. Anything
    // unknown or empty becomes a yard, so a new word in the data is not reported.
    void zoneKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LocationBoundaryZoneKind>("kind");
        QTest::newRow("barrier, capital, padded")
            << u"  Barrier "_s << LocationBoundaryZoneKind::gate;
        QTest::newRow("ukrainian gate") << u"ворота"_s << LocationBoundaryZoneKind::gate;
        QTest::newRow("yard") << u"yard"_s << LocationBoundaryZoneKind::yard;
        QTest::newRow("empty") << QString() << LocationBoundaryZoneKind::yard;
        QTest::newRow("unknown") << u"quay"_s << LocationBoundaryZoneKind::yard;
        // Lowering has to cover Cyrillic as well; an ASCII-only one would leave this word unknown
        // and give a yard.
        QTest::newRow("firm in capitals") << u"ФІРМА"_s << LocationBoundaryZoneKind::firm;
        QTest::newRow("org") << u"org"_s << LocationBoundaryZoneKind::firm;
        QTest::newRow("russian office") << u"офис"_s << LocationBoundaryZoneKind::office;
        QTest::newRow("ramp") << u"Ramp"_s << LocationBoundaryZoneKind::dock;
        QTest::newRow("stop") << u"стоп"_s << LocationBoundaryZoneKind::stop;
        QTest::newRow("fuel") << u"fuel"_s << LocationBoundaryZoneKind::fuel;
        QTest::newRow("other") << u"інше"_s << LocationBoundaryZoneKind::other;
        QTest::newRow("parking") << u"PARKING"_s << LocationBoundaryZoneKind::parking;
    }
    void zoneKinds()
    {
        QFETCH(QString, text);
        QFETCH(LocationBoundaryZoneKind, kind);
        QCOMPARE(LocationBoundaryZoneKinds::parse(text), kind);
    }

    void boundaryStatusesAndSources()
    {
        QCOMPARE(LocationBoundaryStatuses::parse(u" CONFIRMED "_s),
                 LocationBoundaryStatus::confirmed);
        // The whole word has to match: "confirm" is not "confirmed" and falls back to candidate.
        QCOMPARE(LocationBoundaryStatuses::parse(u"confirm"_s), LocationBoundaryStatus::candidate);
        QCOMPARE(LocationBoundarySources::parse(u"OSM"_s), LocationBoundarySource::osm);
        QCOMPARE(LocationBoundarySources::parse(u" Import"_s), LocationBoundarySource::import);
        QCOMPARE(LocationBoundarySources::parse(u"google"_s), LocationBoundarySource::google);
        QCOMPARE(LocationBoundarySources::parse(u"admin"_s), LocationBoundarySource::admin);
        // A known word inside a longer text does not count, so "::osm" falls back to user like any
        // unknown source.
        QCOMPARE(LocationBoundarySources::parse(u"::osm"_s), LocationBoundarySource::user);
        QCOMPARE(LocationBoundarySources::parse(u"survey"_s), LocationBoundarySource::user);
        QCOMPARE(LocationBoundarySources::parse(QString()), LocationBoundarySource::user);
    }

    // A firm without a popularity, or with null, starts at 1 and not at 0.
    void firmRows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<int>("popularity");
        QTest::newRow("without popularity") << jsonObject(R"({"firm_id":"f"})") << 1;
        QTest::newRow("null popularity") << jsonObject(R"({"firm_id":"f","popularity":null})") << 1;
        // The fraction is cut off, not rounded: 2.7 gives 2, where rounding would give 3.
        QTest::newRow("fractional popularity")
            << jsonObject(R"({"firm_id":"f","popularity":2.7})") << 2;
        QTest::newRow("popularity as text")
            << jsonObject(R"({"firm_id":"f","popularity":"4"})") << 4;
    }
    void firmRows()
    {
        QFETCH(QJsonObject, row);
        QFETCH(int, popularity);
        const std::optional<LocationFirm> firm = LocationFirm::fromRow(row);
        QVERIFY(firm);
        QCOMPARE(firm->popularity, popularity);
    }

    void firmTextsAndTypeError()
    {
        const std::optional<LocationFirm> firm = LocationFirm::fromRow(jsonObject(
            R"({"firm_id":"euromax_delta-cargo","location_id":"euromax","firm_name":" Delta Cargo ",
                "company_id":"brenmoor","created_by_phone":"316"})"));
        QVERIFY(firm);
        QCOMPARE(firm->firmId, u"euromax_delta-cargo"_s);
        QCOMPARE(firm->locationId, u"euromax"_s);
        // The firm name keeps its padding, unlike the location id of a boundary, which is trimmed.
        QCOMPARE(firm->firmName, u" Delta Cargo "_s);
        // Text is accepted only if it reads as a number: "4" passes above, "often" refuses the
        // row. A list is refused too, even one that holds a single number.
        QVERIFY(!LocationFirm::fromRow(jsonObject(R"({"firm_id":"f","popularity":"often"})")));
        QVERIFY(!LocationFirm::fromRow(jsonObject(R"({"firm_id":"f","popularity":[1]})")));
    }

    void plannedStopFromRow()
    {
        const std::optional<PlannedStop> stop = PlannedStop::fromRow(jsonObject(
            R"({"id":"s1","location_name":"DP World","location_id":"dp-world-1","driver_phone":"380671234567",
                "location_type":"car_wash","sort_order":3.9,"status":"arrived",
                "scheduled_at":"2026-03-01T10:00:00Z"})"));
        QVERIFY(stop);
        QCOMPARE(stop->id, u"s1"_s);
        QCOMPARE(stop->locationName, u"DP World"_s);
        QCOMPARE(stop->locationId, u"dp-world-1"_s);
        QCOMPARE(stop->driverPhone, u"380671234567"_s);
        QCOMPARE(stop->locationType, LocationType::carWash);
        // The order is cut to a whole number, so 3.9 becomes 3 and not 4.
        QCOMPARE(stop->sortOrder, 3);
        QCOMPARE(stop->status, u"arrived"_s);
        QVERIFY(stop->scheduledAt);
        // The time spec needs its own check, because the comparison below looks at the moment only
        // and would also pass for a value left in UTC.
        QCOMPARE(stop->scheduledAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(*stop->scheduledAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    }

    void plannedStopDefaults()
    {
        // Neither an id nor a phone is given, and the stop is still read; a boundary without its
        // id would be refused.
        const std::optional<PlannedStop> stop
            = PlannedStop::fromRow(jsonObject(R"({"location_name":"Термінал №1 "})"));
        QVERIFY(stop);
        // With no location id the key is the slug of the name, "Термінал №1 " giving "термінал-1",
        // while the name itself keeps its trailing space.
        QCOMPARE(stop->locationId, u"термінал-1"_s);
        QCOMPARE(stop->locationName, u"Термінал №1 "_s);
        QCOMPARE(stop->locationType, LocationType::terminal);
        QCOMPARE(stop->sortOrder, 0);
        QCOMPARE(stop->status, u"pending"_s);
        QVERIFY(stop->isPending());
        QCOMPARE(stop->scheduledAt, std::nullopt);
    }

    void plannedStopPlaceKey_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("locationId");
        QTest::newRow("missing: key of the name")
            << jsonObject(R"({"location_name":"DP World!"})") << u"dp-world"_s;
        QTest::newRow("null: key of the name")
            << jsonObject(R"({"location_name":"DP World","location_id":null})") << u"dp-world"_s;
        // Only a missing or null id is replaced by the key of the name. An empty text counts as
        // given, so the stop ends up with an empty key.
        QTest::newRow("empty is kept")
            << jsonObject(R"({"location_name":"DP World","location_id":""})") << QString();
    }
    void plannedStopPlaceKey()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, locationId);
        // The optional is dereferenced unchecked, so each row in the table must be one that
        // fromRow accepts.
        QCOMPARE(PlannedStop::fromRow(row)->locationId, locationId);
    }

    void plannedStopWithoutPlannedTime_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("empty text") << jsonObject(R"({"scheduled_at":""})");
        // An unreadable date is no type error: the stop is kept and only its planned time stays
        // empty.
        QTest::newRow("not a date") << jsonObject(R"({"scheduled_at":"tomorrow"})");
        QTest::newRow("null") << jsonObject(R"({"scheduled_at":null})");
    }
    void plannedStopWithoutPlannedTime()
    {
        QFETCH(QJsonObject, row);
        QCOMPARE(PlannedStop::fromRow(row)->scheduledAt, std::nullopt);
    }

    void plannedStopStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("arrived");
        QTest::newRow("pending") << u"pending"_s << true << false;
        QTest::newRow("arrived") << u"arrived"_s << false << true;
        QTest::newRow("at location") << u"at_location"_s << false << true;
        QTest::newRow("in") << u"in"_s << false << true;
        // Case matters for a stop's status, unlike for location types and boundary statuses:
        // "ARRIVED" is neither pending nor arrived, so the stop is not active.
        QTest::newRow("arrived in capitals") << u"ARRIVED"_s << false << false;
        QTest::newRow("done") << u"done"_s << false << false;
    }
    void plannedStopStatuses()
    {
        QFETCH(QString, status);
        QFETCH(bool, pending);
        QFETCH(bool, arrived);
        // Setting the status on a default stop tests the three questions without going through a
        // row.
        const PlannedStop stop = PlannedStop{}.copyWith(status);
        QCOMPARE(stop.isPending(), pending);
        QCOMPARE(stop.isArrived(), arrived);
        QCOMPARE(stop.isActive(), pending || arrived);
    }

    void plannedStopCopyKeepsEverythingButStatus()
    {
        // The values differ from the defaults, such as parking instead of terminal and 4 instead
        // of 0, so a field that copyWith forgot would show up in the comparison.
        const PlannedStop done = *PlannedStop::fromRow(jsonObject(
            R"({"id":"s9","location_name":"Euromax","location_id":"euromax","driver_phone":"316",
                "location_type":"parking","sort_order":4,"status":"done",
                "scheduled_at":"2026-03-01T08:30:00"})"));
        QVERIFY(!done.isActive());
        const PlannedStop reopened = done.copyWith(u"pending"_s);
        QVERIFY(reopened.isActive());
        PlannedStop expected = done;
        expected.status = u"pending"_s;
        QCOMPARE(reopened, expected);
        // copyWith returns a new stop and must leave the one it was called on as it was.
        QCOMPARE(done.status, u"done"_s);
    }

    void plannedStopTypeError()
    {
        // A sort order that is no number refuses the stop, although a missing one simply gives 0.
        QVERIFY(!PlannedStop::fromRow(jsonObject(R"({"id":"s1","sort_order":"first"})")));
        QVERIFY(!PlannedStop::fromRow(jsonObject(R"({"id":"s1","sort_order":true})")));
    }

    // A jam counts as active unless the row clearly says false, either as a boolean or as that
    // word in any case. A missing flag therefore keeps the warning.
    void jamActiveFlag_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("active");
        QTest::newRow("text false in capitals") << jsonObject(R"({"active":"FALSE"})") << false;
        QTest::newRow("boolean false") << jsonObject(R"({"active":false})") << false;
        QTest::newRow("missing") << jsonObject(R"({})") << true;
        QTest::newRow("null") << jsonObject(R"({"active":null})") << true;
        // The number 0 is not taken for false, and neither is the text "no" in the next row.
        QTest::newRow("zero is no false") << jsonObject(R"({"active":0})") << true;
        QTest::newRow("other text") << jsonObject(R"({"active":"no"})") << true;
        QTest::newRow("boolean true") << jsonObject(R"({"active":true})") << true;
    }
    void jamActiveFlag()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, active);
        QCOMPARE(TrafficJamAlert::fromRow(row, now)->active, active);
    }

    void jamFromRow()
    {
        const QJsonObject row = jsonObject(
            R"({"id":"j1","location_id":"a15","location_name":"A15 Botlek","lat":51.88,"lng":"4.31",
                "expires_at":"2026-03-01T10:30:00+00:00","company_id":"brenmoor"})");
        const std::optional<TrafficJamAlert> jam = TrafficJamAlert::fromRow(row, now);
        QVERIFY(jam);
        QCOMPARE(jam->id, u"j1"_s);
        QCOMPARE(jam->locationId, u"a15"_s);
        QCOMPARE(jam->locationName, u"A15 Botlek"_s);
        QCOMPARE(jam->lat, 51.88);
        // The longitude came as the text "4.31" and the latitude as a number; both forms must give
        // a double.
        QCOMPARE(jam->lng, 4.31);
        QCOMPARE(jam->expiresAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(jam->expiresAt, QDateTime(QDate(2026, 3, 1), QTime(10, 30), Qt::UTC));
    }

    void jamWithoutExpiryExpiresNow()
    {
        const std::optional<TrafficJamAlert> jam
            = TrafficJamAlert::fromRow(jsonObject(R"({"id":"j"})"), now);
        QVERIFY(jam);
        QCOMPARE(jam->expiresAt, now);
        QCOMPARE(jam->lat, 0.0);
        QCOMPARE(jam->lng, 0.0);
        // An expiry that cannot be read is treated like a missing one: the jam is kept and expires
        // at the time passed in.
        QCOMPARE(TrafficJamAlert::fromRow(jsonObject(R"({"expires_at":"soon"})"), now)->expiresAt,
                 now);
        // The expiry is kept in local time, also when the clock gives UTC.
        const QDateTime utcNow = now.toUTC();
        // An empty row is enough for a jam, since every column it lacks has a default. The moment
        // stays the same and only its time spec changes from UTC to local.
        const QDateTime expiry = TrafficJamAlert::fromRow({}, utcNow)->expiresAt;
        QCOMPARE(expiry, utcNow);
        QCOMPARE(expiry.timeSpec(), Qt::LocalTime);
        // A missing coordinate gives 0.0, but text that is no number, or an object, refuses the
        // row.
        QVERIFY(!TrafficJamAlert::fromRow(jsonObject(R"({"lat":"north"})"), now));
        QVERIFY(!TrafficJamAlert::fromRow(jsonObject(R"({"lng":{}})"), now));
    }

    void instructionDefaults()
    {
        const std::optional<TerminalInstruction> tip = TerminalInstruction::fromRow(
            jsonObject(
                R"({"id":"t1","location_id":"euromax","author_phone":"316","text":"Use lane 3"})"),
            now);
        QVERIFY(tip);
        QCOMPARE(tip->sourceLang, u"en"_s);
        QCOMPARE(tip->phase, u"general"_s);
        QCOMPARE(tip->upvotes, 0);
        QCOMPARE(tip->translatedText, QString());
        // With no translation the body is the original text; once a translation is filled in, as
        // below, it takes precedence.
        QCOMPARE(tip->body(), u"Use lane 3"_s);
        QCOMPARE(tip->createdAt, now);

        TerminalInstruction translated = *tip;
        translated.translatedText = u"Користуйтеся смугою 3"_s;
        QCOMPARE(translated.body(), u"Користуйтеся смугою 3"_s);
    }

    void instructionFromRow()
    {
        const std::optional<TerminalInstruction> tip = TerminalInstruction::fromRow(
            jsonObject(R"({"id":"t2","text":"Kaart klaarhouden","source_lang":"nl","upvotes":5.0,
                     "created_at":"2026-01-05T08:00:00Z","phase":"gate"})"),
            now);
        QVERIFY(tip);
        QCOMPARE(tip->sourceLang, u"nl"_s);
        QCOMPARE(tip->upvotes, 5);
        // The phase is kept as its text code, not as the enum, so it is compared through code().
        QCOMPARE(tip->phase, TerminalPhases::code(TerminalPhase::gate));
        // The creation time stays in UTC as it was written, whereas planned times and jam expiries
        // are turned into local time.
        QCOMPARE(tip->createdAt.timeSpec(), Qt::UTC);
        QCOMPARE(tip->createdAt, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        QVERIFY(!TerminalInstruction::fromRow(jsonObject(R"({"upvotes":"lots"})"), now));
    }
};

// Needs no display either, although labels are checked: they are compared as plain strings and not
// drawn.
QTEST_GUILESS_MAIN(TestPlaceRecords)
#include "tst_place_records.moc"
