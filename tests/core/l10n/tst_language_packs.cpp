/*
 * Checks how language packs are found, merged and queried. A test writes pack files to a folder,
 * builds a LanguagePackService over that folder, a preference store and the overlay tables, then
 * compares what loadPack returns, what packs() holds and what t() answers. Text can come from the
 * asset file, the copy in the store, the tables or the English fallback, and the tests remove or
 * damage one source at a time to show which comes next. Two tests go through an installed
 * Translation instead, so that the S lookups are covered as well.
 */
#include "core/l10n/language_pack_service.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "l10n_test_setup.h"
#include "memory_preference_store.h"
#include "pack_folder.h"
#include "temp_preference_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The key only_english is left out of the other packs here, so a test can tell a text found
// through English from one the language has itself.
const QJsonObject englishPack{{u"greeting"_s, u"Hello"_s}, {u"only_english"_s, u"English"_s}};
// The object text has a plain apostrophe and pw_hint has a placeholder. The reverse index rows
// look both up in a different spelling, so changing these values changes what those rows prove.
const QJsonObject ukrainianPack{{u"greeting"_s, u"Привіт"_s},
                                {u"object"_s, u"Об'єкт на мапі"_s},
                                {u"pw_hint"_s, u"Код флоту: {initialAccountPassword}"_s}};

// Reads back what the service stored for a language. A missing entry or text that is not a JSON
// object gives an empty object, so a comparison with a real pack fails without a crash.
QJsonObject storedPack(const PreferenceStore &store, const QString &code)
{
    return QJsonDocument::fromJson(
               store.string(LanguagePackService::cacheKey(code)).value_or(QString()).toUtf8())
        .object();
}

// Gives the pack expected from a flat object of strings. A value that is not a string would become
// an empty text here, so this does not suit packs with numbers, lists or plural forms.
LanguagePackService::Pack packOf(const QJsonObject &object)
{
    LanguagePackService::Pack pack;
    for (auto it = object.begin(); it != object.end(); ++it)
        pack.insert(it.key(), it.value().toString());
    return pack;
}

} // namespace

