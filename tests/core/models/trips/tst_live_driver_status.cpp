/*
 * Checks how LiveDriverStatus records are written, read back, matched, labelled and sorted onto
 * the planner map. Records come from a few builder helpers, and most checks are table driven: a
 * slot ending in _data fills the rows and the slot of the same name runs once per row. Storage
 * tests send a record through its sheet row or its table row and compare the result with the
 * original. Label and partition tests set just the fields that matter and compare the text or the
 * surviving ids. Two fixed times keep the results independent of the clock: one stamps the
 * records, the other is the fallback a reader takes when a stored time is unusable.
 */
#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/trips/live_driver_status.h"
#include "record_test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace RecordTestSupport;

namespace {

// Local time with a fraction of 125 ms, so a writer or reader that drops milliseconds fails the
// round trips.
const QDateTime morning(QDate(2025, 2, 3), QTime(9, 5, 0, 125));
// The time of a change, and the time the tests read stored forms at.
const QDateTime now(QDate(2025, 2, 3), QTime(11, 40, 30));

// Builds a working driver with an empty rig, name and place. The phone goes into driverId
// unchanged, so tests also pass stub ids, parked ids and formatted phones here. The coordinates
// are not blank, which the map partition requires of a record.
LiveDriverStatus driver(const QString &phone, TripState state = TripState::shiftActive,
                        TripAction action = TripAction::gateOut)
{
    return {
        .driverId = phone,
        .companyId = u"brenmoor"_s,
        .tripState = state,
        .lastAction = action,
        .coordinates = u"46.48, 30.72"_s,
        .updatedAt = morning,
    };
}

// Fills each field that a sheet row stores, so a key lost in writing or reading shows up as a
// difference. The awaiting hint stays at its default because rows do not carry it.
LiveDriverStatus fullStatus()
{
    return {
        .driverId = u"380501234567"_s,
        .companyId = u"brenmoor"_s,
        .driverName = u"Петро Коваль"_s,
        .rig = {.truck = {u"AA1234BB"_s, u"T-17"_s},
                .chassis = {u"AB9876CE"_s, u"CH-200"_s},
                .container = {u"MSCU1234565"_s},
                .seal = {u"SEAL-9"_s}},
        .tripState = TripState::withContainer,
        .lastAction = TripAction::gateIn,
        .locationLabel = u"Термінал Південний"_s,
        .coordinates = u"46.4825, 30.7233"_s,
        .addressGps = u"вул. Портова, 1"_s,
        .updatedAt = morning,
    };
}

// A chassis parked under the given numbers, pushed at the given minute of the morning.
LiveDriverStatus parked(const QString &plate, const QString &internal, int minute)
{
    // The id is derived from the same two numbers that go into the rig, so both agree as they do
    // for a real parked record. Minute 5 gives 09:10 and minute 40 gives 09:45, counted from the
    // 09:05 of the base time.
    return {
        .driverId = LiveDriverStatus::parkedDriverId(plate, internal),
        .companyId = u"brenmoor"_s,
        .rig = {.chassis = {plate, internal}},
        .tripState = TripState::idle,
        .lastAction = TripAction::uncouple,
        .coordinates = u"46.40, 30.70"_s,
        .updatedAt = morning.addSecs(qint64{minute} * 60),
    };
}

// Turns each record into its id and minute, such as pc:AB1@09:45. Rows of one chassis can share an
// id, so the minute tells which of them survived, and the list order is checked along with it.
QStringList idsOf(const QList<LiveDriverStatus> &statuses)
{
    QStringList ids;
    for (const LiveDriverStatus &status : statuses)
        ids.append(status.driverId + u'@' + status.updatedAt.toString(u"HH:mm"_s));
    return ids;
}

} // namespace

// QCOMPARE picks up this overload to print a record when a comparison fails, and it frees the
// returned buffer with delete[], so the text has to come from qstrdup. The hint is added by hand
// because the sheet row leaves it out; without it, two records that differ in the hint alone would
// print the same.
char *toString(const LiveDriverStatus &status)
{
    QJsonObject json = status.toSheetRow();
    json.insert(u"awaitingAssignmentHint"_s, status.awaitingAssignmentHint);
    return jsonText(json);
}

