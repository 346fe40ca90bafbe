/*
 * Checks the model behind a field for picking a driver, which remembers the last pick of each
 * company in a preference store. A picker is built from a company, a raw driver list and the phone
 * already chosen; start then restores the remembered driver, if nothing is chosen and he is still
 * listed, and signals him as picked. Picking writes to the store, while clearing and opening leave
 * it alone. A new picker on the same store plays the part of the dialog being opened again.
 */
#include "core/planning/planner_driver_picker_model.h"
#include "memory_preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Driver = PlannerDriverPickerModel::Driver;

// Out of order on purpose, with one phone in a loose form, one name with blanks around it, one
// driver without a name, and two names that differ only in case. The first phone is reduced to its
// digits, 316000003.
const QList<QMap<QString, QString>> drivers{
    {{u"phone"_s, u"+31 600 0003"_s}, {u"name"_s, u" zoe "_s}},
    {{u"phone"_s, u"316000001"_s}, {u"name"_s, u"Anna"_s}},
    {{u"phone"_s, u"316000002"_s}},
    {{u"phone"_s, u"316000004"_s}, {u"name"_s, u"anna"_s}},
};

QStringList phonesOf(const QList<Driver> &list)
{
    QStringList phones;
    for (const Driver &driver : list)
        phones << driver.phone;
    return phones;
}

} // namespace

// The planner's driver picker: the driver picked last per company, picked again on opening,
// the list order and its search.
class TestPlannerDriverPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_preferences;

