#include "cargo_photo_set.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/container_number_rules.h"
#include "core/recognition/tesseract_text_recognizer.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The Tesseract recogniser on photos drawn for the purpose: what it returns of a picture, and
// what the cargo scan makes of a small generated set (the benchmark reads a larger one).
class TestTesseractRecognizer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<TesseractTextRecognizer> m_recognizer;

    QString save(const CargoPhoto &photo)
    {
        const QString path = m_folder.filePath(photo.name + u".jpg"_s);
        return photo.image.save(path, "JPEG", 90) ? path : QString();
    }
    RecognitionOutcome<RecognizedText> read(const QString &path, TextLayout layout)
    {
        return QCoro::waitFor(m_recognizer->recognize(path, layout));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_recognizer = std::make_unique<TesseractTextRecognizer>();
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
        QCOMPARE(reading.value.text.count(u'\n') + 1, lines);
    }

    void aColumnOfCharactersReadsAsOneLinePerCharacter()
    {
        QRandomGenerator random(5);
        const CargoPhoto photo = CargoPhotoSet::draw(CargoPhotoKind::vertical, random, true, false);
        const auto reading = read(save(photo), TextLayout::singleBlock);
        QVERIFY(!reading.failed());
        QStringList characters;
        double lastTop = -1;
        for (const RecognizedTextLine &line : reading.value.blocks.first().lines) {
            characters.append(line.text);
            QVERIFY(line.elements.first().boundingBox.top() > lastTop);
            lastTop = line.elements.first().boundingBox.top();
        }
        QCOMPARE(characters.join(QString()), photo.container);
    }

    void unreadablePicturesAndMissingDataAreErrors()
    {
        const QString notAPicture = m_folder.filePath(u"notes.jpg"_s);
        QFile file(notAPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        file.close();
        QVERIFY(read(notAPicture, TextLayout::sparse).failed());

        QTemporaryDir empty;
        TesseractTextRecognizer withoutData({.dataPath = empty.path(), .languages = u"eng"_s});
        QVERIFY(!withoutData.isAvailable());
        QRandomGenerator random(3);
        const QString photo = save(CargoPhotoSet::draw(CargoPhotoKind::plate, random, true, false));
        QVERIFY(QCoro::waitFor(withoutData.recognize(photo, TextLayout::sparse)).failed());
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
        QCOMPARE(containers, 12);
        QVERIFY2(misses.size() <= 1, qPrintable(misses.join(u"; "_s)));
        QVERIFY2(misses.size() + withheld.size() <= 3,
                 qPrintable((misses + withheld).join(u"; "_s)));
    }
};

QTEST_MAIN(TestTesseractRecognizer)
#include "tst_tesseract_recognizer.moc"
