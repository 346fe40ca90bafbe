/*
 * Checks the logic behind the gate-point dialog without any window: a question goes into the
 * model, setters and toggles stand for what the user types and opens, and the answer calls return
 * an outcome. That outcome holds either an answer, made of role code, label and new name, or a
 * warning to show. Custom types that are accepted are also remembered in the preferences, and the
 * tests read them back through a separate store object. The preferences are replaced before each
 * test, so remembered types do not carry over.
 */
#include "core/place_services/place_gate_point_dialog_model.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Outcome = PlaceGatePointDialogModel::Outcome;
using OptionalText = std::optional<QString>;

// Data columns carry their values as QVariant, so Outcome has to be known as a metatype before it
// is used in addColumn and QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PlaceGatePointDialogModel::Outcome)

namespace {

// Seven decimals in the latitude let the GPS line show its rounding. The designated initialisers
// must follow the order in which the struct declares its members.
GatePointQuestion gatePointQuestion(RefinementTrigger trigger, const QString &role = {},
                                    const QString &label = {})
{
    return {.locationName = u"ECT Delta"_s,
            .trigger = trigger,
            .lat = 51.9512345,
            .lng = 4.05,
            .currentRole = role,
            .currentLabel = label};
}

// The warning keeps its default, so comparing whole outcomes also proves that an accepted answer
// brings no warning.
Outcome answered(const QString &roleCode, const QString &label, const QString &renameTo = {})
{
    return {.answer = PlaceGatePointResult{roleCode, label, renameTo}};
}

Outcome warned(const QString &warning)
{
    return {.warning = warning};
}

} // namespace

// What the gate-point dialog shows for each trigger, and the answer each of its buttons gives.
class TestGatePointDialogModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;

    // The dialog gets a store object of its own over the shared preferences, so what it remembers
    // is seen through m_prefs and not through this object.
    [[nodiscard]] PlaceGatePointDialogModel model(const GatePointQuestion &question) const
    {
        return PlaceGatePointDialogModel(question, CustomPointTypeStore(*m_prefs));
    }
    // Reads through a new store object, so a type counts as remembered here when it has reached
    // the preferences.
    [[nodiscard]] QStringList rememberedTypes() const
    {
        return CustomPointTypeStore(*m_prefs).load();
    }

