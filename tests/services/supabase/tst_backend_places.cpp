/*
 * Drives the sender's operations on pins, places, firms, planned stops and traffic jams, then
 * reads the rows back over a direct SQL connection, so that both the answer and what was really
 * stored are checked. One backend is started for the whole class, while init() empties the tables
 * and builds a new application root over new preferences before each test and each data row. Rows
 * a test starts from are mostly inserted with plain SQL, past the sender's own rules. The tests
 * call the sender beneath the queue, so a failure comes back at once; the two queue tests use the
 * queued sender on purpose. Device state, such as tombstones, lives in the root and is checked
 * beside the database.
 */
#include "core/places/deleted_pins_store.h"
#include "core/places/geo_point.h"
#include "core/places/rejected_pins_store.h"
#include "local_backend.h"
#include "memory_preference_store.h"
#include "read_value.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The pin tests place their first pin here and derive the other positions from it with north(), so
// the distance between two pins is known exactly.
const GeoPoint yard{51.95, 4.05};
// Metres per degree of latitude on the platform's sphere.
constexpr double metersPerDegree = 111194.93;

// Changes only the latitude, so the distance does not depend on how far apart the meridians are. A
// negative value goes south. 20 m adds 20 / 111194.93, about 0.00018 degrees, which takes 51.95 to
// 51.9501799.
GeoPoint north(GeoPoint from, double meters)
{
    return {from.lat + meters / metersPerDegree, from.lng};
}

// The text form in which pins are inserted and compared. Seven decimals resolve about a
// centimetre, and zeros are kept: yard becomes "51.9500000, 4.0500000". A test comparing the
// column as text needs this exact form.
QString coordinates(GeoPoint point)
{
    return QString::number(point.lat, 'f', 7) + u", "_s + QString::number(point.lng, 'f', 7);
}

// A complete new point whose company and phone are untidy on purpose: the tests expect them to be
// stored as "brenmoor" and "31612345678". The role is passed on as given, so a test can try other
// spellings of it.
DataSender::NewTerminalPoint point(const QString &role, GeoPoint at)
{
    DataSender::NewTerminalPoint point;
    point.companyId = u" Brenmoor "_s;
    point.coordinates = coordinates(at);
    point.creatorPhone = u"+31 6 1234 5678"_s;
    point.gateRole = role;
    point.locationId = u"ect-delta"_s;
    point.terminalName = u"ECT Delta"_s;
    return point;
}

} // namespace

// The pin, place, planned stop and traffic jam operations against the local backend over a
// real PostgreSQL.
class TestBackendPlaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Issued once in initTestCase() and reused by each root that root() builds, so those roots
    // write as the same user.
    QString m_token;
    // Shared, not owned by one root: a second root built by root() works on the same device state
    // as m_root.
    std::shared_ptr<MemoryPreferenceStore> m_prefs;
    // Declared after the backend and the preferences, so it is destroyed before them.
    std::unique_ptr<AppRoot> m_root;
    // This pointer and the two below point into *m_root and own nothing. They are invalid once
    // m_root is reset, so init() has to set them again after building the new root.
    DeletedPinsStore *m_tombstones = nullptr;
    RejectedPinsStore *m_rejected = nullptr;
    DataSender *m_sender = nullptr;

    // Another root of the same user on the same device: token and preferences are those of m_root.
    // Tests that need a different person use driverRoot() or officeRoot() instead.
    [[nodiscard]] std::unique_ptr<AppRoot> root() const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .preferences = m_prefs,
                        .sessionToken = m_token}
            .build();
    }

    // A root of its own for a driver of the company, signed in under the phone: a pin counts
    // each driver's answer once.
    [[nodiscard]] std::unique_ptr<AppRoot> driverRoot(const QString &phone) const
    {
        return officeRoot(phone, u"driver"_s);
    }

    // A root of its own for an account of the company with the role.
    [[nodiscard]] std::unique_ptr<AppRoot> officeRoot(const QString &phone,
                                                      const QString &role) const
    {
        // Its own preferences keep this account's tombstones and queue apart from those of m_root.
        // The company is fixed to brenmoor, so whether a pin is the account's own depends on the
        // company_id the test inserts.
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .preferences = std::make_shared<MemoryPreferenceStore>(),
                        .sessionToken = m_backend->signInNewUser(phone, u"brenmoor"_s, role)}
            .build();
    }

    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        if (!query.exec(sql) || !query.next())
            return u"<none>"_s;
        // The NULL has to be told apart here, because toString() would turn it into an empty
        // string, the same as a stored empty text.
        return query.value(0).isNull() ? u"<null>"_s : query.value(0).toString();
    }
    [[nodiscard]] int count(const QString &sql) const { return scalar(sql).toInt(); }
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        // On failure QVERIFY2 marks the test as failed but returns only from this helper. The
        // message carries the statement, because the reported line is this one and not the
        // caller's.
        QVERIFY2(query.exec(sql), qPrintable(sql + u": "_s + query.lastError().text()));
    }
    // Puts a pin of ect-delta straight into the table, without the merging, numbering and
    // tombstone checks of createNewTerminal(). The extra columns and values are pasted in behind
    // the last fixed ones, so both must start with a comma and match in number, as in ",
    // deleted_at" with ", now()".
    void insertPin(const QString &gateId, const QString &role, GeoPoint at,
                   const QString &extraColumns = {}, const QString &extraValues = {}) const
    {
        exec(u"INSERT INTO terminals (gate_id, location_id, location_name, gate_role, coordinates"
             "%1) VALUES ('%2', 'ect-delta', 'ECT Delta', '%3', '%4'%5)"_s.arg(
                 extraColumns, gateId, role, coordinates(at), extraValues));
    }
    // Blocks until the coroutine is done while an event loop keeps running, which the network
    // replies need.
    WriteResult create(const DataSender::NewTerminalPoint &newPoint) const
    {
        return QCoro::waitFor(m_sender->createNewTerminal(newPoint));
    }
    // The column is pasted in as an SQL expression, so a test can also ask for several columns
    // joined, such as confirm_count || '|' || unique_drivers.
    [[nodiscard]] QString pinColumn(const QString &gateId, const QString &column) const
    {
        return scalar(u"SELECT %1 FROM terminals WHERE gate_id = '%2'"_s.arg(column, gateId));
    }

