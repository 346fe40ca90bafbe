/*
 * Checks how a text finds its translation: by its Ukrainian source text, by key, with values put
 * in, and by count. A Lookup writes small language packs to a folder, builds a Translation over
 * them and installs it, after which S::u, S::get, S::fmt and S::plural answer from it. The
 * program's tables and the packs compete, and which one wins depends on the call; where they
 * disagree, the expected text shows which one answered. The last tests build OverlayTables of
 * their own to check how tables are searched and merged.
 */
#include "core/l10n/l10n_text.h"
#include "core/l10n/overlay_tables.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "l10n_test_setup.h"
#include "memory_preference_store.h"
#include "pack_folder.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The program's tables with packs of a test: a German pack that disagrees with the English
// table, a Finnish one (no table holds Finnish) and Ukrainian and English texts only the packs
// know.
struct Lookup
{
    // The language given here is the device's, where the locale starts. Tests in Ukrainian must
    // pass it here, because use() does not set it.
    explicit Lookup(const QString &deviceLanguage = u"en"_s)
    {
        folder.write(u"uk"_s,
                     {{u"greeting"_s, u"Привіт, світе"_s},
                      {u"stops_here"_s, u"Зупинки в {place}: {count}"_s},
                      {u"greet_name"_s, u"Привіт, {name}"_s},
                      {u"pw_hint"_s, u"Код флоту: {initialAccountPassword}"_s}});
        folder.write(u"en"_s,
                     {{u"greeting"_s, u"Hello, world"_s},
                      {u"greet_name"_s, u"Hello, {name}"_s},
                      {u"pw_hint"_s, u"Fleet code: {initialAccountPassword}"_s},
                      {u"pack_only_key"_s, u"From the English pack"_s},
                      {u"login_version"_s, u"Version (pack)"_s},
                      {u"stops_at"_s,
                       QJsonObject{{u"one"_s, u"{count} stop at {place}"_s},
                                   {u"other"_s, u"{count} stops at {place}"_s}}}});
        folder.write(u"pl"_s,
                     {{u"greeting"_s, u"Witaj, świecie"_s},
                      {u"stops_here"_s, u"Postoje w {place}: {count}"_s},
                      {u"stops_at"_s,
                       QJsonObject{{u"one"_s, u"{count} postój w {place}"_s},
                                   {u"few"_s, u"{count} postoje w {place}"_s},
                                   {u"many"_s, u"{count} postojów w {place}"_s}}}});
        folder.write(u"de"_s,
                     {{u"greeting"_s, u"Hallo, Welt"_s},
                      {u"login_version"_s, u"Versionsnummer"_s},
                      {u"ms_02986d12ab"_s, u"Punkt jetzt einreihen"_s},
                      {u"stops_at"_s, QJsonObject{{u"one"_s, u"{count} Halt in {place}"_s}}}});
        folder.write(
            u"fi"_s,
            {{u"greeting"_s, u"Hei maailma"_s}, {u"ms_02986d12ab"_s, u"Lisää piste jonoon nyt"_s}});
        translation = std::make_unique<Translation>(store, testInitialPassword, deviceLanguage,
                                                    folder.path());
        installation.emplace(*translation);
    }

    // Switches the locale, then loads the packs of that language. For Ukrainian no switch is asked
    // for, so a Lookup started in another language would stay in that one. A failed QVERIFY leaves
    // only this function: the test is marked as failed, but its next lines still run.
    void use(const QString &language)
    {
        if (language != u"uk")
            QVERIFY(locale().setLocale(language));
        packs().ensureLoaded(language);
    }

    LocaleService &locale() { return translation->locale(); }
    LanguagePackService &packs() { return translation->packs(); }

    // Members are destroyed in reverse order: the installation first, then the Translation it was
    // made from, and only then the folder and the store. Moving a line here changes that order.
    MemoryPreferenceStore store;
    PackFolder folder;
    std::unique_ptr<Translation> translation;
    std::optional<Translation::Installation> installation;
};

OverlayTables::Entry entry(const QString &key, const QString &uk, const QString &en)
{
    return {key, {{u"uk"_s, uk}, {u"en"_s, en}}};
}

