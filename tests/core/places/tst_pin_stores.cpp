/*
 * Checks how pin trust is graded and how deleted and rejected pins survive being written to
 * preferences and read back. The grading tests are plain tables of counts. Each store test builds
 * its own MemoryPreferenceStore and puts one or more pin stores on top, so the preferences are the
 * only state those stores share. A test either calls a pin store and looks at the raw lists
 * underneath, or plants raw lists and looks at the snapshot. Order matters there: a store keeps
 * its first snapshot until it writes, so planted values must be in place before the first read.
 */
#include "core/places/deleted_pins_store.h"
#include "core/places/pin_trust.h"
#include "core/places/rejected_pins_store.h"
#include "memory_preference_store.h"

#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The point that the area queries ask about; the tombstone is placed at a measured distance from
// it.
const QGeoCoordinate storeOrigin(51.95, 4.05);

DeletedPinCoord storedTombstoneAt(const QString &gateId, const QGeoCoordinate &point)
{
    return {gateId, point.latitude(), point.longitude()};
}

// A missing value and an empty list look the same through this helper. A test that must tell them
// apart asks stringList() itself, as listsOfTheWrongTypeAreKeptAside does.
QStringList storedList(const PreferenceStore &preferences, QStringView key)
{
    return preferences.stringList(key.toString()).value_or(QStringList());
}

// The record of the one value of the key kept aside as unreadable; empty when there is none.
QJsonObject keptAside(const PreferenceStore &preferences, QStringView key)
{
    // The record's key goes on after the colon, so it is found by prefix. The closing colon stops
    // a preference key that merely begins with this one from matching too.
    const QStringList kept = preferences.keys(u"unreadable_v1:"_s + key + u':');
    // Two or more records also give an empty object, so a value set aside twice fails the
    // comparisons in the tests instead of passing on the first record.
    if (kept.size() != 1)
        return {};
    return QJsonDocument::fromJson(preferences.string(kept.first()).value_or(QString()).toUtf8())
        .object();
}

} // namespace

