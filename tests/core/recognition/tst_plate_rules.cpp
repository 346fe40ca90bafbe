/*
 * Exercises the rules that judge a piece of recognised text from a vehicle or container: the run
 * matcher, plate formatting, country prefixes, board numbers, noise, and finally acceptance and
 * score for a given field kind. The calls are static or work on a temporary, so the tests share no
 * state and can run in any order. Read together, the tables draw borders between the kinds:
 * ABCU123456 is refused as a licence plate but accepted as a container number, and A12345 is a
 * board number that is refused as a plate and as a chassis.
 */
#include "core/recognition/cargo_field_rules.h"
#include "core/recognition/cargo_noise_rules.h"
#include "core/recognition/character_runs.h"
#include "core/recognition/plate_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;

class TestPlateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The run shapes stand for anchored patterns such as ^[A-Z]{1,3}\d{1,4}[A-Z]{0,3}$.
    void characterRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lettersDigitsOptionalLetters");
        QTest::addColumn<bool>("dashedDigitsLettersDigit");
        QTest::newRow("all three runs") << u"AB123C"_s << true << false;
        QTest::newRow("last run missing") << u"AB1234"_s << true << false;
        QTest::newRow("last run too long") << u"AB123CDEF"_s << false << false;
        QTest::newRow("extra run") << u"AB123C4"_s << false << false;
        QTest::newRow("lower case") << u"ab123c"_s << false << false;
        // A regular expression ending in $ would also match before a final line break; the run
        // matcher must cover the text to its last character, so this row is false.
        QTest::newRow("final line break") << u"AB123C\n"_s << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("dashed") << u"12-ABC-3"_s << false << true;
        QTest::newRow("dashed, empty part") << u"12--ABC-3"_s << false << false;
        QTest::newRow("dashed, trailing dash") << u"12-ABC-3-"_s << false << false;
        // The part AB1 holds letters and a digit, but a dashed part has to be a single run.
        QTest::newRow("dashed, two runs in a part") << u"12-AB1-3"_s << false << false;
    }
    void characterRuns()
    {
        QFETCH(QString, text);
        QFETCH(bool, lettersDigitsOptionalLetters);
        QFETCH(bool, dashedDigitsLettersDigit);
        // The bounds are inclusive and a minimum of 0 makes a run optional: AB1234 fits with no
        // closing letters, while AB123CDEF fails because four letters exceed 3.
        QCOMPARE(CharacterRuns(text).fit({letters(1, 3), digits(1, 4), letters(0, 3)}),
                 lettersDigitsOptionalLetters);
        QCOMPARE(CharacterRuns::fitDashed(text, {digits(1, 2), letters(2, 3), digits(1)}),
                 dashedDigitsLettersDigit);
    }

    void plateForm_data()
    {
        QTest::addColumn<QString>("compact");
        // An empty optional says that the text fits no plate form, which keeps that case apart
        // from an empty string.
        QTest::addColumn<OptionalText>("plate");
        QTest::newRow("digits, letters, digit") << u"12ABC3"_s << OptionalText(u"12-ABC-3"_s);
        QTest::newRow("letters, digits, letters") << u"AB123C"_s << OptionalText(u"AB-123-C"_s);
        // Three letters, three digits and three letters are refused for their total length of
        // nine.
        QTest::newRow("nine characters are too long") << u"ABC123DEF"_s << OptionalText();
        QTest::newRow("two, four, two keeps its form")
            << u"AB1234CD"_s << OptionalText(u"AB1234CD"_s);
        // Formatting is stricter than recognition: 12ABC34 gets no plate form here, yet
        // looksLikeLicensePlate() accepts it below.
        QTest::newRow("two trailing digits") << u"12ABC34"_s << OptionalText();
        QTest::newRow("final line break") << u"AB123C\n"_s << OptionalText();
    }
    void plateForm()
    {
        QFETCH(QString, compact);
        QFETCH(OptionalText, plate);
        QCOMPARE(PlateRules::formatTruckPlate(compact), plate);
    }

    void countryPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("NL before a plate") << u"NL AB-123-C"_s << u"AB123C"_s;
        QTest::newRow("too short for a prefix") << u"NL12"_s << u"NL12"_s;
        // The order of the prefixes matters: cutting NL first would leave DAB123C, which also has
        // the shape of letters, digits, letter.
        QTest::newRow("NLD before NL") << u"NLDAB123C"_s << u"AB123C"_s;
        // Cutting PL would leave UAAB123 with four leading letters, so the text stays whole.
        QTest::newRow("no rest fits a plate") << u"PLUAAB123"_s << u"PLUAAB123"_s;
        QTest::newRow("two prefixes") << u"NL BE X-12-YZ"_s << u"X12YZ"_s;
        // Without blanks and dashes the text is NLDEAB123C. The longer NLD is cut first and leaves
        // EAB123C, so the E of DE stays in the result.
        QTest::newRow("NLD taken where the rest still fits") << u"NL DE AB-123-C"_s << u"EAB123C"_s;
        QTest::newRow("rest without a letter") << u"BE1234567"_s << u"BE1234567"_s;
    }
    void countryPrefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(PlateRules::stripTruckCountryPrefix(text), stripped);
        // The same text goes in as a QStringView, so both argument types must give the same
        // result.
        QCOMPARE(PlateRules::stripTruckCountryPrefix(QStringView(text)), stripped);
    }

    void licencePlate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plate");
        QTest::newRow("dashed") << u"12-ABC-3"_s << true;
        QTest::newRow("with country") << u"NL AB-123-C"_s << true;
        QTest::newRow("two, two, two") << u"AB12CD"_s << true;
        QTest::newRow("digits, letters, two digits") << u"12ABC34"_s << true;
        // Four letters and six digits form a container number without its check digit, which must
        // not pass as a plate.
        QTest::newRow("container shape") << u"ABCU123456"_s << false;
        QTest::newRow("four characters") << u"AB12"_s << false;
        QTest::newRow("eleven characters") << u"AB1234CDEFG"_s << false;
        QTest::newRow("board number") << u"A12345"_s << false;
    }
    void licencePlate()
    {
        QFETCH(QString, text);
        QFETCH(bool, plate);
        QCOMPARE(PlateRules::looksLikeLicensePlate(text), plate);
    }

    void boardNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("boardNumber");
        // Blanks and dashes between the groups do not count, and a lower-case letter is accepted
        // two rows down, although the run matcher refuses lower case.
        QTest::newRow("letter and dashed groups") << u"K 123-45"_s << true;
        QTest::newRow("digits") << u"1234"_s << true;
        QTest::newRow("letter and digits") << u"a12345"_s << true;
        QTest::newRow("plate") << u"AB123C"_s << false;
        QTest::newRow("seven digits") << u"1234567"_s << false;
    }
    void boardNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, boardNumber);
        QCOMPARE(PlateRules::looksLikeBoardNumber(text), boardNumber);
    }

    // In these rows whatever is brand noise is also frame noise, but not the other way round: lone
    // codes, short numbers and frame words are noise for the second check alone.
    void noise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("brandNoise");
        QTest::addColumn<bool>("frameNoise");
        QTest::newRow("trailer maker") << u"SCHMITZ CARGOBULL"_s << true << true;
        QTest::newRow("long line without digits") << u"Koelvervoer Zuid-Holland"_s << true << true;
        QTest::newRow("plate") << u"AB1234CD"_s << false << false;
        // The maker's name outweighs the plate beside it, so the whole line is noise; the plate by
        // itself, one row up, is not.
        QTest::newRow("maker beside a plate") << u"KRONE AB1234CD"_s << true << true;
        QTest::newRow("lone country code") << u"NL"_s << false << true;
        QTest::newRow("lone letter code") << u"D"_s << false << true;
        QTest::newRow("short number") << u"123"_s << false << true;
        QTest::newRow("frame word") << u"EUROPE"_s << false << true;
        // The letters EU are found inside PEUGEOT, and the digits that follow do not save the
        // line.
        QTest::newRow("EU anywhere") << u"PEUGEOT 123"_s << false << true;
        QTest::newRow("two characters") << u"AB"_s << false << false;
        QTest::newRow("plate with a number") << u"BX-4471-KT"_s << false << false;
        QTest::newRow("nine letters") << u"SOMETHING"_s << false << true;
    }
    void noise()
    {
        QFETCH(QString, text);
        QFETCH(bool, brandNoise);
        QFETCH(bool, frameNoise);
        QCOMPARE(CargoNoiseRules::isLeasingOrBrandNoise(text), brandNoise);
        QCOMPARE(CargoNoiseRules::isFrameNoise(text), frameNoise);
    }

    void acceptance_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CargoFieldKind>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("truck, four characters") << u"AB-12"_s << CargoFieldKind::truck << false;
        QTest::newRow("truck, no digit") << u"ABCDEF"_s << CargoFieldKind::truck << false;
        QTest::newRow("truck plate") << u"AB1234CD"_s << CargoFieldKind::truck << true;
        // The number has 17 characters. The next row differs just in an O for the L, a letter that
        // vehicle identification numbers exclude because it looks like a zero.
        QTest::newRow("chassis identification number")
            << u"WDB9340321L123456"_s << CargoFieldKind::chassis << true;
        QTest::newRow("chassis identification number with an O")
            << u"WDB9340321O123456"_s << CargoFieldKind::chassis << false;
        QTest::newRow("chassis, container number")
            << u"ABCU1234565"_s << CargoFieldKind::chassis << false;
        QTest::newRow("chassis, board number") << u"A12345"_s << CargoFieldKind::chassis << false;
        QTest::newRow("chassis plate") << u"12-ABC-3"_s << CargoFieldKind::chassis << true;
        QTest::newRow("container, ten characters")
            << u"ABCU123456"_s << CargoFieldKind::container << true;
        QTest::newRow("seal") << u"AB12345"_s << CargoFieldKind::seal << true;
        QTest::newRow("seal, four characters") << u"1234"_s << CargoFieldKind::seal << false;
        // A seal has to arrive without its dash, whereas the chassis plate 12-ABC-3 is accepted
        // with dashes.
        QTest::newRow("seal, dash") << u"AB-12345"_s << CargoFieldKind::seal << false;
    }
    void acceptance()
    {
        QFETCH(QString, text);
        QFETCH(CargoFieldKind, kind);
        QFETCH(bool, accepted);
        QCOMPARE(CargoFieldRules::accepts(text, kind), accepted);
    }

    // In the sums noted beside the rows the text length is the starting value, dashes included, so
    // 12-ABC-3 starts at 8. Deductions can push a score below zero; an unsuitable text is ranked
    // low, not refused.
    void score_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CargoFieldKind>("kind");
        QTest::addColumn<int>("score");
        // 8 + 35 (two, four, two) + 30 (letters, digits, letters).
        QTest::newRow("truck plate") << u"AB1234CD"_s << CargoFieldKind::truck << 73;
        // 8 + 40 (dashed digits, letters, digit).
        QTest::newRow("truck, dashed plate") << u"12-ABC-3"_s << CargoFieldKind::truck << 48;
        // 5 + 30 + 28.
        QTest::newRow("truck, partial plate") << u"AB123"_s << CargoFieldKind::truck << 63;
        // 7 - 80 (no digit); a digit-free text is brand noise only from 15 characters.
        QTest::newRow("truck without digits") << u"ABCDEFG"_s << CargoFieldKind::truck << -73;
        // 9 - 60 (a country code and a digit): no plate pattern fits with the prefix.
        QTest::newRow("truck behind a country code")
            << u"NL12ABC34"_s << CargoFieldKind::truck << -51;
        // 8 + 42 (dashed) + 25 (plate).
        QTest::newRow("chassis plate") << u"AB-123-C"_s << CargoFieldKind::chassis << 75;
        // 6 - 80 (board number).
        QTest::newRow("chassis board number") << u"A12345"_s << CargoFieldKind::chassis << -74;
        // 11 - 100 (container) - 35 (long) - 40 (letters and many digits).
        QTest::newRow("chassis, container number")
            << u"ABCU1234560"_s << CargoFieldKind::chassis << -164;
        QTest::newRow("seal of six digits") << u"123456"_s << CargoFieldKind::seal << 56;
        // Twice the length of the row above, yet 24 points lower: extra characters do not make a
        // better seal.
        QTest::newRow("seal of twelve") << u"ABCDEF123456"_s << CargoFieldKind::seal << 32;
        // The same text scores -164 as a chassis, so the container reading leads by 235 points.
        QTest::newRow("container") << u"ABCU1234560"_s << CargoFieldKind::container << 71;
    }
    void score()
    {
        QFETCH(QString, text);
        QFETCH(CargoFieldKind, kind);
        QFETCH(int, score);
        QCOMPARE(CargoFieldRules::score(text, kind), score);
    }

    void normalize()
    {
        // The outer blanks go, the mixed run of tab, no-break space and blank shrinks to one
        // blank, letters are upper-cased, and the bar before 23 is read as I.
        QCOMPARE(CargoFieldRules::normalize(u"  ab |23\t\u00A0 cd  "_s), u"AB I23 CD"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlateRules)
#include "tst_plate_rules.moc"