private Q_SLOTS:
    void init() { m_prefs = std::make_unique<MemoryPreferenceStore>(); }

    void textsOfEachTrigger_data()
    {
        QTest::addColumn<RefinementTrigger>("trigger");
        QTest::addColumn<bool>("confirmMode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("first visit")
            << RefinementTrigger::firstVisit << false << u"📍 Перший раз тут — поставити точку?"_s
            << u"Спочатку оберіть: ВОРОТА чи МАЯК всередині двору. Ряд воріт — ставте кілька "
               "точок вʼїзду/виїзду."_s;
        QTest::newRow("monthly") << RefinementTrigger::monthly << true
                                 << u"📍 Що це за точка? (раз на місяць)"_s
                                 << u"Підтвердіть, змініть тип, або скажіть «нічого немає»."_s;
        QTest::newRow("hundredth crossing")
            << RefinementTrigger::crossing100 << true << u"📍 Що це за точка? (100-й перетин)"_s
            << u"Ваша відмітка допомагає іншим водіям на карті."_s;
        QTest::newRow("manual")
            << RefinementTrigger::manual << false << u"📍 Уточнити координати воріт"_s
            << u"ВОРОТА = авто ПРИБУВ/ВІДБУВ. МАЯК = орієнтир всередині (стоп, блок, док) — не "
               "ворота."_s;
        QTest::newRow("community ask")
            << RefinementTrigger::communityAsk << true << u"📍 Що це за точка?"_s
            << u"Підтвердіть точку або оберіть правильний тип."_s;
    }
    void textsOfEachTrigger()
    {
        QFETCH(RefinementTrigger, trigger);
        QFETCH(bool, confirmMode);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const PlaceGatePointDialogModel dialog = model(gatePointQuestion(trigger));
        // Monthly, hundredth crossing and community ask are the confirming triggers; first visit
        // and manual are not. The rename cases further down split along the same line.
        QCOMPARE(dialog.isConfirmMode(), confirmMode);
        QCOMPARE(dialog.title(), title);
        QCOMPARE(dialog.subtitle(), subtitle);
        // Both coordinates are given with five decimals: 51.9512345 becomes 51.95123 and 4.05 is
        // padded to 4.05000.
        QCOMPARE(dialog.gpsLine(), u"GPS: 51.95123, 4.05000"_s);
    }

    void storedRoleLineShowsTheRoleWord_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::addColumn<OptionalText>("line");
        QTest::newRow("role and label")
            << u"dock"_s << u" Блок 3 "_s << OptionalText(u"Зараз у базі: dock · Блок 3"_s);
        QTest::newRow("role alone")
            << u"Entry"_s << u"  "_s << OptionalText(u"Зараз у базі: Entry"_s);
        // The role decides whether there is a line at all: with a blank role the label is not
        // shown, while a blank label just drops the separator. The role keeps its spelling, so
        // Entry is not lowered.
        QTest::newRow("no role") << u"  "_s << u"Блок 3"_s << OptionalText();
    }
    void storedRoleLineShowsTheRoleWord()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QFETCH(OptionalText, line);
        QCOMPARE(
            model(gatePointQuestion(RefinementTrigger::communityAsk, role, label)).storedRoleLine(),
            line);
    }

    void fieldsStartFromTheQuestion()
    {
        const PlaceGatePointDialogModel dialog
            = model(gatePointQuestion(RefinementTrigger::monthly, u"dock"_s, u"Блок 3"_s));
        QCOMPARE(dialog.label(), u"Блок 3"_s);
        // The rename field starts with the current name, so leaving it untouched has to count as
        // no rename.
        QCOMPARE(dialog.renameText(), u"ECT Delta"_s);
        QCOMPARE(dialog.beaconName(), QString());
        QVERIFY(!dialog.showsRename());
        QVERIFY(!dialog.showsCustomBeacon());
    }

    void togglesNameWhatTheyOpenOrHide()
    {
        PlaceGatePointDialogModel dialog = model(gatePointQuestion(RefinementTrigger::monthly));
        QCOMPARE(dialog.renameToggleText(), u"✏️ Перейменувати локацію"_s);
        QCOMPARE(dialog.customBeaconToggleText(), u"➕ Свій маяк… (стоп, модуль, блок)"_s);
        dialog.toggleRename();
        dialog.toggleCustomBeacon();
        QCOMPARE(dialog.renameToggleText(), u"Сховати перейменування"_s);
        QCOMPARE(dialog.customBeaconToggleText(), u"Сховати свій орієнтир"_s);
        // The two sections open and close independently: closing the beacon section leaves the
        // rename section open.
        dialog.toggleCustomBeacon();
        QVERIFY(!dialog.showsCustomBeacon());
        QVERIFY(dialog.showsRename());
    }

    // The typed name is trimmed, then counts as a rename if it is not blank, differs from the
    // shown name and the trigger is a confirming one. So "  ECT Delta " gives nothing, whereas
    // "ect delta" is a rename because case matters in the comparison.
    void renameGoesWithEveryAnswer_data()
    {
        QTest::addColumn<RefinementTrigger>("trigger");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("renameTo");
        QTest::newRow("a new name")
            << RefinementTrigger::monthly << u" ECT Delta Terminal "_s << u"ECT Delta Terminal"_s;
        QTest::newRow("letter case alone counts")
            << RefinementTrigger::crossing100 << u"ect delta"_s << u"ect delta"_s;
        QTest::newRow("the shown name with blanks")
            << RefinementTrigger::communityAsk << u"  ECT Delta "_s << QString();
        QTest::newRow("emptied") << RefinementTrigger::monthly << u"   "_s << QString();
        QTest::newRow("no rename on a first visit")
            << RefinementTrigger::firstVisit << u"Other Name"_s << QString();
        QTest::newRow("no rename when correcting by hand")
            << RefinementTrigger::manual << u"Other Name"_s << QString();
    }
    void renameGoesWithEveryAnswer()
    {
        QFETCH(RefinementTrigger, trigger);
        QFETCH(QString, typed);
        QFETCH(QString, renameTo);
        PlaceGatePointDialogModel dialog = model(gatePointQuestion(trigger));
        dialog.setRenameText(typed);
        QCOMPARE(dialog.renameTo(), renameTo);
        // The new name travels with the false-point answer as well as with a role, so a rename is
        // not lost by choosing either button.
        QCOMPARE(dialog.nothingHere(), (PlaceGatePointResult{u"nothing_here"_s, {}, renameTo}));
        QCOMPARE(dialog.answerRole(u"exit"_s), answered(u"exit"_s, {}, renameTo));
    }

    void standardRolesAndTheConfirmationTakeTheLabelField()
    {
        PlaceGatePointDialogModel dialog
            = model(gatePointQuestion(RefinementTrigger::monthly, u"dock"_s, u"Блок 3"_s));
        // The label field was filled from the question, so confirming without typing sends the
        // stored label back.
        QCOMPARE(dialog.answerRole(u"confirm_ok"_s), answered(u"confirm_ok"_s, u"Блок 3"_s));
        dialog.setLabel(u"  стоп перед вагами "_s);
        QCOMPARE(dialog.answerRole(u"queue"_s), answered(u"queue"_s, u"стоп перед вагами"_s));
        dialog.setLabel(QString());
        // An empty label is accepted for a standard role, unlike for the custom role, which warns.
        QCOMPARE(dialog.answerRole(u"entry"_s), answered(u"entry"_s, {}));
        QVERIFY(rememberedTypes().isEmpty());
    }

    void falsePointCarriesNoLabel()
    {
        PlaceGatePointDialogModel dialog
            = model(gatePointQuestion(RefinementTrigger::crossing100, u"dock"_s, u"Блок 3"_s));
        // Both the label field and the beacon name hold text at this point, which shows that
        // nothingHere ignores them and remembers neither.
        dialog.setBeaconName(u"x"_s);
        QCOMPARE(dialog.nothingHere(), (PlaceGatePointResult{u"nothing_here"_s, {}, {}}));
        QVERIFY(rememberedTypes().isEmpty());
    }

    // The name is trimmed first and needs two characters, so " В " counts as one and is refused.
    // The trimmed label is joined on with " · " unless it equals the name apart from case: "Ваги"
    // with "ваги" stays "Ваги". What is remembered is the joined text, the same as in the answer.
    void customBeacon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("labelField");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("remembered");
        QTest::newRow("one character")
            << u" В "_s << u"Блок 3"_s << warned(u"Введіть свій тип точки"_s) << QStringList();
        QTest::newRow("two characters with a label")
            << u"Ва"_s << u" Блок 3 "_s << answered(u"custom"_s, u"Ва · Блок 3"_s)
            << QStringList{u"Ва · Блок 3"_s};
        QTest::newRow("the label is the name")
            << u" Ваги "_s << u"ваги"_s << answered(u"custom"_s, u"Ваги"_s)
            << QStringList{u"Ваги"_s};
        QTest::newRow("no label") << u"рампа 7"_s << QString()
                                  << answered(u"custom"_s, u"рампа 7"_s)
                                  << QStringList{u"рампа 7"_s};
    }
    void customBeacon()
    {
        QFETCH(QString, name);
        QFETCH(QString, labelField);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, remembered);
        PlaceGatePointDialogModel dialog = model(gatePointQuestion(RefinementTrigger::firstVisit));
        dialog.toggleCustomBeacon();
        dialog.setBeaconName(name);
        dialog.setLabel(labelField);
        QCOMPARE(dialog.submitCustomBeacon(), outcome);
        QCOMPARE(rememberedTypes(), remembered);
    }

    void customRoleNeedsALabel()
    {
        PlaceGatePointDialogModel dialog = model(gatePointQuestion(RefinementTrigger::manual));
        // Trimmed, " 7 " is a single character, too short for a custom type, so the answer is a
        // warning and nothing is remembered.
        dialog.setLabel(u" 7 "_s);
        QCOMPARE(dialog.answerRole(u"custom"_s),
                 warned(u"Вкажіть назву свого типу (напр. рампа 7)"_s));
        QVERIFY(rememberedTypes().isEmpty());
    }

    void quickChoicesAreTheNewestRememberedTypes()
    {
        CustomPointTypeStore store(*m_prefs);
        for (int i = 1; i <= 10; ++i)
            store.remember(u"Тип %1"_s.arg(i));
        PlaceGatePointDialogModel dialog = model(gatePointQuestion(RefinementTrigger::monthly));
        const QStringList quick = dialog.quickTypes();
        // Ten types are remembered in the order 1 to 10 and eight are offered, newest first, so
        // the list runs from 10 down to 3 and leaves out 1 and 2.
        QCOMPARE(quick.size(), 8);
        QCOMPARE(quick.first(), u"Тип 10"_s);
        QCOMPARE(quick.last(), u"Тип 3"_s);

        // A chip answers with its type, whatever the label field holds, and that type comes
        // first next time.
        dialog.setLabel(u"Блок 3"_s);
        QCOMPARE(dialog.answerQuickType(u"Тип 5"_s), answered(u"custom"_s, u"Тип 5"_s));
        QCOMPARE(rememberedTypes().first(), u"Тип 5"_s);
    }
};

// Runs without a GUI application, as the model needs no window. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestGatePointDialogModel)
#include "tst_gate_point_dialog_model.moc"
