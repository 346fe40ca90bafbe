/*
 * Tests how place names are suggested and how a picked name becomes a location id and a list of
 * firms. Qt Test runs all slots on one object, so init() replaces the in-memory preference store
 * before each test and nothing remembered reaches the next one. The suggestion tests drive a
 * service over that store and read the result both through the service and straight from its key,
 * which tells a list in memory from a saved one. The picking tests need no store: they build
 * firms, gates and name lists by hand and pass them on with a GateLoader.
 */
#include "core/places/gate_loader.h"
#include "core/places/location_firms_helper.h"
#include "core/places/place_pick_lists.h"
#include "core/places/terminal_suggestions_service.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;

namespace {

// Counting starts at 1, so a prefix of "Place" and a count of 3 give "Place 1", "Place 2", "Place
// 3". The tests on limits and order rely on these ends to see which names were kept.
QStringList numbered(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + u' ' + QString::number(i));
    return names;
}

// The default popularity of 1 lets a test raise a single firm above the others, or leave firms
// tied.
LocationFirm firm(const QString &id, const QString &locationId, const QString &name,
                  int popularity = 1)
{
    return {.firmId = id, .locationId = locationId, .firmName = name, .popularity = popularity};
}

// The id is built from the location alone, so two gates made for one location would share it. The
// coordinates are the same for every gate; a result here can't depend on position.
GateDefinition gate(const QString &locationId, const QString &name)
{
    return {.gateId = locationId + u"_entry"_s,
            .name = name,
            .lat = 51.9,
            .lng = 4.1,
            .locationId = locationId};
}

} // namespace

// The place names offered while typing, and the place and firms behind a picked name.
class TestPlaceSuggestions : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;

    // Reads the preference directly and not through the service, so it shows what was really
    // saved. A key that was never written reads as an empty list.
    [[nodiscard]] QStringList stored() const
    {
        return m_prefs->stringList(TerminalSuggestionsService::rememberedKey.toString())
            .value_or(QStringList());
    }