// Takes the entry by value, so the caller's stays as it was. The flag keeps an entry out of the
// search by source text, while its key still works.
OverlayTables::Entry byKeyOnly(OverlayTables::Entry entry)
{
    entry.byKeyOnly = true;
    return entry;
}

} // namespace

class TestTranslationLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    void baseLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("base");
        QTest::newRow("plain") << u"pl"_s << u"pl"_s;
        QTest::newRow("region") << u"pt_BR"_s << u"pt"_s;
        QTest::newRow("upper case") << u"UK_UA"_s << u"uk"_s;
        QTest::newRow("three letters") << u"fil"_s << u"fil"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void baseLanguage()
    {
        QFETCH(QString, code);
        QTEST(L10nText::baseLanguage(code), "base");
    }

    // Ends are trimmed, runs of blanks, tabs and line breaks become one space, letters become
    // lower case, and three look-alike marks become the plain apostrophe. The typographic quote is
    // left alone, so a text written with it does not match one with the plain apostrophe.
    void normalise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("spacing and case") << u"  Запам'ятати \t\n МЕНЕ "_s << u"запам'ятати мене"_s;
        QTest::newRow("modifier apostrophe") << u"Запамʼятати мене"_s << u"запам'ятати мене"_s;
        QTest::newRow("grave accent") << u"Запам`ятати мене"_s << u"запам'ятати мене"_s;
        QTest::newRow("prime") << u"Запам′ятати мене"_s << u"запам'ятати мене"_s;
        QTest::newRow("typographic quote kept") << u"Запам’ятати"_s << u"запам’ятати"_s;
    }

    void normalise()
    {
        QFETCH(QString, text);
        QTEST(L10nText::normalise(text), "normalised");
    }

    void sourceLanguagePassesEveryTextThrough_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("table text") << u"Версія"_s;
        QTest::newRow("table text, other spacing") << u"  версія "_s;
        QTest::newRow("pack text") << u"Привіт, світе"_s;
        QTest::newRow("unknown text") << u"Зовсім невідомий текст"_s;
    }

    // In Ukrainian the text comes back exactly as given, with its own spacing and case: "  версія
    // " is not tidied to the table's "Версія".
    void sourceLanguagePassesEveryTextThrough()
    {
        QFETCH(QString, text);
        Lookup lookup(u"uk"_s);
        lookup.use(u"uk"_s);
        QCOMPARE(lookup.locale().code(), u"uk"_s);
        QCOMPARE(S::u(text), text);
        // A code with a region part reads the source language too.
        QCOMPARE(lookup.packs().t(u"uk_UA"_s, u"login_version"_s), u"Версія"_s);
    }

    void translatesSourceTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("table, Polish") << u"pl"_s << u"Версія"_s << u"Wersja"_s;
        QTest::newRow("table, Lithuanian without a pack") << u"lt"_s << u"Версія"_s << u"Versija"_s;
        // No German in the sign-in table: its English text comes before the German pack.
        QTest::newRow("table without the language") << u"de"_s << u"Версія"_s << u"Version"_s;
        QTest::newRow("table, Finnish") << u"fi"_s << u"Версія"_s << u"Version"_s;
        QTest::newRow("spacing and case")
            << u"pl"_s << u"  запам'ятати   МЕНЕ "_s << u"Zapamiętaj mnie"_s;
        QTest::newRow("modifier apostrophe")
            << u"en"_s << u"Запамʼятати мене"_s << u"Remember me"_s;
        QTest::newRow("grave apostrophe") << u"en"_s << u"Запам`ятати мене"_s << u"Remember me"_s;
        QTest::newRow("prime apostrophe") << u"en"_s << u"Запам′ятати мене"_s << u"Remember me"_s;
        QTest::newRow("build setting in the text")
            << u"en"_s << u"Невірний пароль. Org і телефон OK — спробуйте 4719."_s
            << u"Wrong password. Org and phone are OK — try 4719."_s;

        // The German pack has another text for this source, yet the source itself is expected: a
        // table text equal to its source still counts as an answer. For Finnish, which the table
        // lacks, the pack's text is expected.
        const QString selfValued = u"Додати точку в чергу зараз"_s;
        QTest::newRow("self-valued, English") << u"en"_s << selfValued << selfValued;
        QTest::newRow("self-valued, Polish") << u"pl"_s << selfValued << selfValued;
        QTest::newRow("self-valued, German pack overridden") << u"de"_s << selfValued << selfValued;
        QTest::newRow("self-valued, language the table lacks")
            << u"fi"_s << selfValued << u"Lisää piste jonoon nyt"_s;

        // The Ukrainian pack leads from the text to its key, greeting, and the pack of the chosen
        // language gives the answer. Lithuanian has no pack here, so the English one stands in.
        QTest::newRow("pack text") << u"en"_s << u"Привіт, світе"_s << u"Hello, world"_s;
        QTest::newRow("pack text, other spacing")
            << u"en"_s << u"привіт,   СВІТЕ"_s << u"Hello, world"_s;
        QTest::newRow("pack text, Polish") << u"pl"_s << u"Привіт, світе"_s << u"Witaj, świecie"_s;
        QTest::newRow("pack text, language without pack")
            << u"lt"_s << u"Привіт, світе"_s << u"Hello, world"_s;
        // Both packs hold {initialAccountPassword} in this text. The setting is put in on both
        // sides, so the filled Ukrainian text is recognised and the English answer comes out
        // filled too.
        QTest::newRow("pack text with the build setting")
            << u"en"_s << u"Код флоту: 4719"_s << u"Fleet code: 4719"_s;

        const QString unknown = u"Зовсім невідомий текст"_s;
        for (const QString &language : {u"en"_s, u"pl"_s, u"de"_s, u"fi"_s})
            QTest::addRow("unknown text, %s", qPrintable(language))
                << language << unknown << unknown;
    }

    void translatesSourceTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        Lookup lookup;
        lookup.use(language);
        QTEST(S::u(text), "expected");
        // The same question a second time: an answer remembered from the first call must not
        // differ from it.
        QTEST(S::u(text), "expected");
    }

    void translatesTemplatesBeforeAnyPackLoads_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("route phase, Polish")
            << u"pl"_s << u"Етап зараз: {phase}"_s << u"Etap teraz: {phase}"_s;
        QTest::newRow("break on two lines, English")
            << u"en"_s << u"☕ Пауза\n{minutes} хв"_s << u"☕ Break\n{minutes} min"_s;
    }

    // The tables alone answer: a screen may show texts before the packs have loaded.
    void translatesTemplatesBeforeAnyPackLoads()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        Lookup lookup;
        QVERIFY(lookup.locale().setLocale(language));
        QVERIFY(lookup.packs().packs().isEmpty());
        QTEST(S::u(text), "expected");
    }

    // The first call finds nothing and gives back the Ukrainian text. Were that answer remembered
    // past the loading of the packs, the text would stay untranslated. The second call follows
    // ensureLoaded with no wait, so the packs must be usable when it returns. Loading English must
    // also bring the Ukrainian pack, which is where the source text is found.
    void answersLearnedBeforeThePacksAreRenewed()
    {
        Lookup lookup;
        QVERIFY(lookup.locale().setLocale(u"en"_s));
        QCOMPARE(S::u(u"Привіт, світе"_s), u"Привіт, світе"_s);
        lookup.packs().ensureLoaded(u"en"_s);
        QCOMPARE(S::u(u"Привіт, світе"_s), u"Hello, world"_s);
    }

    void getsTextsByKey_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The English pack says "Version (pack)" for this key, so this row shows the table winning
        // over the pack of the same language.
        QTest::newRow("table") << u"en"_s << u"login_version"_s << u"Version"_s;
        QTest::newRow("table in a language without pack")
            << u"lt"_s << u"login_version"_s << u"Versija"_s;
        // By key, the German pack comes before the table's English text. S::u takes the opposite
        // order for the same entry and gives "Version".
        QTest::newRow("pack of a language the table lacks")
            << u"de"_s << u"login_version"_s << u"Versionsnummer"_s;
        QTest::newRow("English pack for a missing key")
            << u"de"_s << u"pack_only_key"_s << u"From the English pack"_s;
        QTest::newRow("Finnish pack") << u"fi"_s << u"greeting"_s << u"Hei maailma"_s;
        QTest::newRow("nothing holds it") << u"en"_s << u"no_such_key"_s << u"no_such_key"_s;
    }

    void getsTextsByKey()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        Lookup lookup;
        lookup.use(language);
        QTEST(S::get(key), "expected");
    }

    void formatsTextsByKey_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<S::Values>("values");
        QTest::addColumn<std::optional<QString>>("fallback");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;

        QTest::newRow("table, English")
            << u"en"_s << u"route_phase_now"_s << S::Values{{u"phase"_s, u"Gate"_s}} << none
            << u"Stage now: Gate"_s;
        // A null value is put in as empty text, whereas a placeholder with no value at all, in the
        // next row, stays visible as {phase}.
        QTest::newRow("value of none")
            << u"en"_s << u"route_phase_now"_s << S::Values{{u"phase"_s, QVariant()}} << none
            << u"Stage now: "_s;
        QTest::newRow("placeholder without value")
            << u"en"_s << u"route_phase_now"_s << S::Values{} << none << u"Stage now: {phase}"_s;
        QTest::newRow("table, Polish")
            << u"pl"_s << u"route_phase_now"_s << S::Values{{u"phase"_s, u"Brama"_s}} << none
            << u"Etap teraz: Brama"_s;
        QTest::newRow("table, source language")
            << u"uk"_s << u"route_phase_now"_s << S::Values{{u"phase"_s, 3}} << none
            << u"Етап зараз: 3"_s;
        QTest::newRow("table without the language")
            << u"de"_s << u"route_phase_now"_s << S::Values{{u"phase"_s, u"Tor"_s}} << none
            << u"Stage now: Tor"_s;
        QTest::newRow("pack") << u"pl"_s << u"greet_name"_s << S::Values{{u"name"_s, u"Ann"_s}}
                              << none << u"Hello, Ann"_s;
        // The fallback stands in for a key found nowhere and gets its values filled in like a
        // found text.
        QTest::newRow("fallback with placeholders")
            << u"en"_s << u"no_such_key"_s << S::Values{{u"name"_s, u"Київ"_s}}
            << std::optional<QString>(u"Немає «{name}»"_s) << u"Немає «Київ»"_s;
        // With neither a text nor a fallback, the values themselves are shown. Several are
        // trimmed, blank ones dropped and the rest joined: "x", "  " and " y " give "x · y". A
        // single value, in the next row, keeps its blanks.
        QTest::newRow("values joined")
            << u"en"_s << u"no_such_key"_s
            << S::Values{{u"a"_s, u"x"_s}, {u"b"_s, u"  "_s}, {u"c"_s, u" y "_s}} << none
            << u"x · y"_s;
        QTest::newRow("single value untrimmed")
            << u"en"_s << u"no_such_key"_s << S::Values{{u"n"_s, u" 5 "_s}} << none << u" 5 "_s;
        QTest::newRow("single number")
            << u"en"_s << u"no_such_key"_s << S::Values{{u"n"_s, 5}} << none << u"5"_s;
        QTest::newRow("single none")
            << u"en"_s << u"no_such_key"_s << S::Values{{u"n"_s, QVariant()}} << none << QString();
        QTest::newRow("no values")
            << u"en"_s << u"no_such_key"_s << S::Values{} << none << QString();
        // Values are put in one after another, each over the result of the one before: {a} becomes
        // {b}!, then {b} becomes z, giving z!. In the other order {b} would find no place and the
        // text would end as {b}!.
        QTest::newRow("value holding a later placeholder")
            << u"en"_s << u"no_such_key"_s << S::Values{{u"a"_s, u"{b}!"_s}, {u"b"_s, u"z"_s}}
            << std::optional<QString>(u"{a}"_s) << u"z!"_s;
    }

    void formatsTextsByKey()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(S::Values, values);
        QFETCH(std::optional<QString>, fallback);
        Lookup lookup(language);
        lookup.use(language);
        QTEST(S::fmt(key, values, fallback), "expected");
    }

    void countedTextsTakeTheFormOfTheCount_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        const QString stopsAt = u"stops_at"_s;
        const QString unknown = u"no_such_key"_s;

        // The Ukrainian pack has no stops_at, so these rows take the forms handed to S::plural: 21
        // ends in 1 and takes the first, 3 the second, 12 and 0 the third.
        QTest::newRow("source, 1") << u"uk"_s << stopsAt << 1LL << u"1 зупинка в RWG"_s;
        QTest::newRow("source, 21") << u"uk"_s << stopsAt << 21LL << u"21 зупинка в RWG"_s;
        QTest::newRow("source, 3") << u"uk"_s << stopsAt << 3LL << u"3 зупинки в RWG"_s;
        QTest::newRow("source, 12") << u"uk"_s << stopsAt << 12LL << u"12 зупинок в RWG"_s;
        QTest::newRow("source, 0") << u"uk"_s << stopsAt << 0LL << u"0 зупинок в RWG"_s;
        QTest::newRow("English, 1") << u"en"_s << stopsAt << 1LL << u"1 stop at RWG"_s;
        QTest::newRow("English, 21") << u"en"_s << stopsAt << 21LL << u"21 stops at RWG"_s;
        QTest::newRow("English, 0") << u"en"_s << stopsAt << 0LL << u"0 stops at RWG"_s;
        QTest::newRow("English, -1") << u"en"_s << stopsAt << -1LL << u"-1 stop at RWG"_s;
        QTest::newRow("Polish, 1") << u"pl"_s << stopsAt << 1LL << u"1 postój w RWG"_s;
        QTest::newRow("Polish, 22") << u"pl"_s << stopsAt << 22LL << u"22 postoje w RWG"_s;
        QTest::newRow("Polish, 12") << u"pl"_s << stopsAt << 12LL << u"12 postojów w RWG"_s;
        // 21 is many by the Polish rule but one by the Ukrainian, so the rule must belong to the
        // language the text comes from.
        QTest::newRow("Polish, 21") << u"pl"_s << stopsAt << 21LL << u"21 postojów w RWG"_s;
        // German holds only the singular: the rest is English, by the English rule.
        QTest::newRow("form missing, 1") << u"de"_s << stopsAt << 1LL << u"1 Halt in RWG"_s;
        QTest::newRow("form missing, 2") << u"de"_s << stopsAt << 2LL << u"2 stops at RWG"_s;
        QTest::newRow("pack missing, 1") << u"fi"_s << stopsAt << 1LL << u"1 stop at RWG"_s;
        QTest::newRow("no pack, 3") << u"lt"_s << stopsAt << 3LL << u"3 stops at RWG"_s;
        // A plain text has no forms to choose from, so only its placeholders are filled. It comes
        // before the Ukrainian forms handed in.
        QTest::newRow("plain text, source")
            << u"uk"_s << u"stops_here"_s << 1LL << u"Зупинки в RWG: 1"_s;
        QTest::newRow("plain text, Polish")
            << u"pl"_s << u"stops_here"_s << 5LL << u"Postoje w RWG: 5"_s;
        // With the key found nowhere, the Ukrainian forms are used by the Ukrainian rule, although
        // another language is chosen: 22 ends in 2 and takes the second form.
        QTest::newRow("key unknown, English")
            << u"en"_s << unknown << 22LL << u"22 зупинки в RWG"_s;
        QTest::newRow("key unknown, Polish") << u"pl"_s << unknown << 5LL << u"5 зупинок в RWG"_s;
    }

    void countedTextsTakeTheFormOfTheCount()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(qint64, count);
        Lookup lookup(language);
        lookup.use(language);
        // The forms stand in the order one, few, many. Only the place is handed over as a value;
        // S::plural fills {count} itself.
        const S::UkrainianForms ukrainian{u"{count} зупинка в {place}"_s,
                                          u"{count} зупинки в {place}"_s,
                                          u"{count} зупинок в {place}"_s};
        QTEST(S::plural(key, count, ukrainian, {{u"place"_s, u"RWG"_s}}), "expected");
    }

    // No Lookup is built here, and none from an earlier test may still be installed, so the
    // installation must be undone when a Lookup ends. The Ukrainian rule then chooses: 101 ends in
    // 1, 104 in 4, and 111 in 11, which takes the third form.
    void countedTextsWithoutAnInstalledTranslationAreUkrainian()
    {
        QCOMPARE(Translation::installed(), nullptr);
        const S::UkrainianForms forms{u"{count} рейс"_s, u"{count} рейси"_s, u"{count} рейсів"_s};
        QCOMPARE(S::plural(u"trips"_s, 101, forms), u"101 рейс"_s);
        QCOMPARE(S::plural(u"trips"_s, 104, forms), u"104 рейси"_s);
        QCOMPARE(S::plural(u"trips"_s, 111, forms), u"111 рейсів"_s);
    }

    // The key k is in three tables to tell two orders apart. A search by value answers from table
    // 4, while a merge ends with the text of table 9, written over those of 4 and 13. One order is
    // thus not the reverse of the other, and neither follows the list given to the constructor.
    void overlayTablesSearchInOrderAndMergeInPackOrder()
    {
        const OverlayTables tables({{13, u"thirteen"_s, {entry(u"k"_s, u"Ключ"_s, u"thirteen"_s)}},
                                    {9, u"nine"_s, {entry(u"k"_s, u"Ключ"_s, u"nine"_s)}},
                                    {4, u"four"_s, {entry(u"k"_s, u"Ключ"_s, u"four"_s)}},
                                    {1, u"one"_s, {entry(u"empty"_s, u"Порожній"_s, QString())}},
                                    {2, u"two"_s, {entry(u"empty"_s, u"Порожній"_s, u"full"_s)}}},
                                   u"4719"_s);
        QCOMPARE(tables.value(u"en"_s, u"k"_s), u"four"_s);
        // Table 1 holds an empty text for this key, and that is an answer: the search does not go
        // on to the full text of table 2.
        QCOMPARE(tables.value(u"en"_s, u"empty"_s), QString());
        QCOMPARE(tables.value(u"de"_s, u"k"_s), std::nullopt);

        OverlayTables::Pack pack{{u"k"_s, u"pack"_s}, {u"other"_s, u"kept"_s}};
        tables.mergeInto(pack, u"en"_s);
        QCOMPARE(pack.value(u"k"_s), u"nine"_s);
        QCOMPARE(pack.value(u"other"_s), u"kept"_s);
        // Packs take table 1 after table 2, so its empty text replaces the other.
        QCOMPARE(pack.value(u"empty"_s), QString());
    }

    void overlayTablesFindKeysOfSourceTexts()
    {
        const OverlayTables tables(
            {{2,
              u"two"_s,
              {entry(u"first"_s, u"Текст"_s, u"Text"_s), entry(u"second"_s, u"Текст"_s, u"Text"_s),
               byKeyOnly(entry(u"named"_s, u"Привіт, {name}"_s, u"Hi, {name}"_s)),
               entry(u"phase"_s, u"Етап: {phase}"_s, u"Stage: {phase}"_s),
               entry(u"password"_s, u"Код {initialAccountPassword}"_s, u"Code"_s)}},
             {5, u"five"_s, {entry(u"upper"_s, u"  ТЕКСТ "_s, u"TEXT"_s)}}},
            u"4719"_s);
        QCOMPARE(tables.keyFor(u"Текст"_s), u"first"_s);
        // An exact spelling in any table comes before a normalised match: table 2 would give first
        // for this text, but table 5 has it letter for letter. The text in the next line has no
        // exact match, so table 2 answers.
        QCOMPARE(tables.keyFor(u"  ТЕКСТ "_s), u"upper"_s);
        QCOMPARE(tables.keyFor(u"текст"_s), u"first"_s);
        QCOMPARE(tables.keyFor(u"Привіт, {name}"_s), std::nullopt);
        QCOMPARE(tables.keyFor(u"Етап: {phase}"_s), u"phase"_s);
        QCOMPARE(tables.keyFor(u"Код 4719"_s), u"password"_s);
        QCOMPARE(tables.value(u"uk"_s, u"password"_s), u"Код 4719"_s);
        // Five entries leave three source texts: the first two share one, and the byKeyOnly entry
        // adds none.
        QCOMPARE(tables.tables().first().reverse.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTranslationLookup)
#include "tst_translation_lookup.moc"
