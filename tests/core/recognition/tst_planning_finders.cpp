/*
 * Checks the functions that pull single fields out of the recognised text of a transport order,
 * written in a mix of Dutch, English and Ukrainian. The field and header finders take either the
 * whole text or its lines and mostly answer with an empty string when nothing fits; the line tests
 * classify one line or value as meta data, gate noise, date, label or garbage. Many rows pin down
 * near misses, such as a label inside a longer word or a value that is too short, so a loosened
 * pattern shows up here first.
 */
#include "core/recognition/planning_field_finders.h"
#include "core/recognition/planning_header_finders.h"
#include "core/recognition/planning_line_tests.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;

namespace {

// The views point into string literals, which live as long as the program. Views of temporary
// QString objects would be left dangling in a constant like this.
const QList<QStringView> goodsLabels{u"GOEDEREN", u"GOODS",  u"CARGO",  u"COMMODITY",
                                     u"MATERIAL", u"INHOUD", u"CONTENT"};
const QList<QStringView> temperatureLabels{u"TEMPERATUUR", u"TEMPERATURE", u"TEMP"};

} // namespace

class TestPlanningFinders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void container_data()
    {
        QTest::addColumn<QString>("upperText");
        QTest::addColumn<QString>("container");
        QTest::newRow("blank between the groups") << u"MSKU 1234567"_s << u"MSKU1234567"_s;
        QTest::newRow("zero in the prefix") << u"MSK0 1234567"_s << u"MSKO1234567"_s;
        QTest::newRow("hyphen") << u"REF 12\nMSKU-1234567"_s << u"MSKU1234567"_s;
        QTest::newRow("line break") << u"MSKU\n1234567"_s << u"MSKU1234567"_s;
        // One separator between prefix and digits is accepted, be it a blank, a hyphen or a line
        // break, but not two in a row.
        QTest::newRow("hyphen and line break") << u"MSKU-\n1234567"_s << QString();
        QTest::newRow("glued to its label") << u"CONTAINERMSKU1234567"_s << u"MSKU1234567"_s;
        QTest::newRow("digits split by a blank") << u"MSKU 12345 67"_s << u"MSKU1234567"_s;
        // Look-alikes are repaired in the prefix only, as MSK0 above shows. An O among the digits
        // means no match.
        QTest::newRow("letter O in the last place") << u"MSKU123456O"_s << QString();
        // Eleven digits in a row also fit the form of four characters and seven digits: 2345 takes
        // the place of the prefix and has no 0 or 1 to turn into a letter. Callers cannot count on
        // the result starting with letters.
        QTest::newRow("prefix that stays unrepaired") << u"TEL 23456789012"_s << u"23456789012"_s;
        QTest::newRow("nothing") << u"PICKING UP\nEUROMAX"_s << QString();
    }
    void container()
    {
        QFETCH(QString, upperText);
        QFETCH(QString, container);
        QCOMPARE(PlanningFieldFinders::findContainer(upperText), container);
    }

    void containerId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("cleaned") << u"msku-123 4567"_s << u"MSKU1234567"_s;
        QTest::newRow("short stays") << u"msku 123"_s << u"MSKU123"_s;
        QTest::newRow("repaired, tail dropped") << u"MSK01234567XYZ"_s << u"MSKO1234567"_s;
        // The four letters are followed by only five digits, so no repair leads to a container
        // number and the cleaned text comes back as it is.
        QTest::newRow("unrepairable") << u"ABCD12345XY"_s << u"ABCD12345XY"_s;
    }
    void containerId()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(PlanningFieldFinders::normalizeContainerId(text), normalized);
    }

    void seal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("seal");
        QTest::newRow("zegel") << u"ZEGEL: AB-123456"_s << u"AB123456"_s;
        // The 12 is too short for a seal number. The search must then go on to the next label and
        // not stop at the first one found.
        QTest::newRow("short zegel, then seal") << u"ZEGEL NR 12\nSEAL NO 998877"_s << u"998877"_s;
        QTest::newRow("plomba") << u"Plomba:55443322"_s << u"55443322"_s;
        // Nineteen digits are refused as a whole; cutting them to a permitted length would invent
        // a seal number.
        QTest::newRow("too long") << u"SEAL: 1234567890123456789"_s << QString();
        QTest::newRow("none") << u"CONTAINER MSKU1234567"_s << QString();
    }
    void seal()
    {
        QFETCH(QString, text);
        QFETCH(QString, seal);
        QCOMPARE(PlanningFieldFinders::findSeal(text), seal);
    }

    void containerType_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("type");
        QTest::newRow("labelled") << QStringList{u"Container type: 45g1"_s} << u"45G1"_s;
        QTest::newRow("labelled number") << QStringList{u"TYPE 4510"_s} << u"4510"_s;
        QTest::newRow("in free text") << QStringList{u"one 40hc reefer"_s} << u"40HC"_s;
        QTest::newRow("none") << QStringList{u"Waalhaven 12"_s} << QString();
    }
    void containerType()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, type);
        QCOMPARE(PlanningFieldFinders::findContainerType(lines), type);
    }

    void shippingLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("line");
        QTest::newRow("rederij") << QStringList{u"REDERIJ: MSC"_s} << u"MSC"_s;
        // Asterisks are stripped from around the value. A label with nothing else behind it does
        // not end the search, so the second line still gets its turn.
        QTest::newRow("asterisks only, then the next line")
            << QStringList{u"Line: ****"_s, u"Shipping line ***CMA CGM***"_s} << u"CMA CGM"_s;
        QTest::newRow("nothing after the label") << QStringList{u"Line: **"_s} << QString();
    }
    void shippingLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, line);
        QCOMPARE(PlanningFieldFinders::findShippingLine(lines), line);
    }

    void standaloneLineCode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::newRow("code") << u"msc"_s << u"MSC"_s;
        QTest::newRow("two words of one code") << u"CMA  CGM"_s << u"CMA"_s;
        QTest::newRow("code and more") << u"HAPAG LLOYD"_s << u"HAPAG"_s;
        QTest::newRow("dashed") << u"HAPAG-XYZ"_s << u"HAPAG-XYZ"_s;
        QTest::newRow("beginning of a code") << u"MAER"_s << u"MAER"_s;
        QTest::newRow("place name") << u"Rotterdam"_s << QString();
        // This line and the next one both begin with a known code. The date, or the digits after
        // it, still keep them from counting as a standalone code.
        QTest::newRow("date line") << u"MSC 12-03-25"_s << QString();
        QTest::newRow("long with digits") << u"MSC 1234"_s << QString();
    }
    void standaloneLineCode()
    {
        QFETCH(QString, line);
        QFETCH(QString, code);
        QCOMPARE(PlanningFieldFinders::findStandaloneLineCode({line}), code);
        // The yes-or-no test has to agree with the finder on every row: it is true exactly when
        // the finder returns a code.
        QCOMPARE(PlanningFieldFinders::isStandaloneShippingCode(line), !code.isEmpty());
    }

    void planningReference_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("reference");
        QTest::newRow("referentie")
            << QStringList{u"Sitra referentie 12345"_s, u"REF: 99999"_s} << u"12345"_s;
        // Labels are ranked, and the ranking beats the order of the lines: the order number on the
        // second line wins over REF on the first. The next row shows the same for REF over PN, so
        // each label has to be tried on all lines before the next one.
        QTest::newRow("order number anywhere wins over REF")
            << QStringList{u"REF: 123456"_s, u"Order nr: 7654321"_s} << u"7654321"_s;
        QTest::newRow("REF wins over PN")
            << QStringList{u"PN 55555"_s, u"Reference 66666"_s} << u"66666"_s;
        QTest::newRow("PN") << QStringList{u"PN: 55555"_s} << u"55555"_s;
        QTest::newRow("too few digits") << QStringList{u"REF 1234"_s} << QString();
    }
    void planningReference()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, reference);
        QCOMPARE(PlanningHeaderFinders::findPlanningReference(header), reference);
    }

    void orderReferentie()
    {
        QCOMPARE(PlanningHeaderFinders::findOrderReferentie({u"Order referentie: ab-12.x"_s}),
                 u"AB-12.X"_s);
        QCOMPARE(PlanningHeaderFinders::findOrderReferentie({u"Order 12345"_s}), QString());
    }

    void issuer_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("issuer");
        // The hauler's own line also ends in BV but must be passed over, because the issuer is the
        // other party. The blanks around the name that is found are trimmed.
        QTest::newRow("forwarder below the hauler's own line")
            << QStringList{u"TRANSPORTOPDRACHT"_s, u"BRENMOOR TRANSPORT BV"_s, u" Sitra BV "_s}
            << u"Sitra BV"_s;
        QTest::newRow("hauler named beside the forwarder")
            << QStringList{u"Sitra / Brenmoor"_s} << u"Sitra / Brenmoor"_s;
        QTest::newRow("Dutch firm")
            << QStringList{u"Koel Nederland bv"_s} << u"Koel Nederland bv"_s;
        QTest::newRow("BV inside a word") << QStringList{u"BVBA Antwerpen"_s} << QString();
        // Eight filler lines push the company name to the ninth line, which lies beyond the part
        // of the header that is searched.
        QStringList nine(8, u"Waalhaven 12"_s);
        nine.append(u"Sitra BV"_s);
        QTest::newRow("ninth line") << nine << QString();
        QTest::newRow("field line") << QStringList{u"BEDRIJF: Sitra BV"_s} << QString();
    }
    void issuer()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, issuer);
        QCOMPARE(PlanningHeaderFinders::findForwarderIssuer(header), issuer);
    }

    void orderDate()
    {
        QCOMPARE(PlanningHeaderFinders::findHeaderOrderDate(
                     {u"Date 01-03-2025"_s, u"Datum: 12-03-2025 08:00"_s}),
                 u"12-03-2025"_s);
        // Only Datum introduces the order date, not Date. This finder reports a miss as
        // std::nullopt, not as an empty string.
        QCOMPARE(PlanningHeaderFinders::findHeaderOrderDate({u"Date 01-03-2025"_s}), std::nullopt);
    }

    void codesAndReferences()
    {
        QCOMPARE(PlanningFieldFinders::findTarCode({u"x"_s, u"TAR code: 1234567"_s}), u"1234567"_s);
        QCOMPARE(PlanningFieldFinders::findTarCode({u"TAR: 123"_s}), QString());
        QCOMPARE(PlanningFieldFinders::findRciCode({u"RCI: AB-12/3"_s}), u"AB-12/3"_s);
    }

    void sectionReference_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reference");
        QTest::newRow("reference") << u"Reference: ABC-12"_s << u"ABC-12"_s;
        QTest::newRow("ref with a dot") << u"REF.: 12/34"_s << u"12/34"_s;
        QTest::newRow("label inside a word") << u"Losref 8877"_s << u"8877"_s;
        // REFERENCE begins with REF, so a pattern that accepts the short label alone could return
        // the rest of the word, ERENCE, as the value.
        QTest::newRow("reference word alone") << u"REFERENCE"_s << QString();
        QTest::newRow("Dutch reference word") << u"Referentie: 4500123"_s << u"4500123"_s;
    }
    void sectionReference()
    {
        QFETCH(QString, line);
        QFETCH(QString, reference);
        QCOMPARE(PlanningFieldFinders::findSectionRef({line}), reference);
    }

    void labelValue_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("temperature");
        QTest::addColumn<QString>("value");
        QTest::newRow("value on the next line")
            << QStringList{u"GOEDEREN:"_s, u"Frozen fish"_s} << false << u"Frozen fish"_s;
        // X is discarded as garbage, so the next line is tried, and AB is garbage as well. Both
        // results pass the same test that the garbage table covers.
        QTest::newRow("garbage on both lines")
            << QStringList{u"GOEDEREN: X"_s, u"AB"_s} << false << QString();
        QTest::newRow("next line is a label")
            << QStringList{u"Goods:"_s, u"Weight: 12 t"_s} << false << QString();
        QTest::newRow("asterisks")
            << QStringList{u"Cargo: ***Steel coils***"_s} << false << u"Steel coils"_s;
        QTest::newRow("minus sign before the digits")
            << QStringList{u"TEMP: -18 C"_s} << true << u"-18 C"_s;
        // A dash with a blank behind it is treated as a separator after the label. Only a sign
        // that touches the digits belongs to the value, as in the row above.
        QTest::newRow("minus sign apart from the digits")
            << QStringList{u"Temperatuur: - 18 C"_s} << true << u"18 C"_s;
        // A bare number counts as garbage, so a temperature without its unit is not returned.
        QTest::newRow("digits only") << QStringList{u"TEMP: -18"_s} << true << QString();
        QTest::newRow("short label inside a word")
            << QStringList{u"CONTEMPORARY art"_s} << true << QString();
        QTest::newRow("short label after a slash")
            << QStringList{u"Set/Temp +5 C"_s} << true << u"+5 C"_s;
    }
    void labelValue()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, temperature);
        QFETCH(QString, value);
        QCOMPARE(PlanningFieldFinders::findLabelValue(
                     lines, temperature ? temperatureLabels : goodsLabels),
                 value);
    }

    void lineTests_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("meta");
        QTest::addColumn<bool>("gateNoise");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("label");
        QTest::newRow("date field") << u"DATUM 12-03-2025"_s << true << false << true << true;
        QTest::newRow("container alone") << u"CONTAINER"_s << true << false << false << true;
        // Any word that begins with TAR is taken for the code label, even a place name.
        QTest::newRow("short TAR word") << u"TARRAGONA"_s << true << false << false << false;
        QTest::newRow("hours") << u"OPEN 08 UUR"_s << true << false << false << false;
        QTest::newRow("gate number") << u"Gate 3"_s << true << true << false << false;
        QTest::newRow("gate word") << u"BRAMA"_s << true << true << false << false;
        QTest::newRow("Ukrainian gate word")
            << u"Ворота східні"_s << true << true << false << false;
        QTest::newRow("gate inside a word")
            << u"Gateway Terminal"_s << false << false << false << false;
        // A time window counts as a date line only when it fills the whole line; with a word in
        // front, as in the next row, it does not. The en dash must work as well as the hyphen.
        QTest::newRow("time window") << u"07:00–15:00"_s << false << false << true << false;
        QTest::newRow("time window with words")
            << u"Open 07:00-15:00"_s << false << false << false << false;
        QTest::newRow("label with a colon")
            << u"Haven SEAL: 12"_s << false << false << false << true;
        QTest::newRow("short line") << u"TO:"_s << false << false << false << false;
        QTest::newRow("address") << u"Waalhaven 12"_s << false << false << false << false;
    }
    void lineTests()
    {
        QFETCH(QString, line);
        QFETCH(bool, meta);
        QFETCH(bool, gateNoise);
        QFETCH(bool, date);
        QFETCH(bool, label);
        // isMetaLine is handed capitals, while the other three tests get the line as it was
        // written and have to cope with either case themselves.
        QCOMPARE(PlanningLineTests::isMetaLine(line.toUpper()), meta);
        QCOMPARE(PlanningLineTests::isGateNoiseLine(line), gateNoise);
        QCOMPARE(PlanningLineTests::looksLikeDateLine(line), date);
        QCOMPARE(PlanningLineTests::looksLikeLabel(line), label);
    }

    void garbage_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("garbage");
        QTest::newRow("one character") << u"X"_s << true;
        QTest::newRow("number") << u"12.5"_s << true;
        QTest::newRow("short capitals") << u"AB"_s << true;
        QTest::newRow("lower case") << u"Ab"_s << false;
        QTest::newRow("blank") << u"AB C"_s << false;
        QTest::newRow("five capitals") << u"ABCDE"_s << false;
    }
    void garbage()
    {
        QFETCH(QString, value);
        QFETCH(bool, garbage);
        QCOMPARE(PlanningLineTests::isGarbage(value), garbage);
    }

    void paymentAndPallets()
    {
        // FRANCO is part of NON-FRANCO and here also comes first in the text, so the negated form
        // has to be looked for in the whole text before the plain one.
        QCOMPARE(PlanningFieldFinders::findFreightPayment(u"FRANCO\nNON-FRANCO"_s),
                 u"Non-franco"_s);
        QCOMPARE(PlanningFieldFinders::findFreightPayment(u"NIET FRANCO"_s), u"Non-franco"_s);
        QCOMPARE(PlanningFieldFinders::findFreightPayment(u"PAYMENT: FRANCO"_s), u"Franco"_s);
        QCOMPARE(PlanningFieldFinders::findFreightPayment(u"FRANCOFONE"_s), QString());
        // The answer is the first word after the label up to the blank, so the comma stays
        // attached.
        QCOMPARE(PlanningFieldFinders::findPalletruil({u"Palletruil: ja, 20 stuks"_s}), u"ja,"_s);
        QCOMPARE(PlanningFieldFinders::findPalletruil({u"Pallet exchange no"_s}), u"no"_s);
    }

    void weight_data()
    {
        QTest::addColumn<QString>("upperText");
        QTest::addColumn<QString>("weight");
        QTest::newRow("gross weight, decimal comma") << u"GROSS WEIGHT: 21500,5"_s << u"21500.5"_s;
        QTest::newRow("one separator read") << u"GROSS WEIGHT: 21.500,5"_s << u"21.500"_s;
        QTest::newRow("kilograms") << u"LOAD 18500 KGS"_s << u"18500"_s;
        QTest::newRow("Ukrainian kilograms before a blank")
            << u"ВАГА БРУТТО 18500 КГ "_s << u"18500"_s;
        QTest::newRow("label before the number") << u"BRUTTO: 12000"_s << u"12000"_s;
        // The 1200 is skipped because it is a net weight and carries no unit. Tonnes are then
        // converted to kilograms: 20 times 1000 gives 20000.
        QTest::newRow("net weight is no gross weight, tonnes are")
            << u"NET WEIGHT 1200\n20 TON"_s << u"20000"_s;
        QTest::newRow("tonnes with a decimal comma") << u"21,5 T"_s << u"21500"_s;
        // 1.2345 times 1000 is 1234.5. The decimals are kept when there are any, while 21,5 T
        // above gives 21500 without a trailing point or zeros.
        QTest::newRow("tonnes beyond grams") << u"1.2345 TO"_s << u"1234.5"_s;
        QTest::newRow("nothing") << u"NET WEIGHT 1200"_s << QString();
    }
    void weight()
    {
        QFETCH(QString, upperText);
        QFETCH(QString, weight);
        QCOMPARE(PlanningFieldFinders::findWeight(upperText), weight);
    }

    void packages_data()
    {
        QTest::addColumn<QString>("upperText");
        QTest::addColumn<QString>("packages");
        QTest::newRow("pallets") << u"12 PLTS"_s << u"12"_s;
        // Without Unicode properties, \b in a QRegularExpression treats Cyrillic letters as
        // non-word characters and finds no boundary between Ь and the blank. The end of the word
        // has to be tested in another way, and the blank in this row makes sure of it.
        QTest::newRow("Ukrainian places before a blank") << u"33 МІСЦЬ ВАНТАЖУ"_s << u"33"_s;
        // The unit must end where the word ends, so PCS inside PCSX does not turn the 5 into a
        // number of packages.
        QTest::newRow("word goes on") << u"5 PCSX"_s << QString();
    }
    void packages()
    {
        QFETCH(QString, upperText);
        QFETCH(QString, packages);
        QCOMPARE(PlanningFieldFinders::findPackages(upperText), packages);
    }
};

QTEST_GUILESS_MAIN(TestPlanningFinders)
#include "tst_planning_finders.moc"
