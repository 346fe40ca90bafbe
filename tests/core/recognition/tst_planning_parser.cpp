/*
 * Checks how planning orders and terminal papers are turned into the boxes of a parse result.
 * Sample files go through the planning parser and are compared with results built by hand in the
 * anonymous namespace; shorter inline texts then isolate section limits, dates, route lists,
 * plates, seals and weights. The planning parser stores the normalised text as sourceText, while
 * the terminal parser keeps the text as given. Boxes left unset in an expected result must come
 * out empty, so a value that lands in a wrong box fails too. The tests that read samples need
 * TRABBET_SOURCE_DIR to point at the source tree.
 */
#include "core/recognition/cmr_ocr_service.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Opens the file without QIODevice::Text, so CR LF pairs reach the parser unchanged. If
// TRABBET_SOURCE_DIR is unset the path starts at /tests, and a file that cannot be opened ends the
// whole test program through qFatal, not just one row.
QString sample(const QString &name)
{
    QFile file(qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/tests/core/recognition/data/"_s
               + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Compares field by field, so that a failure names the box.
void compareBoxes(const CmrOcrParseResult &actual, const CmrOcrParseResult &expected)
{
    // A failing QCOMPARE returns from this helper alone: the test is marked as failed, but the
    // caller runs on. sourceText is left out because a second normalisation may add blank lines to
    // it; layouts() compares it separately. A new box needs a line here, or its differences go
    // unnoticed.
    QCOMPARE(actual.sender, expected.sender);
    QCOMPARE(actual.consignee, expected.consignee);
    QCOMPARE(actual.placeOfDelivery, expected.placeOfDelivery);
    QCOMPARE(actual.placeAndDateTakingOver, expected.placeAndDateTakingOver);
    QCOMPARE(actual.attachedDocuments, expected.attachedDocuments);
    QCOMPARE(actual.marksAndNumbers, expected.marksAndNumbers);
    QCOMPARE(actual.goodsDescription, expected.goodsDescription);
    QCOMPARE(actual.grossWeightKg, expected.grossWeightKg);
    QCOMPARE(actual.packageCount, expected.packageCount);
    QCOMPARE(actual.packingMethod, expected.packingMethod);
    QCOMPARE(actual.specialAgreements, expected.specialAgreements);
    QCOMPARE(actual.truckPlate, expected.truckPlate);
    QCOMPARE(actual.chassisPlate, expected.chassisPlate);
    QCOMPARE(actual.containerNo, expected.containerNo);
    QCOMPARE(actual.sealNo, expected.sealNo);
    QCOMPARE(actual.containerType, expected.containerType);
    QCOMPARE(actual.tareKg, expected.tareKg);
    QCOMPARE(actual.maxGrossKg, expected.maxGrossKg);
    QCOMPARE(actual.payloadKg, expected.payloadKg);
    QCOMPARE(actual.cubatureM3, expected.cubatureM3);
    QCOMPARE(actual.freightPayment, expected.freightPayment);
    QCOMPARE(actual.establishedAt, expected.establishedAt);
}

// The pickup address feeds both sender and the taking-over place, the unloading address both
// consignee and the place of delivery; just the appended lines differ. The start of the visit
// window, 07:00, doubles as the taking-over time.
CmrOcrParseResult dutchOrder()
{
    CmrOcrParseResult boxes;
    const QString pickup = u"Euromax Terminal\nEuropaweg 910\n3199 LC Maasvlakte Rotterdam"_s;
    const QString unloading = u"Koelhuis Noord\nHavenstraat 5\n4782 PZ Moerdijk"_s;
    boxes.sender = pickup + u"\nLine: MAERSK\nPickup date: 13-03-2025\nVisit window: 07:00-15:00"_s;
    boxes.consignee = unloading;
    boxes.placeOfDelivery = unloading + u"\n14-03-2025 09:30"_s;
    boxes.placeAndDateTakingOver = pickup + u"\n13-03-2025 07:00\nVisit: 07:00-15:00"_s;
    // The unload reference 4500123-01 comes back as "La/los ref" in the marks and as "Ref" in the
    // special agreements, so a change in how it is read shows up in three boxes.
    boxes.attachedDocuments = u"Issuer: Sitra Logistics BV · Order: 4500123 · Order ref: "
                              "KX-2025-77 · Order date: 12-03-2025 · TAR: 8812345 · Unload ref: "
                              "4500123-01"_s;
    boxes.marksAndNumbers
        = u"Container no: MSKU1234565\nZegel: ML4417825\nLa/los ref: 4500123-01"_s;
    boxes.goodsDescription = u"Frozen fish · Container type: 45G1 · Line: MAERSK · Temp: -18 C "
                             "· Palletruil: ja"_s;
    // A planning weight keeps its thousands dot, unlike terminal weights, where 2.200 becomes
    // 2200.
    boxes.grossWeightKg = u"21.500"_s;
    boxes.packingMethod = u"45G1"_s;
    boxes.containerType = u"45G1"_s;
    // The route repeats the first line of each address, in the order pickup, unloading, empty
    // return. The depot's street and its reference EMPTY-778 stay in the "Leeg retour" line and do
    // not reach the route.
    boxes.specialAgreements
        = u"Leeg retour: Depot Waalhaven, Waalhavenweg 50, Rotterdam · EMPTY-778\n"
          "Rederij: MAERSK\nRef: 4500123-01\nPalletruil: ja\nRoute / Маршрут:\n"
          "1. Euromax Terminal\n2. Koelhuis Noord\n3. Depot Waalhaven"_s;
    boxes.freightPayment = u"Franco"_s;
    // Issuer and order date, both also listed among the attached documents, are joined here.
    boxes.establishedAt = u"Sitra Logistics BV · 12-03-2025"_s;
    boxes.containerNo = u"MSKU1234565"_s;
    boxes.sealNo = u"ML4417825"_s;
    return boxes;
}

// establishedAt stays unset although the issuer is known: the expected documents hold no order
// date, and an issuer without a date does not fill that box.
CmrOcrParseResult englishAssignment()
{
    CmrOcrParseResult boxes;
    const QString pickup = u"DP World Antwerp Gateway\nScheldelaan 600"_s;
    const QString unloading = u"Ceva Logistics Warehouse 4\nIndustrieweg 12, Venlo"_s;
    boxes.sender
        = pickup + u"\nLine: CMA CGM\nPickup date: 12/04/2025\nVisit window: 06:00-14:00"_s;
    boxes.consignee = unloading;
    boxes.placeOfDelivery = unloading + u"\n14/04/2025 10:00"_s;
    boxes.placeAndDateTakingOver = pickup + u"\n12/04/2025 06:00\nVisit: 06:00-14:00"_s;
    boxes.attachedDocuments
        = u"Issuer: Sitra Shipping BV · Order: 77120455 · Unload ref: CEVA-555/A"_s;
    boxes.marksAndNumbers = u"Container no: CSQU3054383\nZegel: 99887766\nLa/los ref: CEVA-555/A"_s;
    boxes.goodsDescription = u"Electronics · Container type: 22G1 · Line: CMA CGM"_s;
    boxes.grossWeightKg = u"18500"_s;
    boxes.packageCount = u"24"_s;
    boxes.packingMethod = u"22G1"_s;
    boxes.containerType = u"22G1"_s;
    boxes.specialAgreements
        = u"Leeg retour: Medrepair Depot Kallo\nRederij: CMA CGM\nRef: CEVA-555/A\n"
          "Route / Маршрут:\n1. DP World Antwerp Gateway\n2. Ceva Logistics Warehouse 4\n"
          "3. Medrepair Depot Kallo"_s;
    // The normaliser upper-cases this phrase when it splits it off a line, yet the box holds the
    // mixed-case spelling.
    boxes.freightPayment = u"Non-franco"_s;
    boxes.containerNo = u"CSQU3054383"_s;
    boxes.sealNo = u"99887766"_s;
    return boxes;
}

CmrOcrParseResult numberedStops()
{
    CmrOcrParseResult boxes;
    // The SARA line counts as part of the unloading address and its 14:00 is not taken for a
    // delivery time, so consignee and place of delivery are identical.
    const QString unloading = u"Koel en Vries Barendrecht\nIndustrieweg 8\nSARA 14:00"_s;
    boxes.sender = u"Rotterdam Shortsea Terminal\nPickup date: 02.05.25\n"
                   "Visit window: 08:00-12:00"_s;
    boxes.consignee = unloading;
    boxes.placeOfDelivery = unloading;
    boxes.placeAndDateTakingOver
        = u"Rotterdam Shortsea Terminal\n02.05.25 08:00\nVisit: 08:00-12:00"_s;
    boxes.attachedDocuments = u"Order: 5566778 · Order date: 02.05.25"_s;
    boxes.marksAndNumbers = u"Container no: TGHU1234567\nZegel: 00112233"_s;
    boxes.goodsDescription = u"Temp: +2 C"_s;
    // With no return depot the route ends after two stops, and no "Leeg retour" line is written.
    boxes.specialAgreements = u"Route / Маршрут:\n1. Rotterdam Shortsea Terminal\n"
                              "2. Koel en Vries Barendrecht"_s;
    boxes.establishedAt = u"02.05.25"_s;
    boxes.containerNo = u"TGHU1234567"_s;
    boxes.sealNo = u"00112233"_s;
    return boxes;
}

CmrOcrParseResult polishOrder()
{
    CmrOcrParseResult boxes;
    const QString pickup = u"Baltic Container Terminal\nul. Kontenerowa 7, Gdynia"_s;
    const QString unloading = u"Magazyn Centralny Sp. z o.o.\nul. Logistyczna 3, Łódź"_s;
    boxes.sender = pickup + u"\nPickup date: 05.06.2025"_s;
    boxes.consignee = unloading;
    boxes.placeOfDelivery = unloading;
    // A single time follows the date directly; without a window there is neither a "Visit" line
    // here nor a "Visit window" line in sender.
    boxes.placeAndDateTakingOver = pickup + u"\n05.06.2025 07:30"_s;
    boxes.marksAndNumbers = u"Container no: MSCU7654321\nZegel: PL556677"_s;
    boxes.grossWeightKg = u"24000"_s;
    boxes.specialAgreements = u"Route / Маршрут:\n1. Baltic Container Terminal\n"
                              "2. Magazyn Centralny Sp. z o.o."_s;
    boxes.containerNo = u"MSCU7654321"_s;
    boxes.sealNo = u"PL556677"_s;
    return boxes;
}

} // namespace

class TestPlanningParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The samples are read while this table is built, so a missing file stops the program before
    // the first row is compared.
    void layouts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CmrOcrParseResult>("boxes");
        QTest::newRow("Dutch transport order with address lines and an empty return")
            << sample(u"transportopdracht_nl.txt"_s) << dutchOrder();
        QTest::newRow("English driver assignment without a pickup tail")
            << sample(u"driver_assignment_en.txt"_s) << englishAssignment();
        QTest::newRow("recognised photo: numbered stops, fields run together, CR LF")
            << sample(u"numbered_stops_ocr.txt"_s) << numberedStops();
        QTest::newRow("Polish markers, only in the full list for unloading")
            << sample(u"zlecenie_pl.txt"_s) << polishOrder();
    }
    void layouts()
    {
        QFETCH(QString, text);
        QFETCH(CmrOcrParseResult, boxes);
        const CmrOcrParseResult parsed = CmrOcrService::parsePlanningText(text);
        compareBoxes(parsed, boxes);
        QCOMPARE(parsed.sourceText, CmrOcrService::normalizeOcrText(text));
        // The controller normalises before parsing: a second normalisation changes no box.
        compareBoxes(CmrOcrService::parsePlanningText(parsed.sourceText), boxes);
    }

    // Compares whole results, sourceText included: an empty text must leave both parsers with a
    // default-constructed result.
    void emptyText()
    {
        QCOMPARE(CmrOcrService::parsePlanningText(QString()), CmrOcrParseResult());
        QCOMPARE(CmrOcrService::parseTerminalText(QString()), CmrOcrParseResult());
    }

    // Some boxes are filled from the text as a whole. Without a pickup section sender has no
    // address lines but still gets the shipping line and date, and 20 TON becomes 20 x 1000 =
    // 20000 kg. The container number is taken although ISO 6346 gives check digit 5, not 7, for
    // MSKU123456.
    void valuesWithoutSections()
    {
        const CmrOcrParseResult parsed = CmrOcrService::parsePlanningText(
            u"Container MSKU 1234567\nBELADEN 12-03-2025 08:00\nRederij: ONE\n20 TON"_s);
        QCOMPARE(parsed.containerNo, u"MSKU1234567"_s);
        QCOMPARE(parsed.placeAndDateTakingOver, u"12-03-2025 08:00"_s);
        QCOMPARE(parsed.sender, u"Line: ONE\nPickup date: 12-03-2025"_s);
        QCOMPARE(parsed.grossWeightKg, u"20000"_s);
        QCOMPARE(parsed.consignee, QString());
        QCOMPARE(parsed.specialAgreements, u"Rederij: ONE"_s);
    }

    void sectionBoundaries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("consignee");
        // Sections may overlap: the unloading marker line under the pickup marker is still
        // part of the pickup section.
        QTest::newRow("line after the marker belongs to the section")
            << u"PICKING UP: Terminal X\nUNLOADING at the quay\nStreet 1\nLOSSEN: Firm Y"_s
            << u"Terminal X\nUNLOADING at the quay\nStreet 1"_s << u"at the quay\nStreet 1"_s;
        // LOSSING comes first in the text and ends the pickup section, but UNLOADING is preferred
        // as the start of the unloading section. Otherwise the consignee would begin with
        // "Rotterdam".
        QTest::newRow("start markers first")
            << u"PICK UP: Terminal X\nStreet 1\nLOSSING Rotterdam\nUNLOADING\nFirm Z\nStreet 9"_s
            << u"Terminal X\nStreet 1"_s << u"Firm Z\nStreet 9"_s;
        // Text after a marker normally becomes the first address line, as "Terminal X" does above;
        // FULL CONTAINER describes the load and is dropped.
        QTest::newRow("full container contributes no tail")
            << u"PICK UP FULL CONTAINER\nTerminal X"_s << u"Terminal X"_s << QString();
        // The label ADRES is cut off, the lines on both sides of it are kept, and the section's
        // address ends at the "Goods:" field.
        QTest::newRow("address line keeps its neighbours up to a field")
            << u"PICKING UP\nTerminal X\nADRES Straat 1\n3011 AA Rotterdam\nGoods: fish"_s
            << u"Terminal X\nStraat 1\n3011 AA Rotterdam"_s << QString();
        QTest::newRow("address label with a colon is an ordinary line")
            << u"PICKING UP\nADRES: Straat 1\nTerminal X"_s << u"ADRES: Straat 1\nTerminal X"_s
            << QString();
        // GATE and Brama lines vanish altogether, while MSC leaves the address but returns as the
        // "Line:" entry below it.
        QTest::newRow("gate and shipping-line lines never reach an address")
            << u"PICKING UP\nTerminal X\nGATE 3\nBrama 2\nMSC"_s << u"Terminal X\nLine: MSC"_s
            << QString();
    }
    void sectionBoundaries()
    {
        QFETCH(QString, text);
        QFETCH(QString, sender);
        QFETCH(QString, consignee);
        const CmrOcrParseResult parsed = CmrOcrService::parsePlanningText(text);
        QCOMPARE(parsed.sender, sender);
        QCOMPARE(parsed.consignee, consignee);
    }

    // No unloading place is given, so the depot moves up to number 2 instead of leaving a gap in
    // the list.
    void routeListCountsOnlyPresentPlaces()
    {
        const CmrOcrParseResult parsed
            = CmrOcrService::parsePlanningText(u"PICKING UP\nTerminal X\nPICKING OFF\nDepot Y"_s);
        QCOMPARE(parsed.specialAgreements,
                 u"Leeg retour: Depot Y\nRoute / Маршрут:\n1. Terminal X\n2. Depot Y"_s);
    }

    void datesAndWindows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("takingOver");
        QTest::addColumn<QString>("sender");
        // The time right after the date, 08:00, stays with it, and the window 08:00-12:00 follows
        // on a "Visit" line with the blanks around its dash removed.
        QTest::newRow("time of the date line, window appended")
            << u"PICKING UP\nTerminal X\n12-03-2025 08:00 - 12:00"_s
            << u"Terminal X\n12-03-2025 08:00\nVisit: 08:00-12:00"_s
            << u"Terminal X\nPickup date: 12-03-2025\nVisit window: 08:00-12:00"_s;
        // A word stands between date and times, so there is no single time to keep: the window
        // itself follows the date and no "Visit" line is added. The en dash is written as a plain
        // hyphen.
        QTest::newRow("date with the window of its line")
            << u"PICKING UP\nTerminal X\n12.03.25 slot 07:00–15:00"_s
            << u"Terminal X\n12.03.25 07:00-15:00"_s
            << u"Terminal X\nPickup date: 12.03.25\nVisit window: 07:00-15:00"_s;
        // The date line has no time here, so the date stands alone and the window from the next
        // line is added as "Visit". Sender reads the same as in the row before.
        QTest::newRow("window on another line")
            << u"PICKING UP\nTerminal X\n12.03.25\n07:00–15:00"_s
            << u"Terminal X\n12.03.25\nVisit: 07:00-15:00"_s
            << u"Terminal X\nPickup date: 12.03.25\nVisit window: 07:00-15:00"_s;
    }
    void datesAndWindows()
    {
        QFETCH(QString, text);
        QFETCH(QString, takingOver);
        QFETCH(QString, sender);
        const CmrOcrParseResult parsed = CmrOcrService::parsePlanningText(text);
        QCOMPARE(parsed.placeAndDateTakingOver, takingOver);
        QCOMPARE(parsed.sender, sender);
    }

    // A line above the first marker is taken as the issuer, but without a date it leaves
    // establishedAt empty. A date behind "Datum" fills that box even when no issuer is found.
    void orderDateNeedsDatum()
    {
        const CmrOcrParseResult withoutDate
            = CmrOcrService::parsePlanningText(u"Sitra BV\nPICKING UP\nTerminal X"_s);
        QCOMPARE(withoutDate.attachedDocuments, u"Issuer: Sitra BV"_s);
        QCOMPARE(withoutDate.establishedAt, QString());
        const CmrOcrParseResult dated
            = CmrOcrService::parsePlanningText(u"Datum 01.02.2025\nPICKING UP\nTerminal X"_s);
        QCOMPARE(dated.establishedAt, u"01.02.2025"_s);
    }

    // Unlike the planning parser, this one returns its input unchanged as sourceText. The marks
    // box starts with the bare container number, without the "Container no:" label used for
    // planning texts.
    void terminalPaper()
    {
        const QString text = sample(u"terminal_eir.txt"_s);
        const CmrOcrParseResult parsed = CmrOcrService::parseTerminalText(text);
        QCOMPARE(parsed.containerNo, u"MSKU1234565"_s);
        QCOMPARE(parsed.sealNo, u"AB123456"_s);
        QCOMPARE(parsed.tareKg, u"2250"_s);
        QCOMPARE(parsed.maxGrossKg, QString());
        QCOMPARE(parsed.marksAndNumbers, u"MSKU1234565\nSeal: AB123456\nTare: 2250 kg"_s);
        QCOMPARE(parsed.sourceText, text);
        QCOMPARE(parsed.sender, QString());
    }

    void terminalPaperWithLabelsAndWeights()
    {
        // Label words, a seal and weight lines in kilograms and pounds: the seal is the seal,
        // and no piece of any of them is a truck or chassis plate.
        const CmrOcrParseResult parsed
            = CmrOcrService::parseTerminalText(sample(u"terminal_interchange.txt"_s));
        QCOMPARE(parsed.sealNo, u"ML7781234"_s);
        QCOMPARE(parsed.truckPlate, QString());
        QCOMPARE(parsed.chassisPlate, QString());
        QCOMPARE(parsed.containerNo, u"MSKU1234565"_s);
        QCOMPARE(parsed.containerType, u"45G1"_s);
    }

    // INTACT and CONTAINER follow the label but hold no digit, so neither is taken as a seal. In
    // PL-4417 the dash is dropped, giving PL4417.
    void aWordAfterTheSealLabelIsNoSeal()
    {
        QCOMPARE(CmrOcrService::parseTerminalText(u"SEAL INTACT\nSEAL CONTAINER"_s).sealNo,
                 QString());
        QCOMPARE(CmrOcrService::parseTerminalText(u"SEAL: PL-4417"_s).sealNo, u"PL4417"_s);
    }

    // A dot in a weight separates thousands and is removed, 30.480 giving 30480, while the comma
    // in the cubage is a decimal sign and becomes a dot, 33,2 giving 33.2. Payload follows tare
    // directly in the marks, with no maximum gross line between them.
    void terminalDoorMarkings()
    {
        const CmrOcrParseResult parsed = CmrOcrService::parseTerminalText(
            u"TARE 2.200 KG\nMAX GROSS 30.480 KG\nPAYLOAD 28.280 KG\nCU. CAP. 33,2 CUM\n"
            "SIZE/TYPE 22G1"_s);
        QCOMPARE(parsed.tareKg, u"2200"_s);
        QCOMPARE(parsed.maxGrossKg, u"30480"_s);
        QCOMPARE(parsed.payloadKg, u"28280"_s);
        QCOMPARE(parsed.cubatureM3, u"33.2"_s);
        QCOMPARE(parsed.containerType, u"22G1"_s);
        QCOMPARE(parsed.packingMethod, u"22G1"_s);
        QVERIFY(parsed.marksAndNumbers.endsWith(u"Tare: 2200 kg\nPayload: 28280 kg"_s));
    }

    // Plates are found without labels too: here the first line becomes the truck and the second
    // the chassis, both with their dashes kept.
    void terminalPlates()
    {
        const CmrOcrParseResult parsed = CmrOcrService::parseTerminalText(u"12-ABC-3\nOB-45-XZ"_s);
        QCOMPARE(parsed.truckPlate, u"12-ABC-3"_s);
        QCOMPARE(parsed.chassisPlate, u"OB-45-XZ"_s);
    }

    // The two lists have a fixed order, which must match the lists built in the test function
    // below. An empty string at a position means that the field must stay empty.
    void terminalFieldsStayUnderTheirLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers"); // truck, chassis, container, seal
        QTest::addColumn<QStringList>("markings"); // type, tare, max gross, payload, cubage
        // Five empty strings, one for each marking; QCOMPARE also compares list lengths, so the
        // count must stay in step with the list of parsed values.
        const QStringList noMarkings(5);
        QTest::newRow("receipt, one label a line")
            << u"EQUIPMENT INTERCHANGE - GATE OUT\nTruck: 45-KLV-8\nChassis: VB-77-ZN\n"
               "Container: SEGU 417302 4\nSeal: PN4471902"_s
            << QStringList{u"45-KLV-8"_s, u"VB-77-ZN"_s, u"SEGU4173024"_s, u"PN4471902"_s}
            << noMarkings;
        QTest::newRow("Dutch labels with numbers after them")
            << u"Trekker nr. 08-BXP-2\nOplegger: WZ-420-K\nContainernummer MRKU 550913 9\n"
               "Zegel nr: 8812044"_s
            << QStringList{u"08-BXP-2"_s, u"WZ-420-K"_s, u"MRKU5509139"_s, u"8812044"_s}
            << noMarkings;
        // A label reaches the value on its own line or on the next one: two plates share the first
        // line, and the container number stands under its label. INTACT after the seal number is
        // not added to it.
        QTest::newRow("two labels on a line, a label over its value")
            << u"TRUCK 31-VTR-6   CHASSIS OH-98-LD\nCONTAINER\nCAIU 624458 3\n"
               "SEAL NO. HL-300912 INTACT"_s
            << QStringList{u"31-VTR-6"_s, u"OH-98-LD"_s, u"CAIU6244583"_s, u"HL300912"_s}
            << noMarkings;
        // Neither "---" nor "none" is a value, and the truck plate must not slip into the empty
        // chassis field.
        QTest::newRow("a labelled value that is no plate leaves its field empty")
            << u"Truck: 15-XDB-3\nChassis: ---\nContainer: GESU 301877 5\nSeal: none"_s
            << QStringList{u"15-XDB-3"_s, QString(), u"GESU3018775"_s, QString()} << noMarkings;
        // The one plate belongs to the label in front of it and must not be used for the truck as
        // well.
        QTest::newRow("a chassis label alone gives no truck")
            << u"Chassis: PX-51-TG\nTGHU 603118 2"_s
            << QStringList{QString(), u"PX-51-TG"_s, u"TGHU6031182"_s, QString()} << noMarkings;
        // The serial 771052 would pass for a seal number by its form, so the expected seal is
        // empty. NET is read as the payload, giving 28300.
        QTest::newRow("door: the serial is no seal")
            << u"CAIU 771052 0\n22G1\nMAX. GROSS 30.480 KG\nTARE 2.180 KG\nNET 28.300 KG\n"
               "CU.CAP. 33,2 CU.M."_s
            << QStringList{QString(), QString(), u"CAIU7710520"_s, QString()}
            << QStringList{u"22G1"_s, u"2180"_s, u"30480"_s, u"28300"_s, u"33.2"_s};
        // The lone 1 on the second line completes OOLU 884120 to OOLU8841201. It is the ISO 6346
        // check digit: the weighted sum is 1706, which leaves 1 when divided by 11.
        QTest::newRow("door: the check digit under the serial")
            << u"OOLU 884120\n1\n45R1\nMAX GROSS 34.000 KG\nTARE 4.620 KG\nPAYLOAD 29.380 KG"_s
            << QStringList{QString(), QString(), u"OOLU8841201"_s, QString()}
            << QStringList{u"45R1"_s, u"4620"_s, u"34000"_s, u"29380"_s, QString()};
        // Both 42G1 and 22R1 have the form of a type code, and the one behind SIZE/TYPE wins.
        // Maximum gross and payload stay empty, since tare is the sole weight given.
        QTest::newRow("door: a labelled type is the type")
            << u"SEGU 417302 4\nSIZE/TYPE 42G1\n22R1 REEFER UNIT\nTARE 3.410 KG"_s
            << QStringList{QString(), QString(), u"SEGU4173024"_s, QString()}
            << QStringList{u"42G1"_s, u"3410"_s, QString(), QString(), QString()};
    }
    void terminalFieldsStayUnderTheirLabels()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, markings);
        const CmrOcrParseResult parsed = CmrOcrService::parseTerminalText(text);
        QCOMPARE((QStringList{parsed.truckPlate, parsed.chassisPlate, parsed.containerNo,
                              parsed.sealNo}),
                 numbers);
        QCOMPARE((QStringList{parsed.containerType, parsed.tareKg, parsed.maxGrossKg,
                              parsed.payloadKg, parsed.cubatureM3}),
                 markings);
        // The type code also serves as the packing method, and with no type found both must be
        // empty.
        QCOMPARE(parsed.packingMethod, parsed.containerType);
    }

    // Short fragments must not be forced into a box: apart from sourceText the whole result has to
    // equal a default one.
    void terminalNothingRecognised()
    {
        CmrOcrParseResult expected;
        expected.sourceText = u"A B\n1 2"_s;
        QCOMPARE(CmrOcrService::parseTerminalText(expected.sourceText), expected);
    }
};

QTEST_GUILESS_MAIN(TestPlanningParser)
#include "tst_planning_parser.moc"
