#include "core/models/trips/rig_numbers.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

RigNumbers fullRig()
{
    return {.truck = {u"AA1234BB"_s, u"T-17"_s},
            .chassis = {u"AB9876CE"_s, u"CH-200"_s},
            .container = {u"MSCU1234565, TGHU7654321"_s},
            .seal = {u"SEAL-9"_s}};
}

} // namespace

// The rig's six numbers: the operations the driver screen changes them with, and the names they
// keep in the stored forms.
class TestRigNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each number under the key it was always stored under.
    void theStoredFormKeepsItsKeys()
    {
        const QJsonObject json = fullRig().toJson();
        QCOMPARE(json,
                 (QJsonObject{{u"truckPlate"_s, u"AA1234BB"_s},
                              {u"truckInternal"_s, u"T-17"_s},
                              {u"chassisPlate"_s, u"AB9876CE"_s},
                              {u"chassisInternal"_s, u"CH-200"_s},
                              {u"containerNo"_s, u"MSCU1234565, TGHU7654321"_s},
                              {u"sealNo"_s, u"SEAL-9"_s}}));
        QCOMPARE(RigNumbers::fromJson(json), fullRig());
        // A number written as a number still reads; what is no text reads empty.
        const QJsonObject odd{{u"truckInternal"_s, 17}, {u"sealNo"_s, true}};
        QCOMPARE(RigNumbers::fromJson(odd), (RigNumbers{.truck = {.internal = u"17"_s}}));
    }

    // A recognised plate or number lands upper case and trimmed; a blank one changes nothing.
    void recognisedNumbersTakeOnlyWhatWasRead_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("held");
        QTest::newRow("a plate") << u" ab 12 cd "_s << true << u"AB 12 CD"_s;
        QTest::newRow("blank") << u"   "_s << false << u"OLD-1"_s;
        QTest::newRow("nothing") << QString() << false << u"OLD-1"_s;
    }
    void recognisedNumbersTakeOnlyWhatWasRead()
    {
        QFETCH(QString, read);
        QFETCH(bool, taken);
        QFETCH(QString, held);
        RigUnit unit{u"OLD-1"_s, u"B7"_s};
        QCOMPARE(unit.applyPlate(read), taken);
        QCOMPARE(unit, (RigUnit{held, u"B7"_s}));
        RigCargoNumber container{u"OLD-1"_s};
        container.applyValue(read);
        QCOMPARE(container.number, held);
    }

    void typedNumbersReplaceWhatWasHeld()
    {
        RigUnit unit{u"OLD-1"_s, u"B7"_s};
        unit.setValues(u" xy-9 "_s, QString());
        QCOMPARE(unit, (RigUnit{u"XY-9"_s, QString()}));
        QVERIFY(!unit.isEmpty());
        unit.setValues({}, {});
        QVERIFY(unit.isEmpty());

        RigCargoNumber seal;
        seal.setPrimaryValue(u" s-1 "_s);
        QCOMPARE(seal.number, u"S-1"_s);
        seal.clearPrimary();
        QCOMPARE(seal, RigCargoNumber{});
    }

    // Only a blank number is completed, and then with the other rig's number as it is.
    void completingKeepsEveryNumberThatIsSet()
    {
        const RigNumbers held{.truck = {u"BB0001AA"_s, u"  "_s},
                              .chassis = {QString(), u"CH-7"_s},
                              .container = {u" \t"_s},
                              .seal = {u"S-2"_s}};
        const RigNumbers other{.truck = {u"AA1234BB"_s, u" T-17 "_s},
                               .chassis = {u"AB9876CE"_s, u"CH-200"_s},
                               .container = {u"MSCU1234565"_s}};
        QCOMPARE(held.completedFrom(other),
                 (RigNumbers{.truck = {u"BB0001AA"_s, u" T-17 "_s},
                             .chassis = {u"AB9876CE"_s, u"CH-7"_s},
                             .container = {u"MSCU1234565"_s},
                             .seal = {u"S-2"_s}}));
        QCOMPARE(RigNumbers{}.completedFrom(fullRig()), fullRig());
        QCOMPARE(fullRig().completedFrom(RigNumbers{}), fullRig());
    }

    // The joined numbers read as the first one or as all of them, cleaned.
    void joinedNumbersReadCleaned_data()
    {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("all");
        QTest::newRow("one number") << u"MSCU1234565"_s << u"MSCU1234565"_s << u"MSCU1234565"_s;
        QTest::newRow("lower case with blanks")
            << u"  mscu1234565 ,, tghu7654321  "_s << u"MSCU1234565"_s
            << u"MSCU1234565, TGHU7654321"_s;
        QTest::newRow("empty first, later ones")
            << u" , tghu7654321, seal 2"_s << QString() << u"TGHU7654321, SEAL 2"_s;
        QTest::newRow("blanks only") << u" ,  , "_s << QString() << QString();
        QTest::newRow("nothing") << QString() << QString() << QString();
    }
    void joinedNumbersReadCleaned()
    {
        QFETCH(QString, joined);
        const RigCargoNumber container{joined};
        QTEST(container.primaryValue(), "primary");
        QTEST(container.allValues(), "all");
    }
};

QTEST_GUILESS_MAIN(TestRigNumbers)
#include "tst_rig_numbers.moc"
