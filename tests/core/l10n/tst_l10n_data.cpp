/*
 * Checks the language data the program ships: the overlay tables, the JSON packs in the asset
 * folder and the glossary. Table checks read testOverlayTables(), a single instance built on first
 * use and shared by the tests. Asset files are mostly read through readAsset(), and heldTexts()
 * merges a pack with the tables, so completeness is judged on the combined result. Ukrainian is
 * the source language: the other languages' keys and placeholders are compared with its own, and
 * reverse lookups start from its texts.
 */
#include "core/l10n/l10n_text.h"
#include "core/l10n/language_pack_service.h"
#include "core/l10n/overlay_table_files.h"
#include "core/l10n/overlay_tables.h"
#include "core/l10n/plural_rules.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "l10n_test_setup.h"
#include "memory_preference_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The languages that tables 1 to 12 must hold, unless a table is empty; table 13 is held to the
// asset pack codes instead. Order does not matter, as both sides are sorted before comparing.
const QStringList tableLanguages = {u"uk"_s, u"en"_s, u"pl"_s, u"nl"_s, u"be"_s, u"lt"_s, u"lv"_s};

// The result is a set with the braces kept, so order and repeats do not count: "{name}: {gate}"
// and "{gate}, {name}, {name}" are equal. A brace pair like {1} is not a placeholder, because the
// name must start with a letter or underscore.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(u"\\{[A-Za-z_][A-Za-z0-9_]*\\}"_s);
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

QJsonObject readAsset(const QString &name)
{
    QFile file(LanguagePackService::defaultAssetFolder() + u"/"_s + name);
    // A missing file and broken JSON both end as an empty object, without a failure here. Callers
    // that loop over the result need a check of their own, such as a minimum size, or they would
    // pass with nothing tested.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every key of the packs and tables with its texts in one language (one text, or each form of
// a counted text): the asset merged with the tables, as the program holds it.
QHash<QString, QStringList> heldTexts(const QString &language)
{
    OverlayTables::Pack pack;
    const QJsonObject asset = readAsset(language + u".json"_s);
    for (auto it = asset.begin(); it != asset.end(); ++it) {
        // A counted text is split into one entry for each form, since the pack that the tables
        // merge into holds flat keys and single texts.
        if (const std::optional<PluralRules::Forms> forms = PluralRules::formsOf(it.value())) {
            for (const auto &[category, text] : *forms)
                pack.insert(PluralRules::formKey(it.key(), category), text);
        } else {
            pack.insert(it.key(), it.value().toString());
        }
    }
    testOverlayTables().mergeInto(pack, language);

    // Undoes the split after the merge: "stops[one]" and "stops[few]" both go to "stops", whose
    // list then holds two texts. A key without such an ending keeps its name and gets a list of
    // one.
    static const QRegularExpression formKey(u"^(.+)\\[(zero|one|two|few|many|other)\\]$"_s);
    QHash<QString, QStringList> texts;
    for (auto it = pack.cbegin(); it != pack.cend(); ++it) {
        const QRegularExpressionMatch form = formKey.match(it.key());
        texts[form.hasMatch() ? form.captured(1) : it.key()].append(it.value());
    }
    return texts;
}

// The union over all forms, so a placeholder that stands in just one form of a counted text is
// still counted.
QSet<QString> placeholders(const QStringList &texts)
{
    QSet<QString> found;
    for (const QString &text : texts)
        found.unite(placeholders(text));
    return found;
}

// Whether the forms of a counted text hold a text for every count, each form not empty: the
// form of each count's category, else the "other" form.
bool coversEveryCount(const PluralRules::Forms &forms, const QString &language)
{
    QList<PluralCategory> held;
    // An empty form fails the whole text, even when "other" is present.
    for (const auto &[category, text] : forms) {
        if (text.isEmpty())
            return false;
        held.append(category);
    }
    if (held.contains(PluralCategory::other))
        return true;
    // Without "other", each count from 0 to 1000 must find its own category among the forms. With
    // no forms at all this fails at count 0.
    for (qint64 count = 0; count <= 1000; ++count) {
        if (!held.contains(PluralRules::category(language, count)))
            return false;
    }
    return true;
}

} // namespace

