/*
 * Saves trips into a preference store held in memory and loads them back, one entry per driver id.
 * Some tests go through save and load together; others compare the stored text or plant their own
 * through store, so that load also meets text that save would not write. The store is shared by
 * the tests and emptied before each of them.
 */
#include "core/trips/trip_session_storage.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTripSessionStorage : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_preferences;
    VirtualClock m_clock;
    // Built from the two members above, so it must stay declared after them.
    TripSessionStorage m_storage{m_preferences, m_clock};

    // Writes the text under the driver's key without going through save.
    void store(const QString &driverId, const QString &json)
    {
        m_preferences.setString(TripSessionStorage::storageKey(driverId), json);
    }

private Q_SLOTS:
    // Several tests compare the full list of keys, so an entry left by an earlier test would make
    // them fail.
    void init()
    {
        for (const QString &key : m_preferences.keys())
            m_preferences.remove(key);
    }

    void aSavedTripLoadsAsItWas()
    {
        // The 250 ms are there to show that a saved time keeps its milliseconds.
        const QDateTime start(QDate(2026, 1, 5), QTime(7, 45, 12, 250));
        const QList<TripActionRecord> actions{
            {TripAction::shiftStart, start, u"51.95, 4.05"_s, {}, {}},
            {TripAction::swapChassis, start.addSecs(600), {}, u"CH-1 / 12"_s, u"CH-2"_s},
        };
        QVERIFY(m_storage.save(actions, u"31612345678"_s, u"1767595512250"_s, start));

        const StoredTripSession expected{actions, u"1767595512250"_s, start};
        QCOMPARE(m_storage.load(u"31612345678"_s), expected);
        QCOMPARE(m_storage.load(u"31600000000"_s), std::nullopt);
    }

    void theEntryKeepsItsKeysInTheirOrderAndItsDriverIdAsGiven()
    {
        QVERIFY(m_storage.save({}, u"+31 6 1234"_s, u"42"_s, std::nullopt));
        // The text is compared as a whole because the order of keys matters: a QJsonObject would
        // sort them and put actions first. A missing start is written as an empty string, and the
        // id keeps its plus sign and blanks in the key.
        QCOMPARE(m_preferences.string(u"trip_session_v1_+31 6 1234"_s),
                 uR"({"tripId":"42","tripStartedAt":"","actions":[]})"_s);
    }

    void nothingToKeepRemovesTheEntry()
    {
        // This first save creates the entry that the second one, with no id, start or actions, has
        // to remove.
        QVERIFY(m_storage.save({}, u"31612345678"_s, u"42"_s, std::nullopt));
        QVERIFY(m_storage.save({}, u"31612345678"_s, std::nullopt, std::nullopt));
        QVERIFY(m_preferences.keys().isEmpty());
    }

    void anEmptyDriverIdWritesAndRemovesNothing()
    {
        // An entry is planted under the bare prefix, the key an empty id would lead to. Save and
        // clear report success without touching it, and load does not read it.
        store(QString(), u"{}"_s);
        QVERIFY(m_storage.save({}, QString(), u"42"_s, m_clock.now()));
        QVERIFY(m_storage.clear(QString()));
        QCOMPARE(m_preferences.keys(), QStringList{u"trip_session_v1_"_s});
        QCOMPARE(m_storage.load(QString()), std::nullopt);
    }

    void clearRemovesTheDriversEntryOnly()
    {
        QVERIFY(m_storage.save({}, u"1"_s, u"a"_s, std::nullopt));
        QVERIFY(m_storage.save({}, u"2"_s, u"b"_s, std::nullopt));
        QVERIFY(m_storage.clear(u"1"_s));
        QCOMPARE(m_preferences.keys(), QStringList{u"trip_session_v1_2"_s});
    }

    void storedValuesLoad_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<StoredTripSession>>("loaded");
        // The expected time comes from a clock of its own, so the row relies on a default clock
        // starting at the same time as m_clock, and on no test moving m_clock.
        const QDateTime now = VirtualClock().now();
        const QDateTime at(QDate(2026, 1, 5), QTime(6, 30));
        // Empty texts load as absent values. The result is a session with nothing in it, not the
        // nullopt of an unreadable entry.
        QTest::newRow("empty id, start and actions")
            << uR"({"tripId":"","tripStartedAt":"","actions":[]})"_s
            << std::optional(StoredTripSession{});
        // The number must come back as its plain 13 digits, without an exponent or a decimal
        // point.
        QTest::newRow("id as a JSON number")
            << uR"({"tripId":1767595512250,"actions":[]})"_s
            << std::optional(StoredTripSession{.tripId = u"1767595512250"_s});
        // An action with unreadable parts is kept, not dropped: the kind becomes shiftStart, the
        // time becomes the clock's now, and the coordinates stay.
        QTest::newRow("unknown action and unreadable time")
            << uR"({"actions":[{"action":"fly","timestamp":"soon","coordinates":"1, 2"}]})"_s
            << std::optional(StoredTripSession{
                   .actions = {{TripAction::shiftStart, now, u"1, 2"_s, {}, {}}}});
        QTest::newRow("an action that is no object is skipped")
            << uR"({"tripStartedAt":"2026-01-05T06:30:00.000","actions":["couple",)"
               uR"({"action":"couple","timestamp":"2026-01-05T06:30:00.000"}]})"_s
            << std::optional(StoredTripSession{.actions = {{TripAction::couple, at, {}, {}, {}}},
                                               .tripStartedAt = at});
        // A wrong type in one field costs that field alone; the id still loads.
        QTest::newRow("actions that are no list")
            << uR"({"tripId":"7","actions":{}})"_s
            << std::optional(StoredTripSession{.tripId = u"7"_s});
        QTest::newRow("unparsable start")
            << uR"({"tripStartedAt":"yesterday"})"_s << std::optional(StoredTripSession{});
        // Only a text that is no JSON object at all, as in this row and the next two, gives no
        // session.
        QTest::newRow("not JSON") << u"trip 7"_s << std::optional<StoredTripSession>();
        QTest::newRow("not an object") << u"[1,2]"_s << std::optional<StoredTripSession>();
        QTest::newRow("empty text") << QString() << std::optional<StoredTripSession>();
    }
    void storedValuesLoad()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<StoredTripSession>, loaded);
        store(u"31612345678"_s, json);
        QCOMPARE(m_storage.load(u"31612345678"_s), loaded);
    }
};

QTEST_GUILESS_MAIN(TestTripSessionStorage)
#include "tst_trip_session_storage.moc"
