/*
 * Checks the steps round the recognition of a container number: pictures are adjusted, enlarged
 * and turned, such variants are written to a scratch folder that goes with its object, and
 * recognised texts are judged on whether they show the number's check digit or its first ten
 * characters. The pictures are tiny or of one colour, so expected pixels and sizes can be worked
 * out by hand. The judging tests build recogniser results themselves, mostly round ABCU1234560,
 * and take their limits from CheckDigitEvidence, so that the rows follow when a limit there is
 * changed.
 */
#include "core/recognition/cargo_image_variants.h"
#include "core/recognition/check_digit_evidence.h"
#include "core/recognition/recognition_scratch.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A new QImage has undefined pixels, so the fill is what makes the picture predictable. The format
// has no alpha channel that could affect the colours.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Sends one pixel through the adjustment and reads it back, so a row can state the colour before
// and after without a picture.
QColor adjustedColour(QColor colour, const CargoImageVariants::ColourAdjustment &adjustment)
{
    return CargoImageVariants::adjusted(filled({1, 1}, colour), adjustment).pixelColor(0, 0);
}

// A JPEG file whose EXIF orientation tag says the picture is to be shown turned clockwise by a
// quarter (orientation 6).
bool saveTurnedJpeg(const QImage &image, const QString &path)
{
    // The JPEG is first built in memory, since the tag has to be put into the finished bytes
    // before they reach the disk.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG"))
        return false;
    // The literal is cut into pieces on purpose: a hex escape takes in the hex digits after it, so
    // the E of Exif would otherwise become part of the escape before it.
    static const char exif[] = "\xFF\xE1\x00\x22"
                               "Exif\x00\x00"
                               "MM\x00\x2A\x00\x00\x00\x08"
                               "\x00\x01"
                               "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                               "\x00\x00\x00\x00";
    // A JPEG starts with a marker of two bytes, and the tag has to follow it directly. The length
    // is passed because the data holds null bytes; the 1 taken off is the null that ends the
    // literal.
    jpeg.insert(2, QByteArray(exif, sizeof exif - 1));
    QFile file(path);
    // A short write counts as a failure too, so a test does not go on with half a file.
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

// With upright set, the reader applies the orientation tag; without it, the size is that of the
// pixels as they lie in the file. A file that cannot be read gives an empty size, which fails the
// comparisons below.
QSize storedSize(const QString &path, bool upright)
{
    QImageReader reader(path);
    reader.setAutoTransform(upright);
    return reader.read().size();
}

} // namespace

