/*
 * Checks how names typed or stored for a place are cut down to a form worth showing, which names
 * are refused, and which of several candidates wins. Most tests are tables over the static
 * functions of LocationNameFilter, where one input row is compared with one expected result. The
 * later ones build on that filter: GateLoader falls back from a pin's own name to the name in its
 * location profile, and LocationNameResolver chooses between a destination and a GPS name. The
 * loader is the only state shared between tests, and its profile map is emptied after every row.
 */
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "core/places/location_name_resolver.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;

// Qt Test uses one object of this class for the whole run, so what one row puts into the loader
// would still be there for the next.
class TestPlaceNames : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    // Called by Qt Test after each test row, also after a failed one.
    // displayNameFallsBackToProfile relies on it, since it starts by checking that no profile is
    // known.
    void cleanup() { m_places.setLocationProfileNames({}); }

    // What is removed from the end is an entry or exit word, or a gate word with a number of up to
    // three digits in these rows. The removal repeats until nothing more fits: "Maasvlakte gate 2
    // — Виїзд" loses the exit word first and then "gate 2". If nothing is left, the result is an
    // empty text, which callers treat as no name.
    void displayForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::newRow("gate name") << u"DP World — В'їзд"_s << u"DP World"_s;
        QTest::newRow("gate number after a blank") << u"ECT Delta gate 3"_s << u"ECT Delta"_s;
        QTest::newRow("gate number after a dot") << u"ECT Delta · брамка #12"_s << u"ECT Delta"_s;
        QTest::newRow("gate number after a slash") << u"ECT Delta / Gate 7"_s << u"ECT Delta"_s;
        QTest::newRow("gate number after a no-break space")
            << u"ECT Delta\u00A0gate 3"_s << u"ECT Delta"_s;
        // The digit limit keeps a longer number as part of the name instead of cutting the text at
        // "gate".
        QTest::newRow("four digits are no gate number")
            << u"ECT Delta gate 1234"_s << u"ECT Delta gate 1234"_s;
        QTest::newRow("only a gate number") << u"Gate 3"_s << QString();
        QTest::newRow("only a gate number, cyrillic") << u"ворота 2"_s << QString();
        QTest::newRow("only a gate number, capitals") << u"ВОРОТА 2"_s << QString();
        QTest::newRow("only a gate number, short word") << u"вор. 1"_s << QString();
        QTest::newRow("suffix rule repeats") << u"Euromax entry exit"_s << u"Euromax"_s;
        // The Cyrillic words are removed even when glued to the name. The English ones need a
        // separator, or "Tradexit" would be shortened to "Trad".
        QTest::newRow("glued виїзд") << u"Euromaxвиїзд"_s << u"Euromax"_s;
        QTest::newRow("glued в'їзд in capitals") << u"EuromaxВ'ЇЗД"_s << u"Euromax"_s;
        // The apostrophe in this word is typed in more than one way; the modifier letter must work
        // like the plain one.
        QTest::newRow("modifier apostrophe") << u"Euromax вʼїзд"_s << u"Euromax"_s;
        QTest::newRow("transliterated") << u"Euromax vyizd"_s << u"Euromax"_s;
        QTest::newRow("transliterated with a blank") << u"Euromax v izd"_s << u"Euromax"_s;
        QTest::newRow("English word needs a blank") << u"Tradexit"_s << u"Tradexit"_s;
        QTest::newRow("only an entry word") << u"  В'їзд  "_s << QString();
        QTest::newRow("role tail and gate number")
            << u"Maasvlakte gate 2 — Виїзд"_s << u"Maasvlakte"_s;
        QTest::newRow("plain name") << u"  Waalhaven Oost "_s << u"Waalhaven Oost"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void displayForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        QCOMPARE(LocationNameFilter::normalizeDisplay(text), display);
    }

    // There are three outcomes, not two. A name can be weak, it can be valid, or it can be
    // neither, like "A1" or an event code; no row is both weak and valid. A caller that needs a
    // real place name must ask isValidLocationName, because "not weak" lets the third group
    // through.
    void weakAndValidNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("weak");
        QTest::addColumn<bool>("valid");
        QTest::newRow("spaced number") << u"12 34"_s << true << false;
        QTest::newRow("one digit") << u"7"_s << true << false;
        QTest::newRow("number with separators") << u"1.2-3"_s << true << false;
        QTest::newRow("too short") << u"A1"_s << false << false;
        QTest::newRow("generic base") << u"База Південна"_s << true << false;
        QTest::newRow("generic base alone") << u"База"_s << true << false;
        QTest::newRow("depot and a slash") << u"Depot/Rotterdam"_s << true << false;
        QTest::newRow("fleet base and a bracket") << u"fleet base (old)"_s << true << false;
        // The generic words count only as whole words. "База Південна" is weak, but "Базальт",
        // which merely begins with the same letters, is a place name; "Locations" and "Testing
        // yard" below follow the same rule.
        QTest::newRow("base word inside a word") << u"Базальт"_s << false << true;
        QTest::newRow("dashed plate") << u"12-ABC-3"_s << true << false;
        QTest::newRow("plate") << u"AA1234BB"_s << true << false;
        QTest::newRow("spaced plate") << u"AB 12 CD"_s << true << false;
        QTest::newRow("lower-case plate") << u"ab1234cd"_s << true << false;
        QTest::newRow("test terminal") << u"Test terminal"_s << true << false;
        QTest::newRow("location placeholder") << u"Location 5"_s << true << false;
        QTest::newRow("cyrillic test word") << u"Тестовий 1"_s << true << false;
        QTest::newRow("placeholder word inside a word") << u"Locations"_s << false << true;
        QTest::newRow("test word inside a word") << u"Testing yard"_s << false << true;
        QTest::newRow("sign-in screen text") << u"Авторизація"_s << true << false;
        QTest::newRow("sign in spelled with a dash") << u"Sign-in"_s << true << false;
        QTest::newRow("weak fragment") << u"Yard (rename me)"_s << true << false;
        // Weak because its display form is empty: taking off the gate number leaves nothing.
        QTest::newRow("only a gate number") << u"Gate 3"_s << true << false;
        // A slash between two usable names is accepted. In the next row both halves are plates,
        // and the pair is refused as a name, though it does not count as weak.
        QTest::newRow("two places") << u"Rotterdam / Antwerp"_s << false << true;
        QTest::newRow("truck and chassis plates") << u"12-ABC-3 / AA1234BB"_s << false << false;
        QTest::newRow("event code") << u"SHIFT_START"_s << false << false;
        QTest::newRow("cyrillic event code") << u"Старт зміни 08:00"_s << false << false;
        QTest::newRow("place") << u"ECT Delta"_s << false << true;
    }
    void weakAndValidNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, weak);
        QFETCH(bool, valid);
        QCOMPARE(LocationNameFilter::isWeakLocationLabel(name), weak);
        QCOMPARE(LocationNameFilter::isValidLocationName(name), valid);
        // A weak name is never offered, and what is offered is its display form.
        QCOMPARE(LocationNameFilter::rejectGenericDepot(name).has_value(), !weak);
    }

    // Junk is a known seed id, a number of three digits or a plate. "1" is junk as a seed id,
    // while "12" is neither a seed id nor long enough to count as a number. Case, outer blanks and
    // a blank within the id do not matter, and an empty id is not junk.
    void junkSeedIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("junk");
        QTest::newRow("seed id in capitals") << u"BASE-FLEET"_s << true;
        QTest::newRow("seed id spelled apart") << u" Brenmoor Yard "_s << true;
        QTest::newRow("three digits") << u"123"_s << true;
        QTest::newRow("seed id of one digit") << u"1"_s << true;
        QTest::newRow("two digits") << u"12"_s << false;
        QTest::newRow("plate") << u"bx-4471-kt"_s << true;
        QTest::newRow("place key") << u"dp-world"_s << false;
        QTest::newRow("empty") << u"  "_s << false;
    }
    void junkSeedIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, junk);
        QCOMPARE(LocationNameFilter::isJunkSeedLocationId(id), junk);
        // The label is a good name in every row, so the id alone decides whether automatic entry
        // is blocked.
        QCOMPARE(LocationNameFilter::isAutoInBlockedLabel(u"Euromax"_s, id), junk);
    }

    // The reverse of the check in junkSeedIds: here the id is good and the label decides. The role
    // after the dash does not block a label, because what remains is a usable name.
    void autoEntryBlockedForWeakNames()
    {
        QVERIFY(LocationNameFilter::isAutoInBlockedLabel(u"База"_s, u"euromax"_s));
        QVERIFY(!LocationNameFilter::isAutoInBlockedLabel(u"Euromax — В'їзд"_s, u"euromax"_s));
    }

    // Creating a pin is stricter than showing one: an empty name and an event code are refused as
    // well. A role after the place is fine, as in the last row.
    void newPinNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("gate number") << u"Gate 3"_s << true;
        QTest::newRow("plate") << u"AB1234CD"_s << true;
        QTest::newRow("long number") << u"123"_s << true;
        QTest::newRow("event code") << u"SHIFT_END"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("place with its role") << u"Euromax — В'їзд"_s << false;
    }
    void newPinNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(LocationNameFilter::shouldRejectTerminalCreate(name), refused);
    }

    void dedupeKeepsFirstSpellingInOrder()
    {
        // Each entry is brought to its display form, weak or empty ones are dropped, and the rest
        // are compared without regard to case. The last entry becomes "Maasvlakte" and so repeats
        // the first; "Gate 3" has no display form at all.
        QCOMPARE(LocationNameFilter::dedupeAndFilter(
                     {u"Maasvlakte"_s, u"MAASVLAKTE"_s, u"Gate 3"_s, u"Maasvlakte — Виїзд"_s}),
                 QStringList{u"Maasvlakte"_s});
        // "ECT Delta gate 2" is kept as "ECT Delta", which makes the later "ect delta" a
        // duplicate. The spelling met first wins, and the order of the input is kept.
        QCOMPARE(LocationNameFilter::dedupeAndFilter(
                     {u"ECT Delta gate 2"_s, QString(), u"База"_s, u"Euromax"_s, u"ect delta"_s}),
                 (QStringList{u"ECT Delta"_s, u"Euromax"_s}));
    }

    // True when the text names a role and no place. Empty text counts as role only, so a caller
    // need not test for it separately. "Parking Noord" is not role only, because a word remains
    // that is not a role.
    void roleLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("roleOnly");
        QTest::newRow("gate in") << u"Gate In"_s << true;
        QTest::newRow("gate out glued") << u"gateout"_s << true;
        QTest::newRow("parking, cyrillic") << u"Паркінг"_s << true;
        QTest::newRow("entry word with blanks") << u"  В'їзд  "_s << true;
        QTest::newRow("inspection, cyrillic") << u"інспекція"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("parking of a place") << u"Parking Noord"_s << false;
        QTest::newRow("place") << u"Euromax"_s << false;
    }
    void roleLabels()
    {
        QFETCH(QString, text);
        QFETCH(bool, roleOnly);
        QCOMPARE(LocationNameFilter::looksLikePinRoleLabel(text), roleOnly);
    }

    // The trailing role word is removed first and the rest is judged afterwards. "База parking"
    // leaves "База", which is weak, so there is no result. An empty optional means that nothing
    // usable is left, as for "parking" alone.
    void canonicalDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("canonical");
        QTest::newRow("trailing role word") << u"Euromax parking"_s << OptionalText(u"Euromax"_s);
        QTest::newRow("trailing gate in") << u"ECT Delta gate in"_s << OptionalText(u"ECT Delta"_s);
        QTest::newRow("trailing cyrillic word") << u"Euromax черга"_s << OptionalText(u"Euromax"_s);
        QTest::newRow("gate name") << u"Euromax — В'їзд"_s << OptionalText(u"Euromax"_s);
        QTest::newRow("role word alone") << u"parking"_s << OptionalText();
        QTest::newRow("weak remainder") << u"База parking"_s << OptionalText();
        QTest::newRow("place") << u"Waalhaven"_s << OptionalText(u"Waalhaven"_s);
    }
    void canonicalDisplay()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, canonical);
        QCOMPARE(LocationNameFilter::canonicalLocationDisplay(text), canonical);
    }

    // The candidates are tried in a fixed order: a usable profile name, a usable row name, the
    // display form of a weak profile name, and last the row text as it is. "База" against "Depot"
    // gets to the third step and gives "База". "Gate 3" against "7" gets to the last one, because
    // "Gate 3" has an empty display form.
    void preferHumanName_data()
    {
        QTest::addColumn<OptionalText>("profile");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("preferred");
        QTest::newRow("profile name")
            << OptionalText(u"Euromax — В'їзд"_s) << u"12345"_s << u"Euromax"_s;
        QTest::newRow("weak profile, usable row")
            << OptionalText(u"База"_s) << u"ECT Delta"_s << u"ECT Delta"_s;
        QTest::newRow("both weak: the profile's")
            << OptionalText(u"База"_s) << u"Depot"_s << u"База"_s;
        QTest::newRow("no profile") << OptionalText() << u"12345"_s << u"12345"_s;
        QTest::newRow("profile only a gate number")
            << OptionalText(u"Gate 3"_s) << u"7"_s << u"7"_s;
    }
    void preferHumanName()
    {
        QFETCH(OptionalText, profile);
        QFETCH(QString, row);
        QFETCH(QString, preferred);
        QCOMPARE(LocationNameFilter::preferHumanName(profile, row), preferred);
    }

    // A query is known when it equals an entry of one of the lists after trimming and without
    // regard to case. Both sides are trimmed, as " Euromax " against "euromax  " shows.
    void unknownQueries()
    {
        const QStringList firms{u"Kramer Logistics"_s};
        const QStringList recent{u" Euromax "_s};
        QVERIFY(!LocationNameFilter::isUnknownLocationQuery(u"euromax  "_s, {}, firms, recent, {}));
        QVERIFY(
            !LocationNameFilter::isUnknownLocationQuery(u"KRAMER logistics"_s, {}, firms, {}, {}));
        QVERIFY(LocationNameFilter::isUnknownLocationQuery(u"Waalhaven"_s, {}, firms, recent, {}));
        // A blank query is not unknown even with all lists empty, so an empty search field does
        // not look like a new place.
        QVERIFY(!LocationNameFilter::isUnknownLocationQuery(u"  "_s, {}, {}, {}, {}));
    }

    // A name that is only a number is looked up as a location id, and the profile name found is
    // shown in its display form. A usable name is never replaced: "ECT — Виїзд" becomes "ECT"
    // although the profile says "ECT Delta".
    void displayNameFallsBackToProfile_data()
    {
        QTest::addColumn<QString>("profileId");
        QTest::addColumn<QString>("profileName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("display");
        QTest::newRow("number standing for its place")
            << u"12345"_s << u"Euromax — В'їзд"_s << u"12345"_s << u"Euromax"_s;
        // The id is stored with a dash and outer blanks and asked for with a blank; both must lead
        // to the same entry.
        QTest::newRow("spaced number found by its key")
            << u" 12-345 "_s << u"Euromax"_s << u"12 345"_s << u"Euromax"_s;
        QTest::newRow("dotted number found in lower case")
            << u"12.345"_s << u"Euromax"_s << u"12.345"_s << u"Euromax"_s;
        // A weak profile name does not help. The result is empty, and the number itself is not
        // shown in its place.
        QTest::newRow("weak profile name") << u"12345"_s << u"База"_s << u"12345"_s << QString();
        QTest::newRow("usable name wins")
            << u"ect"_s << u"ECT Delta"_s << u"ECT — Виїзд"_s << u"ECT"_s;
    }
    void displayNameFallsBackToProfile()
    {
        QFETCH(QString, profileId);
        QFETCH(QString, profileName);
        QFETCH(QString, name);
        QFETCH(QString, display);
        // With no profile the number has no display name. This also shows that nothing from the
        // previous row is left in the map.
        QCOMPARE(m_places.displayLocationName(u"12345"_s), QString());
        m_places.setLocationProfileNames({{profileId, profileName}});
        QCOMPARE(m_places.displayLocationName(name), display);
    }

    void gateDisplayNameFromLocationProfile()
    {
        // The name comes down to nothing once the role and "Gate 3" are removed, so only the
        // location id can supply one. It has blanks and capitals on purpose, while the profile is
        // stored under "dp-world".
        const GateDefinition numbered{
            .gateId = u"g1"_s, .name = u"Gate 3 — В'їзд"_s, .locationId = u" DP-World "_s};
        QCOMPARE(m_places.displayLocationNameFromGate(numbered), QString());
        // The entry with an empty id must neither disturb the lookup nor serve pins that have no
        // location id.
        m_places.setLocationProfileNames({{u"dp-world"_s, u"DP World — В'їзд"_s}, {u""_s, u"x"_s}});
        QCOMPARE(m_places.displayLocationNameFromGate(numbered), u"DP World"_s);

        // This pin points to the same profile but has a usable name of its own, which wins.
        const GateDefinition named{
            .gateId = u"g2"_s, .name = u"Euromax — Виїзд"_s, .locationId = u"dp-world"_s};
        QCOMPARE(m_places.displayLocationNameFromGate(named), u"Euromax"_s);

        // A rename patches one entry and keeps the others.
        const GateDefinition renamed{.gateId = u"g3"_s, .name = u"7"_s, .locationId = u"ECT-1"_s};
        // A patched name that is only a gate number is as good as none, so the pin stays without a
        // name until the next patch.
        m_places.patchLocationProfileName(u"ECT-1"_s, u"Gate 4"_s);
        QCOMPARE(m_places.displayLocationNameFromGate(renamed), QString());
        // The id is trimmed here too, so this replaces the entry above instead of adding a second
        // one.
        m_places.patchLocationProfileName(u" ECT-1"_s, u"ECT Delta"_s);
        QCOMPARE(m_places.displayLocationNameFromGate(renamed), u"ECT Delta"_s);
        QCOMPARE(m_places.displayLocationNameFromGate(numbered), u"DP World"_s);

        // Every fetch replaces the whole map.
        m_places.setLocationProfileNames({{u"ect-1"_s, u"ECT Delta"_s}});
        // The new map has no entry for dp-world, so the name that was found before is gone.
        QCOMPARE(m_places.displayLocationNameFromGate(numbered), QString());
    }

    // The first five columns are the arguments of the resolver, the last three the expected hint.
    // In these rows the user is asked exactly when nothing is prefilled. The preferred name is a
    // separate answer: a GPS name takes precedence even when the destination is prefilled or the
    // terminal is too far to prefill.
    void manualEntryName_data()
    {
        QTest::addColumn<bool>("agrees");
        QTest::addColumn<OptionalText>("destination");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<OptionalText>("gps");
        QTest::addColumn<bool>("close");
        QTest::addColumn<OptionalText>("prefill");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<OptionalText>("preferred");
        const OptionalText none;
        const OptionalText ect(u"ECT Delta"_s);
        const OptionalText euromax(u"Euromax"_s);
        QTest::newRow("destination agrees")
            << true << ect << false << none << false << ect << false << ect;
        QTest::newRow("GPS name wins the preference over the prefilled destination")
            << true << ect << false << OptionalText(u"Euromax — В'їзд"_s) << false << ect << false
            << euromax;
        QTest::newRow("close terminal")
            << false << ect << false << euromax << true << euromax << false << euromax;
        // Distance blocks the prefill but not the suggestion: the field stays empty, the user is
        // asked, and the GPS name is still preferred.
        QTest::newRow("terminal too far")
            << false << ect << false << euromax << false << none << true << euromax;
        // A destination that does not agree is not offered as the preferred name either, though
        // the hint still carries it in destinationName.
        QTest::newRow("nothing known")
            << false << ect << false << none << false << none << true << none;
        // A forced correction leaves the field empty even though the destination agrees and the
        // terminal is close, since the user is about to replace the name.
        QTest::newRow("forced correction with a GPS name")
            << true << ect << true << euromax << true << none << true << euromax;
        QTest::newRow("forced correction without a GPS name")
            << true << ect << true << none << true << none << true << none;
        // "База" is refused as weak, so an agreeing destination ends up like a missing one.
        QTest::newRow("generic destination")
            << true << OptionalText(u"База"_s) << false << none << false << none << true << none;
    }
    void manualEntryName()
    {
        QFETCH(bool, agrees);
        QFETCH(OptionalText, destination);
        QFETCH(bool, forced);
        QFETCH(OptionalText, gps);
        QFETCH(bool, close);
        QFETCH(OptionalText, prefill);
        QFETCH(bool, ask);
        QFETCH(OptionalText, preferred);
        const LocationNamePickHint hint
            = LocationNameResolver::resolveForManualIn(agrees, destination, forced, gps, close);
        QCOMPARE(hint.prefillName, prefill);
        QCOMPARE(hint.ask, ask);
        QCOMPARE(hint.preferredName(), preferred);
        // The hint keeps the destination whatever the other arguments say; only a weak one is
        // dropped. This holds in the forced rows too.
        QCOMPARE(hint.destinationName, LocationNameFilter::rejectGenericDepot(destination));
    }
};

QTEST_GUILESS_MAIN(TestPlaceNames)
#include "tst_place_names.moc"