// Qt Test runs each X_data slot first and then calls X once per row. Row values are matched to the
// columns by position and must have exactly the column's type, which is why distances are written
// 35.0 and not 35.
class TestPinStores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit close to where the grade changes. Three confirmations alone give medium, but
    // high once three distinct drivers stand behind them, and four without a rejection give high
    // with no driver counted. Three rejections pull four confirmations down to medium, while five
    // still reach high. A popularity of 5 is enough for high by itself, yet 10 does not save a pin
    // with one confirmation and three rejections.
    void trustGrades_data()
    {
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("popularity");
        QTest::addColumn<int>("rejects");
        QTest::addColumn<int>("drivers");
        QTest::addColumn<PinTrustLevel>("level");
        QTest::newRow("new pin") << 0 << 0 << 0 << 0 << PinTrustLevel::quarantine;
        QTest::newRow("two drivers, one confirmation") << 1 << 0 << 0 << 2 << PinTrustLevel::low;
        QTest::newRow("two drivers, no confirmation")
            << 0 << 0 << 0 << 2 << PinTrustLevel::quarantine;
        QTest::newRow("three confirmations") << 3 << 0 << 0 << 0 << PinTrustLevel::medium;
        QTest::newRow("popular") << 0 << 5 << 0 << 0 << PinTrustLevel::high;
        // A tie of two against two only quarantines the pin; the same two rejections against no
        // confirmation, further down, reject it.
        QTest::newRow("as many rejections as confirmations, below 3")
            << 2 << 0 << 2 << 0 << PinTrustLevel::quarantine;
        QTest::newRow("popular but rejected") << 1 << 10 << 3 << 0 << PinTrustLevel::rejected;
        QTest::newRow("five confirmations outweigh three rejections")
            << 5 << 0 << 3 << 0 << PinTrustLevel::high;
        QTest::newRow("four confirmations, three rejections")
            << 4 << 0 << 3 << 0 << PinTrustLevel::medium;
        QTest::newRow("two rejections of nothing") << 0 << 0 << 2 << 0 << PinTrustLevel::rejected;
        QTest::newRow("three distinct drivers") << 3 << 0 << 0 << 3 << PinTrustLevel::high;
        QTest::newRow("confirmations well ahead") << 4 << 0 << 0 << 0 << PinTrustLevel::high;
    }
    void trustGrades()
    {
        QFETCH(int, confirms);
        QFETCH(int, popularity);
        QFETCH(int, rejects);
        QFETCH(int, drivers);
        QFETCH(PinTrustLevel, level);
        QCOMPARE(PinTrust::level(confirms, popularity, rejects, drivers), level);
        // The overload that takes a gate must read the same four counts and agree with the plain
        // one. Designated initializers have to follow the order in which the fields are declared,
        // so popularity comes first here although the table starts with the confirmations.
        const GateDefinition gate{.popularity = popularity,
                                  .confirmCount = confirms,
                                  .rejectCount = rejects,
                                  .uniqueDrivers = drivers};
        QCOMPARE(PinTrust::level(gate), level);
    }

    // In these rows a pin goes only when it has at least two rejections and more rejections than
    // confirmations: 3 against 2 deletes, 3 against 3 does not, and a single rejection of an
    // unconfirmed pin is not enough.
    void softDeleteAfterReject_data()
    {
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("rejects");
        QTest::addColumn<bool>("softDelete");
        QTest::newRow("2 confirmed, 3 rejected") << 2 << 3 << true;
        QTest::newRow("3 confirmed, 3 rejected") << 3 << 3 << false;
        QTest::newRow("0 confirmed, 2 rejected") << 0 << 2 << true;
        QTest::newRow("0 confirmed, 1 rejected") << 0 << 1 << false;
    }
    void softDeleteAfterReject()
    {
        QFETCH(int, confirms);
        QFETCH(int, rejects);
        QFETCH(bool, softDelete);
        QCOMPARE(PinTrust::shouldSoftDeleteAfterReject(confirms, rejects), softDelete);
    }

    void newPositionReplacesTheOldOne()
    {
        MemoryPreferenceStore preferences;
        DeletedPinsStore store(preferences);
        // A position brings its gate id into the id list as well, so "b" need not be repeated in
        // the second argument. Ids are trimmed, and the blank one is dropped without making the
        // call fail.
        QVERIFY(store.markDeletedWithCoords({{u" b "_s, 51.9, 4.1}}, {u"c"_s, u"  "_s}));
        QVERIFY(store.markDeletedWithCoords({{u"b"_s, 52.0, 4.2}}, {u"a"_s}));

        // The ids are written sorted, whatever order they were added in: c and b came first, a
        // last. The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(storedList(preferences, DeletedPinsStore::idsKey),
                 (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        // One position per gate id: the second call replaces 51.9, 4.1 instead of adding an entry.
        // The exact text is compared because it is the stored format, compact JSON with the keys
        // g, lat and lng, in which 52.0 is written as 52.
        QCOMPARE(storedList(preferences, DeletedPinsStore::coordsKey),
                 QStringList{u"{\"g\":\"b\",\"lat\":52,\"lng\":4.2}"_s});
        const DeletedPinsSnapshot snapshot = store.snapshot();
        QCOMPARE(snapshot.coords, (QList<DeletedPinCoord>{{u"b"_s, 52.0, 4.2}}));
        // The id asked for is trimmed like the stored ones, and an empty id never counts as
        // deleted.
        QVERIFY(snapshot.isDeleted(u" a "));
        QVERIFY(!snapshot.isDeleted(u"d"));
        QVERIFY(!snapshot.isDeleted(u""));

        // A fresh store reads back what was written.
        DeletedPinsStore reread(preferences);
        QCOMPARE(reread.snapshot(), snapshot);
    }

    // Reading skips what it cannot use and leaves the stored list alone; the next write replaces
    // the list, and by then the old one must have been set aside.
    void unreadableTombstonesAreSetAside()
    {
        MemoryPreferenceStore preferences;
        const QString valid = u"{\"g\":\"ok\",\"lat\":51.9,\"lng\":4.1}"_s;
        // Four ways to be unreadable: a blank gate id, a latitude stored as text, a text that is
        // not JSON, and JSON that is not an object. Only the fifth entry is usable, hence "4 of 5"
        // below.
        const QStringList stored{u"{\"g\":\" \",\"lat\":1,\"lng\":2}"_s,
                                 u"{\"g\":\"text\",\"lat\":\"51.9\",\"lng\":4.1}"_s, u"not json"_s,
                                 u"[1,2]"_s, valid};
        preferences.setStringList(DeletedPinsStore::coordsKey.toString(), stored);
        preferences.setStringList(DeletedPinsStore::idsKey.toString(), {u" x "_s, u""_s});
        DeletedPinsStore store(preferences);
        QCOMPARE(store.snapshot().coords, (QList<DeletedPinCoord>{{u"ok"_s, 51.9, 4.1}}));
        // The position of "ok" does not add "ok" to the ids when it is read. The two lists are
        // loaded independently, and the pairing is made when a tombstone is marked.
        QCOMPARE(store.snapshot().ids, QSet<QString>{u"x"_s});

        // Marking an id without a position still rewrites the position list, which is what drops
        // the four unreadable entries.
        QVERIFY(store.markDeletedOne(u"y"_s));
        QCOMPARE(storedList(preferences, DeletedPinsStore::coordsKey), QStringList{valid});
        QCOMPARE(storedList(preferences, DeletedPinsStore::idsKey), (QStringList{u"x"_s, u"y"_s}));
        // The positions that could not be read are kept, with the list they came in.
        const QJsonObject kept = keptAside(preferences, DeletedPinsStore::coordsKey);
        QCOMPARE(kept.value(u"reason"_s).toString(), u"4 of 5 positions cannot be read"_s);
        QCOMPARE(kept.value(u"value"_s).toArray(), QJsonArray::fromStringList(stored));
        // One record in total: the blank entry in the id list is dropped without being set aside,
        // unlike an unreadable position.
        QCOMPARE(preferences.keys(u"unreadable_v1:"_s).size(), 1);
    }

    // A list stored as something else is kept aside before the next write replaces it.
    void listsOfTheWrongTypeAreKeptAside_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("rejection");
        QTest::newRow("tombstone ids") << DeletedPinsStore::idsKey.toString() << false;
        QTest::newRow("tombstone positions") << DeletedPinsStore::coordsKey.toString() << false;
        QTest::newRow("rejected pins") << RejectedPinsStore::gateIdsKey.toString() << true;
        QTest::newRow("rejected places") << RejectedPinsStore::locationIdsKey.toString() << true;
    }
    void listsOfTheWrongTypeAreKeptAside()
    {
        QFETCH(QString, key);
        QFETCH(bool, rejection);
        MemoryPreferenceStore preferences;
        // A plain text under a key that should hold a list. It must not be split at the comma or
        // taken for an empty list and lost.
        preferences.setString(key, u"a,b"_s);
        DeletedPinsStore tombstones(preferences);
        RejectedPinsStore rejections(preferences);
        // One write is enough for either key of a store, since both of its lists are written
        // together. Marking a pin without a position therefore also repairs the position list, and
        // rejecting a pin repairs the list of places.
        QVERIFY(rejection ? rejections.reject(u"pin"_s) : tombstones.markDeletedOne(u"pin"_s));
        QCOMPARE(keptAside(preferences, key).value(u"value"_s).toString(), u"a,b"_s);
        QCOMPARE(keptAside(preferences, key).value(u"reason"_s).toString(),
                 u"not a list of texts"_s);
        QVERIFY(preferences.stringList(key).has_value());
    }

    // The limit of the area lies between these two distances: a tombstone 35 m away is still
    // inside, one 36 m away is outside.
    void clearNearHonoursTheArea_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("35 m") << 35.0 << true;
        QTest::newRow("36 m") << 36.0 << false;
    }
    void clearNearHonoursTheArea()
    {
        QFETCH(double, meters);
        QFETCH(bool, cleared);
        MemoryPreferenceStore preferences;
        DeletedPinsStore store(preferences);
        // The tombstone lies to the north-east, so latitude and longitude both differ from the
        // origin and both have to enter the distance.
        const QGeoCoordinate tombstone = storeOrigin.atDistanceAndAzimuth(meters, 45);
        QVERIFY(store.markDeletedWithCoords({storedTombstoneAt(u"near"_s, tombstone)},
                                            {u"no-position"_s}));
        // Asked before clearing, so that isNearDeleted and clearNear are shown to use the same
        // area.
        QCOMPARE(store.snapshot().isNearDeleted(storeOrigin.latitude(), storeOrigin.longitude()),
                 cleared);

        // The call succeeds in both rows, so true does not mean that something was cleared.
        QVERIFY(store.clearNear(storeOrigin.latitude(), storeOrigin.longitude()));
        // Clearing by area removes the id together with its position. An id left behind would keep
        // the pin deleted with no place to clear it from.
        QCOMPARE(store.snapshot().isDeleted(u"near"), !cleared);
        QCOMPARE(store.snapshot().coords.isEmpty(), cleared);
        // A tombstone without a position is never cleared by area.
        QVERIFY(store.snapshot().isDeleted(u"no-position"));
        QCOMPARE(DeletedPinsStore(preferences).snapshot(), store.snapshot());
    }

    void clearDeletedRemovesIdsAndPositions()
    {
        MemoryPreferenceStore preferences;
        DeletedPinsStore store(preferences);
        QVERIFY(store.markDeletedWithCoords({{u"a"_s, 51.9, 4.1}, {u"b"_s, 51.8, 4.0}}, {}));
        // The id is trimmed before it is looked up, and an id that was never deleted is ignored
        // without making the call fail.
        QVERIFY(store.clearDeleted({u" a"_s, u"unknown"_s}));
        QCOMPARE(store.snapshot().ids, QSet<QString>{u"b"_s});
        QCOMPARE(store.snapshot().coords, (QList<DeletedPinCoord>{{u"b"_s, 51.8, 4.0}}));
        QVERIFY(!store.snapshot().isNearDeleted(51.9, 4.1));
    }

    // The first snapshot is kept. The list planted afterwards goes past the store, so the store
    // goes on answering from what it read.
    void snapshotIsReadOnce()
    {
        MemoryPreferenceStore preferences;
        DeletedPinsStore store(preferences);
        QVERIFY(store.snapshot().ids.isEmpty());
        preferences.setStringList(DeletedPinsStore::idsKey.toString(), {u"elsewhere"_s});
        QVERIFY(store.snapshot().ids.isEmpty());
    }

    // Another window of the program tombstoned a pin after this store was read: a write here
    // keeps that tombstone instead of overwriting it with an old snapshot.
    void writesKeepOtherWindowsTombstones()
    {
        MemoryPreferenceStore preferences;
        DeletedPinsStore here(preferences);
        // This read is needed: it fills the snapshot of this store before the other one writes.
        // Without it the store would load the newer list anyway and the test would prove nothing.
        QVERIFY(here.snapshot().ids.isEmpty());
        {
            DeletedPinsStore otherWindow(preferences);
            QVERIFY(otherWindow.markDeletedWithCoords({{u"theirs"_s, 51.9, 4.1}}, {}));
        }
        // The write starts from the stored lists, not from the kept snapshot, and then refreshes
        // the snapshot. That is why "theirs" and its position show up here at once.
        QVERIFY(here.markDeletedOne(u"mine"_s));
        QCOMPARE(here.snapshot().ids, (QSet<QString>{u"mine"_s, u"theirs"_s}));
        QCOMPARE(here.snapshot().coords.size(), 1);
    }

    // A pin is ignored when either its own id or its place id is rejected. Rejecting pin-1 says
    // nothing about its place, so pin-2 stays visible. Ids are trimmed, place ids also compare
    // without regard to case, and two empty ids match nothing.
    void rejectedPins_data()
    {
        QTest::addColumn<QString>("gateId");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("rejected pin") << u" pin-1 "_s << QString() << true;
        QTest::newRow("other pin of the place") << u"pin-2"_s << u"ect"_s << false;
        QTest::newRow("place stored in capitals") << QString() << u"Euromax"_s << true;
        QTest::newRow("place in capitals asked") << u"pin-3"_s << u" EUROMAX "_s << true;
        QTest::newRow("nothing given") << QString() << QString() << false;
    }
    void rejectedPins()
    {
        QFETCH(QString, gateId);
        QFETCH(QString, locationId);
        QFETCH(bool, ignored);
        MemoryPreferenceStore preferences;
        // Planted raw, with a trailing blank, capitals and a blank entry, and before the store is
        // built, so that the store itself has to tidy them.
        preferences.setStringList(RejectedPinsStore::locationIdsKey.toString(),
                                  {u"EUROMAX "_s, u" "_s, u"apm"_s});
        RejectedPinsStore store(preferences);
        QVERIFY(store.reject(u" pin-1"_s));
        // A blank id reports success but adds nothing; the stored list below holds pin-1 alone.
        QVERIFY(store.reject(u"  "_s));
        QCOMPARE(store.snapshot().isGateIgnored(gateId, locationId), ignored);
        QCOMPARE(RejectedPinsStore(preferences).snapshot(), store.snapshot());
        QCOMPARE(storedList(preferences, RejectedPinsStore::gateIdsKey), QStringList{u"pin-1"_s});
        // The place list is honoured and written back as read, in its stored form.
        QCOMPARE(storedList(preferences, RejectedPinsStore::locationIdsKey),
                 (QStringList{u"apm"_s, u"euromax"_s}));
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include must follow
// the class, because a class with Q_OBJECT declared in a .cpp file has its meta-object code
// compiled there.
QTEST_GUILESS_MAIN(TestPinStores)
#include "tst_pin_stores.moc"
