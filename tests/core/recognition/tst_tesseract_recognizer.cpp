/*
 * Runs Tesseract on container photos and checks two levels: what the recogniser itself returns
 * (text, lines, word boxes, errors) and which container number CargoOcrService makes of it. Most
 * pictures are drawn here or by CargoPhotoSet from fixed seeds and saved to a temporary folder;
 * the hard ones are files of the source tree. One recogniser, made in initTestCase, serves nearly
 * all tests. The scans of whole sets allow a few numbers to be missed, but never a wrong one with
 * a valid check digit.
 */
#include "cargo_photo_set.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/container_number_rules.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "source_tree.h"

#include <QCoro/QCoroTask>
#include <QFontDatabase>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The family of a font file of the machine, loaded for the painter.
QString familyOf(const QString &fontFile)
{
    // A font that cannot be loaded gives the id -1, which has no families, so the result is an
    // empty string. The caller must check for it, as a QFont with an unknown family silently falls
    // back to another font.
    const int id
        = QFontDatabase::addApplicationFont(u"/usr/share/fonts/truetype/dejavu/"_s + fontFile);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// The common door layout: the owner code on a line of its own, the serial and the boxed check
// digit under it, the type code below; slightly turned, as a hand-held photo is.
QImage twoLineDoor(const QString &number, const QFont &font, bool textured,
                   QRandomGenerator &random)
{
    // The order of the draws from random matters: background, angle, then position. Adding or
    // moving a draw changes the pictures that follow from the same seed.
    QImage image = CargoPhotoSet::door(QSize(960, 720), QColor(198, 204, 196), textured, random);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Turns about the middle of the 960 by 720 picture; without the two shifts the text would
    // swing about the top left corner.
    painter.translate(480, 360);
    // The upper bound is exclusive, so the draw gives -15 to 15, an angle of -1.5 to 1.5 degrees
    // in tenths.
    painter.rotate(double(random.bounded(-15, 16)) / 10.0);
    painter.translate(-480, -360);
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int left = 200 + int(random.bounded(0, 120));
    // The height of a baseline, not of the upper edge of the letters, because drawText takes its
    // point there.
    const int top = 140 + int(random.bounded(0, 80));
    const int lineHeight = metrics.height() + 12;
    painter.drawText(left, top, number.left(4));
    // MSCU6639870 is drawn as "MSCU", then "663987" and the boxed "0", so the scan has to join
    // three pieces.
    const QString serial = number.mid(4, 6);
    painter.drawText(left, top + lineHeight, serial);
    // One space's width after the serial leaves room for the frame, which starts 8 pixels left of
    // the digit.
    const int digitLeft = left + metrics.horizontalAdvance(serial + u' ');
    painter.drawText(digitLeft, top + lineHeight, number.right(1));
    painter.setPen(QPen(QColor(30, 30, 30), 4));
    const QRect digit = metrics.boundingRect(number.right(1));
    // The frame runs from 2 pixels above the ascent to 6 below the baseline: -ascent - 2 + ascent
    // + 8 = 6.
    painter.drawRect(digitLeft - 8, top + lineHeight - metrics.ascent() - 2, digit.width() + 16,
                     metrics.ascent() + 8);
    QFont smaller = font;
    // Needs a font sized in pixels, since pixelSize() is -1 for one sized in points. 64 gives 42
    // by integer division.
    smaller.setPixelSize(font.pixelSize() * 2 / 3);
    painter.setFont(smaller);
    painter.drawText(left, top + 2 * lineHeight + 20, u"45G1"_s);
    return image;
}

} // namespace