private Q_SLOTS:
    // A new store for each test, so a driver remembered in one cannot be restored in another.
    void init() { m_preferences = std::make_unique<MemoryPreferenceStore>(); }

    void theListIsByNameWithThePinnedDriverFirst()
    {
        PlannerDriverPickerModel picker(u"acme"_s, drivers, {}, *m_preferences);
        picker.start();
        // The driver without a name comes first, then Anna and anna, equal when case is ignored,
        // and zoe last.
        QCOMPARE(phonesOf(picker.sortedFiltered()),
                 (QStringList{u"316000002"_s, u"316000001"_s, u"316000004"_s, u"316000003"_s}));

        // The selected driver is pinned: zoe moves from the last place to the first.
        picker.setSelectedPhone(u"316000003"_s);
        QCOMPARE(phonesOf(picker.sortedFiltered()).first(), u"316000003"_s);
    }

    // Picked in one company, he is picked again by himself there, first in the list; another
    // company keeps its own.
    void theDriverPickedLastIsRememberedPerCompany()
    {
        {
            // Both pickers are gone at the end of this block, so what the later ones know can only
            // have come from the store.
            PlannerDriverPickerModel acme(u"acme"_s, drivers, {}, *m_preferences);
            acme.start();
            acme.pick(u"316000004"_s);
            PlannerDriverPickerModel beta(u"beta"_s, drivers, {}, *m_preferences);
            beta.start();
            beta.pick(u"316000001"_s);
        }
        QCOMPARE(m_preferences->string(u"planner_last_driver_acme"_s), u"316000004"_s);

        PlannerDriverPickerModel reopened(u"acme"_s, drivers, {}, *m_preferences);
        // The spy has to be there before start, because start is what signals the restored driver.
        QSignalSpy picked(&reopened, &PlannerDriverPickerModel::picked);
        reopened.start();

        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), u"316000004"_s);
        QCOMPARE(reopened.labelFor(reopened.selectedPhone()), u"anna · +316000004"_s);
        QCOMPARE(phonesOf(reopened.sortedFiltered()).first(), u"316000004"_s);

        PlannerDriverPickerModel otherCompany(u"beta"_s, drivers, {}, *m_preferences);
        otherCompany.start();
        QCOMPARE(otherCompany.selectedPhone(), u"316000001"_s);
    }

    void aRememberedDriverNoLongerListedIsNotPicked()
    {
        // A number that is not in the list. Restoring it would select a driver nobody can see, so
        // start leaves the field empty and sends no signal.
        m_preferences->setString(u"planner_last_driver_acme"_s, u"31999"_s);
        PlannerDriverPickerModel picker(u"acme"_s, drivers, {}, *m_preferences);
        QSignalSpy picked(&picker, &PlannerDriverPickerModel::picked);
        picker.start();
        QCOMPARE(picked.size(), 0);
        QVERIFY(picker.selectedPhone().isEmpty());
        QCOMPARE(phonesOf(picker.sortedFiltered()).first(), u"316000002"_s);
    }

    // A choice the owner already made stays; nothing is written on opening.
    void aChoiceMadeIsNotReplaced()
    {
        m_preferences->setString(u"planner_last_driver_acme"_s, u"316000001"_s);
        // The owner passes 316000002 while the store holds 316000001. The selected and the
        // remembered phone may differ, and start does not bring them together.
        PlannerDriverPickerModel picker(u"acme"_s, drivers, u"316000002"_s, *m_preferences);
        QSignalSpy picked(&picker, &PlannerDriverPickerModel::picked);
        picker.start();
        QCOMPARE(picked.size(), 0);
        QCOMPARE(picker.rememberedPhone(), u"316000001"_s);
        QCOMPARE(m_preferences->string(u"planner_last_driver_acme"_s), u"316000001"_s);
    }

    void clearingKeepsTheRememberedDriver()
    {
        PlannerDriverPickerModel picker(u"acme"_s, drivers, {}, *m_preferences);
        picker.start();
        picker.pick(u"316000001"_s);
        // Attached after the pick, so the first signal it sees is the one from clear.
        QSignalSpy picked(&picker, &PlannerDriverPickerModel::picked);

        picker.clear();

        // An empty phone is how the signal says that no driver is chosen.
        QCOMPARE(picked.first().first().toString(), QString());
        QVERIFY(picker.selectedPhone().isEmpty());
        QCOMPARE(picker.rememberedPhone(), u"316000001"_s);
        QCOMPARE(m_preferences->string(u"planner_last_driver_acme"_s), u"316000001"_s);
    }

    void theSearchFindsByNameOrPhone_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("digits") << u"0003"_s << QStringList{u"316000003"_s};
        // Trimmed, the search finds numbers written with a leading plus, although the list keeps
        // them as bare digits. All four match, so this also shows that a search keeps the order.
        QTest::newRow("with the plus")
            << u" +3160000 "_s
            << QStringList{u"316000002"_s, u"316000001"_s, u"316000004"_s, u"316000003"_s};
        // The driver without a name cannot match on letters, so only Anna and anna are left.
        QTest::newRow("part of a name, any case")
            << u"ANN"_s << QStringList{u"316000001"_s, u"316000004"_s};
        QTest::newRow("nothing") << u"xyz"_s << QStringList();
    }
    void theSearchFindsByNameOrPhone()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        PlannerDriverPickerModel picker(u"acme"_s, drivers, {}, *m_preferences);
        picker.start();
        picker.setSearchText(search);
        QCOMPARE(phonesOf(picker.sortedFiltered()), found);
    }

    void theFieldNamesTheDriver_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("label");
        QTest::newRow("named") << u"316000003"_s << u"zoe · +316000003"_s;
        QTest::newRow("without a name") << u"316000002"_s << u"+316000002"_s;
        // A phone that is not in the list still gets a label, made of its number alone.
        QTest::newRow("not listed") << u"319"_s << u"+319"_s;
        // Without a phone the label is empty, not a lone plus.
        QTest::newRow("none") << QString() << QString();
    }
    void theFieldNamesTheDriver()
    {
        QFETCH(QString, phone);
        QFETCH(QString, label);
        // Not started: the label needs just the driver list, not the remembered driver.
        const PlannerDriverPickerModel picker(u"acme"_s, drivers, {}, *m_preferences);
        QCOMPARE(picker.labelFor(phone), label);
    }
};

QTEST_GUILESS_MAIN(TestPlannerDriverPicker)
#include "tst_planner_driver_picker.moc"
