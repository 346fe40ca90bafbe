/*
 * Checks how place names become keys and when two keys, or the names shown for them, count as one
 * place. Qt Test runs a slot with a "_data" twin once per row, and QFETCH reads each column by the
 * name and type given to addColumn. Slugging, normalising and the strict comparison are static
 * calls on GateLoader, while the loose comparison and the gate check go through the shared
 * m_places, because a hook set there can accept pairs that spelling refuses.
 */
#include "core/places/gate_loader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds one question put to the hook. The texts are copied into QString because a QStringView owns
// nothing and may dangle once the hook has returned.
struct HookCall
{
    QString a;
    QString b;
};

} // namespace

class TestLocationKeys : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private Q_SLOTS:
    // Runs after each row, also when a check has failed. The hooks set below capture locals of
    // their test by reference, so one left in m_places would write to dead variables when a later
    // test compares keys.
    void cleanup() { m_places.setSamePlaceHook({}); }

    void slugOfNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << u"DP World"_s << u"dp-world"_s;
        QTest::newRow("punctuation and padding") << u"  DP   World!  "_s << u"dp-world"_s;
        QTest::newRow("one word") << u"DPWorld"_s << u"dpworld"_s;
        // "ü" separates just as a space does, which splits the first word into "l" and "beck".
        QTest::newRow("foreign letters separate")
            << u"Lübeck Skandinavienkai"_s << u"l-beck-skandinavienkai"_s;
        // The space and the number sign form one run of separators, so a single hyphen stands
        // before the 1.
        QTest::newRow("cyrillic with number sign") << u"Термінал №1"_s << u"термінал-1"_s;
        QTest::newRow("apostrophe") << u"В'їзд"_s << u"в-їзд"_s;
        // The letters і, ґ and є lie outside the Unicode run from а to я, so a check on that run
        // alone would lose them.
        QTest::newRow("upper-case cyrillic") << u"ІНШЕ ҐАНОК Є"_s << u"інше-ґанок-є"_s;
        QTest::newRow("gate suffix kept") << u"ECT Delta / Gate 7"_s << u"ect-delta-gate-7"_s;
        // The full Unicode mapping lowers U+0130 to "i" and a combining dot, a separator.
        QTest::newRow("dotted capital I") << u"İzmir Port"_s << u"i-zmir-port"_s;
        // U+212A is not the ASCII K, though it lowers to a plain "k". Lowering therefore has to
        // come before the search for separators, or the key would be "ai-3".
        QTest::newRow("kelvin sign lowers to k") << u"\u212Aai 3"_s << u"kai-3"_s;
        QTest::newRow("separators only") << u" - / -- "_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void slugOfNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(GateLoader::slug(text), key);
        // A key is its own key: ids made anywhere in the system stay stable.
        QCOMPARE(GateLoader::slug(key), key);
    }

    void normalisedKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("name") << u"DP World!"_s << u"dpworld"_s;
        QTest::newRow("key") << u"ect-delta"_s << u"ectdelta"_s;
        QTest::newRow("cyrillic") << u"Термінал №1"_s << u"термінал1"_s;
        QTest::newRow("separators only") << u" -/- "_s << QString();
    }
    void normalisedKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(GateLoader::normalizeLocationKey(text), normalised);
        // The key of a text must normalise to the same form as the text itself: "DP World!" gives
        // "dp-world", and both end as "dpworld". This lets a stored key be compared with a typed
        // name.
        QCOMPARE(GateLoader::normalizeLocationKey(GateLoader::slug(text)), normalised);
    }

    // The strict column expects equal keys or a prefix of at least four characters; the loose one
    // also accepts containment from five characters on. Neither may cut a number in two.
    void coreRule_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("loose");
        QTest::newRow("same place, three spellings")
            << u"DP World!"_s << u"dpworld"_s << true << true;
        QTest::newRow("short prefix") << u"ect"_s << u"ect-delta"_s << false << false;
        // The hyphen does not count: "ectdelta" starts with "ectd", four characters.
        QTest::newRow("prefix of four") << u"ectd"_s << u"ect-delta"_s << true << true;
        // The shorter text sets the length, and "abc" has only three characters.
        QTest::newRow("four against its three-letter prefix")
            << u"abcd"_s << u"abc"_s << false << false;
        // Equal keys need no minimum length.
        QTest::newRow("equal short keys") << u"ab"_s << u"AB"_s << true << true;
        QTest::newRow("containment")
            << u"apm-terminals"_s << u"maasvlakte-apm-terminals"_s << false << true;
        QTest::newRow("containment needs five")
            << u"apmt"_s << u"maasvlakte-apmt-2"_s << false << false;
        // Two empty keys are equal as texts but must not match, or all places without a key would
        // become one place.
        QTest::newRow("empty keys") << QString() << QString() << false << false;
        QTest::newRow("separator keys") << u"--"_s << u"/"_s << false << false;
        QTest::newRow("ECT 1 and ECT 2") << u"ECT 1"_s << u"ECT 2"_s << false << false;
        // "ect1" is a four-character prefix of "ect12", but the digit after it continues the
        // number, so 1 would be taken for 12.
        QTest::newRow("ECT 1 and ECT 12") << u"ECT 1"_s << u"ECT 12"_s << false << false;
        QTest::newRow("ECT 12 and ECT 1") << u"ect-12"_s << u"ect-1"_s << false << false;
        // In "terminal1gate3" a letter follows the 1, so the number is whole and the prefix
        // counts.
        QTest::newRow("numbered place and its gate")
            << u"Terminal 1"_s << u"terminal-1-gate-3"_s << true << true;
        QTest::newRow("number inside a longer name")
            << u"Maasvlakte 2"_s << u"Euromax Maasvlakte 21"_s << false << false;
        QTest::newRow("number ends inside a longer name")
            << u"Maasvlakte 2"_s << u"Euromax Maasvlakte 2 Noord"_s << false << true;
        // The digit in front matters too: "1alpha" occurs in "21alphaville", but its 1 is the tail
        // of 21.
        QTest::newRow("number starts inside a longer name")
            << u"1 Alpha"_s << u"21 Alphaville"_s << false << false;
        // The search may not stop at the first hit. In "pier12pier1east" the "pier1" at the start
        // runs on into 12, while the one at index 6 is followed by a letter and counts.
        QTest::newRow("second occurrence stands free")
            << u"Pier 1"_s << u"pier-12-pier-1-east"_s << false << true;
        QTest::newRow("cyrillic prefix") << u"Термінал"_s << u"термінал-північ"_s << true << true;
    }
    void coreRule()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, strict);
        QFETCH(bool, loose);
        // Each rule is asked in both orders, because the result must not depend on which key comes
        // first.
        QCOMPARE(GateLoader::keysMatchCore(a, b, false), strict);
        QCOMPARE(GateLoader::keysMatchCore(b, a, false), strict);
        QCOMPARE(GateLoader::keysMatchCore(a, b, true), loose);
        QCOMPARE(GateLoader::keysMatchCore(b, a, true), loose);
    }

    void matchesWithDisplayNames_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("displayA");
        QTest::addColumn<QString>("displayB");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("loose");
        QTest::newRow("keys alone")
            << u"dp-world"_s << u"DP World"_s << QString() << QString() << true << true;
        // "loc-4711" matches nothing, so the display name has to decide: normalised it starts with
        // "dpworld".
        QTest::newRow("display A against key b")
            << u"loc-4711"_s << u"dp-world"_s << u" DP World — В'їзд "_s << QString() << true
            << true;
        QTest::newRow("key a against display B")
            << u"euromax"_s << u"loc-9"_s << QString() << u"Euromax Terminal"_s << true << true;
        QTest::newRow("both display names")
            << u"loc-1"_s << u"loc-2"_s << u"Rotterdam World Gateway"_s << u"rotterdam world"_s
            << true << true;
        QTest::newRow("display names by containment")
            << u"loc-1"_s << u"loc-2"_s << u"APM Terminals"_s << u"Maasvlakte APM Terminals"_s
            << false << true;
        QTest::newRow("different numbered places")
            << u"ect-1"_s << u"ect-2"_s << u"ECT 1"_s << u"ECT 2"_s << false << false;
        // A blank name counts as absent; otherwise two blank names would be equal and join
        // different places.
        QTest::newRow("blank display names")
            << u"loc-1"_s << u"loc-2"_s << u"   "_s << u" "_s << false << false;
    }
    void matchesWithDisplayNames()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, displayA);
        QFETCH(QString, displayB);
        QFETCH(bool, strict);
        QFETCH(bool, loose);
        QCOMPARE(GateLoader::locationKeysMatchStrict(a, b, displayA, displayB), strict);
        QCOMPARE(m_places.locationKeysMatch(a, b, displayA, displayB), loose);
    }

    void hookSeesTrimmedDisplayNamesAfterSpellingFails()
    {
        QList<HookCall> calls;
        m_places.setSamePlaceHook([&calls](QStringView a, QStringView b) {
            calls.append({a.toString(), b.toString()});
            // Agreeing only to the last pair forces all four questions to be asked before a match
            // is found.
            return a == u"Waalhaven Noord" && b == u"Pier 7 Yard";
        });

        QVERIFY(m_places.locationKeysMatch(u"loc-1", u"loc-2", u"  Waalhaven Noord ",
                                           u"Pier 7 Yard  "));
        const QList<std::pair<QString, QString>> expected{{u"loc-1"_s, u"loc-2"_s},
                                                          {u"Waalhaven Noord"_s, u"loc-2"_s},
                                                          {u"loc-1"_s, u"Pier 7 Yard"_s},
                                                          {u"Waalhaven Noord"_s, u"Pier 7 Yard"_s}};
        // A failed QCOMPARE leaves the test at once, so the loop below cannot index past the end
        // of the expected list.
        QCOMPARE(calls.size(), expected.size());
        for (qsizetype i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].a, expected[i].first);
            QCOMPARE(calls[i].b, expected[i].second);
        }
    }

    void hookIsSkippedWhenSpellingDecidesOrTheTestIsStrict()
    {
        int calls = 0;
        m_places.setSamePlaceHook([&calls](QStringView, QStringView) {
            ++calls;
            return true;
        });
        QVERIFY(m_places.locationKeysMatch(u"dp-world", u"DP World"));
        QCOMPARE(calls, 0);
        // The strict test is static and has no object whose hook it could ask, so the counter
        // stays at 0.
        QVERIFY(!GateLoader::locationKeysMatchStrict(u"ect-1", u"ect-2", u"ECT 1"));
        QCOMPARE(calls, 0);
        // Only absent display names are left out of the hook's questions.
        QVERIFY(m_places.locationKeysMatch(u"ect-1", u"ect-2"));
        QCOMPARE(calls, 1);
    }

    void gateAgainstDestination_data()
    {
        QTest::addColumn<QString>("gateKey");
        QTest::addColumn<QString>("gateName");
        QTest::addColumn<QString>("gateDisplay");
        QTest::addColumn<QString>("destinationKey");
        QTest::addColumn<QString>("destinationDisplay");
        QTest::addColumn<bool>("matches");
        // An empty destination key accepts the gate, even with a destination name given and no
        // gate text to compare.
        QTest::newRow("no destination, bare gate")
            << QString() << QString() << QString() << QString() << u"DP World"_s << true;
        QTest::newRow("by location key") << u"euromax"_s << u"Euromax — В'їзд"_s << u"Euromax"_s
                                         << u"euromax"_s << QString() << true;
        QTest::newRow("by gate name before the dash")
            << u"loc-77"_s << u"Euromax — В'їзд"_s << QString() << u"euromax"_s << QString()
            << true;
        QTest::newRow("by place display name")
            << u"loc-77"_s << QString() << u"Rotterdam World Gateway"_s << u"rwg"_s
            << u"Rotterdam World Gateway"_s << true;
        // The destination name, not its key, gives the match: "dpworld" is a prefix of
        // "dpworldgate2".
        QTest::newRow("destination name against gate key")
            << u"dp-world-gate-2"_s << QString() << QString() << u"loc-9"_s << u" DP World "_s
            << true;
        // Key, gate name and display name all carry the number 1, and none of them may match a
        // text with 2.
        QTest::newRow("other numbered terminal")
            << u"ect-1"_s << u"ECT 1 — В'їзд"_s << u"ECT 1"_s << u"ect-2"_s << u"ECT 2"_s << false;
        QTest::newRow("unrelated place") << u"loc-77"_s << u"Euromax — Виїзд"_s << u"Euromax"_s
                                         << u"dp-world"_s << u"DP World"_s << false;
    }
    void gateAgainstDestination()
    {
        QFETCH(QString, gateKey);
        QFETCH(QString, gateName);
        QFETCH(QString, gateDisplay);
        QFETCH(QString, destinationKey);
        QFETCH(QString, destinationDisplay);
        QFETCH(bool, matches);
        const GateLoader::GatePlace gate{gateKey, gateName, gateDisplay};
        QCOMPARE(m_places.gateMatchesDestination(gate, destinationKey, destinationDisplay),
                 matches);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLocationKeys)
#include "tst_location_keys.moc"
