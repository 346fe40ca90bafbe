/*
 * Checks how place names are joined into alias groups, kept apart as declared different, and
 * proposed as duplicates. The registry reduces names to keys, answers samePlace from its groups in
 * memory and writes groups and pairs to the preference store as JSON. The tests look at both
 * sides: the answers, and the stored text. A second registry on the same store stands for a
 * restart and knows nothing until ensureLoaded is called. The last test builds the whole
 * application root to show that GateLoader asks the registry.
 */
#include "core/app/app_root.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_registry.h"
#include "memory_preference_store.h"
#include "test_root.h"

#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QGeoCoordinate aliasYard(51.95, 4.05);

// The pin name is built from the place id, so a test that looks for a display name such as Alpha
// Quay relies on it reducing to the same key as alpha-quay.
GateDefinition pinAt(const QString &locationId, double metersNorth)
{
    const QGeoCoordinate at = aliasYard.atDistanceAndAzimuth(metersNorth, 0);
    return {.gateId = locationId + u"_entry"_s,
            .name = locationId + u" — В'їзд"_s,
            .lat = at.latitude(),
            .lng = at.longitude(),
            .locationId = locationId};
}

} // namespace

// The alias groups of place names, the pairs declared different, and the duplicate proposals.
class TestLocationAliasRegistry : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;

    // A const unique_ptr still gives access to a mutable object, so the const helpers below and
    // the tests can share this accessor.
    [[nodiscard]] MemoryPreferenceStore &store() const { return *m_prefs; }

    // Reads the groups back from the store and not from the registry, which proves that they were
    // written. A missing or unreadable value shows up as an empty object.
    [[nodiscard]] QJsonObject storedGroups() const
    {
        const QString text
            = store().string(LocationAliasRegistry::groupsKey.toString()).value_or(QString());
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }
    // Returns the raw text, so the tests pin down the exact stored form, including the order
    // inside a pair.
    [[nodiscard]] QString storedPairs() const
    {
        return store()
            .string(LocationAliasRegistry::differentPairsKey.toString())
            .value_or(QString());
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so groups and pairs from one case cannot
    // reach the next.
    void init() { m_prefs = std::make_unique<MemoryPreferenceStore>(); }

    void equalKeysAreOnePlaceWithoutAGroup()
    {
        const LocationAliasRegistry registry(store());
        // Both names reduce to the key delta1, because case, hyphens and spaces do not count.
        QVERIFY(registry.samePlace(u"Delta-1", u"delta 1"));
        QVERIFY(!registry.samePlace(u"", u""));
        // Names without letters or digits have an empty key. Such names are never one place, not
        // even when they are equal, or all of them would collapse into one.
        QVERIFY(!registry.samePlace(u"—", u"!"));
        // One name containing the other is a reason to propose a merge, but not enough to treat
        // them as the same place.
        QVERIFY(!registry.samePlace(u"RWG", u"RWG Terminal"));
        QVERIFY(registry.aliasesFor(u"RWG").isEmpty());
    }

    void mergedNamesAreOnePlaceAndStoredUnderThePrimary()
    {
        LocationAliasRegistry registry(store());
        registry.mergeAsSame({u"RWG Terminal"_s, u" RWG "_s}, u"RWG Terminal"_s);
        QVERIFY(registry.samePlace(u"rwg", u"RWG-terminal"));
        QVERIFY(registry.samePlace(u"RWG Terminal", u"rwg"));
        QVERIFY(!registry.samePlace(u"rwg", u"Euromax"));
        // The group is stored under the key of the primary name, with the names trimmed and
        // sorted. The primary is listed among them.
        QCOMPARE(storedGroups(),
                 QJsonObject({{u"rwgterminal"_s, QJsonArray{u"RWG"_s, u"RWG Terminal"_s}}}));
        // The result also includes the group key rwgterminal, which is not in the stored list.
        QCOMPARE(registry.aliasesFor(u"rwg"),
                 (QStringList{u"RWG Terminal"_s, u"RWG"_s, u"rwgterminal"_s}));

        LocationAliasRegistry restarted(store());
        QVERIFY(!restarted.samePlace(u"rwg", u"RWG Terminal")); // memory only until loaded
        restarted.ensureLoaded();
        QVERIFY(restarted.samePlace(u"rwg", u"RWG Terminal"));
    }

    void mergingTakesInTheGroupANameHeads()
    {
        LocationAliasRegistry registry(store());
        registry.mergeAsSame({u"Euromax"_s, u"EMX"_s}, u"Euromax"_s);
        // The name euromax has the key that heads the first group. The whole group therefore
        // moves, and EMX follows although this call does not mention it. The old entry has to
        // leave the store, or EMX would belong to two groups.
        registry.mergeAsSame({u"Maasvlakte 2"_s, u"euromax"_s}, u"Maasvlakte 2"_s);
        QVERIFY(registry.samePlace(u"EMX", u"Maasvlakte 2"));
        QCOMPARE(storedGroups().keys(), QStringList{u"maasvlakte2"_s});
        // Spellings that differ in case are kept as separate aliases. The sort is case sensitive,
        // so euromax comes last, after the names with capitals.
        QCOMPARE(storedGroups().value(u"maasvlakte2").toArray(),
                 (QJsonArray{u"EMX"_s, u"Euromax"_s, u"Maasvlakte 2"_s, u"euromax"_s}));
    }

    void primaryWithoutAKeyMergesNothing()
    {
        LocationAliasRegistry registry(store());
        // Both primaries reduce to an empty key. If that were accepted as a group key, the two
        // calls would meet under it and make ECT and RWG one place.
        registry.mergeAsSame({u"ECT"_s, u"—"_s}, u"—"_s);
        registry.mergeAsSame({u"RWG"_s, u"!!"_s}, u"!!"_s);
        QVERIFY(!registry.samePlace(u"ECT", u"RWG"));
        QVERIFY(storedGroups().isEmpty());
    }

    void laterGroupWinsAKeyTwoGroupsClaim()
    {
        LocationAliasRegistry registry(store());
        // Both groups claim Delta, but a name can answer for one place only. The later group gets
        // it, and Delta no longer matches the first group.
        registry.importRemote({{u"ect-delta"_s, {u"Delta"_s}}, {u"euromax"_s, {u"Delta"_s}}});
        QVERIFY(registry.samePlace(u"Delta", u"Euromax"));
        QVERIFY(!registry.samePlace(u"Delta", u"ECT Delta"));
        // Pulled groups are not merged with each other: both stay.
        QCOMPARE(storedGroups().keys(), (QStringList{u"ectdelta"_s, u"euromax"_s}));
    }

    void remoteGroupsTakeTheirNameAndAliases()
    {
        LocationAliasRegistry registry(store());
        // The group name is trimmed and joins its own aliases, and the blank alias is dropped. The
        // second group has a name without a key, so it is skipped together with its alias.
        registry.importRemote(
            {{u" rwg-terminal "_s, {u"RWG"_s, u"  "_s, u"Rotterdam World Gateway"_s}},
             {u"—"_s, {u"Nowhere"_s}}});
        QVERIFY(registry.samePlace(u"Rotterdam World Gateway", u"rwg"));
        QCOMPARE(
            storedGroups(),
            QJsonObject({{u"rwgterminal"_s,
                          QJsonArray{u"RWG"_s, u"Rotterdam World Gateway"_s, u"rwg-terminal"_s}}}));
    }

    void mapNameAndTypedNameJoinTheNewPlace()
    {
        LocationAliasRegistry registry(store());
        registry.recordOsmAndUserNames(u"Waalhaven Oost"_s, u"Waalhaven Container Depot"_s,
                                       u" WHO "_s);
        // The map name and the typed name are linked to each other through the place they both
        // join.
        QVERIFY(registry.samePlace(u"WHO", u"Waalhaven Container Depot"));
        // The first name has no key, so nothing is recorded, although the other two names would be
        // usable.
        registry.recordOsmAndUserNames(u"?"_s, u"Something"_s, u"Other"_s);
        QVERIFY(!registry.samePlace(u"Something", u"Other"));
    }

    void storedValuesThatCannotBeReadAreSkipped_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<bool>("rwgIsEuromax");
        QTest::addColumn<bool>("suggested");
        // The stored pair says that ECT and ECT Delta differ, so the last column is false whenever
        // the pairs could be read. Groups and pairs are read independently: a broken value loses
        // its own content but not that of the other.
        QTest::newRow("both readable")
            << u"{\"euromax\":[\"RWG\"]}"_s << u"[\"ect|ectdelta\"]"_s << true << false;
        QTest::newRow("groups broken")
            << u"{\"euromax\":"_s << u"[\"ect|ectdelta\"]"_s << false << false;
        QTest::newRow("pairs broken")
            << u"{\"euromax\":[\"RWG\"]}"_s << u"nonsense"_s << true << true;
        // The JSON is valid here, but the group holds a string instead of a list and is skipped.
        // The pairs are empty, so the proposal appears.
        QTest::newRow("group not a list")
            << u"{\"euromax\":\"RWG\"}"_s << QString() << false << true;
    }
    void storedValuesThatCannotBeReadAreSkipped()
    {
        QFETCH(QString, groups);
        QFETCH(QString, pairs);
        QFETCH(bool, rwgIsEuromax);
        QFETCH(bool, suggested);
        // The raw text goes into the store before ensureLoaded runs, because loading is the step
        // under test.
        store().setString(LocationAliasRegistry::groupsKey.toString(), groups);
        store().setString(LocationAliasRegistry::differentPairsKey.toString(), pairs);
        LocationAliasRegistry registry(store());
        registry.ensureLoaded();
        QCOMPARE(registry.samePlace(u"RWG", u"Euromax"), rwgIsEuromax);
        // The proposal is used as a probe: it disappears only when the stored pair was understood.
        const QStringList proposed = registry.suggestDuplicates({u"ECT Delta"_s}, {}, u"ECT"_s);
        QCOMPARE(!proposed.isEmpty(), suggested);
    }

    void differentPlacesAreNeverProposedAgain()
    {
        LocationAliasRegistry registry(store());
        QCOMPARE(registry.suggestDuplicates({u"RWG Terminal"_s}, {}, u"RWG"_s),
                 QStringList{u"RWG Terminal"_s});
        registry.rememberDifferentPlaces(u"RWG Terminal"_s, u"rwg"_s);
        // The two keys are sorted before they are joined, so the pair reads rwg first although the
        // call named the terminal first. One entry therefore covers both directions, as the next
        // two checks show.
        QCOMPARE(storedPairs(), u"[\"rwg|rwgterminal\"]"_s);
        QVERIFY(registry.suggestDuplicates({u"RWG Terminal"_s}, {}, u"RWG"_s).isEmpty());
        QVERIFY(registry.suggestDuplicates({u"RWG"_s}, {}, u"RWG Terminal"_s).isEmpty());
        // A name without a key cannot form a pair, and the stored text stays as it was.
        registry.rememberDifferentPlaces(u"—"_s, u"RWG"_s);
        QCOMPARE(storedPairs(), u"[\"rwg|rwgterminal\"]"_s);
    }

    void duplicateProposals_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("proposed");
        QTest::newRow("short form") << QStringList{u"Euromax"_s, u"RWG Terminal"_s} << u"RWG"_s
                                    << QStringList{u"RWG Terminal"_s};
        // The names differ just in their number, which marks two units of one site and not two
        // spellings.
        QTest::newRow("another numbered unit")
            << QStringList{u"ECT 1"_s} << u"ECT 2"_s << QStringList();
        // The shared word Delta is not enough when the remaining words name different functions.
        QTest::newRow("another function")
            << QStringList{u"Delta Parking"_s} << u"Delta Gate"_s << QStringList();
        QTest::newRow("two characters") << QStringList{u"RWG"_s} << u"RW"_s << QStringList();
        QTest::newRow("a role word")
            << QStringList{u"Parking Noord"_s} << u"parking"_s << QStringList();
        QTest::newRow("candidate a role word")
            << QStringList{u"Gate In"_s, u"entry"_s} << u"Gate Inn"_s << QStringList();
        // The keys are equal, so the two are already one place and there is nothing to propose.
        QTest::newRow("the name itself") << QStringList{u" rwg "_s} << u"RWG"_s << QStringList();
        QTest::newRow("too different")
            << QStringList{u"North Quay"_s} << u"South Quay"_s << QStringList();
        // The proposal is the candidate with its role word removed, so the returned text need not
        // occur in the list of existing names.
        QTest::newRow("shown without its role words")
            << QStringList{u"Euromax parking"_s} << u"Euromax Terminal"_s
            << QStringList{u"Euromax"_s};
        // Without its role word the candidate reads the same as the new name, so proposing it
        // would be pointless.
        QTest::newRow("shown as the name itself")
            << QStringList{u"Euromax parking"_s} << u"Euromax"_s << QStringList();
        // Delta is last in the list but wholly contained in the new name, so it pushes out the two
        // that merely share a word with it.
        QTest::newRow("contained name beats weak ones")
            << QStringList{u"Delta Noord"_s, u"Delta Zuid"_s, u"Delta"_s} << u"ECT Delta"_s
            << QStringList{u"Delta"_s};
        // Both candidates score the same against RWG, and the one listed first is returned alone.
        QTest::newRow("tie keeps the earlier")
            << QStringList{u"RWG Nord"_s, u"RWG Zuid"_s} << u"RWG"_s << QStringList{u"RWG Nord"_s};
    }
    void duplicateProposals()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, newName);
        QFETCH(QStringList, proposed);
        const LocationAliasRegistry registry(store());
        // The pin list is empty, so the name score alone decides in this table.
        QCOMPARE(registry.suggestDuplicates(existing, {}, newName), proposed);
    }

    void namesKnownAsOnePlaceAreNotProposed()
    {
        LocationAliasRegistry registry(store());
        const QStringList existing{u"RWG Terminal"_s, u"RWG Gateway"_s};
        QCOMPARE(registry.suggestDuplicates(existing, {}, u"RWG"_s),
                 QStringList{u"RWG Terminal"_s});
        registry.mergeAsSame({u"RWG"_s, u"RWG Terminal"_s}, u"RWG"_s);
        // Once RWG Terminal is known as the same place it drops out, and the candidate it had been
        // hiding comes forward.
        QCOMPARE(registry.suggestDuplicates(existing, {}, u"RWG"_s), QStringList{u"RWG Gateway"_s});
        // The pulled group has the same key as the local one. The empty result shows that it adds
        // to that group: had it replaced it, RWG Terminal would be proposed again.
        registry.importRemote({{u"rwg"_s, {u"rwg gateway"_s}}});
        QVERIFY(registry.suggestDuplicates(existing, {}, u"RWG"_s).isEmpty());
    }

    void pinsDecideByWhereTheNamesLie()
    {
        const LocationAliasRegistry registry(store());
        // "Alpha Quay" and "Quay Beta" score 0.2 by name: next door they are proposed, far apart
        // not.
        const QList<GateDefinition> near{pinAt(u"alpha-quay"_s, 0), pinAt(u"quay-beta"_s, 120)};
        QCOMPARE(registry.suggestDuplicates({u"Quay Beta"_s}, near, u"Alpha Quay"_s),
                 QStringList{u"Quay Beta"_s});
        // The names are unchanged and just the distance grows from 120 m to 3000 m, so the
        // position alone withdraws the proposal.
        const QList<GateDefinition> far{pinAt(u"alpha-quay"_s, 0), pinAt(u"quay-beta"_s, 3000)};
        QVERIFY(registry.suggestDuplicates({u"Quay Beta"_s}, far, u"Alpha Quay"_s).isEmpty());
        // With pins but none of these names, the name score alone counts: RWG Terminal at 0.75.
        QCOMPARE(registry.suggestDuplicates({u"RWG Terminal"_s}, far, u"RWG"_s),
                 QStringList{u"RWG Terminal"_s});
    }

    void rootInstallsTheRegistryAsTheSamePlaceHook()
    {
        const auto root
            = TestRoot{.backend = QUrl(u"http://127.0.0.1:9"_s), .anonKey = u"key"_s}.build();
        const GateLoader &places = root->places();
        // Establishes that the keys do not match by spelling, so the match after the merge can
        // come only from the registry.
        QVERIFY(!places.locationKeysMatch(u"euromax", u"maasvlakte-2"));
        // The merge is made after the root was built and takes effect at once, so the hook must
        // ask the live registry and not a copy of its groups.
        root->locationAliases().mergeAsSame({u"Euromax"_s, u"Maasvlakte 2"_s}, u"Euromax"_s);
        QVERIFY(places.locationKeysMatch(u"euromax", u"maasvlakte-2"));
        // Neither key belongs to the group. The match comes from the display names, which must be
        // put to the hook as well.
        QVERIFY(places.locationKeysMatch(u"emx", u"terminal-7", u"Euromax", u"Maasvlakte 2"));
        QVERIFY(!places.locationKeysMatch(u"euromax", u"rwg"));
        // The strict test never asks beyond spelling.
        QVERIFY(!GateLoader::locationKeysMatchStrict(u"euromax", u"maasvlakte-2", u"Euromax"));
    }
};

// The root built in the last test needs an application object, which this macro creates without a
// GUI.
QTEST_GUILESS_MAIN(TestLocationAliasRegistry)
#include "tst_location_alias_registry.moc"
