/*
 * Checks the container number rules on plain strings, and the reader of vertically painted numbers
 * on lists of lines, compact strings and boxes laid out by the helpers below. QTest runs each
 * checking slot once per row of the slot with the same name plus _data, and QFETCH takes the row's
 * columns by name and type. The rows share no state. ABCU1234560 recurs in many tables: ABCU123456
 * sums to 5478, which is 498 times 11, so its check digit is 0 and any other final digit is wrong.
 */
#include "core/recognition/container_number_rules.h"
#include "core/recognition/vertical_container_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
using OptionalDigit = std::optional<int>;

namespace {

// One element of a recognised picture: its text in a box of the given size, placed at x, y.
RecognizedTextElement element(const QString &text, double x, double y, double width = 20,
                              double height = 30)
{
    return {text, QRectF(x, y, width, height)};
}

RecognizedText pictureOf(const QList<RecognizedTextElement> &elements)
{
    return {QString(), {RecognizedTextBlock{{RecognizedTextLine{QString(), elements}}}}};
}

// The characters one under the other, 40 pixels apart, starting at x.
QList<RecognizedTextElement> column(const QString &characters, double x)
{
    // Boxes are 30 high on a pitch of 40, so a gap of 10 stays between them. For ABCU1234560 the A
    // lies at y 0 and the final 0 at y 400.
    QList<RecognizedTextElement> elements;
    for (qsizetype i = 0; i < characters.size(); ++i)
        elements.append(element(characters.mid(i, 1), x, 40.0 * double(i)));
    return elements;
}

} // namespace

class TestContainerNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Each of the ten places weighs twice the one before, starting at 1. CSQU305438 gives 13 +
        // 60 + 112 + 256 + 48 + 0 + 320 + 512 + 768 + 4096 = 6185, which leaves 3 when divided by
        // 11.
        QTest::newRow("published example") << u"CSQU3054383"_s << true;
        QTest::newRow("published example, changed check digit") << u"CSQU3054384"_s << false;
        QTest::newRow("check digit 0") << u"ABCU1234560"_s << true;
        QTest::newRow("zeros") << u"MSKU0000006"_s << true;
        // MSKU000008 sums to 4520, which leaves 10 when divided by 11. Ten does not fit in one
        // place, so it is written as 0.
        QTest::newRow("remainder 10 gives 0") << u"MSKU0000080"_s << true;
        QTest::newRow("wrong check digit") << u"ABCU1234565"_s << false;
        // This check tolerates small letters and separators; iso6346ExpectedCheckDigit and
        // looksLikeContainer turn small letters down.
        QTest::newRow("lower case") << u"abcu1234560"_s << true;
        QTest::newRow("blanks and dashes") << u"ABCU 123456-0"_s << true;
        QTest::newRow("ten characters") << u"ABCU123456"_s << false;
        QTest::newRow("twelve characters") << u"ABCU12345600"_s << false;
        QTest::newRow("digit in the prefix") << u"A8CU1234560"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void checkDigit()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ContainerNumberRules::iso6346CheckDigitValid(text), valid);
    }

    void expectedCheckDigit_data()
    {
        QTest::addColumn<QString>("text");
        // QTest wants every streamed value to have exactly the column's type, hence the explicit
        // OptionalDigit(3). An empty OptionalDigit() means no answer, which is not the same as the
        // valid digit 0.
        QTest::addColumn<OptionalDigit>("digit");
        QTest::newRow("owner code and serial") << u"CSQU305438"_s << OptionalDigit(3);
        QTest::newRow("remainder 10") << u"MSKU000008"_s << OptionalDigit(0);
        QTest::newRow("digits only") << u"1234567890"_s << OptionalDigit(5);
        QTest::newRow("lower-case letter") << u"abcU123456"_s << OptionalDigit();
        QTest::newRow("punctuation") << u"ABCU12345."_s << OptionalDigit();
        QTest::newRow("eleven characters") << u"ABCU1234560"_s << OptionalDigit();
    }
    void expectedCheckDigit()
    {
        QFETCH(QString, text);
        QFETCH(OptionalDigit, digit);
        QCOMPARE(ContainerNumberRules::iso6346ExpectedCheckDigit(text), digit);
    }

    // A multiple of 11 would vanish from a sum taken modulo 11, so the letter values jump over 11,
    // 22 and 33. The pairs A and B, K and L, U and V stand on either side of those gaps.
    void letterValuesSkipMultiplesOfEleven()
    {
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'A'), 10);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'B'), 12);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'K'), 21);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'L'), 23);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'U'), 32);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'V'), 34);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'Z'), 38);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'7'), 7);
        QCOMPARE(ContainerNumberRules::iso6346CharValue(u'a'), std::nullopt);
    }

    void shape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("looksLikeContainer");
        QTest::newRow("eleven") << u"ABCU1234560"_s << true;
        QTest::newRow("ten") << u"ABCU123456"_s << true;
        QTest::newRow("lower case") << u"abcu1234560"_s << false;
        QTest::newRow("blank") << u"ABCU 1234560"_s << false;
        // A $ at the end of a QRegularExpression pattern also matches before a final line break,
        // so a pattern anchored that way would let this text through.
        QTest::newRow("final line break") << u"ABCU1234560\n"_s << false;
    }
    void shape()
    {
        QFETCH(QString, text);
        QFETCH(bool, looksLikeContainer);
        QCOMPARE(ContainerNumberRules::looksLikeContainer(text), looksLikeContainer);
    }

    void sanitize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sanitized");
        QTest::newRow("prefix repair maps only 0 and 1") << u"A8CU 123456-5"_s << u"A8CU1234565"_s;
        // The place decides the direction: 0 becomes O in the prefix, O becomes 0 in the serial.
        // The check digit plays no part, since OBCU123450 asks for 2 and the result ends in 5.
        QTest::newRow("both parts repaired") << u"0BCU12345O5"_s << u"OBCU1234505"_s;
        QTest::newRow("I and L in the serial") << u"ABCU12I4L60"_s << u"ABCU1214160"_s;
        QTest::newRow("too short stays") << u"ABCU12345"_s << u"ABCU12345"_s;
        QTest::newRow("ten characters stay") << u"abcu-123456"_s << u"ABCU123456"_s;
        QTest::newRow("tail beyond eleven dropped") << u"ABCU1234560XY"_s << u"ABCU1234560"_s;
        QTest::newRow("unrepairable cut to eleven") << u"ABCDEFGHIJKLMN"_s << u"ABCDEFGHIJK"_s;
    }
    void sanitize()
    {
        QFETCH(QString, text);
        QFETCH(QString, sanitized);
        QCOMPARE(ContainerNumberRules::sanitizeContainer(text), sanitized);
    }

    void readAs_data()
    {
        QTest::addColumn<QChar>("seen");
        QTest::addColumn<QChar>("wanted");
        QTest::addColumn<bool>("mayBe");
        QTest::newRow("the same character") << QChar(u'K') << QChar(u'K') << true;
        QTest::newRow("letter read for a digit") << QChar(u'O') << QChar(u'0') << true;
        QTest::newRow("digit read for a letter") << QChar(u'8') << QChar(u'B') << true;
        QTest::newRow("one digit, two letters") << QChar(u'1') << QChar(u'L') << true;
        // O and D both resemble 0, yet one is not accepted for the other: likeness does not carry
        // over from letter to letter by way of a digit.
        QTest::newRow("two look-alikes of one digit") << QChar(u'O') << QChar(u'D') << false;
        QTest::newRow("different digits") << QChar(u'3') << QChar(u'8') << false;
        QTest::newRow("a letter with no look-alike") << QChar(u'K') << QChar(u'4') << false;
    }
    void readAs()
    {
        QFETCH(QChar, seen);
        QFETCH(QChar, wanted);
        QFETCH(bool, mayBe);
        QCOMPARE(ContainerNumberRules::mayBeReadAs(seen, wanted), mayBe);
    }

    void confusionVariants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("variants");
        // The order is part of the expectation. U, J and Z are put in the fourth place before the
        // letter that was read, and nothing is filtered by check digit: ABCU1234565 is listed
        // although ABCU123456 asks for 0.
        QTest::newRow("category letter first, the input last")
            << u"ABCX1234565"_s
            << QStringList{u"ABCU1234565"_s, u"ABCJ1234565"_s, u"ABCZ1234565"_s, u"ABCX1234565"_s};
        QTest::newRow("one repaired look-alike")
            << u"ABCU1234S6O"_s << QStringList{u"ABCU1234560"_s};
        QTest::newRow("prefix digit read as a letter")
            << u"ABC01234560"_s
            << QStringList{u"ABCU1234560"_s, u"ABCJ1234560"_s, u"ABCZ1234560"_s, u"ABCO1234560"_s};
        QTest::newRow("nine characters") << u"ABCU12345"_s << QStringList();
        QTest::newRow("twelve characters") << u"ABCU12345678"_s << QStringList();
    }
    void confusionVariants()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, variants);
        QCOMPARE(ContainerNumberRules::isoConfusionVariants(text), variants);
    }

    // One digit changes at a time, from left to right, and combinations are not built. In
    // TOLU7136812 the final 2 has no partner, but the 8 has two and yields 3 before 6, so seven
    // digits give seven variants. They are not filtered by check digit either.
    void digitConfusions_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("variants");
        // Only digits after the owner code; 8 is taken for 3 and for 6.
        QTest::newRow("one of each")
            << u"TOLU7136812"_s
            << QStringList{u"TOLU1136812"_s, u"TOLU7736812"_s, u"TOLU7186812"_s, u"TOLU7138812"_s,
                           u"TOLU7136312"_s, u"TOLU7136612"_s, u"TOLU7136872"_s};
        QTest::newRow("no confused digit") << u"ABCU2450592"_s << QStringList();
        QTest::newRow("ten characters") << u"ABCU123456"_s << QStringList();
        QTest::newRow("compacted first") << u"abcu 400 000 1"_s << QStringList{u"ABCU4000007"_s};
    }
    void digitConfusions()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, variants);
        QCOMPARE(ContainerNumberRules::digitConfusionVariants(number), variants);
    }

    void scores_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("isoScore");
        // A right check digit is worth 71 - 46 = 25 in containerScore and 119 - 54 = 65 in
        // scoreContainerIso. X in place of U costs 46 - 41 = 5 and 54 - 41 = 13; the check digit
        // is wrong in both of those rows.
        QTest::newRow("valid with U") << u"ABCU1234560"_s << 71 << 119;
        QTest::newRow("wrong check digit") << u"ABCU1234565"_s << 46 << 54;
        QTest::newRow("ten characters") << u"ABCU123456"_s << 15 << 23;
        QTest::newRow("other category") << u"ABCX1234565"_s << 41 << 41;
        QTest::newRow("shorter than four") << u"ABC"_s << 3 << 3;
    }
    void scores()
    {
        QFETCH(QString, text);
        QFETCH(int, score);
        QFETCH(int, isoScore);
        QCOMPARE(ContainerNumberRules::containerScore(text), score);
        QCOMPARE(ContainerNumberRules::scoreContainerIso(text), isoScore);
    }

    void verticalLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<OptionalText>("number");
        const QStringList oneByOne{u"A"_s, u"B"_s, u"C"_s, u"U"_s, u"1"_s, u"2"_s,
                                   u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"0"_s};
        QTest::newRow("one character per line") << oneByOne << OptionalText(u"ABCU1234560"_s);
        QStringList withNoise = oneByOne;
        // The list now runs A, B, C, U, KG, 1, 2, 3, 4, so index 8 in the next call puts 45G1
        // between 3 and 4, in the middle of the serial.
        withNoise.insert(4, u"KG"_s);
        withNoise.insert(8, u"45G1"_s);
        QTest::newRow("weight and type words between")
            << withNoise << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("groups") << QStringList{u"ABC"_s, u"U"_s, u"123"_s, u"456"_s, u"0"_s}
                                << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("check digit missing, completed")
            << QStringList{u"ABCU"_s, u"123"_s, u"456"_s} << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("read bottom to top")
            << QStringList{u"0"_s, u"654"_s, u"321"_s, u"U"_s, u"CBA"_s}
            << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("nothing container-like")
            << QStringList{u"TARE"_s, u"2200 KG"_s} << OptionalText();
        // The recogniser reads one painted letter as its capital and small letter side by side.
        QStringList twice = oneByOne;
        twice[1] = u"Bb"_s;
        twice[3] = u"uU"_s;
        QTest::newRow("a letter read twice is one row") << twice << OptionalText(u"ABCU1234560"_s);
    }
    void verticalLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(OptionalText, number);
        QCOMPARE(VerticalContainerReader::findVerticalOrCompactContainer(lines, lines.join(u'\n')),
                 number);
    }

    void bestWindow_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<OptionalText>("number");
        QTest::newRow("ten characters completed")
            << QStringList{u"ABCU123456"_s} << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("reversed") << QStringList{u"0654321UCBA"_s}
                                  << OptionalText(u"ABCU1234560"_s);
        // The window of eleven starts only at position 0 here and reads XABCU123456; the valid
        // number one place further on is not tried. With thirteen characters, as in the next row,
        // the start at position 2 is reached.
        QTest::newRow("twelve characters only from the first")
            << QStringList{u"XABCU1234560"_s} << OptionalText();
        QTest::newRow("thirteen characters from positions 0 to 3")
            << QStringList{u"YZABCU1234560"_s} << OptionalText(u"ABCU1234560"_s);
        QTest::newRow("8 is no letter in the head")
            << QStringList{u"A8CU1234560"_s} << OptionalText();
        QTest::newRow("look-alike repaired by the check digit")
            << QStringList{u"CSQU3O54383"_s} << OptionalText(u"CSQU3054383"_s);
        QTest::newRow("too short") << QStringList{u"ABCU12345"_s} << OptionalText();
    }
    void bestWindow()
    {
        QFETCH(QStringList, sources);
        QFETCH(OptionalText, number);
        QCOMPARE(VerticalContainerReader::bestIsoFromCompactSources(sources), number);
    }

    void geometry_data()
    {
        QTest::addColumn<RecognizedText>("picture");
        QTest::addColumn<OptionalText>("number");
        QTest::newRow("one column of characters")
            << pictureOf(column(u"ABCU1234560"_s, 100)) << OptionalText(u"ABCU1234560"_s);

        QList<RecognizedTextElement> shuffled = column(u"ABCU1234560"_s, 100);
        std::reverse(shuffled.begin(), shuffled.end());
        shuffled.append(column(u"XYZ"_s, 400));
        QTest::newRow("widest column read top to bottom")
            << pictureOf(shuffled) << OptionalText(u"ABCU1234560"_s);

        // Tall words split into their characters; wide ones across.
        QTest::newRow("tall words")
            << pictureOf({element(u"ABCU"_s, 100, 0, 20, 160), element(u"123"_s, 100, 160, 20, 120),
                          element(u"456"_s, 100, 280, 20, 120), element(u"0"_s, 100, 400)})
            << OptionalText(u"ABCU1234560"_s);

        QList<RecognizedTextElement> seven = column(u"ABCU123"_s, 100);
        QTest::newRow("seven records") << pictureOf(seven) << OptionalText();
        seven.append(element(u"45"_s, 300, 0, 30, 30));
        // There are now eight records, but the 6 stands apart and the square 45 adds none. The
        // largest column still holds seven, which is too few for a number.
        seven.append(element(u"6"_s, 500, 0));
        QTest::newRow("square word gives no records, largest column has seven")
            << pictureOf(seven) << OptionalText();

        // The characters lean: only the wider tolerance puts them in one column.
        QList<RecognizedTextElement> leaning;
        const QString number = u"ABCU1234560"_s;
        for (qsizetype i = 0; i < number.size(); ++i)
            leaning.append(element(number.mid(i, 1), 100 + 5.0 * double(i), 40.0 * double(i)));
        QTest::newRow("leaning column") << pictureOf(leaning) << OptionalText(u"ABCU1234560"_s);

        QList<RecognizedTextElement> twice = column(u"ABCU1234560"_s, 100);
        // A box 20 wide and 40 high counts as a tall word. Split into C and c it would give two
        // rows and twelve characters in all.
        twice[2] = element(u"Cc"_s, 100, 80, 20, 40);
        QTest::newRow("a letter read twice is one record")
            << pictureOf(twice) << OptionalText(u"ABCU1234560"_s);
        // A square box of two characters would be neither tall nor wide, and its row lost.
        QList<RecognizedTextElement> squareZero = column(u"ABCU1204566"_s, 100);
        // With x 95 and width 30 the centre stays at 110, in line with the other boxes. If this
        // row were lost, ABCU124566 would remain: ten characters which, completed with their check
        // digit 8, look like another valid number.
        squareZero[6] = element(u"oO"_s, 95, 240, 30, 30);
        QTest::newRow("a digit read twice keeps its row")
            << pictureOf(squareZero) << OptionalText(u"ABCU1204566"_s);

        // The narrowest columns decide, even with a wrong check digit: the wider ones would
        // mix in the characters beside them.
        QList<RecognizedTextElement> beside = column(u"ABCU1234565"_s, 100);
        // The X boxes lie 40 pixels to the right and half a row lower, so a column wide enough for
        // both would read A, X, B, X and so on. The expected number ends in 5 where 0 would be
        // right: a failed check digit does not send the reader on to wider columns.
        for (int i = 0; i < 11; ++i)
            beside.append(element(u"X"_s, 140, 40.0 * i + 20));
        QTest::newRow("narrowest tolerance decides")
            << pictureOf(beside) << OptionalText(u"ABCU1234565"_s);
    }
    void geometry()
    {
        QFETCH(RecognizedText, picture);
        QFETCH(OptionalText, number);
        QCOMPARE(VerticalContainerReader::verticalContainerFromGeometry(picture), number);
    }
};

// The tests need no window system, so a main without a GUI application is enough. The .moc include
// has to follow because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestContainerNumbers)
#include "tst_container_numbers.moc"