private Q_SLOTS:
    void init() { m_prefs = std::make_unique<MemoryPreferenceStore>(); }

    void rememberedNamesAreReadOnceAndWrittenThrough()
    {
        m_prefs->setStringList(TerminalSuggestionsService::rememberedKey.toString(),
                               {u"rwg"_s, u"Euromax"_s});
        TerminalSuggestionsService suggestions(*m_prefs);
        // Building the service must not read the store yet: the list in memory stays empty until
        // localNames() asks for it.
        QVERIFY(suggestions.memoryNames().isEmpty());
        QCOMPARE(suggestions.localNames(), (QStringList{u"rwg"_s, u"Euromax"_s}));
        // The store is emptied behind the service's back. The names still being there afterwards
        // shows that they were kept from the first read.
        m_prefs->setStringList(TerminalSuggestionsService::rememberedKey.toString(), {});
        QCOMPARE(suggestions.memoryNames(), (QStringList{u"rwg"_s, u"Euromax"_s}));

        // The name is trimmed and matched without regard to case, and the new spelling replaces
        // the old one: "rwg" becomes "RWG" instead of standing beside it.
        suggestions.remember(u"  RWG "_s);
        QCOMPARE(suggestions.localNames(), (QStringList{u"RWG"_s, u"Euromax"_s}));
        // The store was emptied above, so "Euromax" can only have come from memory: the whole list
        // is written back, not just the new name.
        QCOMPARE(stored(), (QStringList{u"RWG"_s, u"Euromax"_s}));
        suggestions.remember(u"   "_s);
        QCOMPARE(stored(), (QStringList{u"RWG"_s, u"Euromax"_s}));
    }

    void fiftyFirstNamePushesTheOldestOut()
    {
        TerminalSuggestionsService suggestions(*m_prefs);
        // The newest name goes first. After 51 calls "Place 51" leads, and "Place 1" has been
        // dropped to keep the list at 50.
        for (const QString &name : numbered(u"Place"_s, 51))
            suggestions.remember(name);
        const QStringList names = stored();
        QCOMPARE(names.size(), 50);
        QCOMPARE(names.first(), u"Place 51"_s);
        QCOMPARE(names.last(), u"Place 2"_s);
    }

    void visitedPlacesGoInFront()
    {
        TerminalSuggestionsService suggestions(*m_prefs);
        suggestions.remember(u"Euromax"_s);
        suggestions.remember(u"RWG"_s);
        // The list before this call is RWG, Euromax. Of the visited names the blank one and the
        // repeated "ect delta" are dropped, "ECT Delta" is trimmed, and "rwg" takes the place of
        // the remembered "RWG". "Euromax" then follows the visited names.
        suggestions.seedVisitedFromRemote({u" ECT Delta "_s, u""_s, u"rwg"_s, u"ect delta"_s});
        QCOMPARE(stored(), (QStringList{u"ECT Delta"_s, u"rwg"_s, u"Euromax"_s}));
        // An empty answer from the remote side must leave the three saved names alone, not clear
        // them.
        suggestions.seedVisitedFromRemote({});
        QCOMPARE(stored().size(), 3);
        // The visited names alone exceed the limit here. The list is cut to 50 and still begins
        // with the first of them.
        suggestions.seedVisitedFromRemote(numbered(u"Visited"_s, 60));
        QCOMPARE(stored().size(), 50);
        QCOMPARE(stored().first(), u"Visited 1"_s);
    }

    void queryFindsEveryMatchingNameOfBothLists()
    {
        // Exactly 50 names should match: 30 of "Delta" and 20 of "Maasdelta", which has the query
        // inside the word. "Euromax" and "RWG" don't contain it, and "DELTA 1" only repeats "Delta
        // 1" in another case. The query itself comes with blanks that must be trimmed.
        const QStringList first = numbered(u"Delta"_s, 30) + QStringList{u"Euromax"_s};
        const QStringList second
            = numbered(u"Maasdelta"_s, 20) + QStringList{u"DELTA 1"_s, u"RWG"_s};
        const QStringList found
            = TerminalSuggestionsService::suggestionsForQuery(first, second, u" del "_s);
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.first(), u"Delta 1"_s);
        QCOMPARE(found.last(), u"Maasdelta 20"_s);
        QVERIFY(!found.contains(u"DELTA 1"_s));
    }

    void withoutQueryTheSecondListLeads_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QStringList>("expected");
        // "rwg" of the second list wins over "RWG" of the first, so the first list adds only
        // "Euromax" at the end.
        QTest::newRow("second first")
            << QStringList{u"Euromax"_s, u"RWG"_s} << QStringList{u"rwg"_s, u"ECT Delta"_s}
            << qsizetype(40) << QStringList{u"rwg"_s, u"ECT Delta"_s, u"Euromax"_s};
        // Neither name of the second list may be offered. They must not use up the limit of 1
        // either, or "Euromax" would have no room.
        QTest::newRow("second without usable names")
            << QStringList{u"Euromax"_s, u"Gate 3"_s, u"RWG"_s}
            << QStringList{u"AB1234CD"_s, u"База"_s} << qsizetype(1) << QStringList{u"Euromax"_s};
        // The second list's one name takes the first of three places, which leaves two for the
        // "Quay" names.
        QTest::newRow("cut to the limit")
            << numbered(u"Quay"_s, 10) << QStringList{u"Euromax"_s} << qsizetype(3)
            << QStringList{u"Euromax"_s, u"Quay 1"_s, u"Quay 2"_s};
        // The part after the dash is cut off, giving "Maasvlakte". The name in capitals then
        // counts as the same one, and the form that came first is kept.
        QTest::newRow("display forms")
            << QStringList{u"Maasvlakte — Виїзд"_s, u"MAASVLAKTE"_s} << QStringList()
            << qsizetype(40) << QStringList{u"Maasvlakte"_s};
    }
    void withoutQueryTheSecondListLeads()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(qsizetype, limit);
        QFETCH(QStringList, expected);
        QCOMPARE(TerminalSuggestionsService::suggestionsForQuery(first, second, {}, limit),
                 expected);
    }

    void warmCacheKeepsTheBackendsNamesAndStartsWithTheRemembered()
    {
        TerminalSuggestionsService suggestions(*m_prefs);
        suggestions.remember(u"RWG"_s);
        // The remembered "RWG" leads the returned list and the backend's names follow in their
        // order, without the repeated "euromax" and without "Gate 3".
        const QStringList defaults
            = suggestions.warmCache({u"Euromax"_s, u"euromax"_s, u"Gate 3"_s, u"ECT Delta"_s});
        QCOMPARE(defaults, (QStringList{u"RWG"_s, u"Euromax"_s, u"ECT Delta"_s}));
        // "RWG" is missing here because this list holds the backend's names only, not the
        // remembered ones.
        QCOMPARE(suggestions.knownDbNames(), (QStringList{u"Euromax"_s, u"ECT Delta"_s}));
        // Warming with an empty list keeps the names known before, so an empty answer doesn't wipe
        // them.
        suggestions.warmCache({});
        QCOMPARE(suggestions.knownDbNames(), (QStringList{u"Euromax"_s, u"ECT Delta"_s}));
    }

    void pickedNameLeadsToItsPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptionalText>("locationId");
        // The firm is found despite the blanks and the lower case, and its location id is returned
        // although no gate stands at "ect-delta".
        QTest::newRow("a firm's name, no pin")
            << u" hapag lloyd "_s << OptionalText(u"ect-delta"_s);
        QTest::newRow("a pin's place by key")
            << u"Euromax Terminal"_s << OptionalText(u"euromax"_s);
        // The id comes from the gate, "rwg-t", and is not made from the name, which would give a
        // different one.
        QTest::newRow("a pin's own name") << u"RWG — В'їзд"_s << OptionalText(u"rwg-t"_s);
        // "Waalhaven" is not a firm's name. It matches the location "waalhaven-oost" of the firm
        // Kramer.
        QTest::newRow("a firm's place") << u"Waalhaven"_s << OptionalText(u"waalhaven-oost"_s);
        // No firm or gate fits, so the id is made from the name in lower case with hyphens for the
        // blanks.
        QTest::newRow("an unknown place") << u"New Yard 7"_s << OptionalText(u"new-yard-7"_s);
        QTest::newRow("no name") << u"  "_s << OptionalText();
        // A lone dash is not blank, yet leaves nothing to make an id from. The result is no value,
        // not an empty id.
        QTest::newRow("no key") << u"—"_s << OptionalText();
    }
    void pickedNameLeadsToItsPlace()
    {
        QFETCH(QString, name);
        QFETCH(OptionalText, locationId);
        const GateLoader places;
        const QList<LocationFirm> firms{
            firm(u"f1"_s, u"ect-delta"_s, u"Hapag Lloyd"_s),
            firm(u"f2"_s, u"waalhaven-oost"_s, u"Kramer"_s),
        };
        const QList<GateDefinition> gates{gate(u"euromax"_s, u"Euromax — В'їзд"_s),
                                          gate(u"rwg-t"_s, u"RWG — В'їзд"_s)};
        QCOMPARE(LocationFirmsHelper(places).resolveLocationId(firms, gates, name), locationId);
    }

    void firmsOfAPickedPlaceMostPopularFirst()
    {
        GateLoader places;
        // "a" and "d" tie at 2 to show the order of equals, "c" has its location written as a name
        // instead of an id, and "b" is the most popular but stands elsewhere.
        const QList<LocationFirm> firms{
            firm(u"a"_s, u"ect-delta"_s, u"Alpha"_s, 2),
            firm(u"b"_s, u"euromax"_s, u"Beta"_s, 9),
            firm(u"c"_s, u"ECT Delta"_s, u"Gamma"_s, 5),
            firm(u"d"_s, u"ect-delta"_s, u"Delta"_s, 2),
            firm(u"e"_s, u"maasvlakte"_s, u"Epsilon"_s, 7),
        };
        const LocationFirmsHelper helper(places);
        const auto ids = [](const QList<LocationFirm> &list) {
            QStringList result;
            for (const LocationFirm &f : list)
                result.append(f.firmId);
            return result;
        };
        QCOMPARE(ids(helper.firmsForPick(firms, {}, u"ECT Delta"_s)),
                 (QStringList{u"c"_s, u"a"_s, u"d"_s}));
        // A blank pick gives no firms, not all of them.
        QVERIFY(helper.firmsForPick(firms, {}, u"  "_s).isEmpty());
        // The alias groups take part in matching the firms' places.
        places.setSamePlaceHook([](QStringView a, QStringView b) {
            // The pair is accepted in both orders, so the test doesn't depend on which place is
            // passed first.
            return (a == u"ect-delta" && b == u"maasvlakte")
                || (a == u"maasvlakte" && b == u"ect-delta");
        });
        // The helper was built before the hook was set, so it has to see later changes of the
        // loader. "e" at "maasvlakte" now belongs to the place and leads with 7, ahead of 5, 2 and
        // 2.
        QCOMPARE(ids(helper.firmsForPick(firms, {}, u"ECT Delta"_s)),
                 (QStringList{u"e"_s, u"c"_s, u"a"_s, u"d"_s}));
    }

    // Only a place nobody knows may get a location profile from a pick: a firm's name, a name of
    // the lists, or a new name at the id of a pin, a firm or a profile is a known place.
    void aPickIsANewPlaceOnlyWhereNothingKnowsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("a firm at the depot")
            << u"Rijnmond Chassis Service"_s << u"waalhaven-container-depot"_s << false;
        // No firm, gate or profile below has this id, so only the firm's name, compared without
        // case, makes the place known.
        QTest::newRow("a firm's name in another case")
            << u"north sea reefer repair"_s << u"north-sea-reefer-repair"_s << false;
        QTest::newRow("a backend name") << u"Delta Terminal"_s << u"delta-terminal"_s << false;
        QTest::newRow("a visited name") << u"Shell Botlek"_s << u"shell-botlek"_s << false;
        QTest::newRow("a new name at a pin's place")
            << u"Depot Waalhaven Noord"_s << u"waalhaven-container-depot"_s << false;
        QTest::newRow("a new name at a firm's place") << u"Kade 12"_s << u"kade-twaalf"_s << false;
        // This id is in none of the pick lists. It is known only through the profile names given
        // to the loader.
        QTest::newRow("a new name at a profile's place")
            << u"Moerdijk Yard"_s << u"moerdijk-parking"_s << false;
        QTest::newRow("a new name at a new place")
            << u"RWG Terminal"_s << u"rwg-terminal"_s << true;
        // An empty id must not match anything by accident; the name alone then decides.
        QTest::newRow("a new name without an id") << u"RWG Terminal"_s << QString() << true;
    }
    void aPickIsANewPlaceOnlyWhereNothingKnowsIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, locationId);
        QFETCH(bool, isNew);
        GateLoader places;
        places.setLocationProfileNames({{u"moerdijk-parking"_s, u"Moerdijk Parking"_s}});
        const PlacePickLists lists{
            .visitedNames = {u"Shell Botlek"_s},
            .knownNames = {u"Delta Terminal"_s, u"Waalhaven Container Depot"_s},
            .firms = {firm(u"f1"_s, u"waalhaven-container-depot"_s, u"Rijnmond Chassis Service"_s),
                      firm(u"f2"_s, u"waalhaven-container-depot"_s, u"North Sea Reefer Repair"_s),
                      firm(u"f3"_s, u"kade-twaalf"_s, u"Kramer"_s)},
            .gates = {gate(u"waalhaven-container-depot"_s, u"Waalhaven Container Depot — В'їзд"_s)},
        };
        QCOMPARE(lists.isNewPlace(name, locationId, places), isNew);
    }

    // A firm's name picked is the firm at its place; a place two firms share asks which one,
    // and the one chosen stands for the pick.
    void aPickedFirmIsItsPlace()
    {
        const GateLoader places;
        const PlacePickLists lists{
            .firms
            = {firm(u"f1"_s, u"waalhaven-container-depot"_s, u"Rijnmond Chassis Service"_s),
               firm(u"f2"_s, u"waalhaven-container-depot"_s, u"North Sea Reefer Repair"_s, 4)},
            .gates = {gate(u"waalhaven-container-depot"_s, u"Waalhaven Container Depot"_s)},
        };
        // Two firms share the place, so both are offered, the more popular first: "f2" with 4
        // before "f1" with the default 1.
        const QList<LocationFirm> choice
            = lists.firmChoiceFor(u"Waalhaven Container Depot"_s, places);
        QCOMPARE(choice.size(), 2);
        QCOMPARE(choice.first().firmId, u"f2"_s);
        // A firm's own name already says which firm is meant, so there is nothing left to ask.
        QVERIFY(lists.firmChoiceFor(u"Rijnmond Chassis Service"_s, places).isEmpty());
        // The last choice is "f1": its name replaces the picked place name, while the location id
        // stays the same.
        QCOMPARE(
            lists.placeOf(u"Waalhaven Container Depot"_s, choice.last(), places),
            (PlacePickLists::Place{u"Rijnmond Chassis Service"_s, u"waalhaven-container-depot"_s}));
        // With no firm chosen, the picked name finds the firm itself and takes over the firm's
        // spelling.
        QCOMPARE(
            lists.placeOf(u"rijnmond chassis service"_s, std::nullopt, places),
            (PlacePickLists::Place{u"Rijnmond Chassis Service"_s, u"waalhaven-container-depot"_s}));
        // Without a choice the shared place keeps its own name; neither firm is taken silently.
        QCOMPARE(lists.placeOf(u"Waalhaven Container Depot"_s, std::nullopt, places),
                 (PlacePickLists::Place{u"Waalhaven Container Depot"_s,
                                        u"waalhaven-container-depot"_s}));
    }

    void firmByNameIgnoresCaseAndBlanks()
    {
        const QList<LocationFirm> firms{firm(u"f1"_s, u"x"_s, u" Kramer Group "_s)};
        QCOMPARE(LocationFirmsHelper::firmByName(u"kramer group"_s, firms)->firmId, u"f1"_s);
        // The whole name has to match: "Kramer" is only the beginning of "Kramer Group".
        QVERIFY(!LocationFirmsHelper::firmByName(u"Kramer"_s, firms));
    }
};

// Creates a main() with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPlaceSuggestions)
#include "tst_place_suggestions.moc"