// The variants a cargo scan prepares (colour, size, turn), the private scratch folder they are
// written to, and when a container number's check digit counts as read.
class TestCargoImageVariants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each side is judged by itself against 900, so the proportions may change: 1200 by 800
    // becomes 1200 by 1600, not 2400 by 1600.
    void upscaleDoublesEachShortSide_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("upscaled");
        QTest::newRow("only the height below 900") << QSize(1200, 800) << QSize(1200, 1600);
        QTest::newRow("both below") << QSize(800, 600) << QSize(1600, 1200);
        QTest::newRow("neither") << QSize(1000, 1000) << QSize(1000, 1000);
    }
    void upscaleDoublesEachShortSide()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, upscaled);
        QCOMPARE(CargoImageVariants::upscaledSize(size), upscaled);
        // The picture really prepared must have the size worked out beforehand, so the two cannot
        // drift apart.
        QCOMPARE(
            CargoImageVariants::prepared(filled(size, Qt::gray), ContainerPrep::upscale).size(),
            upscaled);
    }

    // A saturation of -1 means that none is set for the row, as a table column of type double
    // cannot be left out.
    void colourAdjustment_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<QColor>("adjusted");
        // Contrast moves a channel away from 128 or towards it: (128 - 128) * 1.55 + 128 is 128
        // again, whatever the factor.
        QTest::newRow("mid-grey keeps its place under contrast")
            << QColor(128, 128, 128) << 1.0 << 1.55 << -1.0 << QColor(128, 128, 128);
        // (191 - 128) * 1.5 + 128 is 222.5, rounded to 223, and (64 - 128) * 1.5 + 128 is 32.
        QTest::newRow("contrast pushes light and dark apart")
            << QColor(191, 64, 64) << 1.0 << 1.5 << -1.0 << QColor(223, 32, 32);
        // 200 * 1.5 is 300 and is held at 255, 100 * 1.5 is 150, and 0 stays 0.
        QTest::newRow("brightness, then the limit")
            << QColor(200, 100, 0) << 1.5 << 1.0 << -1.0 << QColor(255, 150, 0);
        // The value of a colour is its largest channel, 255 for pure red, so taking out all
        // saturation gives white and not a dark grey.
        QTest::newRow("no saturation is grey at the colour's value")
            << QColor(255, 0, 0) << 1.0 << 1.0 << 0.0 << QColor(255, 255, 255);
        // Green and blue go half the way from 0 to 255, which is 127.5, rounded to 128.
        QTest::newRow("half the saturation")
            << QColor(255, 0, 0) << 1.0 << 1.0 << 0.5 << QColor(255, 128, 128);
        // With a factor of 2, 96 becomes (96 - 128) * 2 + 128 = 64 and 160 becomes 192. An
        // unlimited 5 would drive them to 0 and 255.
        QTest::newRow("contrast factor limited to 2")
            << QColor(96, 160, 128) << 1.0 << 5.0 << -1.0 << QColor(64, 192, 128);
    }
    void colourAdjustment()
    {
        QFETCH(QColor, colour);
        QFETCH(double, brightness);
        QFETCH(double, contrast);
        QFETCH(double, saturation);
        QFETCH(QColor, adjusted);
        CargoImageVariants::ColourAdjustment adjustment{.brightness = brightness,
                                                        .contrast = contrast};
        // Left alone, the member keeps its default, which is how the rows without a saturation are
        // run.
        if (saturation >= 0)
            adjustment.saturation = saturation;
        const QColor result = adjustedColour(colour, adjustment);
        // One step of difference in each channel is allowed, because results such as 222.5 may be
        // rounded either way.
        QVERIFY2(std::abs(result.red() - adjusted.red()) <= 1
                     && std::abs(result.green() - adjusted.green()) <= 1
                     && std::abs(result.blue() - adjusted.blue()) <= 1,
                 qPrintable(result.name() + u" instead of "_s + adjusted.name()));
    }

    void invertedContrastMakesLightWritingDark()
    {
        // The left pixel is the dark door, the right one the light writing. Their grey values by
        // qGray are 40 and 239.
        const QImage door = filled({2, 1}, QColor(20, 40, 90));
        QImage writing = door;
        writing.setPixelColor(1, 0, QColor(240, 240, 235));
        const QImage prepared
            = CargoImageVariants::prepared(writing, ContainerPrep::invertContrast);
        // The order has to be reversed with a wide gap: the writing ends below 40 and the door
        // above 200.
        QVERIFY(qGray(prepared.pixel(1, 0)) < 40);
        QVERIFY(qGray(prepared.pixel(0, 0)) > 200);
    }

    // A bar with two different ends is enough to tell the directions apart. A quarter clockwise
    // brings the left end, red, to the top; three quarters bring the right end, blue, there; a
    // half turn swaps the two.
    void turnsAreClockwise()
    {
        QImage bar(2, 1, QImage::Format_RGB32);
        bar.setPixelColor(0, 0, Qt::red);
        bar.setPixelColor(1, 0, Qt::blue);
        const QImage quarter = CargoImageVariants::rotatedClockwise(bar, 90);
        QCOMPARE(quarter.size(), QSize(1, 2));
        QCOMPARE(quarter.pixelColor(0, 0), QColor(Qt::red));
        const QImage threeQuarters = CargoImageVariants::rotatedClockwise(bar, 270);
        QCOMPARE(threeQuarters.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(CargoImageVariants::rotatedClockwise(bar, 180).pixelColor(0, 0), QColor(Qt::blue));
    }

    void scratchWritesEachPictureOnceInAPrivateFolderAndRemovesIt()
    {
        QTemporaryDir root;
        QTemporaryDir photos;
        const QString photo = photos.filePath(u"door.png"_s);
        QVERIFY(filled({40, 20}, Qt::darkGreen).save(photo));
        // Declared outside the block, because the folder is looked for again after the scratch
        // object is gone.
        QString folder;
        {
            // Creating the object must not touch the disk: the root is still empty until the first
            // variant is written.
            RecognitionScratch scratch(root.path());
            QCOMPARE(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList());
            const std::optional<QString> first
                = scratch.writePrepared(photo, ContainerPrep::contrast);
            // The same photo and preparation again must give a path of its own, so a later variant
            // does not overwrite one still in use.
            const std::optional<QString> second
                = scratch.writePrepared(photo, ContainerPrep::contrast);
            QVERIFY(first && second);
            QVERIFY(*first != *second);
            // A prepared file can be turned in its own right, and the name of the new file shows
            // both steps: contrast, then rot90.
            const std::optional<QString> turned = scratch.writeRotated(*first, 90);
            QVERIFY(turned);
            QVERIFY(QFileInfo(*turned).fileName().endsWith(u"contrast-rot90.jpg"_s));
            QCOMPARE(QImageReader(*turned).format(), QByteArray("jpeg"));
            // The paths are listed in the order written, the turned picture included.
            QCOMPARE(scratch.writtenPaths(), (QStringList{*first, *second, *turned}));

            folder = QFileInfo(*first).absolutePath();
            QVERIFY(folder.startsWith(root.path()));
            // Every right of the group and of others is gathered in one mask, and none of them may
            // be set on the folder. The owner's rights are not checked.
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                | QFileDevice::ExeOther;
            QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        }
        // The end of the block destroyed the scratch object, and the folder must have gone with
        // all the files in it.
        QVERIFY(!QFileInfo::exists(folder));
        // The folder of the photo holds the photo alone: no variant was put beside it, and the
        // photo itself was not removed.
        QCOMPARE(QDir(photos.path()).entryList(QDir::Files), QStringList{u"door.png"_s});
    }

    // A failure is reported as an absent path, so callers have to check for a value before they
    // use one.
    void unreadablePicturesAndMissingFoldersGiveNoVariant()
    {
        QTemporaryDir root;
        RecognitionScratch scratch(root.path());
        QCOMPARE(scratch.writePrepared(root.filePath(u"missing.jpg"_s), ContainerPrep::upscale),
                 std::nullopt);
        QCOMPARE(scratch.writeRotated(root.filePath(u"missing.jpg"_s), 90), std::nullopt);

        // This photo exists and can be read, so the failure below can come only from the root
        // folder that does not exist.
        const QString photo = root.filePath(u"door.png"_s);
        QVERIFY(filled({10, 10}, Qt::white).save(photo));
        // The constructor accepts such a root without a report; the failure shows up at the first
        // write.
        RecognitionScratch nowhere(root.filePath(u"no/such/folder"_s));
        QCOMPARE(nowhere.writePrepared(photo, ContainerPrep::contrast), std::nullopt);
    }

    void preparationsAreUprightAndTurnsStartFromThePictureAsStored()
    {
        QTemporaryDir root;
        const QString photo = root.filePath(u"tagged.jpg"_s);
        QVERIFY(saveTurnedJpeg(filled({1000, 800}, Qt::gray), photo));
        // Makes sure the tag takes effect before the rest relies on it: stored as 1000 by 800, the
        // photo reads as 800 by 1000 when the tag is applied.
        QCOMPARE(storedSize(photo, true), QSize(800, 1000));

        RecognitionScratch scratch(root.path());
        // The result is measured with the tag ignored, so the pixels themselves must stand
        // upright; a tag handed on from the photo would not be enough.
        const std::optional<QString> prepared
            = scratch.writePrepared(photo, ContainerPrep::upscale);
        QVERIFY(prepared);
        // Upright the photo is 800 wide and 1000 high: only its width is doubled.
        QCOMPARE(storedSize(*prepared, false), QSize(1600, 1000));
        // The turn starts from the 1000 by 800 picture as stored.
        const std::optional<QString> turned = scratch.writeRotated(photo, 90);
        QVERIFY(turned);
        // 1000 by 800 turned by a quarter is 800 by 1000. Had the tag been applied first, the turn
        // would have given 1000 by 800 again.
        QCOMPARE(storedSize(*turned, false), QSize(800, 1000));
    }

    // The number looked for in each row is ABCU1234560. Its letters count 10, 12, 13 and 32,
    // weighted 342; the digits 1 to 6 add 5136; 5478 is 11 * 498, so the check digit is 0.
    void checkDigitRead_data()
    {
        QTest::addColumn<RecognizedText>("recognized");
        QTest::addColumn<bool>("read");
        // Plain text without blocks, so these rows carry no confidence at all and are judged by
        // their characters and line breaks.
        const auto text = [](const QStringList &lines) {
            return RecognizedText{.text = lines.join(u'\n'), .blocks = {}};
        };
        QTest::newRow("on its line, in groups") << text({u"ABCU 123456 0"_s}) << true;
        QTest::newRow("look-alikes") << text({u"A8CU I23456 O"_s}) << true;
        QTest::newRow("another category letter") << text({u"ABCV1234560"_s}) << true;
        QTest::newRow("down a column") << text(u"A B C U 1 2 3 4 5 6 0"_s.split(u' ')) << true;
        // A column may be read in either direction. The same reversal within one line is refused
        // further down.
        QTest::newRow("up a column") << text(u"0 6 5 4 3 2 1 U C B A"_s.split(u' ')) << true;
        QTest::newRow("without the check digit") << text({u"ABCU 123456"_s}) << false;
        QTest::newRow("another check digit") << text({u"ABCU 123456 7"_s}) << false;
        // The break falls within the serial, so 12345 and 60 must not be joined. Breaks that do
        // count lie just before or just after the category letter, as the rows below show.
        QTest::newRow("run on into the next line")
            << text({u"ABCU 12345"_s, u"60 22G1"_s}) << false;
        QTest::newRow("owner code above its serial") << text({u"ABCU"_s, u"123456 0"_s}) << true;
        QTest::newRow("owner code above its serial and type")
            << text({u"ABCU"_s, u"123456 0 22G1"_s}) << true;
        QTest::newRow("three letters above the category letter and serial")
            << text({u"ABC"_s, u"U 123456 0"_s}) << true;
        // The two parts have to be on neighbouring lines; a single line between them breaks the
        // link.
        QTest::newRow("owner code with a line between it and the serial")
            << text({u"ABCU"_s, u"22G1 MAX GROSS"_s, u"123456 0"_s}) << false;
        QTest::newRow("owner code above a serial without its check digit")
            << text({u"ABCU"_s, u"123456"_s}) << false;
        QTest::newRow("backwards on a line") << text({u"0654321UCBA"_s}) << false;
        // The number is complete, but twelve other letters share its line, more than its own
        // eleven characters.
        QTest::newRow("lost in a long line of noise")
            << text({u"XX ABCU1234560 QQ RR SS TT VV"_s}) << false;

        // Words read with how sure the recogniser was of each.
        const auto words = [](const QList<std::pair<QString, std::optional<double>>> &read) {
            // All words go on one line, and the text itself stays empty, so the judgement can rest
            // only on the words and their confidence.
            RecognizedTextLine line;
            for (const auto &[word, confidence] : read)
                line.elements.append({.text = word, .boundingBox = {}, .confidence = confidence});
            return RecognizedText{.text = {}, .blocks = {RecognizedTextBlock{.lines = {line}}}};
        };
        // The limit itself still counts as sure: in the first row below, the serial has exactly
        // this confidence and passes.
        const double sure = CheckDigitEvidence::minConfidence;
        const double unsure = sure - 0.01;
        QTest::newRow("every word sure")
            << words({{u"ABCU"_s, 0.96}, {u"123456"_s, sure}, {u"0"_s, 0.9}}) << true;
        // Beside other writing on its line, an unsure character does not count.
        QTest::newRow("the check digit unsure")
            << words({{u"ABCU"_s, 0.96}, {u"123456"_s, 0.9}, {u"0"_s, unsure}, {u"22G1"_s, 0.9}})
            << false;
        QTest::newRow("the owner code unsure")
            << words({{u"ABCU"_s, unsure}, {u"123456"_s, 0.9}, {u"0"_s, 0.9}, {u"22G1"_s, 0.9}})
            << false;
        // A line that is exactly the number counts down to a lower floor.
        const double exactFloor = CheckDigitEvidence::minExactLineConfidence;
        QTest::newRow("exactly the number, unsure")
            << words({{u"ABCU"_s, exactFloor}, {u"123456"_s, unsure}, {u"0"_s, unsure}}) << true;
        // The quotation mark is neither a letter nor a digit, so the line still counts as exactly
        // the number.
        QTest::newRow("exactly the number, a speck read beside it")
            << words({{u"\"ABCU1234560"_s, exactFloor}}) << true;
        QTest::newRow("exactly the number, below the floor")
            << words({{u"ABCU1234560"_s, exactFloor - 0.01}}) << false;
        // The fixed repair of 0/O and 1/I/L at their places leaves the check digit nothing to
        // choose; a look-alike that the rules would have to pick does not count.
        QTest::newRow("exactly the number once repaired at its places, unsure")
            << words({{u"ABCUI23456O"_s, exactFloor}}) << true;
        QTest::newRow("repaired, but a character more")
            << words({{u"ABCUI23456O0"_s, unsure}}) << false;
        // 8 for B is not one of the fixed repairs, so the line is not exactly the number, and it
        // is too unsure to count otherwise.
        QTest::newRow("unsure, with a look-alike") << words({{u"A8CU1234560"_s, unsure}}) << false;
        QTest::newRow("unsure, in small letters") << words({{u"abcu1234560"_s, unsure}}) << false;
        QTest::newRow("unsure, with another character")
            << words({{u"ABCU12345600"_s, unsure}}) << false;
        // Only the words that make up the number have to be sure; the X at 0.1 beside them does no
        // harm.
        QTest::newRow("unsure noise beside a sure number")
            << words({{u"ABCU1234560"_s, 0.9}, {u"X"_s, 0.1}}) << true;
        // A word without a confidence is not treated as unsure.
        QTest::newRow("no sureness given") << words({{u"ABCU1234560"_s, std::nullopt}}) << true;

        // One character per line down a column, one of them unsure.
        RecognizedTextBlock column;
        // Each character gets a line and a confidence of its own, and the 4 alone falls below the
        // limit.
        for (const QChar character : u"ABCU1234560"_s) {
            const double confidence = character == u'4' ? unsure : 0.9;
            column.lines.append(
                {.text = character,
                 .elements = {{.text = character, .boundingBox = {}, .confidence = confidence}}});
        }
        // The lower floor for a line that is exactly the number does not help a column: one unsure
        // character is enough to refuse it.
        QTest::newRow("a column with an unsure character")
            << RecognizedText{.text = {}, .blocks = {column}} << false;

        // The owner code on a line of its own, the serial with its check digit under it.
        const auto twoLines = [](double ownerCode, double serial) {
            // Gives each of the two lines one word and one confidence, so a row can make either
            // half unsure by itself.
            const auto line = [](const QString &word, double confidence) {
                return RecognizedTextLine{
                    .text = word,
                    .elements = {{.text = word, .boundingBox = {}, .confidence = confidence}}};
            };
            return RecognizedText{.text = {},
                                  .blocks
                                  = {RecognizedTextBlock{.lines = {line(u"ABCU"_s, ownerCode),
                                                                   line(u"1234560"_s, serial)}}}};
        };
        QTest::newRow("owner code and serial lines, both sure") << twoLines(0.9, 0.94) << true;
        QTest::newRow("owner code and serial lines, the serial unsure")
            << twoLines(0.9, unsure) << false;
    }
    void checkDigitRead()
    {
        QFETCH(RecognizedText, recognized);
        QFETCH(bool, read);
        QCOMPARE(CheckDigitEvidence::checkDigitWasRead(u"ABCU1234560", recognized), read);
    }

    void checkDigitReadAcrossPictures_data()
    {
        QTest::addColumn<QList<RecognizedText>>("pictures");
        QTest::addColumn<bool>("read");
        const double sure = CheckDigitEvidence::minConfidence;
        const double unsure = sure - 0.01;
        // One picture's line: the owner code, the serial and the check digit, each as sure as
        // given, and the type code after them (so that the line is not the number alone).
        const auto line = [](const QString &serial, double serialSureness, double checkSureness,
                             const QString &checkDigit = u"0"_s) {
            // The words keep their order on one line: owner code, serial, check digit, type code.
            // A row varies the serial, the check digit and how sure the two are.
            RecognizedTextLine read;
            for (const auto &[word, confidence] :
                 {std::pair{u"ABCU"_s, 0.95}, std::pair{serial, serialSureness},
                  std::pair{checkDigit, checkSureness}, std::pair{u"22G1"_s, 0.9}})
                read.elements.append({.text = word, .boundingBox = {}, .confidence = confidence});
            return RecognizedText{.text = {}, .blocks = {RecognizedTextBlock{.lines = {read}}}};
        };
        // The evidence is gathered place by place: the first picture vouches for the check digit,
        // the second for the serial, and neither would do alone.
        QTest::newRow("each sure of what the other is not")
            << QList{line(u"123456"_s, unsure, sure), line(u"123456"_s, sure, unsure)} << true;
        // 723456 is wrong in the first digit and 123486 in the fifth, so each place is read
        // rightly in one of the two. A row with one misread still helps; 723986, with three, is
        // not used in the last case.
        QTest::newRow("each misreads another digit")
            << QList{line(u"723456"_s, sure, sure), line(u"123486"_s, sure, sure)} << true;
        QTest::newRow("both misread the same digit")
            << QList{line(u"723456"_s, sure, sure), line(u"723456"_s, sure, sure)} << false;
        // Two unsure readings of the same digit do not add up to a sure one.
        QTest::newRow("the check digit never sure")
            << QList{line(u"123456"_s, sure, unsure), line(u"123456"_s, sure, unsure)} << false;
        // Both pictures are sure of a 6 where the number has 0. That they agree does not matter,
        // as the digit has to be the right one.
        QTest::newRow("the check digit misread the same way")
            << QList{line(u"123456"_s, sure, sure, u"6"_s), line(u"123456"_s, sure, sure, u"6"_s)}
            << false;
        // Too many misreads: the row does not place the characters it reads right.
        QTest::newRow("a row with three misreads places nothing")
            << QList{line(u"723986"_s, sure, sure), line(u"123456"_s, unsure, unsure)} << false;
    }
    void checkDigitReadAcrossPictures()
    {
        QFETCH(QList<RecognizedText>, pictures);
        QFETCH(bool, read);
        QCOMPARE(CheckDigitEvidence::checkDigitWasRead(u"ABCU1234560", pictures), read);
    }

    // Looks for the ten characters before the check digit, ABCU123456. With no check digit to
    // confirm them, unsure characters are not let through.
    void prefixRead_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<std::optional<double>>("confidence");
        QTest::addColumn<bool>("read");
        const double sure = CheckDigitEvidence::minConfidence;
        QTest::newRow("ten characters on their line")
            << QStringList{u"ABCU 123456"_s} << std::optional(sure) << true;
        // A character after the ten does not count against them, not even a 7 where the fitting
        // check digit would be 0.
        QTest::newRow("with a check digit after them")
            << QStringList{u"ABCU 123456 7"_s} << std::optional(sure) << true;
        QTest::newRow("owner code above its serial")
            << QStringList{u"ABCU"_s, u"123456"_s} << std::optional(sure) << true;
        // The optional is empty here: as with the check digit, text without a confidence still
        // counts.
        QTest::newRow("down a column")
            << u"A B C U 1 2 3 4 5 6"_s.split(u' ') << std::optional<double>() << true;
        // Exactly the ten characters, but unsure: without a check digit nothing tells them
        // from noise.
        QTest::newRow("unsure") << QStringList{u"ABCU123456"_s}
                                << std::optional(CheckDigitEvidence::minExactLineConfidence)
                                << false;
        QTest::newRow("another serial")
            << QStringList{u"ABCU 123457"_s} << std::optional(sure) << false;
        QTest::newRow("lost in a long line of noise")
            << QStringList{u"XX ABCU123456 QQ RR SS TT VV"_s} << std::optional(sure) << false;
    }
    void prefixRead()
    {
        QFETCH(QStringList, lines);
        QFETCH(std::optional<double>, confidence);
        QFETCH(bool, read);
        RecognizedTextBlock block;
        // Each line becomes a line with a single word, and the row's one confidence applies to all
        // of them.
        for (const QString &line : lines)
            block.lines.append(
                {.text = line,
                 .elements = {{.text = line, .boundingBox = {}, .confidence = confidence}}});
        const RecognizedText recognized{.text = lines.join(u'\n'), .blocks = {block}};
        QCOMPARE(CheckDigitEvidence::prefixWasRead(u"ABCU123456", recognized), read);
    }
};

// Needs no GUI application: QImage and its readers work without one, whereas QPixmap would not.
QTEST_GUILESS_MAIN(TestCargoImageVariants)
#include "tst_cargo_image_variants.moc"
