/*
 * Checks what a cargo scan makes of recognised text: the parse of a whole text or of separate
 * lines, the single searches for a seal, for the best candidate of a kind and for a board number,
 * and the counting of a result. A slot ending in _data fills a table, and QtTest runs the slot of
 * the same name without that ending once for each row, so the column names and types fetched there
 * must match those added. Expected values are compared whole, flag included, and std::nullopt
 * stands for nothing found.
 */
#include "core/recognition/board_number_finder.h"
#include "core/recognition/cargo_field_extractor.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
using OptionalResult = std::optional<CargoOcrResult>;
using OptionalKind = std::optional<CargoFieldKind>;
using FieldMap = QMap<CargoFieldKind, CargoOcrResult>;

namespace {

// An expected result with the flag off. Taking out blanks does not by itself set the flag: "ABCU
// 1234560" is expected below as ABCU1234560 in this form.
CargoOcrResult asMatched(const QString &value)
{
    return {value, false};
}

// An expected result with the flag on. The flag does not simply say that the characters differ
// from the text: the seal search is expected to return 77889900 with it on, although the digits
// stand in the line just so.
CargoOcrResult reformatted(const QString &value)
{
    return {value, true};
}

// A typed empty set, because a bare pair of braces cannot follow << in a data row.
QSet<QString> noneUsed()
{
    return {};
}

// Keeps a kind that was not found apart from one found with an empty value. QMap::value() alone
// would give a default result for both.
OptionalResult fieldOf(const CargoOcrMultiResult &result, CargoFieldKind kind)
{
    if (!result.results.contains(kind))
        return std::nullopt;
    return result.results.value(kind);
}

} // namespace

