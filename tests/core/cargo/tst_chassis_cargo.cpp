/*
 * Checks two pieces that meet when a truck couples to a chassis: a cache that writes the chassis's
 * cargo as JSON into a preference store, and a decision that weighs the trip's container against
 * the remembered one. The cache tests share one in-memory store, which init() empties before each
 * test and data row, and they read results both through the cache and from the raw JSON. The merge
 * rows need neither store nor clock: each hands decide() its input and compares the whole
 * decision.
 */
#include "core/cargo/chassis_cargo_cache.h"
#include "core/cargo/chassis_container_merge.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

using Parked = ChassisCargoCache::Parked;
using Cargo = ChassisCargoCache::Cargo;
using Outcome = ChassisContainerMergeOutcome;

// The container and seal remembered per parked chassis, and what coupling does with them and
// the trip's own.
class TestChassisCargo : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_prefs;
    VirtualClock m_clock;
    // Takes the store and the clock in its initialiser, so both must stay declared before it:
    // members are initialised in declaration order.
    ChassisCargoCache m_cache{m_prefs, m_clock};

    [[nodiscard]] QJsonObject stored(const QString &key) const
    {
        // A missing key or text that is not JSON ends as an empty object, so a caller gets empty
        // strings and a failed comparison instead of a crash.
        return QJsonDocument::fromJson(m_prefs.string(key).value_or(QString()).toUtf8()).object();
    }

