/*
 * Checks how the rig's numbers are chosen and joined for display, and the titles, extra lines and
 * place that each rig action puts into its report. The number tests pass two sources through
 * preferCargo and then formatPair; the report tests call one builder and compare the fields of the
 * value it returns. There is no shared state, so a failing row points straight at one builder or
 * one rule. The texts are compared in Ukrainian and English side by side, since a builder fills
 * both at once.
 */
#include "core/reports/rig_number_text.h"
#include "core/reports/rig_report_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The rig's numbers as the driver screen shows them, and the event part of the rig actions'
// fleet reports, word for word.
class TestRigReportTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rigTextsPreferTheStatusAndPairPlateWithNumber_data()
    {
        QTest::addColumn<QString>("statusPlate");
        QTest::addColumn<QString>("sectionPlate");
        QTest::addColumn<QString>("statusInternal");
        QTest::addColumn<QString>("sectionInternal");
        QTest::addColumn<QString>("text");
        // With neither a plate nor a number the pair is a dash, not an empty text.
        QTest::newRow("nothing") << QString() << QString() << QString() << QString() << u"—"_s;
        // A status of blanks only counts as missing, so the section's plate is taken, and it loses
        // its own blanks.
        QTest::newRow("blank status, section plate")
            << u"  "_s << u" 12-BRN-4 "_s << QString() << QString() << u"12-BRN-4"_s;
        // A number without a plate stands alone, with no empty line above it.
        QTest::newRow("number alone")
            << QString() << QString() << u"T101"_s << QString() << u"T101"_s;
        // Plate and number are chosen separately: the plate comes from the status and the number
        // from the section, because the status has none. The pair shown can therefore mix both
        // sources, here "34-BRN-7" above "T101".
        QTest::newRow("status wins")
            << u"34-BRN-7"_s << u"12-BRN-4"_s << QString() << u"T101"_s << u"34-BRN-7\nT101"_s;
    }
    void rigTextsPreferTheStatusAndPairPlateWithNumber()
    {
        QFETCH(QString, statusPlate);
        QFETCH(QString, sectionPlate);
        QFETCH(QString, statusInternal);
        QFETCH(QString, sectionInternal);
        QFETCH(QString, text);
        // The choice has to come before the joining, since formatPair sees just one plate and one
        // number and can't tell where they came from.
        QCOMPARE(
            RigNumberText::formatPair(RigNumberText::preferCargo(statusPlate, sectionPlate),
                                      RigNumberText::preferCargo(statusInternal, sectionInternal)),
            text);
    }

    void chassisReportsNameTheChassis_data()
    {
        QTest::addColumn<RigReportText>("text");
        QTest::addColumn<ReportEventId>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleEn");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("extraEn");
        QTest::newRow("coupled") << RigReportTexts::chassisCoupled(u"OR-12-AB"_s, u"C7"_s)
                                 << ReportEventId::chassisCouple << u"🔗 ПРИЧЕПИТИ ШАСІ"_s
                                 << u"🔗 Chassis coupled"_s << QString() << QString();
        // The three uncoupling rows share event and titles; only the extra line tells them apart,
        // and this plain case has none.
        QTest::newRow("uncoupled empty") << RigReportTexts::chassisUncoupled(u"OR-12-AB"_s, u"C7"_s)
                                         << ReportEventId::chassisUncouple << u"🔓 ВІДЧЕПИТИ ШАСІ"_s
                                         << u"🔓 Chassis uncoupled"_s << QString() << QString();
        // The last argument says whether the container stays on the chassis. True promises it to
        // the next driver, false says it was cleared from the status first, so swapping them would
        // misinform the office.
        QTest::newRow("container left on it")
            << RigReportTexts::chassisUncoupledWithContainer(u"OR-12-AB"_s, u"C7"_s, true)
            << ReportEventId::chassisUncouple << u"🔓 ВІДЧЕПИТИ ШАСІ"_s << u"🔓 Chassis uncoupled"_s
            << u"Контейнер залишено на шасі (кеш для наступного водія)"_s
            << u"Container left on chassis (cache for next driver)"_s;
        QTest::newRow("container cleared first")
            << RigReportTexts::chassisUncoupledWithContainer(u"OR-12-AB"_s, u"C7"_s, false)
            << ReportEventId::chassisUncouple << u"🔓 ВІДЧЕПИТИ ШАСІ"_s << u"🔓 Chassis uncoupled"_s
            << u"Контейнер знято зі статусу перед відчепленням шасі"_s
            << u"Container cleared from status before chassis uncouple"_s;
    }
    void chassisReportsNameTheChassis()
    {
        QFETCH(RigReportText, text);
        QFETCH(ReportEventId, event);
        QFETCH(QString, title);
        QFETCH(QString, titleEn);
        QFETCH(QString, extra);
        QFETCH(QString, extraEn);
        QCOMPARE(text.event, event);
        QCOMPARE(text.title, title);
        QCOMPARE(text.titleEn, titleEn);
        // The plate and the number stand on two lines, the same form that formatPair gives the
        // driver screen.
        QCOMPARE(text.chassis, u"OR-12-AB\nC7"_s);
        QCOMPARE(text.extra, extra);
        QCOMPARE(text.extraEn, extraEn);
        // Placed by the sender, at the last gate.
        QCOMPARE(text.locationName, QString());
    }

    // Every detail given: one line each, in the dialog's order, the last line without a break.
    void aPickupListsWhatTheDriverTold()
    {
        // Designated initializers must follow the order in which the fields are declared, so a
        // reordered struct breaks this call. The measures are texts, printed as given with only
        // the unit added: "76.4" becomes "76.4 m³".
        const RigReportText text = RigReportTexts::containerPickedUp({.type = u"45G1"_s,
                                                                      .tareKg = u"3800"_s,
                                                                      .payloadKg = u"28700"_s,
                                                                      .volumeM3 = u"76.4"_s,
                                                                      .maxGrossKg = u"32500"_s,
                                                                      .chassisPlate = u"OR-12-AB"_s,
                                                                      .chassisInternal = u"C7"_s,
                                                                      .damage = u"вм'ятина зліва"_s,
                                                                      .photoCount = 3},
                                                                     u"Delta Terminal"_s);
        QCOMPARE(text.event, ReportEventId::containerTake);
        QCOMPARE(text.title, u"📥 ВЗЯВ КОНТЕЙНЕР"_s);
        QCOMPARE(text.titleEn, u"📥 Container picked up"_s);
        // The chassis takes two lines, since its number follows the plate after a break. The
        // Ukrainian photo line also names what the pictures show.
        QCOMPARE(text.extra,
                 u"Тип: 45G1\nТара: 3800 кг\nВантажопідйомність: 28700 кг\nКубатура: 76.4 m³\n"
                 "Макс. вага (CSC): 32500 кг\nШасі (з фото): OR-12-AB\nC7\n"
                 "Пошкодження: вм'ятина зліва\nФото: 3 шт (контейнер/пломба/пошкодження)"_s);
        // Only the labels are translated: the driver's own words about the damage stay in
        // Ukrainian, and the photo line gives just the count.
        QCOMPARE(text.extraEn,
                 u"Type: 45G1\nTare: 3800 kg\nPayload: 28700 kg\nCubage: 76.4 m³\n"
                 "Max gross (CSC): 32500 kg\nChassis (photo): OR-12-AB\nC7\n"
                 "Damage: вм'ятина зліва\nPhotos: 3"_s);
        // A gate that was given is used for both languages without translation.
        QCOMPARE(text.locationName, u"Delta Terminal"_s);
        QCOMPARE(text.locationNameEn, u"Delta Terminal"_s);
    }

    // Nothing told: no extra lines; without a gate the place is the terminal. A chassis number
    // without its plate is not listed.
    void aBarePickupIsPlacedAtTheTerminal()
    {
        // The gate of two blanks must be treated as missing. The photo count is left at its
        // default, which must not produce a line about photos.
        const RigReportText text
            = RigReportTexts::containerPickedUp({.chassisInternal = u"C7"_s}, u"  "_s);
        QCOMPARE(text.extra, QString());
        QCOMPARE(text.extraEn, QString());
        QCOMPARE(text.locationName, u"Термінал"_s);
        QCOMPARE(text.locationNameEn, u"Terminal"_s);
    }

    void aDropTellsOfDamageOnly_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("extraEn");
        QTest::newRow("damaged") << u"тріщина"_s << u"Пошкодження: тріщина"_s
                                 << u"Damage: тріщина"_s;
        // Without damage the extra text is empty; no line with an empty label is left behind.
        QTest::newRow("whole") << QString() << QString() << QString();
    }
    void aDropTellsOfDamageOnly()
    {
        QFETCH(QString, damage);
        QFETCH(QString, extra);
        QFETCH(QString, extraEn);
        const RigReportText text = RigReportTexts::containerDropped(damage);
        QCOMPARE(text.event, ReportEventId::containerDrop);
        QCOMPARE(text.title, u"📤 ВІДДАВ КОНТЕЙНЕР"_s);
        QCOMPARE(text.titleEn, u"📤 Container dropped"_s);
        QCOMPARE(text.extra, extra);
        QCOMPARE(text.extraEn, extraEn);
        // A drop names no place, unlike a pickup, which falls back to the terminal.
        QCOMPARE(text.locationName, QString());
    }
};

QTEST_GUILESS_MAIN(TestRigReportTexts)
#include "tst_rig_report_texts.moc"