class TestLanguagePacks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first load returns the asset's own texts, while packs() holds them with the tables laid
    // on top. For login_version that is Stara wersja in the returned pack and Wersja in the held
    // one; extra, found only in the asset, survives the merge. The pack asked for as pl_PL is held
    // under pl.
    void mergesTheTablesIntoAnAssetPack()
    {
        PackFolder folder;
        folder.write(u"pl"_s,
                     {{u"login_version"_s, u"Stara wersja"_s}, {u"extra"_s, u"Dodatkowe"_s}});
        MemoryPreferenceStore store;
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        const LanguagePackService::Pack read = packs.loadPack(u"pl_PL"_s);
        QCOMPARE(read.value(u"login_version"_s), u"Stara wersja"_s);
        const LanguagePackService::Pack held = packs.packs().value(u"pl"_s);
        QCOMPARE(held.value(u"login_version"_s), u"Wersja"_s);
        QCOMPARE(held.value(u"extra"_s), u"Dodatkowe"_s);
        QCOMPARE(held.value(u"ms_dc78b62038"_s), u"🚦 Korek"_s);
        // An asset pack is always at hand, so it is never copied to the store.
        QCOMPARE(store.string(LanguagePackService::cacheKey(u"pl"_s)), std::nullopt);
        // Loading a held pack again gives the held, merged one.
        QCOMPARE(packs.loadPack(u"pl"_s), held);
    }

    // Finnish has neither a file nor a stored copy, so the load hands out English. That fallback
    // must not be held under fi, or the service would report a Finnish pack as ready.
    void languageWithoutPackReadsEnglish()
    {
        PackFolder folder;
        folder.write(u"en"_s, englishPack);
        MemoryPreferenceStore store;
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        QVERIFY(!packs.isPackReady(u"fi"_s));
        const LanguagePackService::Pack read = packs.loadPack(u"fi"_s);
        QCOMPARE(read.value(u"greeting"_s), u"Hello"_s);
        QVERIFY(!packs.packs().contains(u"fi"_s));
        QVERIFY(!packs.isPackReady(u"fi"_s));
        QCOMPARE(packs.t(u"fi"_s, u"greeting"_s), u"Hello"_s);
        // The English pack in the folder has no login_version, so this text comes from the tables.
        QCOMPARE(packs.t(u"fi"_s, u"login_version"_s), u"Version"_s);
        // No German file was written and no German pack was loaded, yet the region code counts as
        // ready. Readiness is therefore not proof that a file was read.
        QVERIFY(packs.isPackReady(u"de_AT"_s));
    }

    // One asset does not parse and the other parses to a list. Both have to lead to the stored
    // copy.
    void brokenAssetReadsTheStoredCopy_data()
    {
        QTest::addColumn<QByteArray>("asset");
        QTest::newRow("not JSON") << QByteArray("{ \"greeting\": ");
        QTest::newRow("not an object") << QByteArray("[\"greeting\"]");
    }

    void brokenAssetReadsTheStoredCopy()
    {
        QFETCH(QByteArray, asset);
        PackFolder folder;
        folder.write(u"en"_s, englishPack);
        folder.writeRaw(u"de"_s, asset);
        MemoryPreferenceStore store;
        store.setString(LanguagePackService::cacheKey(u"de"_s), u"{\"greeting\":\"Hallo\"}"_s);
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        const LanguagePackService::Pack read = packs.loadPack(u"de"_s);
        // Comparing the whole map also shows that no table or English texts are mixed into the
        // returned pack.
        QCOMPARE(read, (LanguagePackService::Pack{{u"greeting"_s, u"Hallo"_s}}));
        QCOMPARE(packs.t(u"de"_s, u"greeting"_s), u"Hallo"_s);
    }

    // Both German sources are unusable here, the asset and the stored copy, so the load falls
    // through to English and holds nothing under de.
    void brokenAssetWithoutStoredCopyReadsEnglish()
    {
        PackFolder folder;
        folder.write(u"en"_s, englishPack);
        folder.writeRaw(u"de"_s, "{ broken");
        MemoryPreferenceStore store;
        store.setString(LanguagePackService::cacheKey(u"de"_s), u"not json at all"_s);
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        QCOMPARE(packs.loadPack(u"de"_s).value(u"greeting"_s), u"Hello"_s);
        QVERIFY(!packs.packs().contains(u"de"_s));
    }

    // Two services in turn share one store, as in two runs of the program. The first reads Finnish
    // from its folder and stores it; the second gets an empty folder, so its text can only come
    // from the store.
    void packOutsideTheAssetSetIsKeptInTheStore()
    {
        TempPreferenceStore prefs;
        const QJsonObject finnish{{u"greeting"_s, u"Hei"_s}};
        {
            PackFolder folder;
            folder.write(u"fi"_s, finnish);
            LanguagePackService packs(prefs.store(), testOverlayTables(), folder.path());
            QCOMPARE(packs.loadPack(u"fi"_s), packOf(finnish));
            // The stored copy equals the asset exactly, so the table texts are not written into
            // it.
            QCOMPARE(storedPack(prefs.store(), u"fi"_s), finnish);
        }
        PackFolder empty;
        LanguagePackService later(prefs.store(), testOverlayTables(), empty.path());
        QCOMPARE(later.loadPack(u"fi"_s), packOf(finnish));
        QCOMPARE(later.t(u"fi"_s, u"greeting"_s), u"Hei"_s);
    }

    void missingEnglishAssetLeavesOnlyTheTables()
    {
        PackFolder empty;
        MemoryPreferenceStore store;
        Translation translation(store, testInitialPassword, u"en"_s, empty.path());
        // S looks texts up through the installed translation, so this object has to live until the
        // last S call of the test.
        const Translation::Installation installed(translation);
        LanguagePackService &packs = translation.packs();

        packs.ensureLoaded(u"en"_s);
        QCOMPARE(packs.loadPack(u"en"_s).value(u"login_version"_s), u"Version"_s);
        QCOMPARE(S::get(u"login_version"_s), u"Version"_s);
        // S::u takes a Ukrainian source text, finds its key and returns the text of the current
        // language: Версія leads to login_version and then to Version.
        QCOMPARE(S::u(u"Версія"_s), u"Version"_s);
        // With no text for the key, get returns the key itself, and u returns the source text it
        // was given.
        QCOMPARE(S::get(u"greeting"_s), u"greeting"_s);
        QCOMPARE(S::u(u"Привіт"_s), u"Привіт"_s);
    }

    // Numbers and flags become their JSON spelling, and a list becomes compact JSON. An object
    // counts as plural forms only if its keys fit: size is not a plural category, so the whole
    // object is kept as JSON text even though one is.
    void packValuesAreTakenAsText()
    {
        PackFolder folder;
        folder.write(u"en"_s,
                     {{u"integer"_s, 5},
                      {u"real"_s, 1.5},
                      {u"flag"_s, true},
                      {u"text"_s, u"x"_s},
                      {u"list"_s, QJsonArray{1, 2}},
                      {u"not forms"_s, QJsonObject{{u"one"_s, u"x"_s}, {u"size"_s, 2}}}});
        MemoryPreferenceStore store;
        LanguagePackService packs(store, testOverlayTables(), folder.path());
        const LanguagePackService::Pack read = packs.loadPack(u"en"_s);
        QCOMPARE(read.value(u"integer"_s), u"5"_s);
        QCOMPARE(read.value(u"real"_s), u"1.5"_s);
        QCOMPARE(read.value(u"flag"_s), u"true"_s);
        QCOMPARE(read.value(u"text"_s), u"x"_s);
        QCOMPARE(read.value(u"list"_s), u"[1,2]"_s);
        QCOMPARE(read.value(u"not forms"_s), uR"({"one":"x","size":2})"_s);
    }

    // A pack outside the asset set comes back from the store on the next start: its counted
    // texts must come back with all their forms.
    void countedTextsKeepTheirFormsInTheStoredCopy()
    {
        TempPreferenceStore prefs;
        const QJsonObject forms{{u"one"_s, u"{count} pysäkki"_s},
                                {u"other"_s, u"{count} pysäkkiä"_s}};
        {
            PackFolder folder;
            folder.write(u"fi"_s, {{u"stops"_s, forms}});
            LanguagePackService packs(prefs.store(), testOverlayTables(), folder.path());
            // An object of forms is flattened on loading, with a key for each form: stops with the
            // form other becomes stops[other].
            QCOMPARE(packs.loadPack(u"fi"_s).value(u"stops[other]"_s), u"{count} pysäkkiä"_s);
        }
        PackFolder empty;
        LanguagePackService later(prefs.store(), testOverlayTables(), empty.path());
        const LanguagePackService::Pack read = later.loadPack(u"fi"_s);
        QCOMPARE(read.value(u"stops[one]"_s), u"{count} pysäkki"_s);
        QCOMPARE(read.value(u"stops[other]"_s), u"{count} pysäkkiä"_s);
        // If the forms came back from the store as one JSON text, they would sit under the bare
        // key, so it must be absent.
        QVERIFY(!read.contains(u"stops"_s));
    }

    // Russian has both a good asset and a good stored copy here, so the English answer shows that
    // the language is refused, not that its data was missing. The region code passed to
    // ensureLoaded must be refused too.
    void russianNeverGetsAPack()
    {
        PackFolder folder;
        folder.write(u"en"_s, englishPack);
        folder.write(u"ru"_s, {{u"greeting"_s, u"Здравствуйте"_s}});
        MemoryPreferenceStore store;
        store.setString(LanguagePackService::cacheKey(u"ru"_s), u"{\"greeting\":\"Привет\"}"_s);
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        QCOMPARE(packs.loadPack(u"ru"_s).value(u"greeting"_s), u"Hello"_s);
        packs.ensureLoaded(u"ru_RU"_s);
        QVERIFY(!packs.packs().contains(u"ru"_s));
        QVERIFY(!packs.isPackReady(u"ru"_s));
        QCOMPARE(packs.t(u"ru"_s, u"greeting"_s), u"Hello"_s);
    }

    // Each row gives a Ukrainian text and the key expected for it; an empty optional means that no
    // key may be found.
    void ukrainianPackFeedsTheReverseIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::newRow("exact") << u"Привіт"_s << std::optional<QString>(u"greeting"_s);
        // Letter case and outer spaces do not count, so this finds the key of Привіт.
        QTest::newRow("case and spacing")
            << u"  ПРИВІТ "_s << std::optional<QString>(u"greeting"_s);
        // The query has the letter apostrophe and two spaces where the pack has a plain apostrophe
        // and one space.
        QTest::newRow("apostrophe form")
            << u"Обʼєкт  на мапі"_s << std::optional<QString>(u"object"_s);
        // The pack holds a placeholder at this place, so the lookup works only if the setting's
        // value is filled in for the index.
        QTest::newRow("build setting")
            << u"Код флоту: 4719"_s << std::optional<QString>(u"pw_hint"_s);
        // This text is not in the pack above; the index has to cover the tables as well.
        QTest::newRow("table text")
            << u"Запамʼятати мене"_s << std::optional<QString>(u"remember_me"_s);
        QTest::newRow("unknown") << u"Щось інше"_s << std::optional<QString>();
    }

    void ukrainianPackFeedsTheReverseIndex()
    {
        QFETCH(QString, text);
        PackFolder folder;
        folder.write(u"uk"_s, ukrainianPack);
        MemoryPreferenceStore store;
        LanguagePackService packs(store, testOverlayTables(), folder.path());
        // The returned pack is not needed. The load is there for its effect, as the pack's texts
        // must be known to the service before the lookup.
        packs.loadPack(u"uk"_s);
        QTEST(packs.keyForUkrainianValue(text), "key");
    }

    // A key is missing when neither the language nor English can give a text for it. The order of
    // loads matters, since the same question gets another answer once English is held.
    void missingKeys()
    {
        PackFolder folder;
        folder.write(u"en"_s, englishPack);
        folder.write(u"pl"_s, {{u"greeting"_s, u"Cześć"_s}});
        MemoryPreferenceStore store;
        LanguagePackService packs(store, testOverlayTables(), folder.path());

        // The tables answer before any pack is loaded, also for German, which has no file in this
        // folder.
        QVERIFY(!packs.isMissingKey(u"pl"_s, u"login_version"_s));
        QVERIFY(!packs.isMissingKey(u"de"_s, u"login_version"_s));
        // The English file in the folder has this key, but a pack that has not been loaded does
        // not count.
        QVERIFY(packs.isMissingKey(u"pl"_s, u"only_english"_s));

        packs.loadPack(u"pl"_s);
        QVERIFY(packs.isMissingKey(u"pl"_s, u"only_english"_s));
        QVERIFY(!packs.isMissingKey(u"pl"_s, u"greeting"_s));
        packs.loadPack(u"en"_s);
        // With English held, its text serves for Polish and also for Finnish, which has no pack at
        // all.
        QVERIFY(!packs.isMissingKey(u"pl"_s, u"only_english"_s));
        QVERIFY(!packs.isMissingKey(u"fi"_s, u"only_english"_s));
        QVERIFY(packs.isMissingKey(u"pl"_s, u"nothing_has_it"_s));
    }

    void shippedPacksLoadFromTheResources()
    {
        MemoryPreferenceStore store;
        // No folder is passed, so the packs are read from the default place, the resources built
        // into the program.
        Translation translation(store, testInitialPassword, u"pl"_s);
        const Translation::Installation installed(translation);
        LanguagePackService &packs = translation.packs();
        packs.ensureLoaded(translation.locale().code());
        // Asking for Polish alone leaves three packs held, so ensureLoaded also brings in packs
        // other than the one named. A change to that set has to change this number.
        QCOMPARE(packs.packs().keys().size(), 3);
        QCOMPARE(S::get(u"choose_language"_s), u"Wybierz język"_s);
        QCOMPARE(S::u(u"Робочий стіл"_s), u"Pulpit"_s);
        QCOMPARE(S::u(u"Версія"_s), u"Wersja"_s);
    }
};

// The moc include below must stay, because a class with Q_OBJECT defined in a source file needs
// its generated code compiled in the same place.
QTEST_GUILESS_MAIN(TestLanguagePacks)
#include "tst_language_packs.moc"
