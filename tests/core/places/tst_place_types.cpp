/*
 * Tests which types a new place is given, how the driver's own types are saved, and the texts
 * shown for gate roles. The selection tests work on a plain object and follow its state from one
 * toggle to the next, so the order of their lines matters. The tests of custom types write the
 * preference key directly, let a CustomPointTypeStore work on it and read the key back. init()
 * gives each test an empty store.
 */
#include "core/places/custom_point_type_store.h"
#include "core/places/gate_role_labels.h"
#include "core/places/location_type_selection.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The types of a new place, the driver's own point types and the titles of gate roles.
class TestPlaceTypes : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;

    // Writes past CustomPointTypeStore, so a test can save lists that the class itself would trim,
    // shorten or refuse.
    void storeTypes(const QStringList &types)
    {
        m_prefs->setStringList(CustomPointTypeStore::key.toString(), types);
    }
    [[nodiscard]] QStringList storedTypes() const
    {
        return m_prefs->stringList(CustomPointTypeStore::key.toString()).value_or(QStringList());
    }

private Q_SLOTS:
    void init() { m_prefs = std::make_unique<MemoryPreferenceStore>(); }

    void theOnlyChosenTypeStaysChosen()
    {
        LocationTypeSelection selection(LocationType::parking);
        // toggle() returns the type to report afterwards. Switching off the only chosen type has
        // no effect, so a selection is never left empty.
        QCOMPARE(selection.toggle(LocationType::parking), LocationType::parking);
        QVERIFY(selection.isSelected(LocationType::parking));
    }

    void reportedTypeIsTheTerminalElseTheFirstChosen()
    {
        LocationTypeSelection selection(LocationType::parking);
        // The terminal is reported whenever it is chosen, otherwise the type chosen first. Parking
        // plus fuel reports parking; adding the terminal reports the terminal, also once parking
        // is gone; removing the terminal leaves fuel.
        QCOMPARE(selection.toggle(LocationType::fuel), LocationType::parking);
        QCOMPARE(selection.toggle(LocationType::terminal), LocationType::terminal);
        QCOMPARE(selection.toggle(LocationType::parking), LocationType::terminal);
        QCOMPARE(selection.toggle(LocationType::terminal), LocationType::fuel);
        QVERIFY(!selection.isSelected(LocationType::parking));
        QVERIFY(selection.isSelected(LocationType::fuel));
    }

    void otherJoinsWithItsDetailAndLeavesOnlyByARebuild()
    {
        LocationTypeSelection selection(LocationType::fuel, u" ваги "_s);
        QCOMPARE(selection.detail(), u"ваги"_s);
        selection.chooseOther(u"  вагова  "_s);
        QCOMPARE(selection.detail(), u"вагова"_s);
        QVERIFY(selection.isSelected(LocationType::other));
        // Choosing "other" adds to the selection and doesn't replace it, so fuel, which was chosen
        // first, is still the reported type.
        QCOMPARE(selection.reported(), LocationType::fuel);
        // A second call changes the detail but must not switch "other" off, as a toggle would. It
        // is therefore what remains when fuel is removed.
        selection.chooseOther(u"митниця"_s);
        QCOMPARE(selection.toggle(LocationType::fuel), LocationType::other);

        // Built again with the type it reports and the detail it was built with: nothing moves.
        selection.rebuild(LocationType::other, u" ваги "_s);
        QVERIFY(selection.isSelected(LocationType::other));
        // The rebuild brought the detail from the constructor, which counts as no change, so the
        // text entered since then survives.
        QCOMPARE(selection.detail(), u"митниця"_s);
        // Here type and detail both differ from what was given before, so the earlier choice and
        // its detail are replaced.
        selection.rebuild(LocationType::terminal, u" склад клієнта "_s);
        QVERIFY(selection.isSelected(LocationType::terminal));
        QVERIFY(!selection.isSelected(LocationType::other));
        QCOMPARE(selection.detail(), u"склад клієнта"_s);
    }

    void customTypesAreLoadedTrimmedAndLongEnough()
    {
        // A type needs at least two characters after trimming. "A" and the empty text are left
        // out, and the others keep their order.
        storeTypes({u" Ваги "_s, u"A"_s, u""_s, u"Митниця"_s});
        QCOMPARE(CustomPointTypeStore(*m_prefs).load(), (QStringList{u"Ваги"_s, u"Митниця"_s}));
        m_prefs->remove(CustomPointTypeStore::key.toString());
        QVERIFY(CustomPointTypeStore(*m_prefs).load().isEmpty());
    }

    void rememberedTypeGoesFirstAndTheListKeeps24()
    {
        QStringList types{u"ваги"_s};
        // Together with "ваги" this makes 25 types, one more than the list may hold.
        for (int i = 1; i <= 24; ++i)
            types.append(u"Тип "_s + QString::number(i));
        storeTypes(types);
        CustomPointTypeStore store(*m_prefs);
        // "Ваги" replaces "ваги" at the front, so the count is still 25. The cut to 24 then drops
        // "Тип 24" and leaves "Тип 23" last.
        store.remember(u"  Ваги "_s);
        const QStringList stored = storedTypes();
        QCOMPARE(stored.size(), 24);
        QCOMPARE(stored.first(), u"Ваги"_s);
        QVERIFY(!stored.contains(u"ваги"_s));
        QCOMPARE(stored.last(), u"Тип 23"_s);
    }

    void tooShortTypesAreNotRemembered_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("one letter") << u"A"_s;
        // The length counts after trimming, so blanks can't make one letter long enough.
        QTest::newRow("one letter in blanks") << u"  A "_s;
        QTest::newRow("empty") << QString();
    }
    void tooShortTypesAreNotRemembered()
    {
        QFETCH(QString, type);
        storeTypes({u"Ваги"_s});
        CustomPointTypeStore(*m_prefs).remember(type);
        QCOMPARE(storedTypes(), QStringList{u"Ваги"_s});
    }

    void roleTitlesAndHints_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::newRow("entry") << u"entry"_s << u"🚪 Ворота ВʼЇЗДУ"_s
                               << u"Тут трак заїжджає. Додаток сам поставить ПРИБУВ."_s;
        // The word is matched without blanks and case. The title is written with escapes because
        // U+FE0F is an invisible character that must match as well.
        QTest::newRow("parking in capitals and blanks")
            << u"  Parking "_s << u"\U0001F17F\uFE0F Паркінг на дворі"_s
            << u"Де стоїте всередині двору. НЕ ворота."_s;
        QTest::newRow("dock") << u"dock"_s << u"🚢 Док / рампа / блок"_s
                              << u"Маяк на дворі (розвантаження). НЕ ворота."_s;
        QTest::newRow("inspection")
            << u"inspection"_s << u"🔍 Інспекція / вагова"_s << u"Маяк всередині. НЕ ворота."_s;
        QTest::newRow("custom") << u"custom"_s << u"📍 Свій орієнтир на дворі"_s
                                << u"Стоп, модуль, блок… лише орієнтир. НЕ ворота."_s;
        // A word that is no role becomes its own title and has an empty hint; only a blank word
        // gets the general title of the next row.
        QTest::newRow("no role") << u"barrier"_s << u"barrier"_s << QString();
        QTest::newRow("empty") << u" "_s << u"Точка"_s << QString();
    }
    void roleTitlesAndHints()
    {
        QFETCH(QString, word);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QCOMPARE(GateRoleLabels::title(word), title);
        QCOMPARE(GateRoleLabels::hint(word), hint);
    }

    void everyRoleHasItsTitle()
    {
        // These three roles are the ones that the rows above don't cover. They are asked for by
        // enum value, without parsing a word.
        QCOMPARE(GateRoleLabels::titleFor(GateRole::exit), u"🚪 Ворота ВИЇЗДУ"_s);
        QCOMPARE(GateRoleLabels::titleFor(GateRole::queue), u"🚦 Черга / стоп"_s);
        QCOMPARE(GateRoleLabels::titleFor(GateRole::office), u"🏢 Офіс / прохідна"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlaceTypes)
#include "tst_place_types.moc"
