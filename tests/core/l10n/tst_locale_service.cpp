/*
 * Checks which languages can be chosen and how the current one is settled. SupportedLanguages
 * decides whether a code is allowed and which language it stands for; LocaleService combines the
 * device language with the choice kept in a preference store. The tests follow a choice from
 * setLocale through the store to the init of a later service, and count the changed signals and
 * the revision on the way. A store that refuses all writes shows what still holds in memory.
 */
#include "core/l10n/locale_service.h"
#include "core/l10n/s.h"
#include "core/l10n/supported_languages.h"
#include "core/l10n/translation.h"
#include "memory_preference_store.h"
#include "temp_preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A store whose writes never reach the disk.
class FailingPreferenceStore final : public PreferenceStore
{
public:
    // Reads find nothing, even after a write, so whatever a service still knows in a test with
    // this store it has kept in memory.
    [[nodiscard]] std::optional<Value> value(const QString &) const override
    {
        return std::nullopt;
    }
    bool setValue(const QString &, const Value &) override { return false; }
    bool remove(const QString &) override { return false; }
    [[nodiscard]] QStringList keys(const QString &) const override { return {}; }
    // The updater is not called; the update just reports failure.
    bool update(const QString &, const Updater &) override { return false; }
};

} // namespace

class TestLocaleService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The exact count, the first and last entries and the position of German are all fixed here,
    // so adding, removing or moving a language means changing this test with it.
    void listsTheSelectableLanguages()
    {
        const QList<SupportedLanguage> &all = SupportedLanguages::all();
        QCOMPARE(all.size(), 59);
        QStringList codes;
        for (const SupportedLanguage &language : all)
            codes.append(language.code);
        // If the count is still 59 after this, no code is listed twice.
        codes.removeDuplicates();
        QCOMPARE(codes.size(), 59);
        for (const QString &code : std::as_const(codes))
            QVERIFY2(!code.startsWith(u"ru"), qPrintable(code));
        QCOMPARE(all.first(), (SupportedLanguage{u"bg"_s, u"Български"_s}));
        QCOMPARE(all.last(), (SupportedLanguage{u"fil"_s, u"Filipino"_s}));
        QCOMPARE(SupportedLanguages::locales().size(), 59);
        // The locales come in the order of the list, so an index into one can be used for the
        // other.
        QCOMPARE(SupportedLanguages::locales().at(9).language(), QLocale::German);
    }

    // The check ignores case but does not cut off a region: DE passes and en_US does not, although
    // en is listed.
    void allowsCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("Russian") << u"ru"_s << false;
        QTest::newRow("Russian with region") << u"ru_RU"_s << false;
        QTest::newRow("Russian in capitals") << u"RU"_s << false;
        // The refusal goes by the first two letters, so it covers more than the code ru and its
        // regions.
        QTest::newRow("code starting with ru") << u"rue"_s << false;
        QTest::newRow("listed") << u"en"_s << true;
        QTest::newRow("listed in capitals") << u"DE"_s << true;
        QTest::newRow("three letters") << u"fil"_s << true;
        QTest::newRow("prefix of a listed code") << u"sa"_s << true;
        QTest::newRow("with region") << u"en_US"_s << false;
        QTest::newRow("not listed") << u"zh"_s << false;
    }

    void allowsCodes()
    {
        QFETCH(QString, code);
        QTEST(SupportedLanguages::isAllowed(code), "allowed");
    }

    // Unlike the allowed check, resolving does cut off a region, so pt_BR gives Português. A code
    // without a match gives English, so a caller gets a language in every case here.
    void resolvesCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nativeName");
        QTest::newRow("region") << u"pt_BR"_s << u"Português"_s;
        QTest::newRow("three letters") << u"fil"_s << u"Filipino"_s;
        QTest::newRow("capitals") << u"UK"_s << u"Українська"_s;
        QTest::newRow("unknown") << u"xx"_s << u"English"_s;
        QTest::newRow("Russian") << u"ru_RU"_s << u"English"_s;
        // The check above allows sa, but resolving needs a full match, so an allowed code can
        // still end up as English.
        QTest::newRow("prefix only") << u"sa"_s << u"English"_s;
    }

    void resolvesCodes()
    {
        QFETCH(QString, code);
        QTEST(SupportedLanguages::resolve(code).nativeName, "nativeName");
    }

    // The inner block ends the life of the Installation, which takes the translation out again.
    // After that S::u gives back its source text, and S::fmt falls back to the given pattern and
    // still fills in its values: {n} with 2 gives Точок: 2.
    void withoutTranslationTheSourceLanguageShows()
    {
        {
            MemoryPreferenceStore store;
            Translation translation(store, QString(), u"pl"_s);
            const Translation::Installation installed(translation);
            QCOMPARE(S::u(u"Версія"_s), u"Wersja"_s);
        }
        QCOMPARE(Translation::installed(), nullptr);
        QCOMPARE(S::u(u"Версія"_s), u"Версія"_s);
        QCOMPARE(S::fmt(u"no_such_key"_s, {{u"n"_s, 2}}, u"Точок: {n}"_s), u"Точок: 2"_s);
    }

    // The columns are the device code, the code the app settles on, and three answers about the
    // device. A language that is refused or not listed leads to English and asks for a pick on the
    // first run; a listed one is taken as it is.
    void followsTheDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<bool>("firstRunPick");
        QTest::newRow("Russian") << u"ru"_s << u"en"_s << false << true << true;
        QTest::newRow("Russian with region") << u"ru_RU"_s << u"en"_s << false << true << true;
        QTest::newRow("not listed") << u"zh"_s << u"en"_s << false << false << true;
        QTest::newRow("German") << u"de"_s << u"de"_s << true << false << false;
        QTest::newRow("Ukrainian") << u"uk"_s << u"uk"_s << true << false << false;
    }

    void followsTheDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, code);
        MemoryPreferenceStore store;
        LocaleService locale(store, device);
        // The store is empty, so init finds no choice and the device language decides.
        locale.init();
        QCOMPARE(locale.code(), code);
        QCOMPARE(locale.baseCode(), code);
        QCOMPARE(locale.displayCode(), code.toUpper());
        QCOMPARE(locale.deviceResolvedDisplayCode(), code.toUpper());
        // This one keeps the region and only lowers the case: ru_RU stays ru_ru, while code()
        // gives en.
        QCOMPARE(locale.deviceLanguageCode(), device.toLower());
        QTEST(locale.isDeviceLanguageSupported(), "supported");
        QTEST(locale.isDeviceRussian(), "russian");
        QTEST(locale.needsFirstRunLanguagePick(), "firstRunPick");
    }

    void choosesLanguages()
    {
        MemoryPreferenceStore store;
        LocaleService locale(store, u"de"_s);
        QSignalSpy changed(&locale, &LocaleService::changed);

        // A refused code must leave no trace: no new revision, no signal and nothing in the store.
        for (const QString &refused : {u"ru"_s, u"ru_RU"_s, QString(), u"en_US"_s}) {
            QVERIFY(!locale.setLocale(refused));
            QCOMPARE(locale.revision(), 0);
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(store.string(LocaleService::choiceKey.toString()), std::nullopt);

        // The code is put in lower case before it is held and stored, so PL is kept as pl.
        QVERIFY(locale.setLocale(u"PL"_s));
        QCOMPARE(locale.code(), u"pl"_s);
        QCOMPARE(locale.overrideCode(), u"pl"_s);
        QCOMPARE(store.string(LocaleService::choiceKey.toString()), u"pl"_s);
        // Choosing the current language again still succeeds and counts as a change, so the
        // revision goes to 2 with a second signal.
        QVERIFY(locale.setLocale(u"pl"_s));
        QCOMPARE(locale.revision(), 2);
        QCOMPARE(changed.count(), 2);

        // Clearing removes the stored choice, returns to the device language and counts as the
        // third change.
        QVERIFY(locale.clearOverride());
        QCOMPARE(locale.code(), u"de"_s);
        QCOMPARE(locale.baseCode(), u"de"_s);
        QCOMPARE(locale.overrideCode(), std::nullopt);
        QCOMPARE(store.string(LocaleService::choiceKey.toString()), std::nullopt);
        QCOMPARE(locale.revision(), 3);
        QCOMPARE(changed.count(), 3);
    }

    // The last column is the number of changed signals after init: one when the stored choice is
    // taken, none when it is ignored and the device language stays.
    void readsTheStoredChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("notifications");
        QTest::newRow("allowed") << u"nl"_s << u"nl"_s << 1;
        QTest::newRow("Russian") << u"ru"_s << u"en"_s << 0;
        QTest::newRow("not allowed") << u"zz"_s << u"en"_s << 0;
    }

    void readsTheStoredChoice()
    {
        QFETCH(QString, stored);
        MemoryPreferenceStore store;
        store.setString(LocaleService::choiceKey.toString(), stored);
        LocaleService locale(store, u"en"_s);
        QSignalSpy changed(&locale, &LocaleService::changed);
        locale.init();
        QTEST(locale.code(), "code");
        QTEST(int(changed.count()), "notifications");
        // Taking the stored choice emits changed but does not raise the revision, which setLocale
        // and clearOverride do.
        QCOMPARE(locale.revision(), 0);
        // An ignored choice stays stored as it was.
        QCOMPARE(store.string(LocaleService::choiceKey.toString()), stored);
        // A second init must not announce the same choice again, so the count stays as it was.
        locale.init();
        QTEST(int(changed.count()), "notifications");
    }

    void firstRunMark()
    {
        TempPreferenceStore prefs;
        {
            LocaleService locale(prefs.store(), u"ru"_s);
            QSignalSpy changed(&locale, &LocaleService::changed);
            QVERIFY(locale.needsFirstRunLanguagePick());
            // With false the mark is set silently. The next call may notify, but finds the mark
            // already set, so it stays silent too.
            locale.markFirstRunComplete(false);
            QCOMPARE(changed.count(), 0);
            QVERIFY(!locale.needsFirstRunLanguagePick());
            locale.markFirstRunComplete();
            QCOMPARE(changed.count(), 0);
            QVERIFY(locale.setLocale(u"lt"_s));
        }
        // A new service on the same store stands for the next start. Its device language is still
        // Russian, so lt and the finished first run can only come from the store.
        LocaleService later(prefs.store(), u"ru"_s);
        QSignalSpy changed(&later, &LocaleService::changed);
        later.init();
        QVERIFY(later.firstRunDone());
        QCOMPARE(later.code(), u"lt"_s);
        // Init restores both the mark and the choice, yet emits just one signal.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!later.needsFirstRunLanguagePick());
    }

    void firstRunMarkNotifiesOnce()
    {
        MemoryPreferenceStore store;
        LocaleService locale(store, u"zh"_s);
        QSignalSpy changed(&locale, &LocaleService::changed);
        // Without an argument the call does notify, but only when the mark is new, so two calls
        // give one signal.
        locale.markFirstRunComplete();
        locale.markFirstRunComplete();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.boolean(LocaleService::firstRunKey.toString()), true);
    }

    // Here false from setLocale means that the choice was not stored, not that it was refused: the
    // language changes and the signal is sent all the same. Clearing works the same way. A caller
    // cannot tell the two cases apart by the result alone, since a refused code also gives false
    // but changes nothing.
    void choiceThatCannotBeStoredHoldsForTheRun()
    {
        FailingPreferenceStore store;
        LocaleService locale(store, u"en"_s);
        QSignalSpy changed(&locale, &LocaleService::changed);
        QVERIFY(!locale.setLocale(u"nl"_s));
        QCOMPARE(locale.code(), u"nl"_s);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!locale.clearOverride());
        QCOMPARE(locale.code(), u"en"_s);
        QCOMPARE(locale.revision(), 2);
        locale.markFirstRunComplete();
        // The store reads back nothing, so this answer comes from the service's own memory.
        QVERIFY(locale.firstRunDone());
    }
};

QTEST_GUILESS_MAIN(TestLocaleService)
#include "tst_locale_service.moc"
