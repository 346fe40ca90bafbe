/*
 * Checks what is read from the text on a container door (weights, cubic capacity, size and type
 * code) and how a cargo card number is picked out of free text. The tables pass lines or one text
 * with line breaks to parseExteriorMarkings or parseCardNumberFromText and compare optionals,
 * where an empty one means that nothing acceptable was found. Weights are expected as whole
 * kilograms in text form, without separators or unit.
 */
#include "core/recognition/cargo_card_scan_service.h"
#include "core/recognition/exterior_markings_parser.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;

namespace {

ExteriorContainerMarkings weights(const OptionalText &tare, const OptionalText &maxGross,
                                  const OptionalText &payload)
{
    ExteriorContainerMarkings markings;
    markings.tareKg = tare;
    markings.maxGrossKg = maxGross;
    markings.payloadKg = payload;
    return markings;
}

} // namespace

// The door markings of a container and the cargo card number: texts read off a photo.
class TestExteriorMarkings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weightPlate_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ExteriorContainerMarkings>("markings");
        QTest::newRow("labelled lines")
            << QStringList{u"TARE 2.200 KG"_s, u"MAX GROSS 30.480 KG"_s, u"PAYLOAD 28.280 KG"_s}
            << weights(u"2200"_s, u"30480"_s, u"28280"_s);
        // Pounds are converted and rounded to whole kilograms: 4850 lbs is 2199.92 kg, so 2200,
        // and 67200 lbs is 30481.4 kg, so 30481. The payload is the difference of the rounded
        // values, 28281.
        QTest::newRow("pounds") << QStringList{u"Tare: 4850 lbs"_s, u"Max gross 67200 LBS"_s}
                                << weights(u"2200"_s, u"30481"_s, u"28281"_s);
        QTest::newRow("tare below its range") << QStringList{u"TARE 950"_s} << weights({}, {}, {});
        QTest::newRow("payload from the difference")
            << QStringList{u"TARE 3800 KG"_s, u"MAX GROSS 32500 KG"_s}
            << weights(u"3800"_s, u"32500"_s, u"28700"_s);
        // 15000 - 3800 = 11200 is too small for a payload, so the field stays empty while the two
        // values that were read are kept.
        QTest::newRow("difference out of range")
            << QStringList{u"TARE 3800"_s, u"MAX GROSS 15000"_s}
            << weights(u"3800"_s, u"15000"_s, {});
        QTest::newRow("table without labels")
            << QStringList{u"30480 KG"_s, u"3750 KG"_s, u"26730 KG"_s}
            << weights(u"3750"_s, u"30480"_s, u"26730"_s);
        // The serial of the container number begins with 3950, which could pass for a tare. It
        // must not displace the 3750 that stands on its own line.
        QTest::newRow("container number among the table values")
            << QStringList{u"CSC"_s, u"ABCU3950001"_s, u"30480"_s, u"3750"_s, u"26730"_s}
            << weights(u"3750"_s, u"30480"_s, u"26730"_s);
        QTest::newRow("value and label in Ukrainian")
            << QStringList{u"2200 кг тара"_s} << weights(u"2200"_s, {}, {});
        QTest::newRow("table in Ukrainian kilograms") << QStringList{u"32500 КГ"_s, u"3800 КГ"_s}
                                                      << weights(u"3800"_s, u"32500"_s, u"28700"_s);
        QTest::newRow("Ukrainian payload label")
            << QStringList{u"ВАНТАЖОПІДЙОМНІСТЬ: 28 280"_s} << weights({}, {}, u"28280"_s);
        QTest::newRow("nothing") << QStringList() << weights({}, {}, {});
    }
    void weightPlate()
    {
        QFETCH(QStringList, lines);
        QFETCH(ExteriorContainerMarkings, markings);
        const ExteriorContainerMarkings read = ExteriorMarkingsParser::parseExteriorMarkings(lines);
        // The fields are compared one by one, so a failure names the weight concerned, and the
        // other markings stay out of this test.
        QCOMPARE(read.tareKg, markings.tareKg);
        QCOMPARE(read.maxGrossKg, markings.maxGrossKg);
        QCOMPARE(read.payloadKg, markings.payloadKg);
    }

    void extraTextIsOneMoreLine()
    {
        // The label ends the list and its value opens the extra text, so the tare is found only if
        // the extra text is read on directly after the last line.
        const ExteriorContainerMarkings read = ExteriorMarkingsParser::parseExteriorMarkings(
            {u"TARE"_s}, u"2.200 KG\nCUBIC CAPACITY 67,7 M3"_s);
        QCOMPARE(read.tareKg, u"2200"_s);
        QCOMPARE(read.cubatureM3, u"67.7"_s);
        QCOMPARE(ExteriorMarkingsParser::parseExteriorMarkings({u"TARE 2.200 KG"_s}, u"  \n "_s),
                 weights(u"2200"_s, {}, {}));
    }

    void cubicCapacity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("cubature");
        QTest::newRow("decimal comma") << u"CUBIC CAPACITY 67,7 M3"_s << OptionalText(u"67.7"_s);
        QTest::newRow("whole number") << u"VOLUME 33 CUM"_s << OptionalText(u"33"_s);
        QTest::newRow("label on the line above")
            << u"CUBIC CAPACITY\n76.3"_s << OptionalText(u"76.3"_s);
        QTest::newRow("cubic feet without unit") << u"VOLUME 2400"_s << OptionalText();
        // Without Unicode properties, QRegularExpression does not count ³ as a word character, so
        // \b finds no boundary between it and a blank. The unit has to be recognised without
        // relying on one.
        QTest::newRow("superscript unit followed by a blank")
            << u"33,2 m³ max"_s << OptionalText(u"33.2"_s);
        QTest::newRow("Ukrainian label") << u"КУБАТУРА: 67.7"_s << OptionalText(u"67.7"_s);
    }
    void cubicCapacity()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, cubature);
        QCOMPARE(ExteriorMarkingsParser::parseExteriorMarkings({text}).cubatureM3, cubature);
    }

    void typeCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("type");
        QTest::newRow("size and type label") << u"SIZE/TYPE 45G1"_s << OptionalText(u"45G1"_s);
        // The search goes past the line between label and code, and must not take four digits out
        // of 30480 on the way.
        QTest::newRow("label several lines above")
            << u"SIZE / TYPE\nMAX GROSS 30480\n22G1"_s << OptionalText(u"22G1"_s);
        // When both forms are present the full code wins over the short one, although the short
        // one comes first.
        QTest::newRow("short code and ISO code") << u"40 HC / 45G1"_s << OptionalText(u"45G1"_s);
        QTest::newRow("labelled number") << u"TYPE: 4510"_s << OptionalText(u"4510"_s);
        QTest::newRow("I read for 1") << u"22 GI"_s << OptionalText(u"22G1"_s);
        QTest::newRow("code in free text") << u"ABCU1234560 22G1"_s << OptionalText(u"22G1"_s);
        QTest::newRow("high cube") << u"40 HC"_s << OptionalText(u"40HC"_s);
        QTest::newRow("number alone") << u"4500"_s << OptionalText(u"4500"_s);
        QTest::newRow("nothing") << QString() << OptionalText();
    }
    void typeCode()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, type);
        QCOMPARE(ExteriorMarkingsParser::parseExteriorMarkings({text}).containerType, type);
    }

    void cardNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("number");
        QTest::newRow("own card, spaced, lower case")
            << u"cc 3805 0123 4567"_s << OptionalText(u"CC380501234567"_s);
        QTest::newRow("card number field")
            << u"CARDNUMBER=AB12345678"_s << OptionalText(u"AB12345678"_s);
        QTest::newRow("own card in a card number field")
            << u"CARDNUMBER:CC380501234567"_s << OptionalText(u"CC380501234567"_s);
        QTest::newRow("card word and ten digits")
            << u"Card no: 0501234567"_s << OptionalText(u"CC0501234567"_s);
        QTest::newRow("no-break space between the digits")
            << u"ALFAPASS\n0501\u00A0234567"_s << OptionalText(u"CC0501234567"_s);
        QTest::newRow("digits without a card word") << u"No: 0501234567"_s << OptionalText();
        QTest::newRow("CC and seven digits") << u"CC1234567"_s << OptionalText();
        // Digits beyond the limit are cut off, not refused, and the limit depends on the route: 16
        // digits are kept after a card word, 15 after a CC that is already in the text.
        QTest::newRow("twenty digits after CARD")
            << u"CARD 12345678901234567890"_s << OptionalText(u"CC1234567890123456"_s);
        QTest::newRow("CC and twenty digits")
            << u"CC12345678901234567890"_s << OptionalText(u"CC123456789012345"_s);
        QTest::newRow("empty") << QString() << OptionalText();
    }
    void cardNumber()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, number);
        QCOMPARE(CargoCardScanService::parseCardNumberFromText(text), number);
    }
};

QTEST_GUILESS_MAIN(TestExteriorMarkings)
#include "tst_exterior_markings.moc"