// The Tesseract recogniser on photos drawn for the purpose: what it returns of a picture, and
// what the cargo scan makes of a small generated set (the benchmark reads a larger one).
class TestTesseractRecognizer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Filled in initTestCase, which Qt Test runs before the test functions, so they use it
    // unchecked.
    std::unique_ptr<TesseractTextRecognizer> m_recognizer;

    // The file is named after the photo, so a second photo of the same name replaces the first. An
    // empty path means that writing failed.
    QString save(const CargoPhoto &photo)
    {
        const QString path = m_folder.filePath(photo.name + u".jpg"_s);
        return photo.image.save(path, "JPEG", 90) ? path : QString();
    }
    // waitFor runs an event loop until the coroutine has finished, which lets the tests stay plain
    // functions.
    RecognitionOutcome<RecognizedText> read(const QString &path, TextLayout layout)
    {
        return QCoro::waitFor(m_recognizer->recognize(path, layout));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // What a picture holds, not how fast a loaded machine reads it: the deadline that cuts a
        // slow reading short is far off.
        m_recognizer = std::make_unique<TesseractTextRecognizer>(
            TesseractTextRecognizer::Options{.readingDeadline = std::chrono::minutes(5)});
        // A skip in initTestCase skips all test functions, so a machine without the data reports
        // no failures.
        if (!m_recognizer->isAvailable())
            QSKIP("no Tesseract language data (scripts/deps installs it)");
    }

    void linesCarryTheirCornersAndWordBoxes()
    {
        QRandomGenerator random(11);
        const CargoPhoto photo
            = CargoPhotoSet::draw(CargoPhotoKind::dataPlate, random, true, false);
        const auto reading = read(save(photo), TextLayout::automatic);
        QVERIFY2(!reading.failed(), qPrintable(reading.error));
        QVERIFY(reading.value.text.contains(u"TARE"_s));
        // The word boxes must be in pixels of the saved picture; boxes of an enlarged or cropped
        // working copy could fall outside.
        const QRectF picture(QPointF(0, 0), photo.image.size());
        int lines = 0;
        for (const RecognizedTextBlock &block : reading.value.blocks) {
            for (const RecognizedTextLine &line : block.lines) {
                ++lines;
                QCOMPARE(line.cornerPoints.size(), 4);
                QVERIFY(!line.elements.isEmpty());
                for (const RecognizedTextElement &element : line.elements) {
                    QVERIFY(picture.contains(element.boundingBox));
                    QVERIFY(line.text.contains(element.text));
                }
            }
        }
        // Lines are parted by one newline, across blocks too, with none at the end: three lines in
        // two blocks give two newlines.
        QCOMPARE(reading.value.text.count(u'\n') + 1, lines);
    }

    void aColumnOfCharactersReadsAsOneLinePerCharacter()
    {
        QRandomGenerator random(5);
        const CargoPhoto photo = CargoPhotoSet::draw(CargoPhotoKind::vertical, random, true, false);
        const auto reading = read(save(photo), TextLayout::singleBlock);
        QVERIFY(!reading.failed());
        QStringList characters;
        // Below any position in the picture, so a first line that touches the upper edge passes as
        // well.
        double lastTop = -1;
        for (const RecognizedTextLine &line : reading.value.blocks.first().lines) {
            characters.append(line.text);
            QVERIFY(line.elements.first().boundingBox.top() > lastTop);
            lastTop = line.elements.first().boundingBox.top();
        }
        // Joining in the order returned also checks that no character is lost, added or split in
        // two.
        QCOMPARE(characters.join(QString()), photo.container);
    }

    void unreadablePicturesAndMissingDataAreErrors()
    {
        const QString notAPicture = m_folder.filePath(u"notes.jpg"_s);
        QFile file(notAPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        // Closing writes out the buffered text, so the recogniser finds the content on disk.
        file.close();
        QVERIFY(read(notAPicture, TextLayout::sparse).failed());

        QTemporaryDir empty;
        TesseractTextRecognizer withoutData({.dataPath = empty.path(), .languages = u"eng"_s});
        QVERIFY(!withoutData.isAvailable());
        QRandomGenerator random(3);
        // A proper picture this time, so that the missing language data is what makes the reading
        // fail.
        const QString photo = save(CargoPhotoSet::draw(CargoPhotoKind::plate, random, true, false));
        QVERIFY(QCoro::waitFor(withoutData.recognize(photo, TextLayout::sparse)).failed());
    }

    void twoLineDoorNumbers_data()
    {
        QTest::addColumn<QString>("fontFile");
        // The family name need not tell the weight, so the flag must agree with the font file for
        // the painter to pick the bold face.
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("textured");
        QTest::addColumn<QString>("number");
        QTest::newRow("sans bold") << u"DejaVuSans-Bold.ttf"_s << true << false << u"MSCU6639870"_s;
        QTest::newRow("sans bold, dirty door")
            << u"DejaVuSans-Bold.ttf"_s << true << true << u"TGHU3178420"_s;
        QTest::newRow("sans") << u"DejaVuSans.ttf"_s << false << false << u"CAIU5532013"_s;
        QTest::newRow("condensed bold")
            << u"DejaVuSansCondensed-Bold.ttf"_s << true << true << u"HLXU8120940"_s;
        QTest::newRow("mono bold")
            << u"DejaVuSansMono-Bold.ttf"_s << true << false << u"SEGU4402199"_s;
        QTest::newRow("mono bold, dirty door")
            << u"DejaVuSansMono-Bold.ttf"_s << true << true << u"FCIU9038769"_s;
        QTest::newRow("serif bold")
            << u"DejaVuSerif-Bold.ttf"_s << true << false << u"BMOU2264489"_s;
        QTest::newRow("serif bold, dirty door")
            << u"DejaVuSerif-Bold.ttf"_s << true << true << u"TCNU7019359"_s;
    }
    void twoLineDoorNumbers()
    {
        QFETCH(QString, fontFile);
        QFETCH(bool, bold);
        QFETCH(bool, textured);
        QFETCH(QString, number);
        // Catches a mistyped number in the table before it looks like a misreading. For
        // MSCU6639870 the weighted sum is 7656, a multiple of 11, which gives the check digit 0.
        QVERIFY(ContainerNumberRules::iso6346CheckDigitValid(number));
        const QString family = familyOf(fontFile);
        QVERIFY2(!family.isEmpty(), qPrintable(fontFile));
        QFont font(family);
        font.setBold(bold);
        font.setPixelSize(64);
        // Each number gets an angle and position of its own, the same on every run, as qHash is
        // called without a seed.
        QRandomGenerator random(qHash(number));
        const QString path = m_folder.filePath(number + u".jpg"_s);
        QVERIFY(twoLineDoor(number, font, textured, random).save(path, "JPEG", 90));

        CargoOcrService service(*m_recognizer, m_folder.path());
        const auto scan = QCoro::waitFor(service.scanForKind(
            path, CargoOcrMode::containerInsideVertical, CargoFieldKind::container));
        QVERIFY2(!scan.failed(), qPrintable(scan.error));
        QCOMPARE(scan.value.results.value(CargoFieldKind::container).value, number);
    }

    void theScanReadsTheGeneratedSet()
    {
        CargoOcrService service(*m_recognizer, m_folder.path());
        int containers = 0;
        QStringList misses;
        QStringList withheld;
        for (const CargoPhoto &photo : CargoPhotoSet::generate(2, 2024)) {
            const auto scan
                = QCoro::waitFor(service.scanForKind(save(photo), photo.mode, photo.prioritize));
            QVERIFY2(!scan.failed(), qPrintable(scan.error));
            const QString read = scan.value.results.value(CargoFieldKind::container).value;
            // Photos without a container number must still scan without an error, but they do not
            // count towards the limits below.
            if (photo.container.isEmpty())
                continue;
            ++containers;
            // No photo ever yields a number it does not show that passes as verified.
            QVERIFY2(read == photo.container || !ContainerNumberRules::iso6346CheckDigitValid(read),
                     qPrintable(photo.name + u" read as "_s + read));
            // A number whose check digit was not read surely goes on as its first ten
            // characters: the driver sees it unverified and completes it.
            if (read == photo.container.left(10))
                withheld.append(photo.name);
            else if (read != photo.container)
                misses.append(photo.name + u": "_s + read);
        }
        // Guards the limits below: with fewer numbers in the set they would be easier to keep.
        QCOMPARE(containers, 12);
        QVERIFY2(misses.size() <= 1, qPrintable(misses.join(u"; "_s)));
        // Both kinds share one limit: with one miss, two numbers may be withheld; with none,
        // three.
        QVERIFY2(misses.size() + withheld.size() <= 3,
                 qPrintable((misses + withheld).join(u"; "_s)));
    }

    void theScanReadsTheHardPhotos()
    {
        // Slanting, grainy and blurred numbers: where a picture misreads a character or cannot
        // read it surely, the others may; what none of them reads surely stays unverified.
        CargoOcrService service(*m_recognizer, m_folder.path());
        const QList<CargoPhoto> photos
            = CargoPhotoSet::hardPhotos(sourceTreePath(u"tests/data/cargo_photos"_s));
        // Without this an empty or missing folder would pass, as the loop would have nothing to
        // check.
        QVERIFY(photos.size() >= 30);
        QStringList misses;
        for (const CargoPhoto &photo : photos) {
            const auto scan
                = QCoro::waitFor(service.scanForKind(photo.file, photo.mode, photo.prioritize));
            QVERIFY2(!scan.failed(), qPrintable(scan.error));
            const QString read = scan.value.results.value(CargoFieldKind::container).value;
            QVERIFY2(read == photo.container || !ContainerNumberRules::iso6346CheckDigitValid(read),
                     qPrintable(photo.name + u" read as "_s + read));
            // Stricter than for the generated set: a number cut to its first ten characters counts
            // as a miss here.
            if (read != photo.container)
                misses.append(photo.name + u": "_s + read);
            // One character a line, each is read in some picture surely.
            QVERIFY2(photo.kind != CargoPhotoKind::verticalSkewed || read == photo.container,
                     qPrintable(photo.name + u" read as "_s + read));
        }
        // At most a third may be missed. Multiplying avoids a rounded division: of 32 photos 10
        // may fail (30 <= 32), but not 11 (33 > 32).
        QVERIFY2(misses.size() * 3 <= photos.size(), qPrintable(misses.join(u"; "_s)));
    }
};

// Fonts and painting text need a GUI application object, which the guiless main would not create.
QTEST_MAIN(TestTesseractRecognizer)
#include "tst_tesseract_recognizer.moc"