private Q_SLOTS:
    // Runs once, before the first test. If a check in here fails, Qt Test runs none of the test
    // functions, so they may rely on a started backend and a token.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"places"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // The pins record the signed-in writer: the phone the points are created with.
        m_token = m_backend->platformToken(u"31612345678"_s);
    }

    // Runs before each test function and again before each of its data rows, so a row never sees
    // pins or tombstones of the row before it.
    void init()
    {
        for (const QString &table :
             {u"terminals"_s, u"location_profiles"_s, u"location_firms"_s, u"location_boundaries"_s,
              u"terminal_point_confirmations"_s, u"app_private.pin_votes"_s, u"planned_stops"_s,
              u"traffic_alerts"_s})
            exec(u"DELETE FROM "_s + table);
        // The order matters from here on: the old root goes first, then come the new preferences
        // that root() hands to the new one, and last the pointers into it.
        m_root.reset();
        m_prefs = std::make_shared<MemoryPreferenceStore>();
        m_root = root();
        m_tombstones = &m_root->deletedPins();
        m_rejected = &m_root->rejectedPins();
        // The delegate is the sender beneath the queue. With it a refused or failed write is
        // reported to the test instead of being kept for a later retry.
        m_sender = &m_root->dataSender().delegate();
    }

    // The gate id is built from the place and the cleaned role, so " Entry " at ect-delta gives
    // "ect-delta_entry". A new pin starts with popularity 1, and the same call also writes the
    // place's profile.
    void firstPointOfAPlaceCreatesItsEntryAndProfile()
    {
        QVERIFY(create(point(u" Entry "_s, yard)).stored);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"popularity"_s), u"1"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"company_id"_s), u"brenmoor"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"creator_phone"_s), u"31612345678"_s);
        QCOMPARE(scalar(u"SELECT display_name FROM location_profiles WHERE location_id = "
                        "'ect-delta'"_s),
                 u"ECT Delta"_s);
        // Read back through the sender as well, since a row in the table does not yet prove that
        // the application's own query returns it.
        const QList<GateDefinition> gates = readValue(m_sender->fetchGates());
        QCOMPARE(gates.size(), 1);
        QCOMPARE(gates[0].gateId, u"ect-delta_entry"_s);
    }

    // The merge limit lies somewhere between 20 m and 50 m. Beyond it, or when a new barrier is
    // forced, the point gets the next number under the same role: "_2", because the first pin
    // carries none.
    void nearPointMergesAndFarOrForcedPointIsANewBarrier_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("gateId");
        QTest::newRow("20 m merges") << 20.0 << false << u"ect-delta_entry"_s;
        QTest::newRow("50 m is a second barrier") << 50.0 << false << u"ect-delta_entry_2"_s;
        QTest::newRow("20 m forced") << 20.0 << true << u"ect-delta_entry_2"_s;
    }
    void nearPointMergesAndFarOrForcedPointIsANewBarrier()
    {
        QFETCH(double, meters);
        QFETCH(bool, force);
        QFETCH(QString, gateId);
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        DataSender::NewTerminalPoint second = point(u"entry"_s, north(yard, meters));
        second.forceNewBarrier = force;
        QVERIFY(create(second).stored);
        // The expected gate id alone tells the two outcomes apart: a merge keeps the first pin's
        // id.
        const bool merged = gateId == u"ect-delta_entry"_s;
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), merged ? 1 : 2);
        QCOMPARE(pinColumn(gateId, u"popularity"_s), merged ? u"2"_s : u"1"_s);
        if (merged) {
            const QStringList stored = pinColumn(gateId, u"coordinates"_s).split(u", "_s);
            QCOMPARE(stored.size(), 2);
            // The stored pin has popularity 1, so the new point weighs as much as the old one and
            // the pin moves halfway: 10 m north for a point 20 m away. The tolerance covers the
            // rounding to seven decimals.
            QVERIFY(qAbs(stored[0].toDouble() - north(yard, meters / 2).lat) < 1e-7);
        }
    }

    // An exit reported too close to the entry of the same place is stored as parking. 150 m is
    // still too close and 200 m is not. The Ukrainian word and "out" must count as an exit, or the
    // rule would miss them.
    void exitNearTheEntryBecomesParking_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("meters");
        QTest::addColumn<QString>("gateId");
        QTest::newRow("виїзд at 150 m") << u"Виїзд"_s << 150.0 << u"ect-delta_parking"_s;
        QTest::newRow("out at 150 m") << u"out"_s << 150.0 << u"ect-delta_parking"_s;
        QTest::newRow("exit at 200 m") << u"exit"_s << 200.0 << u"ect-delta_exit"_s;
    }
    void exitNearTheEntryBecomesParking()
    {
        QFETCH(QString, word);
        QFETCH(double, meters);
        QFETCH(QString, gateId);
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        QVERIFY(create(point(word, north(yard, meters))).stored);
        // Leaves out the entry inserted above, so the one other row is the new point. The expected
        // role is cut from the gate id: "ect-delta_parking" gives "ect-delta_parking|parking".
        QCOMPARE(scalar(u"SELECT gate_id || '|' || gate_role FROM terminals WHERE gate_id <> "
                        "'ect-delta_entry'"_s),
                 gateId + u'|' + gateId.section(u'_', 1));
    }

    // The label becomes part of the gate id in lower case with a hyphen for the space, while the
    // column keeps the trimmed text for display: " Gate 3 " gives "gate-3" in the id and "Gate 3"
    // in the column.
    void labelledPointIsKeyedByItsLabel()
    {
        DataSender::NewTerminalPoint labelled = point(u"entry"_s, yard);
        labelled.pointLabel = u" Gate 3 "_s;
        QVERIFY(create(labelled).stored);
        QCOMPARE(pinColumn(u"ect-delta_entry_gate-3"_s, u"point_label"_s), u"Gate 3"_s);
    }

    // Two inputs that no retry can mend: a name that looks like a number plate, and a latitude
    // that is not a number. refusedForGood() has to say so, because the queue would otherwise go
    // on sending them.
    void refusedInputIsNotWrittenAndNotWorthRetrying_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("coordinates");
        QTest::newRow("plate as name") << u"AA 1234 BC"_s << u"51.95, 4.05"_s;
        QTest::newRow("no coordinates") << u"ECT Delta"_s << u"north, 4.05"_s;
    }
    void refusedInputIsNotWrittenAndNotWorthRetrying()
    {
        QFETCH(QString, name);
        // Hides the helper function of the same name within this test. point() still uses the
        // helper, so the valid coordinates it fills in have to be overwritten below.
        QFETCH(QString, coordinates);
        DataSender::NewTerminalPoint bad = point(u"entry"_s, yard);
        bad.terminalName = name;
        bad.coordinates = coordinates;
        const WriteResult result = create(bad);
        QVERIFY(!result.stored);
        QVERIFY(result.refusedForGood());
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), 0);
    }

    // The backend refuses to merge a queued point into its pin, whatever the retry: the entry
    // is set aside instead of holding up the queue for ever.
    void queuedMergeRefusedForGoodIsSetAside()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        // The trigger fires on UPDATE only. A merge updates the existing pin and is therefore
        // refused, whereas an insert would still go through.
        exec(u"CREATE OR REPLACE FUNCTION test_refuse_merge() RETURNS trigger LANGUAGE plpgsql"
             " AS $$ BEGIN RAISE EXCEPTION 'pin is locked' USING ERRCODE = '22023'; END $$"_s);
        exec(u"CREATE TRIGGER refuse_merge BEFORE UPDATE ON terminals FOR EACH ROW"
             " EXECUTE FUNCTION test_refuse_merge()"_s);
        // Sent directly first, to show that this very point is answered with 400 and counts as
        // refused for good. The same point is then queued.
        const WriteResult refused = create(point(u"entry"_s, north(yard, 20)));
        QCOMPARE(refused.status, 400);
        QVERIFY(refused.refusedForGood());

        QueuedDataSender &queued = m_root->dataSender();
        // Put into the queue by hand, so that flushPending() makes the first attempt for this
        // entry.
        queued.queue().enqueue(
            QueuedDataSender::createNewTerminalKind.toString(),
            QueuedDataSender::newTerminalPayload(point(u"entry"_s, north(yard, 20))));
        const FlushResult result = QCoro::waitFor(queued.flushPending());
        // Both are dropped before the comparisons below, since a failed comparison leaves the test
        // and the database is shared with the tests that follow. The trigger goes first:
        // PostgreSQL does not drop a function that a trigger still uses.
        exec(u"DROP TRIGGER refuse_merge ON terminals"_s);
        exec(u"DROP FUNCTION test_refuse_merge()"_s);
        // The flush reaches the end of the queue although the entry was not delivered: the 1 is
        // the entry set aside.
        QCOMPARE(result, (FlushResult{FlushResult::Stop::queueEmptied, 0, 1}));
        QCOMPARE(queued.setAsideEntries().first().value(u"reason"_s).toString(), u"HTTP 400"_s);
        // Still 1, so neither the direct attempt nor the flush merged anything into the pin.
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"popularity"_s), u"1"_s);
    }

    // A tombstone on the device covers the area around its pin, not just its id. A point 20 m away
    // is answered as stored but adds no pin; the place's profile is still written.
    void localTombstoneAbsorbsAPointUnlessRevived()
    {
        m_tombstones->markDeletedWithCoords({{u"ect-delta_entry"_s, yard.lat, yard.lng}},
                                            {u"ect-delta_entry"_s});
        QVERIFY(create(point(u"entry"_s, north(yard, 20))).stored);
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), 0);
        QCOMPARE(count(u"SELECT count(*) FROM location_profiles"_s), 1);

        // The same point with the user's consent to revive. Now the pin is written under the old
        // id, and the tombstone has to go both by id and by position, or the new pin would stay
        // hidden on this device.
        DataSender::NewTerminalPoint revive = point(u"entry"_s, north(yard, 20));
        revive.allowReviveTombstone = true;
        QVERIFY(create(revive).stored);
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE gate_id = 'ect-delta_entry'"_s), 1);
        QVERIFY(!m_tombstones->snapshot().isDeleted(u"ect-delta_entry"_s));
        QVERIFY(!m_tombstones->snapshot().isNearDeleted(yard.lat, yard.lng));
    }

    // The backend holds the plain id as deleted, but 100 m away from the new point. That is too
    // far to absorb the point, and the deleted id is not to be used again either, so a new one has
    // to be found.
    void backendTombstoneFarAwayMintsAFreshId()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, north(yard, 100), u", deleted_at"_s,
                  u", now()"_s);
        // No live entry: numbering starts at 2, and "_2" is taken by a tombstone on the device.
        m_tombstones->markDeletedOne(u"ect-delta_entry_2"_s);
        // The plain id is deleted on the backend and "_2" on the device, so the first free id is
        // "_3". Looking at one side only would give an id that is deleted on the other.
        QVERIFY(create(point(u"entry"_s, yard)).stored);
        QCOMPARE(scalar(u"SELECT gate_id FROM terminals WHERE deleted_at IS NULL"_s),
                 u"ect-delta_entry_3"_s);
        // The deletion found on the backend is remembered on the device too.
        QVERIFY(m_tombstones->snapshot().isDeleted(u"ect-delta_entry"_s));
    }

    // An empty liveGateId means that no live pin is expected. 10 m from the deleted pin the point
    // is absorbed, at 100 m it gets a new id, and with consent it comes back even at 10 m.
    void backendTombstonedIdIsNotReusedSilently_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("revive");
        QTest::addColumn<QString>("liveGateId");
        QTest::newRow("same spot, absorbed") << 10.0 << false << QString();
        QTest::newRow("100 m away, fresh id") << 100.0 << false << u"ect-delta_entry_2"_s;
        QTest::newRow("revived") << 10.0 << true << u"ect-delta_entry"_s;
    }
    void backendTombstonedIdIsNotReusedSilently()
    {
        QFETCH(double, meters);
        QFETCH(bool, revive);
        QFETCH(QString, liveGateId);
        // The label keys the point to the tombstoned id whatever the distance.
        insertPin(u"ect-delta_entry_gate-1"_s, u"entry"_s, yard, u", deleted_at"_s, u", now()"_s);
        DataSender::NewTerminalPoint again = point(u"entry"_s, north(yard, meters));
        again.pointLabel = u"Gate 1"_s;
        again.allowReviveTombstone = revive;
        QVERIFY(create(again).stored);
        const int live = count(u"SELECT count(*) FROM terminals WHERE deleted_at IS NULL"_s);
        // Absorbed: the call reports success, no pin is live, and the device has learned of the
        // backend's tombstone.
        if (liveGateId.isEmpty()) {
            QCOMPARE(live, 0);
            QVERIFY(m_tombstones->snapshot().isDeleted(u"ect-delta_entry_gate-1"_s));
            return;
        }
        QCOMPARE(live, 1);
        // A revived point returns under its labelled id. A new one loses the label from its id and
        // is numbered under the role instead, which gives "ect-delta_entry_2".
        QCOMPARE(scalar(u"SELECT gate_id FROM terminals WHERE deleted_at IS NULL"_s),
                 revive ? u"ect-delta_entry_gate-1"_s : liveGateId);
        // Only a revival lifts the tombstone. With a new id the old one stays deleted on the
        // device.
        QCOMPARE(m_tombstones->snapshot().isDeleted(u"ect-delta_entry_gate-1"_s), !revive);
    }

    // Deleting a pin also takes pins of the same role close by, or a duplicate would reappear in
    // its place. Of the five pins the twins 15 m north and 20 m south go with it, the latter
    // although its role is written "Entry". The queue at 5 m has another role and the entry at 80
    // m is too far.
    void softDeleteTakesTheNearTwinsOfTheSameRole()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        insertPin(u"ect-delta_entry_2"_s, u"entry"_s, north(yard, 15));
        insertPin(u"ect-delta_entry_3"_s, u"Entry"_s, north(yard, -20));
        insertPin(u"ect-delta_queue"_s, u"queue"_s, north(yard, 5));
        insertPin(u"ect-delta_entry_far"_s, u"entry"_s, north(yard, 80));
        // Only the id is given, with spaces around it. Role and position, which decide what counts
        // as a twin, therefore come from the stored pin.
        QVERIFY(
            QCoro::waitFor(m_sender->softDeleteTerminalPin({u" ect-delta_entry "_s, {}, {}, {}})));
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE deleted_at IS NOT NULL"_s), 3);
        QCOMPARE(pinColumn(u"ect-delta_queue"_s, u"deleted_at"_s), u"<null>"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry_far"_s, u"deleted_at"_s), u"<null>"_s);
        // The twins get their own tombstones on the device, and their ids are entered among the
        // rejected pins as well, not only the id that was asked for.
        QCOMPARE(m_tombstones->snapshot().ids.size(), 3);
        QVERIFY(m_tombstones->snapshot().isNearDeleted(north(yard, -20).lat, yard.lng));
        QVERIFY(m_rejected->snapshot().gateIds.contains(u"ect-delta_entry_3"_s));
        const QList<GateDefinition> gates = readValue(m_sender->fetchGates());
        // The queue and the far entry are left.
        QCOMPARE(gates.size(), 2);
    }

    // The counterpart of softDeleteTerminalPin(): here an entry 20 m away is a pin in its own
    // right and must survive, although the other operation would take it as a twin.
    void removingOnePinLeavesItsNeighbourOfTheSameRole()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        insertPin(u"ect-delta_entry_2"_s, u"entry"_s, north(yard, 20));
        const auto removal = QCoro::waitFor(
            m_sender->softDeleteOnePin({u"ect-delta_entry"_s, u"ect-delta"_s, yard.lat, yard.lng}));
        QCOMPARE(removal, DataSender::PinRemoval::removed);
        QVERIFY(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s) != u"<null>"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry_2"_s, u"deleted_at"_s), u"<null>"_s);
        // The neighbour must not move either, as it would if the removal had been merged into it.
        QCOMPARE(pinColumn(u"ect-delta_entry_2"_s, u"coordinates"_s), coordinates(north(yard, 20)));
        // Compared as a whole set, so a tombstone for the neighbour would fail the test too.
        QCOMPARE(m_tombstones->snapshot().ids, QSet<QString>{u"ect-delta_entry"_s});
        const QList<GateDefinition> gates = readValue(m_sender->fetchGates());
        QCOMPARE(gates.size(), 1);
        QCOMPARE(gates[0].gateId, u"ect-delta_entry_2"_s);
    }

    // A planner's edit of a pin of his company is one update of that row: the same gate id at
    // the same point, with the new name, label and role, and the place's name follows.
    void editingAPinUpdatesItWhereItStands()
    {
        // The pin has to belong to the planner's company, because officeRoot() signs in to
        // brenmoor and another company's pin is refused. The second pin, 20 m off with the same
        // role, shows that the edit does not spread.
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard, u", company_id"_s, u", 'brenmoor'"_s);
        insertPin(u"ect-delta_entry_2"_s, u"entry"_s, north(yard, 20), u", company_id"_s,
                  u", 'brenmoor'"_s);
        const auto planner = officeRoot(u"31611300001"_s, u"planner"_s);
        DataSender &sender = planner->dataSender().delegate();
        const DataSender::PinUpdate update{.gateId = u"ect-delta_entry"_s,
                                           .locationId = u"ect-delta"_s,
                                           .name = u"ECT Delta Nord"_s,
                                           .pointLabel = u"блок 3"_s,
                                           .gateRole = u"exit"_s};
        QCOMPARE(QCoro::waitFor(sender.updatePin(update)), DataSender::PinUpdateOutcome::saved);
        // Still two rows: the edit neither added a pin under a new id nor merged the two.
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), 2);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s), u"<null>"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"gate_role"_s), u"exit"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"point_label"_s), u"блок 3"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"location_name"_s), u"ECT Delta Nord"_s);
        // The id goes on saying "entry" while the role is now exit. The id is a fixed key, so the
        // role must be read from its column.
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"coordinates"_s), coordinates(yard));
        QCOMPARE(pinColumn(u"ect-delta_entry_2"_s, u"gate_role"_s), u"entry"_s);
        // An edit done as removal and new entry would leave a tombstone here and hide the pin from
        // the planner.
        QVERIFY(planner->deletedPins().snapshot().ids.isEmpty());
        QCOMPARE(scalar(u"SELECT display_name FROM location_profiles WHERE location_id = "
                        "'ect-delta'"_s),
                 u"ECT Delta Nord"_s);
    }

    // Another company's pin keeps its name, label and role: the backend refuses a new role and
    // answers a new name with the pin unchanged. Either is a refusal, and nothing is hidden
    // here or added.
    void editingAnotherCompanysPinIsRefused_data()
    {
        // The pin's own role is entry, so the first row changes only the name and the second
        // changes the role as well. The backend answers the two differently, and the sender has to
        // turn both into the same refusal.
        QTest::addColumn<QString>("role");
        QTest::newRow("a new name") << u"entry"_s;
        QTest::newRow("a new role") << u"exit"_s;
    }
    void editingAnotherCompanysPinIsRefused()
    {
        QFETCH(QString, role);
        // Owned by velmar, while the planner's account belongs to brenmoor.
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard, u", company_id"_s, u", 'velmar'"_s);
        const auto planner = officeRoot(u"31611300002"_s, u"planner"_s);
        DataSender &sender = planner->dataSender().delegate();
        const DataSender::PinUpdate update{.gateId = u"ect-delta_entry"_s,
                                           .locationId = u"ect-delta"_s,
                                           .name = u"Mine Now"_s,
                                           .pointLabel = {},
                                           .gateRole = role};
        QCOMPARE(QCoro::waitFor(sender.updatePin(update)), DataSender::PinUpdateOutcome::refused);
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), 1);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"location_name"_s), u"ECT Delta"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"gate_role"_s), u"entry"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s), u"<null>"_s);
        // A refused edit must leave no trace on the device, so the planner still sees the pin he
        // could not change.
        QVERIFY(planner->deletedPins().snapshot().ids.isEmpty());
        QCOMPARE(readValue(sender.fetchGates()).size(), 1);
    }

    void removingOnePinWithoutTheBackendSaysItIsHiddenOnlyHere()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        // A root of the same user on the same preferences, but with an address where the backend
        // does not listen, so its requests fail while the real backend can still be asked with
        // SQL.
        auto unreachable = TestRoot{.backend = QUrl(u"http://127.0.0.1:9"_s),
                                    .anonKey = m_backend->anonKey(),
                                    .preferences = m_prefs,
                                    .sessionToken = m_token}
                               .build();
        DataSender &offline = unreachable->dataSender().delegate();
        const auto removal = QCoro::waitFor(
            offline.softDeleteOnePin({u"ect-delta_entry"_s, u"ect-delta"_s, yard.lat, yard.lng}));
        // Not a plain failure: the pin is hidden on this device while its row stays as it was. The
        // caller needs the difference to tell the user that others still see the pin.
        QCOMPARE(removal, DataSender::PinRemoval::removedOnDeviceOnly);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s), u"<null>"_s);
        QVERIFY(unreachable->deletedPins().snapshot().isDeleted(u"ect-delta_entry"_s));
        // With a blank id there is no pin to hide, so not even the device's part is done.
        QCOMPARE(QCoro::waitFor(offline.softDeleteOnePin({u" "_s, {}, {}, {}})),
                 DataSender::PinRemoval::notRemoved);
    }

    // The place alone must not select a pin, and no tombstone with an empty id may be left behind.
    void softDeleteWithoutAnIdDoesNothing()
    {
        QVERIFY(
            !QCoro::waitFor(m_sender->softDeleteTerminalPin({u"  "_s, u"ect-delta"_s, {}, {}})));
        QVERIFY(m_tombstones->snapshot().ids.isEmpty());
    }

    // Confirmations make a pin harder to remove: one never confirmed goes with the second
    // rejection, one confirmed twice only with the third.
    void rejectionsSoftDeleteAPinByItsTrust_data()
    {
        QTest::addColumn<int>("confirmations");
        QTest::addColumn<int>("rejectionsToDelete");
        QTest::newRow("never confirmed") << 0 << 2;
        QTest::newRow("confirmed twice") << 2 << 3;
    }
    // Each answer comes from a driver of its own; the last rejection is this root's.
    void rejectionsSoftDeleteAPinByItsTrust()
    {
        QFETCH(int, confirmations);
        QFETCH(int, rejectionsToDelete);
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        int drivers = 0;
        // The phone in the answer is the same for each driver, yet unique_drivers grows below: a
        // driver is told apart by his session, not by this field. Role and trigger are written
        // untidily to check that they are cleaned before storing.
        const auto recordBy = [&](DataSender &sender, const QString &action) {
            const DataSender::PointConfirmation confirmation{
                action,     u"+31 6 1234 5678"_s, u"ect-delta_entry"_s,
                u"Entry"_s, u"ect-delta"_s,       yard.lat,
                yard.lng,   u" manual "_s};
            return QCoro::waitFor(sender.recordPointConfirmation(confirmation));
        };
        const auto recordByAnother = [&](const QString &action) {
            // Counts up to give each driver his own phone: the first is 31611000001, the second
            // 31611000002. The root is a local variable, so it lives until the answer has been
            // waited for.
            const auto other = driverRoot(u"3161100%1"_s.arg(++drivers, 4, 10, QLatin1Char('0')));
            return recordBy(other->dataSender().delegate(), action);
        };
        for (int i = 0; i < confirmations; ++i)
            QVERIFY(recordByAnother(u"Confirm"_s));
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"confirm_count"_s),
                 QString::number(confirmations));
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"unique_drivers"_s),
                 QString::number(confirmations));
        // A pin starts with popularity 1 and each confirming driver adds one, so two confirmations
        // give 3.
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"popularity"_s),
                 QString::number(1 + confirmations));
        // Starts at 1 to leave the deciding rejection for later: with a limit of 3 it sends two.
        // The pin has to be live after each of them. "nothing_here" counts as a rejection like
        // "reject".
        for (int i = 1; i < rejectionsToDelete; ++i) {
            QVERIFY(recordByAnother(u"nothing_here"_s));
            QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s), u"<null>"_s);
        }
        // The deciding answer comes from m_root's own sender, because the tombstone checked below
        // is kept by the root whose answer removed the pin.
        QVERIFY(recordBy(*m_sender, u"reject"_s));
        QVERIFY(pinColumn(u"ect-delta_entry"_s, u"deleted_at"_s) != u"<null>"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"reject_count"_s),
                 QString::number(rejectionsToDelete));
        QVERIFY(m_tombstones->snapshot().isDeleted(u"ect-delta_entry"_s));
        // Each answer is logged, confirmations as well as rejections: 0 + 2 rows in the first case
        // and 2 + 3 in the second.
        QCOMPARE(count(u"SELECT count(*) FROM terminal_point_confirmations WHERE trigger_type = "
                       "'manual' AND gate_role = 'entry'"_s),
                 confirmations + rejectionsToDelete);
    }

    // Answers that arrive at the same moment all count; a driver counts once per pin, however
    // often he answers.
    void simultaneousConfirmationsAllCount()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        const QString first = u"31611111111"_s;
        const QString second = u"31622222222"_s;
        const auto firstDriver = driverRoot(first);
        const auto secondDriver = driverRoot(second);
        const auto confirmation = [](const QString &phone) {
            return DataSender::PointConfirmation{u"confirm"_s, phone,          u"ect-delta_entry"_s,
                                                 u"entry"_s,   u"ect-delta"_s, yard.lat,
                                                 yard.lng,     u"auto"_s};
        };
        const auto confirmTogether = [&](AppRoot &one, const QString &onePhone, AppRoot &other,
                                         const QString &otherPhone) {
            // Both calls are made before either is waited for. A QCoro task starts running when it
            // is called, so the two requests are under way together, and a backend that reads the
            // counter and writes it back would lose one of them.
            auto oneAnswer
                = one.dataSender().delegate().recordPointConfirmation(confirmation(onePhone));
            auto otherAnswer
                = other.dataSender().delegate().recordPointConfirmation(confirmation(otherPhone));
            return QCoro::waitFor(oneAnswer) && QCoro::waitFor(otherAnswer);
        };
        QVERIFY(confirmTogether(*firstDriver, first, *secondDriver, second));
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"confirm_count || '|' || unique_drivers"_s),
                 u"2|2"_s);
        // The same driver twice at once, after he has already been counted: the counters stay at 2
        // and 2, and the popularity at 1 + 2 = 3.
        QVERIFY(confirmTogether(*firstDriver, first, *firstDriver, first));
        QCOMPARE(pinColumn(u"ect-delta_entry"_s,
                           u"confirm_count || '|' || unique_drivers || '|' || popularity"_s),
                 u"2|2|3"_s);
    }

    // The gate id names a stored pin, but the place is blank. The answer is refused as a whole: no
    // counter moves and no log row is written.
    void confirmationWithoutAPlaceChangesNothing()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        const DataSender::PointConfirmation confirmation{
            u"confirm"_s, u"316"_s, u"ect-delta_entry"_s, u"entry"_s, u" "_s, 0, 0, {}};
        QVERIFY(!QCoro::waitFor(m_sender->recordPointConfirmation(confirmation)));
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"confirm_count"_s), u"0"_s);
        QCOMPARE(count(u"SELECT count(*) FROM terminal_point_confirmations"_s), 0);
    }

    // A confirmation is stored where the driver stood; without a position, where its pin
    // stands; without either, with no position at all, never at 0, 0.
    void confirmationIsStoredAtAKnownPosition_data()
    {
        QTest::addColumn<GeoPoint>("given");
        QTest::addColumn<bool>("pinStored");
        QTest::addColumn<QString>("storedAt");
        // 40 m away from the pin, so the stored position shows whether it was taken from the
        // driver or from the pin.
        const GeoPoint gate = north(yard, 40);
        QTest::newRow("the driver's position") << gate << true << coordinates(gate);
        QTest::newRow("no position: the pin's") << GeoPoint{} << true << coordinates(yard);
        QTest::newRow("no position, no pin") << GeoPoint{} << false << u"<null>|<null>"_s;
    }
    void confirmationIsStoredAtAKnownPosition()
    {
        QFETCH(GeoPoint, given);
        QFETCH(bool, pinStored);
        QFETCH(QString, storedAt);
        // Without the pin the confirmation is still accepted and logged. There is just no position
        // to give it.
        if (pinStored)
            insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        const DataSender::PointConfirmation confirmation{
            .action = u"confirm"_s,
            .driverPhone = u"316"_s,
            .gateId = u"ect-delta_entry"_s,
            .gateRole = u"entry"_s,
            .locationId = u"ect-delta"_s,
            .lat = given.lat,
            .lng = given.lng,
            .triggerType = u"manual"_s,
        };
        QVERIFY(QCoro::waitFor(m_sender->recordPointConfirmation(confirmation)));
        // Written with seven decimals to match coordinates(), so 40 m north of yard reads
        // "51.9503597|4.0500000". coalesce is needed because joining with a NULL would make the
        // whole text NULL.
        const QString stored
            = scalar(u"SELECT coalesce(to_char(lat, 'FM990.0000000'), '<null>') || '|' || "
                     "coalesce(to_char(lng, 'FM990.0000000'), '<null>') "
                     "FROM terminal_point_confirmations"_s);
        // coordinates() separates with a comma and the query with a bar. The row that expects no
        // position has the bar already and is left as it is.
        QCOMPARE(stored, QString(storedAt).replace(u", "_s, u"|"_s));
    }

    // With no name given, the place's id serves as its name. A name is also copied to the pins of
    // the place, so both have to follow when the second call renames it, and that call updates the
    // profile instead of adding another.
    void profileNamesThePlaceAndRenamesItsPins()
    {
        insertPin(u"ect-delta_entry"_s, u"entry"_s, yard);
        QVERIFY(
            QCoro::waitFor(m_sender->upsertLocationProfile({}, u" ect-delta "_s, u" Parking "_s)));
        QCOMPARE(scalar(u"SELECT display_name || '/' || location_type FROM location_profiles"_s),
                 u"ect-delta/parking"_s);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"location_name"_s), u"ect-delta"_s);
        QVERIFY(QCoro::waitFor(
            m_sender->upsertLocationProfile(u"ECT Delta"_s, u"ect-delta"_s, u"terminal"_s)));
        QCOMPARE(count(u"SELECT count(*) FROM location_profiles"_s), 1);
        QCOMPARE(pinColumn(u"ect-delta_entry"_s, u"location_name"_s), u"ECT Delta"_s);
    }

    // Three sources in order: the profile's type, then the type on the place's pins, then
    // "terminal" for a place nobody knows. The pin is asked first here, because a profile would
    // hide its answer.
    void typeCodeComesFromTheProfileThenThePins()
    {
        insertPin(u"ect-delta_parking"_s, u"parking"_s, yard, u", location_type"_s,
                  u", 'parking'"_s);
        QCOMPARE(readValue(m_sender->fetchLocationTypeCode(u"ect-delta"_s)), u"parking"_s);
        QCOMPARE(readValue(m_sender->fetchLocationTypeCode(u"nowhere"_s)), u"terminal"_s);
        // The pin still says parking, so "depot" can only come from the profile.
        exec(
            u"INSERT INTO location_profiles (location_id, location_type) VALUES ('ect-delta', 'depot')"_s);
        QCOMPARE(readValue(m_sender->fetchLocationTypeCode(u"ect-delta"_s)), u"depot"_s);
    }

    // Adding a firm again raises its popularity instead of adding a row, so Delta Cargo reaches 2
    // and ranks before Nord Freight. A name that looks like a number plate is refused.
    void firmsRankByPopularity()
    {
        for (int i = 0; i < 2; ++i)
            QVERIFY(QCoro::waitFor(m_sender->upsertLocationFirm(
                u"Brenmoor"_s, u"+31 6"_s, u" Delta Cargo "_s, u"ect-delta"_s, {})));
        QVERIFY(QCoro::waitFor(
            m_sender->upsertLocationFirm({}, {}, u"Nord Freight"_s, u"ect-delta"_s, {})));
        QVERIFY(!QCoro::waitFor(
            m_sender->upsertLocationFirm({}, {}, u"AA 1234 BC"_s, u"ect-delta"_s, {})));
        // Inserted past the sender to have a firm with a blank name in the table. It must be left
        // out when the list is read, which therefore has two entries and not three.
        exec(u"INSERT INTO location_firms (firm_id, location_id, firm_name) VALUES "
             "('ect-delta_blank', 'ect-delta', '  ')"_s);
        const QList<LocationFirm> firms = readValue(m_sender->fetchLocationFirms(u"ect-delta"_s));
        QCOMPARE(firms.size(), 2);
        // The id joins the place and the cleaned name, which is why both additions of Delta Cargo
        // meet in one row.
        QCOMPARE(firms[0].firmId, u"ect-delta_delta-cargo"_s);
        QCOMPARE(firms[0].popularity, 2);
        QCOMPARE(firms[1].firmName, u"Nord Freight"_s);
        // A value that would be a second filter stays a value.
        QVERIFY(readValue(m_sender->fetchLocationFirms(u"x&location_id=neq.x"_s)).isEmpty());
    }

    void oneBadBoundaryRowCostsOnlyThatZone()
    {
        // The second ring has a text where a latitude belongs. The column accepts it, so it is the
        // reader that has to drop this row and keep the ones before and after it.
        exec(u"INSERT INTO location_boundaries (boundary_id, location_id, ring_latlng) VALUES "
             "('b1', 'ect-delta', '[[51.95,4.05],[51.96,4.05],[51.96,4.06]]'),"
             "('b2', 'ect-delta', '[[51.95,4.05],[\"north\",4.05],[51.96,4.06]]'),"
             "('b3', 'rwg', '[[51.97,4.05],[51.98,4.05],[51.98,4.06],[51.97,4.06]]')"_s);
        const QList<LocationBoundary> boundaries = readValue(m_sender->fetchLocationBoundaries());
        QCOMPARE(boundaries.size(), 2);
        QCOMPARE(boundaries[0].locationId, u"ect-delta"_s);
        // The zone after the bad one is complete with its four corners, so reading did not stop
        // halfway.
        QCOMPARE(boundaries[1].ring.size(), 4);
    }

    void openStopsOfADriverInRouteOrder()
    {
        // Inserted out of order, so the result shows real sorting. Pending, in, at_location and
        // arrived count as open, done does not. The last two rows belong to another driver and to
        // another company.
        exec(
            u"INSERT INTO planned_stops (company_id, driver_phone, location_name, sort_order, "
            u"status)"
            " VALUES ('brenmoor', '31611111111', 'C', 2, 'in'), ('brenmoor', '31611111111', 'A', "
            "0, 'pending'),"
            " ('brenmoor', '31611111111', 'B', 1, 'at_location'), ('brenmoor', '31611111111', "
            "'Done', 3, 'done'),"
            " ('brenmoor', '31622222222', 'D', 0, 'arrived'), ('other', '31611111111', 'E', 0, 'pending')"_s);
        const auto names = [](const QList<PlannedStop> &stops) {
            QStringList list;
            for (const PlannedStop &stop : stops)
                list.append(stop.locationName);
            return list;
        };
        // Company and phone are cleaned before they are compared: " BRENMOOR " finds brenmoor and
        // the spaced number finds 31611111111.
        QCOMPARE(
            names(readValue(m_sender->fetchPlannedStops(u" BRENMOOR "_s, u"+31 6 1111 1111"_s))),
            (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        // No phone names no driver: not every driver's stops.
        for (const QString &noPhone : {QString(), u" + - "_s})
            QVERIFY(readValue(m_sender->fetchPlannedStops(u"brenmoor"_s, noPhone)).isEmpty());
        // For a whole company an empty phone does mean all drivers, unlike above. D comes last
        // although its sort order is 0 like A's: the stops are grouped by driver first and put in
        // route order within each.
        QCOMPARE(names(readValue(m_sender->fetchCompanyPlannedStops(u"brenmoor"_s, {}))),
                 (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
        QCOMPARE(
            names(readValue(m_sender->fetchCompanyPlannedStops(u"brenmoor"_s, u"31622222222"_s))),
            (QStringList{u"D"_s}));
    }

    void stopIsAddedChangedAndCompleted()
    {
        DataSender::NewPlannedStop stop;
        stop.companyId = u"Brenmoor"_s;
        stop.createdBy = u"+31 6 9999"_s;
        stop.driverPhone = u"+31 6 1111 1111"_s;
        stop.locationName = u" ECT Delta "_s;
        stop.scheduledAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        QVERIFY(QCoro::waitFor(m_sender->addPlannedStop(stop)));
        // The id is fetched with SQL because addPlannedStop() reports only whether it worked.
        const QString id = scalar(u"SELECT id FROM planned_stops"_s);
        // Three columns joined without a separator: the trimmed name, the status a new stop gets,
        // and the creator's phone reduced to its digits.
        QCOMPARE(scalar(u"SELECT location_name || status || created_by FROM planned_stops"_s),
                 u"ECT Deltapending3169999"_s);

        // A change that carries nothing but the id succeeds without altering the stop.
        DataSender::PlannedStopChange change;
        change.id = id;
        QVERIFY(QCoro::waitFor(m_sender->updatePlannedStop(change)));
        change.id = u" "_s + id + u" "_s;
        // A blank status means no change, so it must not overwrite "pending". Clearing the time
        // has a flag of its own, because an unset time could not be told from one that is to stay.
        change.status = u"  "_s;
        change.clearScheduledAt = true;
        QVERIFY(QCoro::waitFor(m_sender->updatePlannedStop(change)));
        QCOMPARE(scalar(u"SELECT status FROM planned_stops"_s), u"pending"_s);
        QCOMPARE(scalar(u"SELECT scheduled_at FROM planned_stops"_s), u"<null>"_s);

        QVERIFY(QCoro::waitFor(m_sender->completePlannedStop(id)));
        // A completed stop is deleted, not kept with another status.
        QCOMPARE(count(u"SELECT count(*) FROM planned_stops"_s), 0);
        QVERIFY(!QCoro::waitFor(m_sender->completePlannedStop(u" "_s)));
    }

    void reorderAppliesTheWholeOrderOrNothing()
    {
        exec(u"INSERT INTO planned_stops (id, company_id, sort_order) VALUES (11, 'b', 5), "
             "(12, 'b', 6), (13, 'b', 7)"_s);
        // Puts ids and sort orders into one text, such as "11:5,12:6,13:7", so one comparison
        // covers the stops that must not change too.
        const QString orders
            = u"SELECT string_agg(id || ':' || sort_order, ',' ORDER BY id) FROM planned_stops"_s;
        // The sort order is the position in the given list. 13 gets 0, the blank entry uses up
        // position 1 without writing anything, and 11 gets 2. Stop 12 is not listed and keeps its
        // 6.
        QVERIFY(QCoro::waitFor(m_sender->reorderPlannedStops({u" 13 "_s, u""_s, u"11"_s})));
        QCOMPARE(scalar(orders), u"11:2,12:6,13:0"_s);

        // A malformed or twice listed id refuses the order as a whole: nothing half renumbered.
        for (const QString &bad : {u"12) or (1=1"_s, u"11"_s}) {
            // The ids before the bad one are valid and would give 12 the order 0 and 11 the order
            // 1. Since the old order is still there afterwards, the list was checked before
            // anything was written.
            QVERIFY(!QCoro::waitFor(m_sender->reorderPlannedStops({u"12"_s, u"11"_s, bad})));
            QCOMPARE(scalar(orders), u"11:2,12:6,13:0"_s);
        }
        // An empty order has nothing to do and counts as success.
        QVERIFY(QCoro::waitFor(m_sender->reorderPlannedStops({})));
    }

    // Stop 12 was completed by its driver while the planner moved the others around.
    void reorderSkipsAStopThatIsGone()
    {
        exec(u"INSERT INTO planned_stops (id, company_id, sort_order) VALUES (11, 'b', 5), "
             "(13, 'b', 7)"_s);
        // The missing stop still takes up its position: 13 gets 0, 12 would have had 1, and 11
        // gets 2. The gap does no harm, as only the order of the numbers counts.
        QVERIFY(QCoro::waitFor(m_sender->reorderPlannedStops({u"13"_s, u"12"_s, u"11"_s})));
        QCOMPARE(scalar(u"SELECT string_agg(id || ':' || sort_order, ',' ORDER BY id) FROM "
                        "planned_stops"_s),
                 u"11:2,13:0"_s);
    }

    void jamsOfTheLastSixHoursOnly()
    {
        // One row for each reason to be left out: older than six hours, no longer active, or of
        // another company. Only "recent", five hours old, passes all three.
        exec(u"INSERT INTO traffic_alerts (company_id, location_name, reported_at, active) VALUES "
             "('brenmoor', 'old', now() - interval '7 hours', true),"
             "('brenmoor', 'cleared', now() - interval '1 hour', false),"
             "('brenmoor', 'recent', now() - interval '5 hours', true),"
             "('other', 'elsewhere', now(), true)"_s);
        // With the name blank, the jam is named after its position, rounded to five decimals, and
        // its place id is made from the same numbers with hyphens.
        const QString reported = QCoro::waitFor(m_sender->reportTrafficJam(
            {u"Brenmoor"_s, u"+31 6 1111"_s, {}, u"  "_s, 50.4501, 30.5234}, 30min));
        QVERIFY(!reported.isEmpty());
        QCOMPARE(scalar(u"SELECT location_name || '|' || location_id || '|' || reported_by FROM "
                        "traffic_alerts WHERE id = "_s
                        + reported),
                 u"GPS 50.45010,30.52340|gps-50-45010-30-52340|3161111"_s);
        // The 30 minutes passed above end up as the time between report and expiry: 30 * 60 = 1800
        // seconds.
        QCOMPARE(
            count(
                u"SELECT round(extract(epoch FROM expires_at - reported_at)) FROM traffic_alerts WHERE id = "_s
                + reported),
            1800);
        const QList<TrafficJamAlert> jams = readValue(m_sender->fetchTrafficJams(u"BRENMOOR"_s));
        // The new jam and "recent", the newest first.
        QCOMPARE(jams.size(), 2);
        QCOMPARE(jams[0].id, reported);
        QCOMPARE(jams[1].locationName, u"recent"_s);
        QVERIFY(readValue(m_sender->fetchTrafficJams(u" "_s)).isEmpty());

        // Answering false ends the jam and records who cleared it, with the phone reduced to
        // digits. The jam is then no longer listed, which leaves one.
        QVERIFY(QCoro::waitFor(
            m_sender->confirmTrafficJam(u" "_s + reported + u" "_s, u"+31 6 22"_s, false)));
        QCOMPARE(scalar(u"SELECT active || '|' || cleared_by FROM traffic_alerts WHERE id = "_s
                        + reported),
                 u"false|31622"_s);
        QCOMPARE(readValue(m_sender->fetchTrafficJams(u"brenmoor"_s)).size(), 1);
        // Answering true makes a cleared jam active again and puts the confirming phone in place
        // of the first reporter's.
        QVERIFY(QCoro::waitFor(m_sender->confirmTrafficJam(reported, u"316 33"_s, true)));
        QCOMPARE(scalar(u"SELECT active || '|' || reported_by FROM traffic_alerts WHERE id = "_s
                        + reported),
                 u"true|31633"_s);
    }

    // Consent to revive holds for the moment it was given. If the pin is deleted while the point
    // waits in the queue, the replay must respect that later deletion.
    void queuedNewPointIsReplayedWithoutRevivingATombstone()
    {
        // Kept for the restart: m_root was built with this address and would not find a backend on
        // another port.
        const QString port = QString::number(m_backend->rootUrl().port());
        m_backend->stop();
        {
            // Built by root(), so it works on the same preferences as m_root. It is closed at the
            // end of the block, before the queue is flushed through m_root.
            const std::unique_ptr<AppRoot> offlineWindow = root();
            QueuedDataSender &offline = offlineWindow->dataSender();
            DataSender::NewTerminalPoint revive = point(u"entry"_s, yard);
            revive.allowReviveTombstone = true;
            // Not stored, because the backend is stopped, but kept in the queue.
            QVERIFY(!QCoro::waitFor(offline.createNewTerminal(revive)).stored);
            QCOMPARE(offline.queue().count(), 1);
            // The consent is still in the queued payload, so it has to be disregarded on replay.
            // It is not lost when the point is queued.
            QCOMPARE(offline.queue()
                         .peekAll()[0]
                         .value(u"payload"_s)
                         .toObject()
                         .value(u"allowReviveTombstone"_s),
                     QJsonValue(true));
        }
        QString why;
        QVERIFY2(m_backend->start({u"--port"_s, port}, &why), qPrintable(why));
        // Marked only now, after the point was queued, which makes the deletion the newer
        // decision.
        m_tombstones->markDeletedWithCoords({{u"ect-delta_entry"_s, yard.lat, yard.lng}},
                                            {u"ect-delta_entry"_s});
        QueuedDataSender &online = m_root->dataSender();
        QCoro::waitFor(online.flushPending());
        // The entry has left the queue and yet there is no pin: the tombstone absorbed the point,
        // as it does for any point without consent, and is still in place.
        QCOMPARE(online.queue().count(), 0);
        QCOMPARE(count(u"SELECT count(*) FROM terminals"_s), 0);
        QVERIFY(m_tombstones->snapshot().isDeleted(u"ect-delta_entry"_s));
    }
};

// The tests need an event loop for the network but no window, so the program runs without a
// graphical platform. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackendPlaces)
#include "tst_backend_places.moc"