// Qt Test finds the cases through the private slots, so a new test has to be declared in that
// section. The link between a data slot and its test is the name alone: renaming one of the pair
// leaves the test without its rows.
class TestLiveDriverStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The text is an action name, optionally followed by a bar and a place. Anything that is not
    // an exact action name falls back to shiftStart, and the place is read independently of that.
    void parsesLastActionStorage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("label");

        QTest::newRow("empty") << QString() << TripAction::shiftStart << QString();
        QTest::newRow("blank") << u"   "_s << TripAction::shiftStart << QString();
        QTest::newRow("bare name") << u"gateOut"_s << TripAction::gateOut << QString();
        // Blanks around the whole text are dropped before the name is matched, unlike blanks
        // between the name and the bar.
        QTest::newRow("bare name in blanks") << u"  gateOut "_s << TripAction::gateOut << QString();
        QTest::newRow("padded place")
            << u"gateIn|  Terminal A  "_s << TripAction::gateIn << u"Terminal A"_s;
        // A bad action name must not cost the place: the action becomes shiftStart while Depot X
        // is kept.
        QTest::newRow("unknown name keeps place")
            << u"teleport|Depot X"_s << TripAction::shiftStart << u"Depot X"_s;
        // The blank before the bar stays part of the name, so "gateIn " matches no action and the
        // fallback applies.
        QTest::newRow("name is not trimmed")
            << u"gateIn |Depot X"_s << TripAction::shiftStart << u"Depot X"_s;
        // The first bar alone separates the name from the place; E40|km 12 stays whole, so a place
        // may contain bars.
        QTest::newRow("second bar is label")
            << u"trafficJam|E40|km 12"_s << TripAction::trafficJam << u"E40|km 12"_s;
        QTest::newRow("bar without place") << u"queue|"_s << TripAction::queue << QString();
        QTest::newRow("case matters")
            << u"GATEIN|Depot X"_s << TripAction::shiftStart << u"Depot X"_s;
        // A scope prefix is not stripped from the name, so the scoped spelling counts as unknown
        // although gateIn alone would match.
        QTest::newRow("scoped name")
            << u"TripActions::gateIn|Depot X"_s << TripAction::shiftStart << u"Depot X"_s;
        QTest::newRow("empty scope") << u"::breakStart"_s << TripAction::shiftStart << QString();
    }

    void parsesLastActionStorage()
    {
        QFETCH(QString, text);
        QFETCH(TripAction, action);
        QFETCH(QString, label);

        const LiveDriverStatus::LastAction last = LiveDriverStatus::parseLastActionStorage(text);
        QCOMPARE(last.action, action);
        QCOMPARE(last.locationLabel, label);
    }

    // The bar is written only when the trimmed place has text, so a blank place gives the bare
    // name, the same as no place at all.
    void writesLastActionStorage_data()
    {
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("storage");

        QTest::newRow("without place") << TripAction::breakStart << QString() << u"breakStart"_s;
        QTest::newRow("blank place") << TripAction::gateOut << u"  "_s << u"gateOut"_s;
        QTest::newRow("padded place")
            << TripAction::gateIn << u" Terminal A "_s << u"gateIn|Terminal A"_s;
        QTest::newRow("jam place") << TripAction::trafficJam << u"Міст"_s << u"trafficJam|Міст"_s;
    }

    void writesLastActionStorage()
    {
        QFETCH(TripAction, action);
        QFETCH(QString, label);
        QFETCH(QString, storage);

        LiveDriverStatus status = driver(u"380501234567"_s, TripState::shiftActive, action);
        status.locationLabel = label;
        QCOMPARE(status.lastActionStorage(), storage);
        // Reads the stored text back to keep writer and parser in step. The expected place is the
        // trimmed one, since writing drops the outer blanks for good.
        const LiveDriverStatus::LastAction back = LiveDriverStatus::parseLastActionStorage(storage);
        QCOMPARE(back.action, action);
        QCOMPARE(back.locationLabel, label.trimmed());
    }

    // One id is built from the plate, or from the internal number when the plate is blank, both
    // trimmed and in upper case. The list holds an id for each number present, plate first, so a
    // chassis stored earlier under its other number can still be found.
    void buildsParkedIds_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("allIds");

        QTest::newRow("plate and internal") << u"  ab9876ce "_s << u"ch-200"_s << u"pc:AB9876CE"_s
                                            << QStringList{u"pc:AB9876CE"_s, u"pc:CH-200"_s};
        QTest::newRow("internal only")
            << QString() << u" ch-200 "_s << u"pc:CH-200"_s << QStringList{u"pc:CH-200"_s};
        QTest::newRow("blank plate")
            << u"   "_s << u"ch-200"_s << u"pc:CH-200"_s << QStringList{u"pc:CH-200"_s};
        QTest::newRow("plate only")
            << u"ab9876ce"_s << QString() << u"pc:AB9876CE"_s << QStringList{u"pc:AB9876CE"_s};
        // X1 and x1 become equal once normalised, so the list holds the id once instead of twice.
        QTest::newRow("same number twice")
            << u"X1"_s << u"x1"_s << u"pc:X1"_s << QStringList{u"pc:X1"_s};
        // Without any number the single id shrinks to the bare prefix, while the list stays empty
        // and offers nothing to look up.
        QTest::newRow("neither") << u" "_s << QString() << u"pc:"_s << QStringList();
    }

    void buildsParkedIds()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(QString, id);
        QFETCH(QStringList, allIds);

        QCOMPARE(LiveDriverStatus::parkedDriverId(plate, internal), id);
        QCOMPARE(LiveDriverStatus::parkedIdsForChassis(plate, internal), allIds);
    }

    // The company is trimmed and lower-cased and the phone is reduced to its digits, so
    // differently typed input leads to the same stub id. With both parts empty the two colons
    // remain.
    void buildsUnavailableIds()
    {
        QCOMPARE(LiveDriverStatus::unavailableDriverId(u"  BrenMoor "_s, u"+380 (50) 123-45-67"_s),
                 u"off:brenmoor:380501234567"_s);
        QCOMPARE(LiveDriverStatus::unavailableDriverId(QString(), QString()), u"off::"_s);
    }

    // Stub ids are recognised after trimming and in either case, but parked ids need the exact
    // lower-case prefix at the very start. The phone consists of the digits of the id, and for a
    // stub those of the part after its last colon.
    void recognisesIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("stub");
        QTest::addColumn<bool>("parked");
        QTest::addColumn<QString>("phone");

        QTest::newRow("plain phone") << u"380501234567"_s << false << false << u"380501234567"_s;
        QTest::newRow("formatted phone")
            << u" +380 50 123 45 67"_s << false << false << u"380501234567"_s;
        QTest::newRow("stub") << u"off:brenmoor:380501234567"_s << true << false
                              << u"380501234567"_s;
        QTest::newRow("stub upper case with blank")
            << u" OFF:Brenmoor:380501234567"_s << true << false << u"380501234567"_s;
        // The 24 in the company must not leak into the phone, which is why digits are not simply
        // collected from the whole stub id.
        QTest::newRow("stub with digits in company")
            << u"off:fleet24:380501234567"_s << true << false << u"380501234567"_s;
        // Taking the part after the last colon means that a phone containing a colon loses its
        // front: 380:501 gives 501.
        QTest::newRow("stub phone with colon")
            << u"off:c1:380:501"_s << true << false << u"380501"_s;
        QTest::newRow("short stub") << u"off:380501234567"_s << true << false << u"380501234567"_s;
        // The digits of a plate come out as a phone here, so a non-empty result does not prove
        // that the id belongs to a driver. Code that needs a phone has to rule out parked chassis
        // separately.
        QTest::newRow("parked") << u"pc:AB9876CE"_s << false << true << u"9876"_s;
        QTest::newRow("parked after blank") << u" pc:AB9876CE"_s << false << false << u"9876"_s;
        QTest::newRow("parked upper prefix") << u"PC:AB9876CE"_s << false << false << u"9876"_s;
        QTest::newRow("empty") << QString() << false << false << QString();
    }

    void recognisesIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, stub);
        QFETCH(bool, parked);
        QFETCH(QString, phone);

        QCOMPARE(LiveDriverStatus::isUnavailableStubId(id), stub);
        // isParkedChassis is asked of a record, so the id is wrapped in an ordinary working
        // driver. Its state and action stay the same in all rows, which leaves the id to decide.
        QCOMPARE(driver(id).isParkedChassis(), parked);
        QCOMPARE(LiveDriverStatus::realPhoneFromDriverId(id), phone);
    }

    // A driver can appear under a plain phone id and under a stub id, and the two can be joined
    // only if both yield the same phone. The stub comes from the builder, not from a literal, so a
    // change of its format that the reader does not follow fails here.
    void stubAndPlainIdOfOneDriverGiveOnePhone()
    {
        const QString stub
            = LiveDriverStatus::unavailableDriverId(u"brenmoor"_s, u"+380501234567"_s);
        QCOMPARE(LiveDriverStatus::realPhoneFromDriverId(stub),
                 LiveDriverStatus::realPhoneFromDriverId(u"380501234567"_s));
    }

    // Both numbers are trimmed and put in upper case. A key from a single number gets the prefix
    // p: or i:, so a plate and an internal number with equal text do not collide. The same chassis
    // known by its plate alone has another key than with both numbers, p:AB1 against AB1|CH-2, so
    // equal keys are not the whole test of identity.
    void buildsChassisIdentityKeys_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<QString>("key");

        QTest::newRow("both") << u" ab1 "_s << u"ch-2"_s << u"AB1|CH-2"_s;
        QTest::newRow("plate only") << u"ab1"_s << u"  "_s << u"p:AB1"_s;
        QTest::newRow("internal only") << QString() << u"ch-2"_s << u"i:CH-2"_s;
        // No numbers give an empty key, so records without any number must not be grouped by it as
        // if they were one chassis.
        QTest::newRow("neither") << u" "_s << QString() << QString();
    }

    void buildsChassisIdentityKeys()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(QString, key);

        QCOMPARE(LiveDriverStatus::chassisIdentityKey(plate, internal), key);
    }

    // Queries against the chassis AB9876CE / CH-200. One equal number is enough, after trimming
    // and ignoring case, even when the other number differs.
    void matchesChassis_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<bool>("matches");

        QTest::newRow("plate in other case") << u" ab9876ce"_s << QString() << true;
        QTest::newRow("internal") << QString() << u"ch-200 "_s << true;
        QTest::newRow("plate differs, internal matches") << u"ZZ1"_s << u"CH-200"_s << true;
        QTest::newRow("neither matches") << u"ZZ1"_s << u"CH-9"_s << false;
        // Blank numbers do not count as equal, otherwise an empty query would match each record
        // that lacks a chassis.
        QTest::newRow("both empty") << u"  "_s << QString() << false;
    }

    void matchesChassis()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(bool, matches);

        QCOMPARE(fullStatus().matchesChassis(plate, internal), matches);
        // A status without a chassis never matches, an empty query included.
        QVERIFY(!driver(u"1"_s).matchesChassis(plate, internal));
    }

    void sheetRowRoundTrips_data()
    {
        QTest::addColumn<LiveDriverStatus>("status");

        QTest::newRow("full, local time") << fullStatus();
        // A UTC time is written with a Z and a local time without a zone, so the two take
        // different paths through writing and reading and each needs a row.
        LiveDriverStatus utc = fullStatus();
        utc.updatedAt = QDateTime(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
        QTest::newRow("utc time") << utc;
        QTest::newRow("parked chassis") << parked(u"AB1"_s, u"CH-2"_s, 3);
        LiveDriverStatus stub = driver(LiveDriverStatus::unavailableDriverId(u"brenmoor"_s, u"1"_s),
                                       TripState::unavailable, TripAction::shiftEnd);
        QTest::newRow("unavailable stub") << stub;
        // The state goes into the row name, so a failure tells which one was lost. The buffer
        // behind qPrintable lives until the end of the statement, long enough for addRow to format
        // the name.
        for (const TripState state : {TripState::idle, TripState::awaitingTask}) {
            QTest::addRow("state %s", qPrintable(enumName(state)))
                << driver(u"380501234567"_s, state, TripAction::breakEnd);
        }
    }

    void sheetRowRoundTrips()
    {
        QFETCH(LiveDriverStatus, status);

        // The fallback time differs from the time in each of the records, so an updatedAt that
        // could not be read back shows as a mismatch instead of passing unnoticed.
        QCOMPARE(LiveDriverStatus::fromSheetRow(status.toSheetRow(), now), status);
    }

    // The hint is a value held in memory: it is set here, must be missing from the keys and must
    // be false after reading. The padded place shows that the row holds it twice, trimmed inside
    // lastAction and unchanged under locationLabel.
    void sheetRowHasItsKeysAndNeverTheHint()
    {
        LiveDriverStatus status = fullStatus();
        status.awaitingAssignmentHint = true;
        status.locationLabel = u" Термінал Південний "_s;
        const QJsonObject row = status.toSheetRow();

        // Compares the complete key list, so an added, dropped or renamed key fails. The expected
        // names have to stay in sorted order.
        QCOMPARE(
            sortedKeys(row),
            QStringList({u"addressGps"_s, u"chassisInternal"_s, u"chassisPlate"_s, u"companyId"_s,
                         u"containerNo"_s, u"coordinates"_s, u"driverId"_s, u"driverName"_s,
                         u"lastAction"_s, u"locationLabel"_s, u"sealNo"_s, u"tripState"_s,
                         u"truckInternal"_s, u"truckPlate"_s, u"updatedAt"_s}));
        QCOMPARE(row.value(u"tripState").toString(), u"withContainer"_s);
        QCOMPARE(row.value(u"lastAction").toString(), u"gateIn|Термінал Південний"_s);
        QCOMPARE(row.value(u"locationLabel").toString(), u" Термінал Південний "_s);
        QCOMPARE(row.value(u"updatedAt").toString(), u"2025-02-03T09:05:00.125"_s);
        QVERIFY(!LiveDriverStatus::fromSheetRow(row, now).awaitingAssignmentHint);

        // Three fraction digits are written even when they are zero, and UTC adds the Z that the
        // local time above does not have.
        status.updatedAt = QDateTime(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
        QCOMPARE(status.toSheetRow().value(u"updatedAt").toString(), u"2025-02-03T07:05:00.000Z"_s);
    }

    // Bad values are replaced field by field and do not make the read fail, so one broken cell
    // does not lose the whole record.
    void readsSheetRowDefensively()
    {
        // A spreadsheet may hand over a phone as a number. It has to become plain digits with no
        // exponent or decimal part, while null and a boolean in a text field become empty text.
        const QJsonObject row{
            {u"driverId"_s, 380501234567.0},
            {u"companyId"_s, QJsonValue::Null},
            {u"driverName"_s, true},
            {u"tripState"_s, u"flying"_s},
            {u"lastAction"_s, u"trafficJam|Міст"_s},
            {u"locationLabel"_s, u""_s},
            {u"updatedAt"_s, u"yesterday"_s},
        };
        const LiveDriverStatus status = LiveDriverStatus::fromSheetRow(row, now);

        QCOMPARE(status.driverId, u"380501234567"_s);
        QCOMPARE(status.companyId, QString());
        QCOMPARE(status.driverName, QString());
        QCOMPARE(status.tripState, TripState::shiftActive);
        QCOMPARE(status.lastAction, TripAction::trafficJam);
        // The label cell is empty, so the place is taken from behind the bar in lastAction.
        QCOMPARE(status.locationLabel, u"Міст"_s);
        QCOMPARE(status.updatedAt, now);
    }

    // When both places are present, the separate label wins and keeps its leading blank. The place
    // behind the bar serves only as the fallback for an empty label.
    void sheetRowLabelWinsOverStoredPlace()
    {
        const QJsonObject row{{u"lastAction"_s, u"gateIn|Terminal A"_s},
                              {u"locationLabel"_s, u" Terminal B"_s}};
        const LiveDriverStatus status = LiveDriverStatus::fromSheetRow(row, now);
        QCOMPARE(status.lastAction, TripAction::gateIn);
        QCOMPARE(status.locationLabel, u" Terminal B"_s);
    }

    // A missing state reads as shiftActive here, whereas a table row without one reads as idle.
    // The two readers must not share that default.
    void emptySheetRowTakesDefaults()
    {
        const LiveDriverStatus status = LiveDriverStatus::fromSheetRow({}, now);
        QCOMPARE(status.driverId, QString());
        QCOMPARE(status.tripState, TripState::shiftActive);
        QCOMPARE(status.lastAction, TripAction::shiftStart);
        QCOMPARE(status.locationLabel, QString());
        QCOMPARE(status.updatedAt, now);
    }

    void tableRowRoundTrips_data()
    {
        QTest::addColumn<LiveDriverStatus>("status");

        QTest::newRow("full") << fullStatus();
        LiveDriverStatus noPlace = fullStatus();
        // The table row has no column of its own for the place; it travels behind the bar in
        // last_action. Clearing it checks that the bare action name reads back with an empty
        // place.
        noPlace.locationLabel.clear();
        noPlace.tripState = TripState::awaitingTask;
        QTest::newRow("without place") << noPlace;
        QTest::newRow("parked chassis") << parked(u"AB1"_s, QString(), 0);
    }

    void tableRowRoundTrips()
    {
        QFETCH(LiveDriverStatus, status);

        // toRow writes the time it is given, not the updatedAt of the record. A time different
        // from both the record's own and the fallback shows which of the three ended up in the
        // row.
        const QDateTime sentAt = morning.addSecs(90);
        LiveDriverStatus expected = status;
        expected.updatedAt = sentAt;
        QCOMPARE(LiveDriverStatus::fromRow(status.toRow(sentAt), now), expected);
    }

    void tableRowHasItsColumns()
    {
        LiveDriverStatus status = fullStatus();
        status.awaitingAssignmentHint = true;
        const QJsonObject row = status.toRow(morning);

        // The table row uses its own column names: the id is stored as driver_phone, and neither
        // the place nor the hint has a column.
        QCOMPARE(
            sortedKeys(row),
            QStringList({u"address_gps"_s, u"chassis_internal"_s, u"chassis_plate"_s,
                         u"company_id"_s, u"container_no"_s, u"coordinates"_s, u"driver_name"_s,
                         u"driver_phone"_s, u"last_action"_s, u"seal_no"_s, u"trip_state"_s,
                         u"truck_internal"_s, u"truck_plate"_s, u"updated_at"_s}));
        QCOMPARE(row.value(u"driver_phone").toString(), u"380501234567"_s);
        QCOMPARE(row.value(u"driver_name").toString(), u"Петро Коваль"_s);
        QCOMPARE(row.value(u"trip_state").toString(), u"withContainer"_s);
        QCOMPARE(row.value(u"last_action").toString(), u"gateIn|Термінал Південний"_s);
        // The column text has six fraction digits, made of the milliseconds and three zeros, so
        // .125 becomes .125000. It carries no zone.
        QCOMPARE(row.value(u"updated_at").toString(), u"2025-02-03T09:05:00.125000"_s);

        // Unlike the sheet row, the table row turns a UTC time into local time, because its text
        // has no zone to tell them apart. The expected text is computed with toLocalTime, so the
        // check holds in whatever zone the test runs.
        const QDateTime utc(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
        QCOMPARE(status.toRow(utc).value(u"updated_at").toString(),
                 utc.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz000"_s));
    }

    void parkedChassisRowHasNoDriverName()
    {
        LiveDriverStatus status = parked(u"AB1"_s, u"CH-2"_s, 0);
        status.driverName = u"Петро"_s;
        // The column must be there with an empty text: a missing key would read as undefined and
        // fail the comparison. The sheet row still keeps the name, so the blanking belongs to the
        // table form alone.
        QCOMPARE(status.toRow(morning).value(u"driver_name"), QJsonValue(QString()));
        QCOMPARE(status.toSheetRow().value(u"driverName"), QJsonValue(u"Петро"_s));
    }

    // Absent, null, numeric and unknown values all end in the same defaults, idle and shiftStart.
    // State and action are judged separately, so an unknown state leaves a valid action alone.
    void readsTableRowDefensively_data()
    {
        QTest::addColumn<QJsonValue>("tripState");
        QTest::addColumn<QJsonValue>("lastAction");
        QTest::addColumn<TripState>("state");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("place");

        // An undefined value makes withField leave the key out, so this row tests truly absent
        // columns, which the null row does not.
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("no columns")
            << missing << missing << TripState::idle << TripAction::shiftStart << QString();
        QTest::newRow("unknown state") << QJsonValue(u"flying"_s) << QJsonValue(u"gateOut"_s)
                                       << TripState::idle << TripAction::gateOut << QString();
        QTest::newRow("place inside last action")
            << QJsonValue(u"inQueue"_s) << QJsonValue(u"gateIn|Terminal A"_s) << TripState::inQueue
            << TripAction::gateIn << u"Terminal A"_s;
        QTest::newRow("null columns")
            << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << TripState::idle
            << TripAction::shiftStart << QString();
        // Numbers are not taken as positions in the enums; a value that is not text counts as no
        // value.
        QTest::newRow("numbers") << QJsonValue(3) << QJsonValue(2) << TripState::idle
                                 << TripAction::shiftStart << QString();
    }

    void readsTableRowDefensively()
    {
        QFETCH(QJsonValue, tripState);
        QFETCH(QJsonValue, lastAction);
        QFETCH(TripState, state);
        QFETCH(TripAction, action);
        QFETCH(QString, place);

        // The phone comes as a number and must still become the id, and the time is not text, so
        // the fallback time is expected below.
        QJsonObject row{{u"driver_phone"_s, 380501234567.0}, {u"updated_at"_s, 5}};
        row = withField(row, u"trip_state"_s, tripState);
        row = withField(row, u"last_action"_s, lastAction);
        const LiveDriverStatus status = LiveDriverStatus::fromRow(row, now);

        QCOMPARE(status.driverId, u"380501234567"_s);
        QCOMPARE(status.tripState, state);
        QCOMPARE(status.lastAction, action);
        QCOMPARE(status.locationLabel, place);
        QCOMPARE(status.rig.truck.plate, QString());
        QVERIFY(!status.awaitingAssignmentHint);
        QCOMPARE(status.updatedAt, now);
    }

    // A time without a zone is read as local time, one with Z or an offset as that instant. Digits
    // beyond the milliseconds are cut off, so .123456 gives 123 ms.
    void readsBackendTimesWithMicrosecondsAndZones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        QTest::newRow("microseconds")
            << u"2025-02-03T09:05:00.123456"_s << QDateTime(QDate(2025, 2, 3), QTime(9, 5, 0, 123));
        QTest::newRow("no fraction")
            << u"2025-02-03T09:05:00"_s << QDateTime(QDate(2025, 2, 3), QTime(9, 5));
        QTest::newRow("utc") << u"2025-02-03T07:05:00Z"_s
                             << QDateTime(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
        // This form has a blank in place of the T and an offset of two digits without minutes;
        // both must be accepted.
        QTest::newRow("postgres form")
            << u"2025-02-03 07:05:00+00"_s << QDateTime(QDate(2025, 2, 3), QTime(7, 5), Qt::UTC);
    }

    void readsBackendTimesWithMicrosecondsAndZones()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);

        // Both readers get the same texts, since each form can turn up in either kind of row.
        // QDateTime compares instants, so the result may be held in UTC or in local time.
        QCOMPARE(LiveDriverStatus::fromRow({{u"updated_at"_s, text}}, now).updatedAt, expected);
        QCOMPARE(LiveDriverStatus::fromSheetRow({{u"updatedAt"_s, text}}, now).updatedAt, expected);
    }

    void copyWithKeepsIdsAndStampsNow()
    {
        const LiveDriverStatus status = fullStatus();
        // A copy without any change still takes the new time, so copying counts as an update of
        // the record.
        const LiveDriverStatus same = status.copyWith(now);
        // A field left out keeps its old value, while an empty place is a real value and clears
        // the old one. The truck unit is replaced as a whole, so it has to repeat the internal
        // number T-17 to keep it.
        const LiveDriverStatus changed
            = status.copyWith({.truck = RigUnit{u"BB0001AA"_s, u"T-17"_s},
                               .tripState = TripState::inQueue,
                               .locationLabel = u""_s},
                              now);

        LiveDriverStatus expectedSame = status;
        expectedSame.updatedAt = now;
        QCOMPARE(same, expectedSame);

        LiveDriverStatus expectedChanged = status;
        expectedChanged.rig.truck.plate = u"BB0001AA"_s;
        expectedChanged.tripState = TripState::inQueue;
        expectedChanged.locationLabel.clear();
        expectedChanged.updatedAt = now;
        QCOMPARE(changed, expectedChanged);
    }

    // The numbers are shown exactly as stored: a number is left out when it is empty, not when it
    // is blank. So " AA1" and " " are still joined by the slash.
    void displaysRigNumbers_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<QString>("display");

        QTest::newRow("both") << u"AA1"_s << u"T-17"_s << u"AA1 / T-17"_s;
        QTest::newRow("plate only") << u"AA1"_s << QString() << u"AA1"_s;
        QTest::newRow("internal only") << QString() << u"T-17"_s << u"T-17"_s;
        QTest::newRow("kept as stored") << u" AA1"_s << u" "_s << u" AA1 /  "_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }

    void displaysRigNumbers()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(QString, display);

        // Truck and chassis get the same numbers because both displays must follow one format.
        LiveDriverStatus status = driver(u"1"_s);
        status.rig.truck.plate = plate;
        status.rig.truck.internal = internal;
        status.rig.chassis.plate = plate;
        status.rig.chassis.internal = internal;
        QCOMPARE(status.displayTruck(), display);
        QCOMPARE(status.displayChassis(), display);
    }

    // The badge takes the first part that has text, in the order truck, chassis, container and
    // finally the phone. Numbers that are merely blank are passed over.
    void labelsTheMapBadge_data()
    {
        QTest::addColumn<QStringList>("rig"); // truck plate, truck internal, chassis plate,
                                              // chassis internal, container
        QTest::addColumn<QString>("badge");

        QTest::newRow("truck plate")
            << QStringList{u" AA1 "_s, u"T-17"_s, u"C1"_s, u""_s, u""_s} << u"AA1"_s;
        // The blank plate is passed over, but the internal number then comes through the joined
        // truck display, which keeps the stored blank: " " + " / " + "T-17" starts with two
        // blanks.
        QTest::newRow("truck internal only")
            << QStringList{u" "_s, u"T-17"_s, u"C1"_s, u""_s, u""_s} << u"  / T-17"_s;
        QTest::newRow("chassis plate")
            << QStringList{u""_s, u""_s, u" C1"_s, u"CH-2"_s, u""_s} << u"C1"_s;
        // The container has a number too, but a chassis comes before it.
        QTest::newRow("chassis internal")
            << QStringList{u""_s, u""_s, u""_s, u"CH-2"_s, u"X"_s} << u"CH-2"_s;
        QTest::newRow("blank chassis, container")
            << QStringList{u""_s, u""_s, u"  "_s, u""_s, u" mscu1234565 "_s} << u"MSCU1234565"_s;
        // With a rig of nothing but blanks the badge falls back to the phone, here without the
        // leading plus that the planner label adds.
        QTest::newRow("nothing") << QStringList{u""_s, u""_s, u""_s, u""_s, u" "_s}
                                 << u"380501234567"_s;
    }

    void labelsTheMapBadge()
    {
        QFETCH(QStringList, rig);
        QFETCH(QString, badge);

        LiveDriverStatus status = driver(u"380501234567"_s);
        status.rig.truck.plate = rig[0];
        status.rig.truck.internal = rig[1];
        status.rig.chassis.plate = rig[2];
        status.rig.chassis.internal = rig[3];
        status.rig.container.number = rig[4];
        QCOMPARE(status.mapBadgeLabel(), badge);
    }

    // The id is decisive first: a parked chassis keeps a chassis kind even when truck numbers are
    // filled in. For the others the truck comes next, and the chassis and container refine the
    // kind.
    void classifiesMapUnits_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<bool>("truck");
        QTest::addColumn<bool>("chassis");
        QTest::addColumn<bool>("container");
        QTest::addColumn<FleetMapUnitKind>("kind");

        const QString phone = u"380501234567"_s;
        const QString parkedId = u"pc:AB1"_s;
        QTest::newRow("truck only")
            << phone << true << false << false << FleetMapUnitKind::singleTruck;
        QTest::newRow("nothing") << phone << false << false << false
                                 << FleetMapUnitKind::singleTruck;
        // A container with neither truck nor chassis is still drawn as a single truck, the same as
        // a driver with an empty rig.
        QTest::newRow("container only")
            << phone << false << false << true << FleetMapUnitKind::singleTruck;
        QTest::newRow("truck and chassis")
            << phone << true << true << false << FleetMapUnitKind::truckWithChassis;
        QTest::newRow("full rig") << phone << true << true << true
                                  << FleetMapUnitKind::truckChassisContainer;
        // A truck with a container counts as the full rig even though no chassis number is known.
        QTest::newRow("truck and container")
            << phone << true << false << true << FleetMapUnitKind::truckChassisContainer;
        QTest::newRow("chassis only")
            << phone << false << true << false << FleetMapUnitKind::emptyChassis;
        QTest::newRow("chassis and container")
            << phone << false << true << true << FleetMapUnitKind::chassisWithContainer;
        QTest::newRow("parked with truck")
            << parkedId << true << true << false << FleetMapUnitKind::emptyChassis;
        QTest::newRow("parked with truck and container")
            << parkedId << true << true << true << FleetMapUnitKind::chassisWithContainer;
    }

    void classifiesMapUnits()
    {
        QFETCH(QString, driverId);
        QFETCH(bool, truck);
        QFETCH(bool, chassis);
        QFETCH(bool, container);
        QFETCH(FleetMapUnitKind, kind);

        LiveDriverStatus status = driver(driverId);
        // The truck is known by its internal number and the chassis by its plate, so one number is
        // enough for presence. Absent parts hold blanks or a tab instead of empty text, to show
        // that white space does not count.
        status.rig.truck.internal = truck ? u"T-17"_s : u"  "_s;
        status.rig.chassis.plate = chassis ? u"AB1"_s : u" "_s;
        status.rig.container.number = container ? u"MSCU1234565"_s : u"\t"_s;
        QCOMPARE(status.hasTruck(), truck);
        QCOMPARE(status.hasChassis(), chassis);
        QCOMPARE(status.hasContainer(), container);
        QCOMPARE(status.mapUnitKind(), kind);
    }

    // The trimmed name wins, then a plus with the digits of the id, then empty text when the id
    // has no digits. A parked chassis gets no label even when a name is stored, because no driver
    // belongs to it.
    void labelsTheDriverForPlanners_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");

        QTest::newRow("name") << u"380501234567"_s << u" Петро "_s << u"Петро"_s;
        QTest::newRow("phone") << u"380501234567"_s << u"  "_s << u"+380501234567"_s;
        QTest::newRow("stub phone")
            << u"off:brenmoor:380501234567"_s << QString() << u"+380501234567"_s;
        QTest::newRow("no digits") << u"driver"_s << QString() << QString();
        QTest::newRow("parked chassis") << u"pc:AB1"_s << u"Петро"_s << QString();
    }

    void labelsTheDriverForPlanners()
    {
        QFETCH(QString, driverId);
        QFETCH(QString, name);
        QFETCH(QString, label);

        LiveDriverStatus status = driver(driverId);
        status.driverName = name;
        QCOMPARE(status.plannerDriverLabel(), label);
    }

    // Labels are given by their Ukrainian source text and compared through the translation
    // lookup, so the table holds in whatever language the lookup answers.
    void labelsTheLastActionForPlanners_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<TripState>("state");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("sourceLabel");
        QTest::addColumn<QString>("placeSuffix");

        // The rows fix the order of the rules: parked chassis first, then break and traffic jam,
        // then a closed shift, then arrival and departure, then the plain action.
        const QString phone = u"380501234567"_s;
        const QString none;
        // The label for a parked chassis is fixed: the stored action is a break here and still
        // does not show.
        QTest::newRow("parked chassis") << u"pc:AB1"_s << TripState::idle << TripAction::breakStart
                                        << none << u"🔓 ВІДЧЕПИТИ ШАСІ"_s << none;
        // The break wins over the idle state and drops the place; of the actions shown before the
        // closed shift, the jam is the one that adds it.
        QTest::newRow("break") << phone << TripState::idle << TripAction::breakStart << u"A"_s
                               << u"☕ ПЕРЕРВА"_s << none;
        QTest::newRow("jam with place")
            << phone << TripState::tripFinished << TripAction::trafficJam << u" Міст "_s
            << u"🚦 ЗАТОР"_s << u" · Міст"_s;
        QTest::newRow("jam without place")
            << phone << TripState::shiftActive << TripAction::trafficJam << u" "_s << u"🚦 ЗАТОР"_s
            << none;
        // An arrival does not win over a closed shift as a break does, so neither the arrival nor
        // its place is shown.
        QTest::newRow("closed shift") << phone << TripState::idle << TripAction::gateIn << u"A"_s
                                      << u"🛑 КІНЕЦЬ ЗМІНИ"_s << none;
        QTest::newRow("finished trip") << phone << TripState::tripFinished << TripAction::couple
                                       << none << u"🛑 КІНЕЦЬ ЗМІНИ"_s << none;
        QTest::newRow("arrived") << phone << TripState::coupled << TripAction::gateIn
                                 << u"Terminal A "_s << u"📥 ПРИБУВ"_s << u" · Terminal A"_s;
        QTest::newRow("left") << phone << TripState::coupled << TripAction::gateOut
                              << u"Terminal A"_s << u"📤 ВІДБУВ"_s << u" · Terminal A"_s;
        QTest::newRow("arrived nowhere")
            << phone << TripState::coupled << TripAction::gateIn << u" "_s << u"📥 ПРИБУВ"_s << none;
        QTest::newRow("other action ignores place")
            << phone << TripState::inQueue << TripAction::queue << u"Terminal A"_s
            << u"📍 СТАВ У ЧЕРГУ"_s << none;
    }

    void labelsTheLastActionForPlanners()
    {
        QFETCH(QString, driverId);
        QFETCH(TripState, state);
        QFETCH(TripAction, action);
        QFETCH(QString, place);
        QFETCH(QString, sourceLabel);
        QFETCH(QString, placeSuffix);

        LiveDriverStatus status = driver(driverId, state, action);
        status.locationLabel = place;
        // The lookup gets the fixed label alone. The place is data entered at run time and has no
        // translation, so it is appended afterwards.
        QCOMPARE(status.plannerLastActionLabel(), S::u(sourceLabel) + placeSuffix);
    }

    void labelsTheStatusForPlanners_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<TripState>("state");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("label");
        // True for labels that come from the state itself and go through the translation lookup;
        // the other labels are expected word for word.
        QTest::addColumn<bool>("translated");

        // The rows fix this order: parked chassis, unavailable, closed shift, break, awaiting a
        // task, at the terminal, on the road, and last the label of the state. Each earlier rule
        // is tested with values that a later one would also accept.
        const QString phone = u"380501234567"_s;
        const QString stub = u"off:brenmoor:380501234567"_s;
        QTest::newRow("parked chassis")
            << u"pc:AB1"_s << TripState::unavailable << TripAction::gateIn << false
            << u"Відчеплене шасі"_s << false;
        QTest::newRow("stub id") << stub << TripState::shiftActive << TripAction::gateIn << false
                                 << u"Недоступний"_s << false;
        QTest::newRow("unavailable state") << phone << TripState::unavailable << TripAction::gateIn
                                           << true << u"Недоступний"_s << false;
        // Here a closed shift wins over a break, the reverse of the last action label, where the
        // break is shown even for an idle driver.
        QTest::newRow("idle") << phone << TripState::idle << TripAction::breakStart << true
                              << u"Зміна закрита"_s << false;
        QTest::newRow("finished") << phone << TripState::tripFinished << TripAction::gateIn << false
                                  << u"Зміна закрита"_s << false;
        QTest::newRow("break") << phone << TripState::awaitingTask << TripAction::breakStart << true
                               << u"☕ Перерва"_s << false;
        QTest::newRow("awaiting task") << phone << TripState::awaitingTask << TripAction::gateIn
                                       << false << u"⏳ Очікує завдання"_s << false;
        // The hint alone is enough to show a coupled driver as waiting, ahead of the departure
        // that would otherwise put him on the road.
        QTest::newRow("awaiting by hint") << phone << TripState::coupled << TripAction::gateOut
                                          << true << u"⏳ Очікує завдання"_s << false;
        QTest::newRow("at terminal") << phone << TripState::coupled << TripAction::gateIn << false
                                     << u"На терміналі · Terminal A"_s << false;
        // After a departure the action decides, although the stored state still says that the
        // driver is in the queue.
        QTest::newRow("on the road") << phone << TripState::inQueue << TripAction::gateOut << false
                                     << u"В дорозі"_s << false;
        QTest::newRow("shift just started")
            << phone << TripState::shiftActive << TripAction::shiftStart << false << u"В дорозі"_s
            << false;
        QTest::newRow("in queue") << phone << TripState::inQueue << TripAction::queue << false
                                  << u"У черзі"_s << true;
        QTest::newRow("state label")
            << phone << TripState::withContainer << TripAction::pickupContainer << false
            << u"З контейнером"_s << true;
    }

    void labelsTheStatusForPlanners()
    {
        QFETCH(QString, driverId);
        QFETCH(TripState, state);
        QFETCH(TripAction, action);
        QFETCH(bool, hint);
        QFETCH(QString, label);
        QFETCH(bool, translated);

        LiveDriverStatus status = driver(driverId, state, action);
        status.awaitingAssignmentHint = hint;
        // Each row gets the same padded place, so the rows also show that the terminal label trims
        // it and the others leave it out.
        status.locationLabel = u" Terminal A"_s;
        QCOMPARE(status.plannerStatusLabel(), translated ? S::u(label) : label);
    }

    // Without a place the separator must disappear too, leaving no dangling dot.
    void statusAtTerminalWithoutPlace()
    {
        const LiveDriverStatus status = driver(u"1"_s, TripState::coupled, TripAction::gateIn);
        QCOMPARE(status.plannerStatusLabel(), u"На терміналі"_s);
    }

    // Four answers from one record. They are not opposites of each other: a driver on a break is
    // not open for assignment and yet his shift is not closed on the map.
    void decidesPlannerStates_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<TripState>("state");
        QTest::addColumn<TripAction>("action");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("openForAssignment");
        QTest::addColumn<bool>("awaiting");
        QTest::addColumn<bool>("closedOnMap");
        QTest::addColumn<bool>("stub");

        const QString phone = u"380501234567"_s;
        QTest::newRow("working") << phone << TripState::coupled << TripAction::gateOut << false
                                 << true << false << false << false;
        // The hint counts only while the shift is open for assignment; the rows below set it for
        // break, idle, unavailable, stub and parked records, where it has no effect.
        QTest::newRow("working with hint") << phone << TripState::coupled << TripAction::gateOut
                                           << true << true << true << false << false;
        QTest::newRow("awaiting task state")
            << phone << TripState::awaitingTask << TripAction::gateOut << false << true << true
            << false << false;
        QTest::newRow("on break with hint") << phone << TripState::coupled << TripAction::breakStart
                                            << true << false << false << false << false;
        QTest::newRow("idle") << phone << TripState::idle << TripAction::shiftEnd << true << false
                              << false << true << false;
        QTest::newRow("trip finished") << phone << TripState::tripFinished << TripAction::finishTrip
                                       << false << false << false << true << false;
        QTest::newRow("unavailable") << phone << TripState::unavailable << TripAction::gateOut
                                     << true << false << false << true << true;
        // The id alone makes the record a stub and closes it for assignment, but its active state
        // keeps it from counting as a closed shift on the map. That is why the partition still
        // lists such a record.
        QTest::newRow("stub id") << u"off:brenmoor:1"_s << TripState::shiftActive
                                 << TripAction::gateOut << true << false << false << false << true;
        // The state is idle, yet a parked chassis is not a closed shift, otherwise it would vanish
        // from the map along with the drivers who have gone home.
        QTest::newRow("parked chassis") << u"pc:AB1"_s << TripState::idle << TripAction::uncouple
                                        << true << false << false << false << false;
    }

    void decidesPlannerStates()
    {
        QFETCH(QString, driverId);
        QFETCH(TripState, state);
        QFETCH(TripAction, action);
        QFETCH(bool, hint);
        QFETCH(bool, openForAssignment);
        QFETCH(bool, awaiting);
        QFETCH(bool, closedOnMap);
        QFETCH(bool, stub);

        LiveDriverStatus status = driver(driverId, state, action);
        status.awaitingAssignmentHint = hint;
        QCOMPARE(status.isShiftOpenForAssignment(), openForAssignment);
        QCOMPARE(status.isAwaitingAssignment(), awaiting);
        QCOMPARE(status.isClosedShiftOnMap(), closedOnMap);
        QCOMPARE(status.isUnavailableStub(), stub);
    }

    // The route is given as a set of phones that still have open stops. A driver missing from that
    // set gets the hint, one found in it loses it.
    void setsAwaitingFromRoute_data()
    {
        QTest::addColumn<QString>("driverId");
        QTest::addColumn<TripState>("state");
        QTest::addColumn<bool>("hintBefore");
        QTest::addColumn<bool>("hintAfter");

        const QString withStops = u"380501234567"_s;
        const QString withoutStops = u"380509999999"_s;
        QTest::newRow("no open stop sets hint")
            << withoutStops << TripState::coupled << false << true;
        // The set holds bare digits, so the formatted id has to be normalised before the lookup;
        // otherwise the hint would wrongly stay.
        QTest::newRow("open stop clears hint")
            << u"+380 50 123 45 67"_s << TripState::coupled << true << false;
        QTest::newRow("unchanged hint") << withStops << TripState::coupled << false << false;
        // The state already says that the driver waits, so the hint is not set on top of it.
        QTest::newRow("already awaiting task")
            << withoutStops << TripState::awaitingTask << false << false;
        QTest::newRow("closed shift") << withoutStops << TripState::idle << false << false;
        // An id without digits cannot be looked up in the route, so its absence there proves
        // nothing and the hint stays off.
        QTest::newRow("no phone digits") << u"driver"_s << TripState::coupled << false << false;
    }

    // Only the hint changes: the time stays that of the driver's last update, so an awaiting
    // driver shows since when he is free.
    void setsAwaitingFromRoute()
    {
        QFETCH(QString, driverId);
        QFETCH(TripState, state);
        QFETCH(bool, hintBefore);
        QFETCH(bool, hintAfter);

        LiveDriverStatus status = driver(driverId, state);
        status.awaitingAssignmentHint = hintBefore;
        const LiveDriverStatus result = status.withAwaitingFromRoute({u"380501234567"_s});
        // The expected record is a copy with one field replaced, so a change to another field that
        // the comparison covers fails as well.
        LiveDriverStatus expected = status;
        expected.awaitingAssignmentHint = hintAfter;
        QCOMPARE(result, expected);
        QCOMPARE(result.updatedAt, morning);
    }

    void partitionKeepsWorkingDriversWithAPosition()
    {
        LiveDriverStatus noPosition = driver(u"2"_s);
        // A position of nothing but blanks counts as no position, so the record cannot be placed
        // on the map.
        noPosition.coordinates = u"  "_s;
        const QList<LiveDriverStatus> statuses{driver(u"1"_s),
                                               noPosition,
                                               driver(u"3"_s, TripState::idle),
                                               driver(u"4"_s, TripState::unavailable),
                                               driver(u"5"_s, TripState::awaitingTask),
                                               driver(u"off:brenmoor:6"_s, TripState::shiftActive)};

        const PlannerMapPartition partition = LiveDriverStatus::partitionForPlannerMap(statuses);
        // Record 2 has no position, 3 and 4 have closed shifts. The rest keep the order of the
        // input, and the stub id stays because its state is active.
        QCOMPARE(idsOf(partition.drivers),
                 QStringList({u"1@09:05"_s, u"5@09:05"_s, u"off:brenmoor:6@09:05"_s}));
        QVERIFY(partition.parkedChassis.isEmpty());
    }

    void partitionKeepsTheNewestRowOfEachParkedChassis_data()
    {
        QTest::addColumn<QList<LiveDriverStatus>>("statuses");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("two rows of one chassis")
            << QList<LiveDriverStatus>{parked(u"AB1"_s, u"CH-2"_s, 5),
                                       parked(u"ab1 "_s, u"ch-2"_s, 40)}
            << QStringList{u"pc:AB1@09:45"_s};
        // The two rows share the plate but have different identity keys, so grouping by key alone
        // would keep both. One shared number must be enough to see one chassis.
        QTest::newRow("plate only, then plate and internal")
            << QList<LiveDriverStatus>{parked(u"AB1"_s, QString(), 5),
                                       parked(u"AB1"_s, u"CH-2"_s, 40)}
            << QStringList{u"pc:AB1@09:45"_s};
        // The newest row wins even when it knows less: 09:55 with the internal number alone beats
        // 09:45 with both numbers.
        QTest::newRow("internal only, then plate and internal")
            << QList<LiveDriverStatus>{parked(QString(), u"CH-2"_s, 50),
                                       parked(u"AB1"_s, u"CH-2"_s, 40)}
            << QStringList{u"pc:CH-2@09:55"_s};
        // The result is sorted by time with the newest first, so CD2 from 09:45 comes before AB1
        // from 09:10 although the input has them the other way round.
        QTest::newRow("different chassis, newest first")
            << QList<LiveDriverStatus>{parked(u"AB1"_s, QString(), 5),
                                       parked(u"CD2"_s, QString(), 40)}
            << QStringList{u"pc:CD2@09:45"_s, u"pc:AB1@09:10"_s};
        // Two reasons to leave a chassis out: one has numbers but no position, the other a
        // position but no numbers to identify it by.
        LiveDriverStatus nowhere = parked(u"EF3"_s, QString(), 7);
        nowhere.coordinates.clear();
        LiveDriverStatus noNumbers = parked(u" "_s, QString(), 8);
        QTest::newRow("without position or numbers")
            << QList<LiveDriverStatus>{nowhere, noNumbers} << QStringList();
    }

    void partitionKeepsTheNewestRowOfEachParkedChassis()
    {
        QFETCH(QList<LiveDriverStatus>, statuses);
        QFETCH(QStringList, kept);

        const PlannerMapPartition partition = LiveDriverStatus::partitionForPlannerMap(statuses);
        QCOMPARE(idsOf(partition.parkedChassis), kept);
        QVERIFY(partition.drivers.isEmpty());
    }

    void partitionDropsParkedChassisThatADriverCarries_data()
    {
        QTest::addColumn<QString>("driverPlate");
        QTest::addColumn<QString>("driverInternal");
        QTest::addColumn<TripState>("driverState");
        QTest::addColumn<QStringList>("kept");

        // CD2 is parked at minute 15 and AB1 at minute 5, so with both kept the newest first order
        // gives 09:20 before 09:10.
        const QStringList both{u"pc:CD2@09:20"_s, u"pc:AB1@09:10"_s};
        QTest::newRow("same plate")
            << u" ab1"_s << QString() << TripState::coupled << QStringList{u"pc:CD2@09:20"_s};
        // The driver carries CH-9, the internal number of the chassis whose id is built from its
        // plate CD2. Comparing ids alone would miss the match.
        QTest::newRow("same internal")
            << QString() << u"ch-9"_s << TripState::coupled << QStringList{u"pc:AB1@09:10"_s};
        QTest::newRow("other chassis") << u"ZZ9"_s << u"CH-0"_s << TripState::coupled << both;
        // A driver with a closed shift is not on the map himself, so he must not remove the
        // chassis from it, or it would be shown nowhere.
        QTest::newRow("driver with closed shift")
            << u"AB1"_s << QString() << TripState::idle << both;
    }

    void partitionDropsParkedChassisThatADriverCarries()
    {
        QFETCH(QString, driverPlate);
        QFETCH(QString, driverInternal);
        QFETCH(TripState, driverState);
        QFETCH(QStringList, kept);

        LiveDriverStatus carrier = driver(u"380501234567"_s, driverState);
        carrier.rig.chassis.plate = driverPlate;
        carrier.rig.chassis.internal = driverInternal;
        // The carrier stands between the two parked rows, so the drop has to work whichever comes
        // first in the input. His 09:05 is also older than both, so it does not depend on who
        // reported last.
        const QList<LiveDriverStatus> statuses{parked(u"AB1"_s, QString(), 5), carrier,
                                               parked(u"CD2"_s, u"CH-9"_s, 15)};

        const PlannerMapPartition partition = LiveDriverStatus::partitionForPlannerMap(statuses);
        QCOMPARE(idsOf(partition.parkedChassis), kept);
    }
};

// Runs the tests with a core application, so no display is needed. The class with Q_OBJECT is
// declared in a source file, so the generated moc code has to be included here, after the class.
QTEST_GUILESS_MAIN(TestLiveDriverStatus)
#include "tst_live_driver_status.moc"