// Holds no data of its own: each test builds its input from its row or on the spot, so the tests
// and their rows do not depend on the order they run in.
class TestCargoFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stands apart from photoTexts because splitting an empty string there would give a list of
    // one empty line, while here the list of lines must itself be empty.
    void emptyText()
    {
        const CargoOcrMultiResult result = CargoFieldExtractor::parseAllFromRawText(QString());
        QVERIFY(result.results.isEmpty());
        QVERIFY(result.lines.isEmpty());
        // The number must be absent, which is not the same as present and empty: only the first
        // equals std::nullopt.
        QCOMPARE(result.internalNumber, std::nullopt);
        QCOMPARE(result.count(), 0);
        QVERIFY(result.isEmpty());
    }

    // The fields column names each kind expected in the result, so a kind found by mistake fails a
    // row just as a lost one does.
    void photoTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FieldMap>("fields");
        QTest::addColumn<OptionalText>("internalNumber");
        QTest::newRow("truck with a maker's name and a board number")
            << u"SCHMITZ CARGOBULL\nNL\n12-ABC-3\nK 12-345"_s
            << FieldMap{{CargoFieldKind::truck, reformatted(u"12-ABC-3"_s)}}
            << OptionalText(u"K 12-345"_s);
        // The \r\n also shows that the pair counts as one line break, with no empty line between
        // TRUCK 12-ABC-3 and NL.
        QTest::newRow("every line frame noise: the lines are read as they are")
            << u"TRUCK 12-ABC-3\r\nNL"_s
            << FieldMap{{CargoFieldKind::truck, reformatted(u"12-ABC-3"_s)}} << OptionalText();
        // Read from top to bottom the eleven lines give ABCU, then 123456, then the check digit 0.
        QTest::newRow("vertical container number")
            << u"A\nB\nC\nU\n1\n2\n3\n4\n5\n6\n0"_s
            << FieldMap{{CargoFieldKind::container, reformatted(u"ABCU1234560"_s)}}
            << OptionalText();
    }
    void photoTexts()
    {
        QFETCH(QString, text);
        QFETCH(FieldMap, fields);
        QFETCH(OptionalText, internalNumber);
        const CargoOcrMultiResult result = CargoFieldExtractor::parseAllFromRawText(text);
        QCOMPARE(result.results, fields);
        QCOMPARE(result.internalNumber, internalNumber);
        // The result keeps the lines as they came, frame noise such as NL included. A run of line
        // breaks counts as one, so the parser has to split in the same way as this expression.
        QCOMPARE(result.lines, text.split(QRegularExpression(u"[\r\n]+"_s)));
    }

    // The check digit fits by the ISO 6346 sum: M, S, K and U count 24, 30, 21 and 32, which with
    // the weights 1, 2, 4 and 8 makes 424; the digits 1 to 6 with the weights 16 to 512 add 5136.
    // 5560 divided by 11 leaves 5, the last digit in the text. The type code and the weight on the
    // other lines must not disturb this.
    void containerBesideTypeCodeAndWeight()
    {
        const CargoOcrMultiResult result = CargoFieldExtractor::parseAllFromRawText(
            u"MSKU 123456 5\n45G1\nMAX GROSS 30480 KG"_s);
        QCOMPARE(result.results.value(CargoFieldKind::container), asMatched(u"MSKU1234565"_s));
    }

    // Runs the same lines with and without a kind that goes first. The order matters because the
    // digits one field has taken can bar a candidate of another field.
    void priorityKind_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<OptionalKind>("priority");
        QTest::addColumn<OptionalResult>("truck");
        QTest::addColumn<OptionalResult>("chassis");
        const QStringList plateInFrame{u"NL"_s, u"AB-123-C"_s, u"KENTEKEN"_s};
        // AB123 (63) beats the plate form AB-123-C (8 + 30 for the whole line); every chassis
        // candidate holds the truck's 123.
        QTest::newRow("plate in its frame")
            << plateInFrame << OptionalKind() << OptionalResult(asMatched(u"AB123"_s))
            << OptionalResult();
        // The mirror of the row above: the chassis now takes the whole plate with its 123, and the
        // truck, whose candidates hold the same digits, is left with nothing.
        QTest::newRow("plate in its frame, chassis first")
            << plateInFrame << OptionalKind(CargoFieldKind::chassis) << OptionalResult()
            << OptionalResult(reformatted(u"AB-123-C"_s));
        // Two lines that can each serve the truck: AB1234 looks like a board number, 12-ABC-3 is a
        // plate.
        const QStringList numberAndPlate{u"AB1234"_s, u"12-ABC-3"_s};
        QTest::newRow("board-like truck value")
            << numberAndPlate << OptionalKind() << OptionalResult(asMatched(u"AB1234"_s))
            << OptionalResult(reformatted(u"12-ABC-3"_s));
        // With the truck first the plate displaces AB1234. The chassis is expected to hold the
        // same plate, so one plate may fill both fields.
        QTest::newRow("truck first: the plate wins over a value that is none")
            << numberAndPlate << OptionalKind(CargoFieldKind::truck)
            << OptionalResult(reformatted(u"12-ABC-3"_s))
            << OptionalResult(reformatted(u"12-ABC-3"_s));
    }
    void priorityKind()
    {
        QFETCH(QStringList, lines);
        QFETCH(OptionalKind, priority);
        QFETCH(OptionalResult, truck);
        QFETCH(OptionalResult, chassis);
        // The whole text is made from the same lines, so the search by line and the search over
        // the whole text work on the same content.
        const CargoOcrMultiResult result
            = CargoFieldExtractor::parseAllFromChunks(lines, lines.join(u'\n'), priority);
        QCOMPARE(fieldOf(result, CargoFieldKind::truck), truck);
        QCOMPARE(fieldOf(result, CargoFieldKind::chassis), chassis);
    }

    // Such lines hold groups of letters and digits that can pass for a plate, as 58 710 LB does.
    // Only the truck and the chassis are compared; what the seal or the container field gets is
    // left open here.
    void noPlateFromSealWeightOrContainerLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalResult>("truck");
        QTest::addColumn<OptionalResult>("chassis");
        QTest::newRow("the pieces of a seal")
            << u"SEAL NO. ML7781234"_s << OptionalResult() << OptionalResult();
        QTest::newRow("a weight in kilograms and pounds")
            << u"NET 26 630 KG / 58 710 LB"_s << OptionalResult() << OptionalResult();
        // No unit follows the number, so the label alone has to rule it out.
        QTest::newRow("a weight after its label")
            << u"GROSS WEIGHT 26630"_s << OptionalResult() << OptionalResult();
        QTest::newRow("a container number")
            << u"CONTAINER MSKU 123456 5"_s << OptionalResult() << OptionalResult();
        // The refusal goes by line: the seal and the weight lose their own lines, while the plate
        // on the third line is still found for the truck.
        QTest::newRow("a plate on a line of its own beside them")
            << u"SEAL NO. ML7781234\nNET 26 630 KG\n12-ABC-3"_s
            << OptionalResult(reformatted(u"12-ABC-3"_s)) << OptionalResult();
        // A lone plate stands for the truck and the chassis alike.
        QTest::newRow("a plate that ends in the letters of a weight unit")
            << u"GS7062LB"_s << OptionalResult(reformatted(u"GS7062LB"_s))
            << OptionalResult(reformatted(u"GS7062LB"_s));
    }
    void noPlateFromSealWeightOrContainerLines()
    {
        QFETCH(QString, text);
        QFETCH(OptionalResult, truck);
        QFETCH(OptionalResult, chassis);
        const CargoOcrMultiResult result = CargoFieldExtractor::parseAllFromRawText(text);
        QCOMPARE(fieldOf(result, CargoFieldKind::truck), truck);
        QCOMPARE(fieldOf(result, CargoFieldKind::chassis), chassis);
    }

    void geometryOfTheRecogniser()
    {
        // Eleven single characters, one under the other, that the lines alone show in a
        // scrambled order.
        const QString number = u"ABCU1234560"_s;
        QStringList lines;
        RecognizedTextLine line;
        for (qsizetype i = 0; i < number.size(); ++i) {
            const QString c = number.mid(i, 1);
            // All boxes share the same left edge and are 30 high at steps of 40, which leaves a
            // gap of 10 between neighbours: a clear column.
            line.elements.append({c, QRectF(100, 40.0 * double(i), 20, 30)});
            // Prepending turns the order round and the X adds a foreign letter, so the text begins
            // with "0 X" and ends with "A X". The right order is held only by the boxes.
            lines.prepend(c + u" X"_s);
        }
        const RecognizedText picture{lines.join(u'\n'), {RecognizedTextBlock{{line}}}};
        const CargoOcrMultiResult result
            = CargoFieldExtractor::parseAllFromChunks(lines, picture.text, std::nullopt, picture);
        QCOMPARE(result.results.value(CargoFieldKind::container), reformatted(number));
    }

    // The table of a choice between two optional results, in which the first wins unless it is no
    // plate and the second is one.
    void platePreference_data()
    {
        QTest::addColumn<OptionalResult>("first");
        QTest::addColumn<OptionalResult>("second");
        QTest::addColumn<OptionalResult>("preferred");
        const OptionalResult plate = reformatted(u"12-ABC-3"_s);
        const OptionalResult otherPlate = asMatched(u"AB1234CD"_s);
        const OptionalResult boardNumber = asMatched(u"A12345"_s);
        QTest::newRow("second absent") << boardNumber << OptionalResult() << boardNumber;
        QTest::newRow("first absent, second a plate") << OptionalResult() << plate << plate;
        // A second value is taken up only when it is a plate. A board number there leaves the
        // result empty, even with no first value to prefer.
        QTest::newRow("first absent, second no plate")
            << OptionalResult() << boardNumber << OptionalResult();
        QTest::newRow("first no plate, second a plate") << boardNumber << plate << plate;
        QTest::newRow("both plates") << otherPlate << plate << otherPlate;
    }
    void platePreference()
    {
        QFETCH(OptionalResult, first);
        QFETCH(OptionalResult, second);
        QFETCH(OptionalResult, preferred);
        QCOMPARE(CargoFieldExtractor::preferLicensePlate(first, second), preferred);
    }

    // Rows for the seal search alone. The used column holds numbers that other fields have already
    // claimed.
    void sealSearch_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QSet<QString>>("used");
        QTest::addColumn<OptionalResult>("seal");
        QTest::newRow("beside a container number")
            << QStringList{u"ABCU 123456 0 77889900"_s} << noneUsed()
            << OptionalResult(reformatted(u"77889900"_s));
        // The seven digits belong to the letters before them and must not be taken for a seal
        // number.
        QTest::newRow("digits after a three-letter owner code")
            << QStringList{u"MSC 1234567"_s} << noneUsed() << OptionalResult();
        // The refusal belongs to this search: bestOfText is expected below to read the seal
        // 4417825 from the very same text.
        QTest::newRow("SEAL glued to its digits reads as a container")
            << QStringList{u"SEAL 4417825"_s} << noneUsed() << OptionalResult();
        QTest::newRow("number already taken")
            << QStringList{u"4417825"_s} << QSet<QString>{u"4417825"_s} << OptionalResult();
        // 12345678 and AB123456 score the same, and the one further left is kept.
        QTest::newRow("first of equal scores")
            << QStringList{u"NR 12345678 / AB123456"_s} << noneUsed()
            << OptionalResult(reformatted(u"12345678"_s));
        // The label falls away, but the letters ML stay, as they are part of the number.
        QTest::newRow("after its label") << QStringList{u"SEAL NO. ML7781234"_s} << noneUsed()
                                         << OptionalResult(reformatted(u"ML7781234"_s));
        QTest::newRow("label words without digits")
            << QStringList{u"CONTAINER"_s, u"GROSS WEIGHT"_s, u"INTERNAL REMARKS"_s} << noneUsed()
            << OptionalResult();
        // The digit 0 in GR0SS and C0NTAINER must not turn a label word into a seal number.
        QTest::newRow("a label word read with a look-alike digit")
            << QStringList{u"GR0SS"_s, u"C0NTAINER"_s} << noneUsed() << OptionalResult();
    }
    void sealSearch()
    {
        QFETCH(QStringList, lines);
        QFETCH(QSet<QString>, used);
        QFETCH(OptionalResult, seal);
        QCOMPARE(CargoFieldExtractor::findSeal(lines, used), seal);
    }

    // Shows how numbers already taken limit the best candidate, which differs by kind. The last
    // three rows, with nothing taken, pin down the accepted chassis forms.
    void usedDigitRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CargoFieldKind>("kind");
        QTest::addColumn<QSet<QString>>("used");
        QTest::addColumn<OptionalResult>("best");
        // A seal may equal a taken number, but may not hold it within a longer one: 4417825 passes
        // here, while 44178250 is refused in the next row.
        QTest::newRow("seal equal to a taken number")
            << u"SEAL 4417825"_s << CargoFieldKind::seal << QSet<QString>{u"4417825"_s}
            << OptionalResult(asMatched(u"4417825"_s));
        QTest::newRow("seal holding a taken number")
            << u"SEAL 44178250"_s << CargoFieldKind::seal << QSet<QString>{u"4417825"_s}
            << OptionalResult();
        QTest::newRow("truck holding a taken number")
            << u"AB-123-C"_s << CargoFieldKind::truck << QSet<QString>{u"123"_s}
            << OptionalResult();
        // The serial 1234560 is taken, yet the container number that holds it is still expected.
        QTest::newRow("container numbers ignore the taken numbers")
            << u"ABCU 1234560"_s << CargoFieldKind::container << QSet<QString>{u"1234560"_s}
            << OptionalResult(asMatched(u"ABCU1234560"_s));
        // The word VIN is left out of the value, which is the 17 characters after it.
        QTest::newRow("chassis identification number without I, O and Q")
            << u"VIN WDB9340321L123456"_s << CargoFieldKind::chassis << noneUsed()
            << OptionalResult(asMatched(u"WDB9340321L123456"_s));
        QTest::newRow("CH and nine digits")
            << u"CH 123456789"_s << CargoFieldKind::chassis << noneUsed()
            << OptionalResult(asMatched(u"CH123456789"_s));
        QTest::newRow("CH and eight digits are refused")
            << u"CH 12345678"_s << CargoFieldKind::chassis << noneUsed() << OptionalResult();
    }
    void usedDigitRuns()
    {
        QFETCH(QString, text);
        QFETCH(CargoFieldKind, kind);
        QFETCH(QSet<QString>, used);
        QFETCH(OptionalResult, best);
        QCOMPARE(CargoFieldExtractor::bestOfText(text, kind, used), best);
    }

    void boardNumbers_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QSet<QString>>("exclude");
        QTest::addColumn<OptionalText>("number");
        QTest::newRow("labelled") << QStringList{u"INTERNAL 1234"_s} << noneUsed()
                                  << OptionalText(u"1234"_s);
        QTest::newRow("label word alone")
            << QStringList{u"INTERNAL"_s} << noneUsed() << OptionalText();
        QTest::newRow("Cyrillic label")
            << QStringList{u"борт: 1234"_s} << noneUsed() << OptionalText(u"1234"_s);
        // The letter is put in upper case and the blanks round the dash go, but the blank between
        // the letter and the digits stays.
        QTest::newRow("letter and dashed groups")
            << QStringList{u"k 12 - 345"_s} << noneUsed() << OptionalText(u"K 12-345"_s);
        QTest::newRow("letter and digits")
            << QStringList{u"A12345"_s} << noneUsed() << OptionalText(u"A12345"_s);
        // Of bare digits only a group of four counts among these rows: the five digits and the
        // three digits below give nothing.
        QTest::newRow("four digits")
            << QStringList{u"4417"_s} << noneUsed() << OptionalText(u"4417"_s);
        QTest::newRow("five digits") << QStringList{u"12345"_s} << noneUsed() << OptionalText();
        QTest::newRow("three digits are frame noise")
            << QStringList{u"123"_s} << noneUsed() << OptionalText();
        // The excluded value differs from the text in case, outer blanks and dash, and must still
        // match: both sides have to be brought to one form before they are compared.
        QTest::newRow("excluded plate")
            << QStringList{u"A-12345"_s} << QSet<QString>{u" a12345 "_s} << OptionalText();
        // The score outweighs the order of the lines: 77 comes last and has just two digits, yet
        // wins over 4417 and A12345.
        QTest::newRow("highest score") << QStringList{u"4417"_s, u"A12345"_s, u"FLEET #77"_s}
                                       << noneUsed() << OptionalText(u"77"_s);
        QTest::newRow("first of equal scores")
            << QStringList{u"4417"_s, u"5528"_s} << noneUsed() << OptionalText(u"4417"_s);
    }
    void boardNumbers()
    {
        QFETCH(QStringList, lines);
        QFETCH(QSet<QString>, exclude);
        QFETCH(OptionalText, number);
        QCOMPARE(BoardNumberFinder::findInternalNumber(lines, exclude), number);
    }

    // count() and isEmpty() answer different questions, so each row gives both; one is not to be
    // derived from the other.
    void countAndEmptiness_data()
    {
        QTest::addColumn<CargoOcrMultiResult>("result");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << CargoOcrMultiResult{} << 0 << true;
        // A maximum gross weight alone neither adds to the count nor makes the result non-empty.
        CargoOcrMultiResult maxGrossOnly;
        maxGrossOnly.maxGrossKg = u"30480"_s;
        QTest::newRow("only a maximum gross") << maxGrossOnly << 0 << true;
        // Both optionals hold a value, though an empty string. Only one of them is counted, and
        // the result is still empty, so a count of 1 does not promise any content.
        CargoOcrMultiResult emptyBoardNumber;
        emptyBoardNumber.internalNumber = QString();
        emptyBoardNumber.tareKg = QString();
        QTest::newRow("empty board number") << emptyBoardNumber << 1 << true;
        // Eight values are set and seven counted: two fields, the board number, the type, the
        // tare, the payload and the cubature. The maximum gross weight is left out.
        CargoOcrMultiResult full;
        full.results.insert(CargoFieldKind::container, asMatched(u"ABCU1234560"_s));
        full.results.insert(CargoFieldKind::seal, reformatted(u"123456"_s));
        full.internalNumber = u"77"_s;
        full.containerType = u"45G1"_s;
        full.tareKg = u"3800"_s;
        full.payloadKg = u"28700"_s;
        full.cubatureM3 = u"67.7"_s;
        full.maxGrossKg = u"32500"_s;
        QTest::newRow("everything") << full << 7 << false;
    }
    void countAndEmptiness()
    {
        QFETCH(CargoOcrMultiResult, result);
        QFETCH(int, count);
        QFETCH(bool, empty);
        QCOMPARE(result.count(), count);
        QCOMPARE(result.isEmpty(), empty);
    }
};

// Runs the tests without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCargoFields)
#include "tst_cargo_fields.moc"