private Q_SLOTS:
    // QTest runs the test functions on one object, so entries would otherwise leak into the next
    // test and spoil the key count in nothingToRememberLeavesTheOldEntry().
    void init()
    {
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
    }

    void anEntryIsKeptUnderThePlate()
    {
        // Outer blanks are trimmed from each value, and plate, board number, container and seal
        // are upper-cased: " ob-12-cd " becomes OB-12-CD in the key as well as in the entry.
        m_cache.save({u" ob-12-cd "_s, u"c 12"_s}, u" abcu1234560 "_s, u" ml-44 "_s,
                     u" 51.9, 4.1 "_s);
        const QJsonObject entry = stored(u"chassis_cargo_v1_OB-12-CD"_s);
        QCOMPARE(entry[u"container"].toString(), u"ABCU1234560"_s);
        QCOMPARE(entry[u"seal"].toString(), u"ML-44"_s);
        QCOMPARE(entry[u"chassisPlate"].toString(), u"OB-12-CD"_s);
        QCOMPARE(entry[u"chassisInternal"].toString(), u"C 12"_s);
        QCOMPARE(entry[u"coordinates"].toString(), u"51.9, 4.1"_s);
        // The time comes from the virtual clock, which nothing here advances, so it can be
        // compared literally.
        QCOMPARE(entry[u"updatedAt"].toString(), u"2026-01-05T08:00:00.000"_s);
        QCOMPARE(m_cache.loadFull({u"OB-12-CD"_s, {}}),
                 Parked(u"ABCU1234560"_s, u"51.9, 4.1"_s, u"ML-44"_s));
        // The asked plate is normalised like the saved one. The board number given here agrees
        // with the stored C 12; the call above shows that it may also be left out.
        QCOMPARE(m_cache.load({u"ob-12-cd"_s, u"C 12"_s}), Cargo(u"ABCU1234560"_s, u"ML-44"_s));
        m_cache.clear({u"OB-12-CD"_s, {}});
        QCOMPARE(m_cache.load({u"OB-12-CD"_s, {}}), std::nullopt);
    }

    void withoutAPlateTheBoardNumberIsTheKey()
    {
        m_cache.save({{}, u"c 12"_s}, u"ABCU1234560"_s, {});
        QVERIFY(m_prefs.string(u"chassis_cargo_v1_C 12"_s));
        QVERIFY(m_cache.load({{}, u"C 12"_s}));
        // Once the plate is known the key is the plate, and nothing is stored under it.
        QCOMPARE(m_cache.load({u"OB-12-CD"_s, u"C 12"_s}), std::nullopt);
    }

    void aParkingPlaceAloneIsRememberedButCarriesNoCargo()
    {
        m_cache.save({u"OB-12-CD"_s, {}}, {}, {}, u"51.9, 4.1"_s);
        QCOMPARE(m_cache.load({u"OB-12-CD"_s, {}}), std::nullopt);
        QCOMPARE(m_cache.loadFull({u"OB-12-CD"_s, {}}), Parked({}, u"51.9, 4.1"_s, {}));
    }

    void nothingToRememberLeavesTheOldEntry()
    {
        m_cache.save({u"OB-12-CD"_s, {}}, u"ABCU1234560"_s, {});
        // Container and place are both blank, so nothing is written, and the seal S1 is not added
        // to the earlier entry either.
        m_cache.save({u"OB-12-CD"_s, {}}, u"  "_s, u"S1"_s, u" "_s);
        QCOMPARE(m_cache.load({u"OB-12-CD"_s, {}}), Cargo(u"ABCU1234560"_s, {}));
        // With neither plate nor board number there is no key: saving adds nothing, clearing
        // removes nothing, and the entry of OB-12-CD remains the only one.
        m_cache.save({{}, {}}, u"ABCU1234560"_s, {});
        m_cache.clear({{}, {}});
        QCOMPARE(m_prefs.keys().size(), 1);
    }

    void damagedOrForeignEntriesReadAsNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("askedInternal");
        QTest::newRow("not JSON") << u"{container"_s << QString();
        QTest::newRow("not an object") << u"[1, 2]"_s << QString();
        // One field of the wrong type discards the whole entry, although its container is
        // readable.
        QTest::newRow("a number where text belongs")
            << u"{\"container\": \"ABCU1234560\", \"seal\": 7}"_s << QString();
        QTest::newRow("another board number")
            << u"{\"container\": \"ABCU1234560\", \"chassisInternal\": \"C 99\"}"_s << u"c 12"_s;
        QTest::newRow("no container and no place")
            << u"{\"container\": \"\", \"coordinates\": \" \"}"_s << QString();
    }
    void damagedOrForeignEntriesReadAsNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QString, askedInternal);
        m_prefs.setString(u"chassis_cargo_v1_OB-12-CD"_s, entry);
        QCOMPARE(m_cache.loadFull({u"OB-12-CD"_s, askedInternal}), std::nullopt);
        // Reading only ignores such an entry; it does not delete it from the store.
        QVERIFY(m_prefs.string(u"chassis_cargo_v1_OB-12-CD"_s));
    }

    void mergeOnCoupling_data()
    {
        QTest::addColumn<ChassisContainerMerge::Sides>("sides");
        QTest::addColumn<ChassisContainerMergeDecision>("decision");
        using Sides = ChassisContainerMerge::Sides;
        // Sides lists the trip's container and seal, then the remembered pair. Seals without any
        // container count for nothing, so the decision stays the default one.
        QTest::newRow("nothing anywhere")
            << Sides{u" "_s, u"S1"_s, {}, u"S2"_s} << ChassisContainerMergeDecision{};
        QTest::newRow("only the trip's, upper-cased")
            << Sides{u"abcu1234560"_s, u"s1"_s, {}, u"s2"_s}
            << ChassisContainerMergeDecision{Outcome::keepTrip, u"ABCU1234560"_s, u"S1"_s, {}, {}};
        QTest::newRow("only the remembered one: asked")
            << Sides{{}, u"S1"_s, u"abcu1234560"_s, u"s2"_s}
            << ChassisContainerMergeDecision{Outcome::askTakeDb, {}, {}, u"ABCU1234560"_s, u"S2"_s};
        QTest::newRow("only the remembered one: taken")
            << Sides{{}, {}, u"ABCU1234560"_s, u"S2"_s, true}
            << ChassisContainerMergeDecision{Outcome::takeDb, {}, {}, u"ABCU1234560"_s, u"S2"_s};
        // Separators do not make containers differ. The trip has no seal of its own here, so the
        // remembered S2 fills the gap.
        QTest::newRow("the same two, written differently")
            << Sides{u"ABCU1234560, TGHU7654321"_s, {}, u"ABCU1234560TGHU7654321"_s, u"S2"_s}
            << ChassisContainerMergeDecision{Outcome::keepTrip, u"ABCU1234560, TGHU7654321"_s,
                                             u"S2"_s, u"ABCU1234560TGHU7654321"_s, u"S2"_s};
        QTest::newRow("the same one keeps the trip's seal")
            << Sides{u"ABCU1234560"_s, u"S1"_s, u"ABCU1234560"_s, u"S2"_s}
            << ChassisContainerMergeDecision{Outcome::keepTrip, u"ABCU1234560"_s, u"S1"_s,
                                             u"ABCU1234560"_s, u"S2"_s};
        // The trailing true, which turned asking into taking when the trip had no container, does
        // not settle a conflict: two different containers are still asked about.
        QTest::newRow("two different ones")
            << Sides{u"ABCU1234560"_s, {}, u"TGHU7654321"_s, u"S2"_s, true}
            << ChassisContainerMergeDecision{
                   Outcome::askConflict, u"ABCU1234560"_s, {}, u"TGHU7654321"_s, u"S2"_s};
    }
    void mergeOnCoupling()
    {
        QFETCH(ChassisContainerMerge::Sides, sides);
        QFETCH(ChassisContainerMergeDecision, decision);
        QCOMPARE(ChassisContainerMerge::decide(sides), decision);
    }
};

QTEST_GUILESS_MAIN(TestChassisCargo)
#include "tst_chassis_cargo.moc"