// Checks of the shipped tables and packs that catch slips in their upkeep.
class TestL10nData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTableFileLoadsWhole()
    {
        // Turns any warning during this test into a failure. It is set before the sources are
        // fetched, because a warning raised earlier would not count.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        const QList<OverlayTables::Source> sources = OverlayTables::builtInSources();
        QCOMPARE(sources.size(), OverlayTableFiles::tableCount);
        for (const OverlayTables::Source &source : sources) {
            QVERIFY2(!source.area.isEmpty(), qPrintable(QString::number(source.number)));
            // A key written twice would give the later texts and both reverse entries.
            QSet<QString> keys;
            for (const OverlayTables::Entry &entry : source.entries) {
                QVERIFY2(!keys.contains(entry.key),
                         qPrintable(QString::number(source.number) + u" "_s + entry.key));
                keys.insert(entry.key);
            }
        }
    }

    void everyTableHoldsItsLanguagesAlike()
    {
        const QList<OverlayTables::Table> &tables = testOverlayTables().tables();
        QCOMPARE(tables.size(), 13);
        QStringList allSeventeen = LanguagePackService::assetPackCodes();
        allSeventeen.sort();
        for (int number = 1; number <= 13; ++number) {
            const OverlayTables::Table &table = tables.at(number - 1);
            // Table n sits at index n - 1. The reverse entry check below finds tables by that
            // rule, so the order is pinned here.
            QCOMPARE(table.number, number);
            if (table.texts.isEmpty())
                continue;
            QStringList languages = table.texts.keys();
            languages.sort();
            QStringList expected = number == 13 ? allSeventeen : tableLanguages;
            expected.sort();
            QCOMPARE(languages, expected);
            const QList<QString> keys = table.texts.value(u"uk"_s).keys();
            for (const QString &language : std::as_const(languages)) {
                const OverlayTables::Pack &texts = table.texts.value(language);
                // Equal sizes together with a non-empty text for each Ukrainian key prove equal
                // key sets: a missing key reads as an empty text and fails below, and an extra one
                // breaks the size.
                QCOMPARE(texts.size(), keys.size());
                for (const QString &key : keys) {
                    const QString text = texts.value(key);
                    QVERIFY2(!text.isEmpty(), qPrintable(language + u" "_s + key));
                    QVERIFY2(placeholders(text) == placeholders(table.texts[u"uk"_s].value(key)),
                             qPrintable(language + u" "_s + key));
                }
            }
        }
    }

    void everyReverseEntryMapsBackToItsKey()
    {
        const OverlayTables &tables = testOverlayTables();
        for (const OverlayTables::Table &table : tables.tables()) {
            const OverlayTables::Pack ukrainian = table.texts.value(u"uk"_s);
            for (const auto &[text, key] : table.reverse) {
                const QByteArray where = QByteArray::number(table.number) + ' ' + key.toUtf8();
                QVERIFY2(ukrainian.value(key) == text, where);
                // The lookup covers all tables, not just this one. If two tables mapped the same
                // text to different keys, it could return only one of them, and the other entry
                // would fail here.
                QVERIFY2(tables.keyFor(text) == key, where);
                // The same holds after normalising: two texts that differ only in what normalise()
                // removes must not belong to different keys.
                QVERIFY2(tables.normalisedKeyFor(L10nText::normalise(text)) == key, where);
            }
        }
    }

    void everySourceTextHasAReverseEntryUnlessReachedByKey()
    {
        const QList<OverlayTables::Table> &tables = testOverlayTables().tables();
        for (const OverlayTables::Source &source : OverlayTables::builtInSources()) {
            const OverlayTables::Table &table = tables.at(source.number - 1);
            // Gathered for this table alone, so a key without a reverse entry is excused only by
            // an equal text in the same table, not in another.
            QSet<QString> reversedKeys;
            QSet<QString> reversedTexts;
            for (const auto &[text, key] : table.reverse) {
                reversedKeys.insert(key);
                reversedTexts.insert(text);
            }
            const OverlayTables::Pack ukrainian = table.texts.value(u"uk"_s);
            for (const OverlayTables::Entry &entry : source.entries) {
                const QByteArray where
                    = QByteArray::number(source.number) + ' ' + entry.key.toUtf8();
                if (entry.byKeyOnly) {
                    QVERIFY2(!reversedKeys.contains(entry.key), where);
                } else {
                    // Of two keys with one text, only the first has the reverse entry.
                    QVERIFY2(reversedKeys.contains(entry.key)
                                 || reversedTexts.contains(ukrainian.value(entry.key)),
                             where);
                }
            }
        }
    }

    void textsWithPlaceholdersMapBackUnlessReachedByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mapsBack");
        QTest::newRow("route phase") << u"route_phase_now"_s << u"Етап зараз: {phase}"_s << true;
        QTest::newRow("break on two lines")
            << u"chrome_break_min"_s << u"☕ Пауза\n{minutes} хв"_s << true;
        // The blank in front belongs to the text, and value() must return it untrimmed.
        QTest::newRow("leading blank") << u"phase_dot_suffix"_s << u" · {phase}"_s << true;
        QTest::newRow("place named") << u"on_terminal_named"_s << u"На терміналі: {name}"_s << true;
        // In the rows from here on the text exists under its key, but looking it up by text must
        // find nothing.
        QTest::newRow("navigation")
            << u"nav_to_label"_s << u"🧭 Навігація до: {label}"_s << false;
        QTest::newRow("container") << u"container_n"_s << u"Контейнер {n}"_s << false;
        QTest::newRow("CMR conflict")
            << u"cmr_conflict_title"_s << u"Різні значення: {field}"_s << false;
    }

    void textsWithPlaceholdersMapBackUnlessReachedByKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, mapsBack);
        const OverlayTables &tables = testOverlayTables();
        // Shows first that the key really holds this text. Otherwise a row that expects no reverse
        // entry would also pass on a misspelt text.
        QCOMPARE(tables.value(u"uk"_s, key), text);
        QCOMPARE(tables.keyFor(text), mapsBack ? std::optional<QString>(key) : std::nullopt);
    }

    void derivedKeysMatchTheirSourceTexts()
    {
        for (const OverlayTables::Table &table : testOverlayTables().tables()) {
            const OverlayTables::Pack ukrainian = table.texts.value(u"uk"_s);
            for (auto it = ukrainian.cbegin(); it != ukrainian.cend(); ++it) {
                if (!it.key().startsWith(u"ms_"))
                    continue;
                // Such a key is "ms_" and the first ten hex digits of the SHA-1 of the Ukrainian
                // text in UTF-8. Changing one character of the text therefore calls for a new key
                // in each language.
                const QByteArray digest
                    = QCryptographicHash::hash(it.value().toUtf8(), QCryptographicHash::Sha1)
                          .toHex();
                QCOMPARE(it.key(), u"ms_"_s + QString::fromLatin1(digest.left(10)));
            }
        }
    }

    void sharedKeysKeepOneSourceText()
    {
        QHash<QString, QString> sourceOfKey;
        for (const OverlayTables::Table &table : testOverlayTables().tables()) {
            const OverlayTables::Pack ukrainian = table.texts.value(u"uk"_s);
            for (auto it = ukrainian.cbegin(); it != ukrainian.cend(); ++it) {
                // On first sight of a key the default makes the text equal to itself. Later it
                // must equal the stored one: text A in table 2 and text B in table 5 under one key
                // would fail at table 5.
                const QString known = sourceOfKey.value(it.key(), it.value());
                QVERIFY2(known == it.value(), qPrintable(it.key()));
                sourceOfKey.insert(it.key(), it.value());
            }
        }
    }

    void packsAreCompleteWhereTheyMustBe()
    {
        const QHash<QString, QStringList> ukrainian = heldTexts(u"uk"_s);
        // With an almost empty set the loops below would pass having checked next to nothing.
        QVERIFY(ukrainian.size() > 100);
        // These three languages must hold each Ukrainian key. For the other packs a missing key is
        // allowed, and everyPackIsAnObjectOfTexts() only checks the keys they do have.
        for (const QString &language : {u"en"_s, u"pl"_s, u"nl"_s}) {
            const QHash<QString, QStringList> texts = heldTexts(language);
            for (auto it = ukrainian.cbegin(); it != ukrainian.cend(); ++it) {
                QVERIFY2(texts.contains(it.key()), qPrintable(language + u" lacks "_s + it.key()));
                for (const QString &text : texts.value(it.key())) {
                    // Each form is compared with the union of the Ukrainian forms. If one
                    // Ukrainian form has {n}, then each form in the other language must have {n}
                    // too.
                    QVERIFY2(placeholders(text) == placeholders(it.value()),
                             qPrintable(language + u" "_s + it.key()));
                }
            }
        }
        for (const QString &key : {u"language"_s, u"choose_language"_s, u"device_language"_s,
                                   u"installing_language_pack"_s, u"language_pack_queued"_s}) {
            // Read from the asset itself, because heldTexts() would also accept a key that only
            // the tables hold.
            QVERIFY(readAsset(u"en.json"_s).contains(key));
            QVERIFY(readAsset(u"uk.json"_s).contains(key));
        }
    }

    void everyPackIsAnObjectOfTexts()
    {
        const QHash<QString, QStringList> english = heldTexts(u"en"_s);
        for (const QString &code : LanguagePackService::assetPackCodes()) {
            // Opened here and not through readAsset(), which would turn a missing or malformed
            // pack into an empty object and let the loop pass.
            QFile file(LanguagePackService::defaultAssetFolder() + u"/"_s + code + u".json"_s);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(code));
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            QVERIFY(document.isObject());
            const QJsonObject pack = document.object();
            for (auto it = pack.begin(); it != pack.end(); ++it) {
                const std::optional<PluralRules::Forms> forms = PluralRules::formsOf(it.value());
                // A value is either a non-empty text or a set of forms that covers the counts by
                // this language's own plural rules. A number, a list or an empty text fails.
                QVERIFY2((it.value().isString() && !it.value().toString().isEmpty())
                             || (forms && coversEveryCount(*forms, code)),
                         qPrintable(code + u" "_s + it.key()));
                // English is the last resort, so it must know every key.
                QVERIFY2(english.contains(it.key()), qPrintable(code + u" "_s + it.key()));
            }
        }
        QVERIFY(!QFile::exists(LanguagePackService::defaultAssetFolder() + u"/ru.json"_s));
    }

    void sourceTextsAreUkrainian()
    {
        // Letters of Russian that Ukrainian lacks: a slip into Russian shows here.
        static const QRegularExpression russianOnly(u"[ыэъёЫЭЪЁ]"_s);
        const QHash<QString, QStringList> ukrainian = heldTexts(u"uk"_s);
        for (auto it = ukrainian.cbegin(); it != ukrainian.cend(); ++it) {
            for (const QString &text : it.value())
                QVERIFY2(!russianOnly.match(text).hasMatch(), qPrintable(it.key()));
        }
        for (const OverlayTables::Table &table : testOverlayTables().tables())
            QVERIFY(!table.texts.contains(u"ru"_s));
    }

    // The texts of a password reset request, filed on the forgot-password screen and answered on
    // an administrator's password screen, are shown in every language the program ships: not in
    // the Ukrainian source text, and not in English where the language is another.
    void resetRequestTextsAreTranslated_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : LanguagePackService::assetPackCodes()) {
            // Ukrainian is left out because its shown text is the source text, which the test
            // requires to differ. English keeps its row and skips only the comparison with
            // English.
            if (language != u"uk")
                QTest::newRow(qPrintable(language)) << language;
        }
    }
    void resetRequestTextsAreTranslated()
    {
        QFETCH(QString, language);
        // S::u() is given the Ukrainian text itself, not a key, so these must match the source
        // texts character for character. Adjacent literals join into one string with no break
        // between them.
        const QStringList texts{
            u"Скинути → адміністратору"_s,
            u"Введіть телефон і org. Запит побачить адміністратор вашої організації у своїй "
            "програмі. Коли він скине пароль, то сам передасть вам новий одноразовий пароль (напр. "
            "у WhatsApp). До того діє ваш старий пароль."_s,
            u"Запит надіслано вашому адміністратору."_s,
            u"Запит надіслано"_s,
            u"Запит чекає на вашого адміністратора. Пароль зміниться, лише коли він відповість: "
            "тоді він передасть вам новий одноразовий пароль. Увійдіть ним — програма одразу "
            "попросить задати свій."_s,
            u"Запити на скидання пароля"_s,
            u"✅ Пароль скинуто — надішліть повідомлення користувачу"_s,
        };
        MemoryPreferenceStore store;
        Translation translation(store, testInitialPassword, u"en"_s);
        // S::u() takes no translation argument, so this object ties it to the one above for the
        // length of the test. Being declared later, it is destroyed before the translation it
        // refers to.
        const Translation::Installation installed(translation);
        QStringList english;
        translation.packs().ensureLoaded(u"en"_s);
        // The English texts are gathered before the locale changes, as S::u() follows the current
        // language.
        for (const QString &text : texts)
            english.append(S::u(text));
        QVERIFY(translation.locale().setLocale(language));
        // The pack is loaded before its texts are read, so that the comparisons judge the
        // language's own texts.
        translation.packs().ensureLoaded(language);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString shown = S::u(texts.at(i));
            QVERIFY2(shown != texts.at(i), qPrintable(texts.at(i)));
            // A text equal to the English one means that the language has no translation of its
            // own and English was shown in its place.
            if (language != u"en")
                QVERIFY2(shown != english.at(i), qPrintable(shown));
        }
    }

    void glossaryHasItsForm()
    {
        const QJsonArray pairs
            = readAsset(u"logistics_glossary.json"_s).value(u"pairs"_s).toArray();
        // A missing or unreadable glossary gives an empty list and stops here, before the loop
        // could pass without a pair.
        QVERIFY(pairs.size() > 10);
        for (const QJsonValue &pair : pairs) {
            // An entry that is not an object becomes an empty one, so it fails at its first
            // language.
            const QJsonObject terms = pair.toObject();
            for (const QString &language : {u"uk"_s, u"en"_s, u"pl"_s, u"nl"_s})
                QVERIFY(!terms.value(language).toString().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestL10nData)
#include "tst_l10n_data.moc"
